/*
 * Turns an XML report document into output text through an XSLT style sheet, using libxml2 and
 * libxslt with reads limited to the sheet's own folder. A sheet is compiled when its path is set;
 * Prepare then packs the serialised input and a shared hold on that sheet into a job, which Run
 * can carry out on another thread. Compiling, running and freeing share one process-wide lock.
 * Scoped objects install the error hooks and the thread's folder and refusal list, so that
 * failures come back as a TTransformError in the words of the libraries or the checks.
 */
#include "XMLTransformer.h"

#include "core/RegularFile.h"
#include "core/Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <utility>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace qy {

namespace {

// No network, no DTD loading, no entity substitution.
int SafeParseOptions(int options)
{
    // The other bits pass through unchanged. The clearing matters because libxslt's own default
    // options ask for entity substitution and DTD loading.
    return (options & ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID)) |
           XML_PARSE_NONET;
}

// The library's loader of imported sheets and document() files, called with
// safe parse options whatever the caller asked for.
xsltDocLoaderFunc g_defaultLoader = nullptr;

xmlDocPtr SafeLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt, xsltLoadType type)
{
    return g_defaultLoader ? g_defaultLoader(uri, dict, SafeParseOptions(options), ctxt, type) : nullptr;
}

// What the running transformation had refused (of the thread that runs it).
thread_local QString* t_refusals = nullptr;

// Notes a refused access and returns 0, which libxslt takes as denied; 1 would allow it. Several
// refusals are joined one per line. Outside a TSheetScope the access is still denied, but nothing
// is noted.
int Refuse(const char* what, const char* value)
{
    if (t_refusals) {
        if (!t_refusals->isEmpty())
            t_refusals->append(QLatin1Char('\n'));
        t_refusals->append(QStringLiteral("The style sheet tried to %1 \"%2\"; report style sheets may not do that.")
                               .arg(QLatin1String(what), QString::fromUtf8(value ? value : "")));
    }
    return 0;
}

// The folder of the sheet being compiled or run on this thread (canonical):
// the one folder its imports, includes and document() may read from.
thread_local const QString* t_sheetFolder = nullptr;

// Whether the file lies in the folder or below it, after every link is
// followed (a link inside pointing outside is outside).
bool InsideFolder(const QString& folder, const QString& path)
{
    // An empty folder, which is what Qt gives as the canonical path of a folder that does not
    // exist, allows no file at all.
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A file that does not exist has no canonical path, so its absolute path with the dots worked
    // out is compared instead.
    const QString resolved = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    // The closing slash keeps out neighbours with the same beginning: without it /a/rep would also
    // admit /a/report/x.xsl.
    return resolved.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

int CheckReadFile(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value)
{
    if (t_sheetFolder && value && InsideFolder(*t_sheetFolder, QString::fromUtf8(value))) {
        // A pipe would stop the report for good, waiting for a writer.
        const QFileInfo info(QString::fromUtf8(value));
        // A missing file passes, so that the loader fails on it with its own message rather than a
        // refusal.
        if (!info.exists() || info.isFile())
            return 1;
        return Refuse("read what is not a regular file,", value);
    }
    return Refuse("read the file", value);
}

// This callback and the three after it deny whatever the address is; they differ in the words
// given to Refuse.
int RefuseWriteFile(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value)
{
    return Refuse("write the file", value);
}
int RefuseCreateDirectory(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value)
{
    return Refuse("create the folder", value);
}
int RefuseReadNetwork(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value)
{
    return Refuse("read from the network address", value);
}
int RefuseWriteNetwork(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value)
{
    return Refuse("write to the network address", value);
}

// The security preferences of every sheet: compiling (imports) and running.
xsltSecurityPrefsPtr g_security = nullptr;

// Held while a sheet is compiled, run or freed: the error hook of the
// style-sheet library is one for the whole process.
std::mutex g_libraryMutex;

// Sets up the libraries once per process, whichever thread comes first. The constructor calls it,
// so the loader and preferences are in place before a sheet can be compiled.
void InitialiseLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        exsltRegisterAll();
        // Must be saved before the next call replaces it; saved afterwards, SafeLoader would call
        // itself without end.
        g_defaultLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(SafeLoader);
        g_security = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(g_security, XSLT_SECPREF_READ_FILE, CheckReadFile);
        xsltSetSecurityPrefs(g_security, XSLT_SECPREF_WRITE_FILE, RefuseWriteFile);
        xsltSetSecurityPrefs(g_security, XSLT_SECPREF_CREATE_DIRECTORY, RefuseCreateDirectory);
        xsltSetSecurityPrefs(g_security, XSLT_SECPREF_READ_NETWORK, RefuseReadNetwork);
        xsltSetSecurityPrefs(g_security, XSLT_SECPREF_WRITE_NETWORK, RefuseWriteNetwork);
        // Compiling has no transformation context to carry preferences, so imports and includes
        // are checked against these defaults.
        xsltSetDefaultSecurityPrefs(g_security);
    });
}

