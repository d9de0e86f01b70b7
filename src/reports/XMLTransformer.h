#pragma once
// TXMLTransformer: turns the report document into HTML through an XSLT style
// sheet (libxslt).
//
// The input document is a pugixml document that the report managers build
// in place (InputXML) or load from a file. The style sheet is parsed and
// compiled once and kept until a different file name is set (names compared
// without regard to letter case); every transformation runs a fresh
// transformation context over the compiled sheet.
//
// Documents and style sheets are untrusted: they are parsed without network
// access and without loading DTDs or expanding external entities, and a
// transformation may neither write files, create folders nor reach the
// network. A sheet reads no file outside its own folder (or the folders
// below it): its imports and includes of sibling sheets and document() of a
// file beside it work, any other file is refused. A sheet that tries is
// stopped, and the loading or the transformation fails with a message that
// says what was refused; nothing is written.
//
// Failures are thrown as TTransformError with a message for the user. The
// transformer itself is used from the main thread; a transformation taken
// out of it (Prepare) runs on any thread, one at a time in the process, as
// the style-sheet library reports its errors through one process-wide hook.

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <pugixml.hpp>
#include <stdexcept>

class QIODevice;

namespace qy {

class TTransformError : public std::runtime_error
{
public:
    explicit TTransformError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

// A transformation taken out of the transformer: the input document as
// text and the compiled sheet, kept alive while the job lives. Copyable; run
// it with TXMLTransformer::Run.
struct TPreparedTransform
{
    std::string input;
    QString baseFile;
    QString loadError;
    std::shared_ptr<const void> sheet; // the transformer's compiled sheet
};

// What a transformation gave: the output, or the message of its failure.
struct TTransformOutcome
{
    QByteArray output;
    QString error;
    bool failed = false;
};

class TXMLTransformer
{
public:
    TXMLTransformer();
    ~TXMLTransformer();
    TXMLTransformer(const TXMLTransformer&) = delete;
    TXMLTransformer& operator=(const TXMLTransformer&) = delete;

    // Loads the file into the input document unless it is the file last
    // loaded (same name, letter case counts). Throws with the parser's
    // reason when the file cannot be read; the name is kept either way.
    void SetXMLFilename(const QString& path);
    const QString& GetXMLFilename() const { return m_xmlFilename; }

    // Parses and compiles the style sheet unless its name equals the current
    // one without regard to letter case (then nothing is reloaded, even if
    // the file changed). The new name is stored first; when the file cannot
    // be parsed or compiled the reason is thrown, and transformations fail
    // with it until a sheet loads (the previous sheet is kept, never used
    // under the new name).
    void SetXSLFilename(const QString& path);
    const QString& GetXSLFilename() const { return m_xslFilename; }
    bool HasStyleSheet() const;

    pugi::xml_document& InputXML() { return m_input; }
    const pugi::xml_document& InputXML() const { return m_input; }
    // Leaves the input document without any node.
    void ClearInputDocument() { m_input.reset(); }
    // Appends a new element of that name to the input document.
    pugi::xml_node CreateInputRootNode(const QString& name);

    // The transformation of the input document by the current sheet.
    QByteArray Transform() const;
    // The input and the sheet of the transformation, for Run on another thread.
    TPreparedTransform Prepare() const;
    // Runs a prepared transformation; failures come back in the outcome.
    static TTransformOutcome Run(TPreparedTransform job);
    // Writes the transformation at the device's current position.
    void TransformToStream(QIODevice& stream) const;
    // Writes the transformation to the file atomically: on failure an
    // existing file is left as it was.
    void TransformToFile(const QString& path) const;

private:
    struct TStyleSheet;
    QString m_xmlFilename;
    QString m_xslFilename;
    QString m_loadError;
    pugi::xml_document m_input;
    std::shared_ptr<TStyleSheet> m_sheet;
    static QByteArray RunLocked(const TPreparedTransform& job);
};

} // namespace qy
