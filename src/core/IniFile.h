#pragma once
// An ordered INI file: sections and keys stay in the order of the file, new
// ones are appended, and everything the program does not touch (unknown
// sections and keys, comments, blank lines) is written back as it was.
//
// Section and key names are matched without regard to case. A value is the
// text after the first "=" of its line, with surrounding blanks removed.
// Lines before the first section are kept as they are. Files are read and
// written as UTF-8. Each line read keeps its own line end (a stray CR or a
// missing final line end included); new lines take CR LF when the file
// used them, else LF.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qy {

class TIniFile
{
public:
    TIniFile() = default;
    // Reads `path` at once (see Load); a missing file gives an empty file.
    explicit TIniFile(const QString& path);

    // Reads the file. A missing file is no failure: the contents are empty.
    // Returns false, with the reason in LastError(), when the file exists but
    // cannot be read; the contents are then empty.
    bool Load(const QString& path);
    // The bytes of the file as Load reads them: a missing file gives none;
    // false, with the reason in `error`, when the file exists but cannot be
    // read (a folder, say).
    static bool ReadFileBytes(const QString& path, QByteArray& bytes, QString& error);
    // Writes the contents to `path` (or the loaded path) atomically: on
    // failure the old file stays and LastError() tells why. A file that
    // already holds exactly these contents is not written again.
    bool Save(const QString& path = QString());

    const QString& FileName() const { return Path; }
    const QString& LastError() const { return Error; }

    // ---- Reading ---------------------------------------------------------
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    std::optional<QString> Value(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // A decimal integer, or a hexadecimal one with the prefix "0x"/"0X"; any
    // other text, or a missing key, gives the default.
    long long ReadInteger(const QString& section, const QString& key, long long defaultValue) const;
    // ReadInteger's reading of a value's text; none for any other text.
    static std::optional<long long> IntegerValue(const QString& text);
    // A real written with "." as decimal separator; else the default.
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // ---- Writing ---------------------------------------------------------
    // Replaces the value in place, or appends the key at the end of its
    // section, or appends a new section at the end of the file.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, long long value);
    // "0.########".
    void WriteFloat(const QString& section, const QString& key, double value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

    // The text the file would be saved with.
    QString ToText() const;
    // Replaces the contents with `text`.
    void FromText(const QString& text);

private:
    struct Line
    {
        QString Text;  // the line as read or written
        QString Key;   // empty for comments and blank lines
        QString Value; // the value of a key line
        QString End;   // the line end as read; empty for a new line
    };
    struct Section
    {
        QString Name;
        QString Header; // the "[name]" line as read
        std::vector<Line> Lines;
        QString HeaderEnd; // the header's line end as read; empty for a new section
    };

    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    static const Line* FindKey(const Section& section, const QString& key);

    QString Path;
    QString Error;
    std::vector<Line> Preamble;
    std::vector<Section> SectionList;
    bool CrLf = false;
};

} // namespace qy