// Collects the libraries' error texts while it lives instead of letting
// them go to standard error.
class TErrorCapture
{
public:
    // Hands this object's address to the libraries, hence no copying. Captures must not be nested:
    // the destructor goes back to the libraries' default handlers, not to an outer capture.
    TErrorCapture()
    {
        xmlSetGenericErrorFunc(this, &TErrorCapture::Generic);
        xmlSetStructuredErrorFunc(this, &TErrorCapture::Structured);
        xsltSetGenericErrorFunc(this, &TErrorCapture::Generic);
    }
    ~TErrorCapture()
    {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    TErrorCapture(const TErrorCapture&) = delete;
    TErrorCapture& operator=(const TErrorCapture&) = delete;

    static void Generic(void* self, const char* format, ...)
    {
        char buffer[2048];
        va_list args;
        va_start(args, format);
        // A message longer than the buffer is cut to 2047 bytes instead of overrunning it. No line
        // break is added, as the libraries may send one message in several pieces.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        static_cast<TErrorCapture*>(self)->m_text.append(QString::fromUtf8(buffer));
    }
    static void Structured(void* self, xmlErrorPtr error)
    {
        if (!error || !error->message)
            return;
        QString line = QString::fromUtf8(error->message).trimmed();
        if (error->line > 0)
            line = QStringLiteral("line %1: ").arg(error->line) + line;
        static_cast<TErrorCapture*>(self)->m_text.append(line + QLatin1Char('\n'));
    }

    QString Text() const { return m_text.trimmed(); }

private:
    QString m_text;
};

QString Reason(const TErrorCapture& capture, const QString& fallback)
{
    const QString text = capture.Text();
    return text.isEmpty() ? fallback : text;
}

// While it lives, the checks read from this sheet's folder and collect what
// they refuse.
class TSheetScope
{
public:
    // Keeps the addresses of both arguments, so they must outlive the scope; callers declare them
    // first. It clears the pointers at its end rather than restoring earlier ones, so scopes must
    // not be nested on a thread.
    TSheetScope(const QString& folder, QString& refusals)
    {
        t_sheetFolder = &folder;
        t_refusals = &refusals;
    }
    ~TSheetScope()
    {
        t_sheetFolder = nullptr;
        t_refusals = nullptr;
    }
    TSheetScope(const TSheetScope&) = delete;
    TSheetScope& operator=(const TSheetScope&) = delete;
};

} // namespace

// Owns the compiled sheet, and through it the sheet's document. Jobs share it with the
// transformer, so whoever lets go last must hold g_libraryMutex while the destructor runs.
struct TXMLTransformer::TStyleSheet
{
    xsltStylesheetPtr sheet = nullptr;
    QString folder; // canonical
    ~TStyleSheet()
    {
        if (sheet)
            xsltFreeStylesheet(sheet);
    }
};

TXMLTransformer::TXMLTransformer()
{
    InitialiseLibraries();
}

TXMLTransformer::~TXMLTransformer()
{
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    // Given up here because the members' own destruction would come after the lock is released.
    m_sheet.reset();
}

bool TXMLTransformer::HasStyleSheet() const
{
    return m_sheet && m_sheet->sheet;
}

void TXMLTransformer::SetXMLFilename(const QString& path)
{
    if (path == m_xmlFilename)
        return;
    m_xmlFilename = path;
    QString problem;
    const std::optional<QByteArray> read = ReadRegularFile(NativeFilePath(path), &problem);
    if (!read)
        throw TTransformError(problem);
    const QByteArray& bytes = *read;
    const pugi::xml_parse_result result = m_input.load_buffer(bytes.constData(), size_t(bytes.size()),
                                                              pugi::parse_default | pugi::parse_declaration);
    if (!result)
        throw TTransformError(QString::fromUtf8(result.description()));
}

// Compiles a sheet and swaps it in once everything has succeeded. On failure the earlier sheet
// stays in m_sheet, but m_loadError makes Prepare report the failure instead of using it. The path
// is stored first, so setting it again neither recompiles nor clears that error.
void TXMLTransformer::SetXSLFilename(const QString& path)
{
    if (path.toLower() == m_xslFilename.toLower())
        return;
    m_xslFilename = path;
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    TErrorCapture capture;
    // Canonical, because InsideFolder compares it with canonical file paths; a folder reached
    // through a link would otherwise match none of its own files.
    const QString folder = QFileInfo(NativeFilePath(path)).canonicalPath();
    QString refusals;
    TSheetScope scope(folder, refusals);
    const QByteArray local = QFile::encodeName(NativeFilePath(path));
    QString problem;
    const std::optional<QByteArray> text = ReadRegularFile(NativeFilePath(path), &problem);
    if (!text) {
        m_loadError = problem;
        throw TTransformError(m_loadError);
    }
    // Read here, so that only a regular file is read; the path stays its
    // address, which its imports and includes are found from.
    xmlDocPtr document =
        xmlReadMemory(text->constData(), static_cast<int>(std::min<qsizetype>(text->size(), INT_MAX)),
                      local.constData(), nullptr, SafeParseOptions(0));
    if (!document) {
        m_loadError = Reason(capture, QStringLiteral("The style sheet \"%1\" could not be read.").arg(path));
        throw TTransformError(m_loadError);
    }
    xsltStylesheetPtr sheet = xsltParseStylesheetDoc(document);
    // A refused import or include fails the sheet even when libxslt counted no error, so that no
    // incomplete sheet is kept.
    if (sheet && (sheet->errors > 0 || !refusals.isEmpty())) {
        xsltFreeStylesheet(sheet); // frees the document with it
        sheet = nullptr;
        // Cleared so that the branch below does not free the document a second time.
        document = nullptr;
    }
    if (!sheet) {
        if (document)
            xmlFreeDoc(document); // not taken over when compiling failed
        m_loadError = !refusals.isEmpty()
                          ? refusals
                          : Reason(capture, QStringLiteral("The style sheet \"%1\" is not a valid XSLT style sheet.")
                                                .arg(path));
        throw TTransformError(m_loadError);
    }
    m_loadError.clear();
    auto compiled = std::make_shared<TStyleSheet>();
    compiled->sheet = sheet;
    compiled->folder = folder;
    // The sheet given up is freed under the lock, also when a job on
    // another thread lets go of it last.
    std::shared_ptr<TStyleSheet> previous = std::exchange(m_sheet, std::move(compiled));
    previous.reset();
}

pugi::xml_node TXMLTransformer::CreateInputRootNode(const QString& name)
{
    return m_input.append_child(name.toUtf8().constData());
}

// Takes everything the job needs out of the transformer: the input as text and a shared hold on
// the sheet. The transformer may then be given another document or sheet while the job waits or
// runs.
TPreparedTransform TXMLTransformer::Prepare() const
{
    TPreparedTransform job;
    // Never the previous sheet's output under the name of one that failed to load.
    job.loadError = !m_loadError.isEmpty() ? m_loadError
                    : !HasStyleSheet()     ? QStringLiteral("No style sheet has been loaded.")
                                           : QString();
    if (!job.loadError.isEmpty())
        return job;
    std::ostringstream text;
    // Raw format adds no indentation, which a style sheet could otherwise copy into its output as
    // text.
    m_input.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    job.input = text.str();
    job.baseFile = m_xmlFilename.isEmpty() ? m_xslFilename : m_xmlFilename;
    job.sheet = m_sheet;
    return job;
}

// Takes the lock itself because RunLocked does not; the mutex is not recursive, so a caller
// already holding it must not come here.
QByteArray TXMLTransformer::Transform() const
{
    TPreparedTransform job = Prepare();
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    return RunLocked(job);
}

// Throws none of the transformation's standard exceptions but turns them into an outcome, which
// can be handed between threads. A TTransformError brings its message along; another exception
// sets the failed flag alone.
TTransformOutcome TXMLTransformer::Run(TPreparedTransform job)
{
    TTransformOutcome outcome;
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    try {
        outcome.output = RunLocked(job);
    } catch (const TTransformError& e) {
        outcome.failed = true;
        outcome.error = e.Message();
    } catch (const std::exception&) {
        outcome.failed = true;
    }
    // The sheet may be one the transformer has given up: freed here, locked.
    job.sheet.reset();
    return outcome;
}

// The caller must hold g_libraryMutex. Parses the job's input, runs the sheet on it in a context
// of its own and writes the result out as bytes; each failure leaves as a TTransformError.
QByteArray TXMLTransformer::RunLocked(const TPreparedTransform& job)
{
    if (!job.loadError.isEmpty())
        throw TTransformError(job.loadError);
    const auto* compiled = static_cast<const TStyleSheet*>(job.sheet.get());
    if (!compiled || !compiled->sheet)
        throw TTransformError(QStringLiteral("No style sheet has been loaded."));
    const std::string& xml = job.input;

    TErrorCapture capture;
    QString refusals;
    TSheetScope scope(compiled->folder, refusals);

    const QByteArray base = QFile::encodeName(NativeFilePath(job.baseFile));
    // The encoding is stated because Prepare writes UTF-8, while a declaration kept from the
    // loaded file may name another.
    xmlDocPtr input = xmlReadMemory(xml.data(), int(xml.size()), base.constData(), "UTF-8", SafeParseOptions(0));
    if (!input)
        throw TTransformError(Reason(capture, QStringLiteral("The report document could not be read.")));
    // Declared before the context and the result, so it is destroyed after them: the context
    // refers to this document while it exists.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> inputOwner(input, xmlFreeDoc);

    xsltStylesheetPtr sheet = compiled->sheet;
    std::unique_ptr<xsltTransformContext, void (*)(xsltTransformContextPtr)> context(
        xsltNewTransformContext(sheet, input), xsltFreeTransformContext);
    if (!context)
        throw TTransformError(Reason(capture, QStringLiteral("Unknown transformation failure")));
    xsltSetCtxtParseOptions(context.get(), SafeParseOptions(context->parserOptions));
    xsltSetCtxtSecurityPrefs(g_security, context.get());
    xsltSetTransformErrorFunc(context.get(), &capture, &TErrorCapture::Generic);

    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> result(
        xsltApplyStylesheetUser(sheet, input, nullptr, nullptr, nullptr, context.get()), xmlFreeDoc);
    // Comes before the look at the result, since libxslt can go on after a refused read and still
    // deliver a document, which would then lack that content.
    if (!refusals.isEmpty())
        throw TTransformError(refusals);
    // A document alone does not prove success: a sheet that ends itself through a terminating
    // xsl:message leaves the state stopped.
    if (!result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED)
        throw TTransformError(Reason(capture, QStringLiteral("Unknown transformation failure")));

    xmlChar* output = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&output, &length, result.get(), sheet) != 0)
        throw TTransformError(Reason(capture, QStringLiteral("Unknown transformation failure")));
    // An empty result can leave the output null, which gives empty bytes and no error. The bytes
    // are copied before the library's buffer is freed.
    QByteArray bytes(reinterpret_cast<const char*>(output), output ? length : 0);
    xmlFree(output);
    return bytes;
}

// The whole output is made first, so a failed transformation writes nothing to the stream. Fewer
// bytes written than asked for counts as an error.
void TXMLTransformer::TransformToStream(QIODevice& stream) const
{
    const QByteArray bytes = Transform();
    if (stream.write(bytes) != bytes.size())
        throw TTransformError(QStringLiteral("The report could not be written: %1").arg(stream.errorString()));
}

void TXMLTransformer::TransformToFile(const QString& path) const
{
    const QByteArray bytes = Transform();
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failure on the
    // way leaves an earlier report as it was.
    QSaveFile file(NativeFilePath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TTransformError(
            QStringLiteral("The report could not be saved as \"%1\": %2").arg(path, file.errorString()));
}

} // namespace qy
