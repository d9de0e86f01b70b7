#pragma once
// The parameter-limits file read once into a table: for each section, its
// "UpperValue" and "LowerValue", found as TIniFile finds them (the first
// section of the name, without regard to case, and its first key of the
// name), and converted as TIniFile::ReadInteger and ReadFloat convert them.
// The program reads some three hundred limits at every start; searching an
// ini file and converting through Qt's general number parsing for each cost
// more than building every descriptor.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qy {

class TIniFile;

class TParameterLimitsTable
{
public:
    TParameterLimitsTable();
    ~TParameterLimitsTable();
    // Reads the file as TIniFile::Load does: a missing file gives an empty
    // table; false, with the reason in LastError(), when the file exists but
    // cannot be read.
    bool Load(const QString& path);
    // Replaces the contents with the file's bytes (UTF-8).
    void FromBytes(const QByteArray& bytes);
    const QString& LastError() const { return m_error; }

    // The limit of the section's key, or none when the key is missing or
    // holds no number (an integer that does not fit an int included).
    std::optional<int> IntLimit(const QString& section, bool upper) const;
    std::optional<double> RealLimit(const QString& section, bool upper) const;

private:
    struct Entry
    {
        std::string_view name;
        std::optional<std::string_view> upper;
        std::optional<std::string_view> lower;
        bool first = true; // no section before it has the name
    };

    void FromAscii();
    const Entry* Find(const QString& section) const;

    // An ASCII file (every file the program writes): its bytes, and each
    // section's name and values as views into them, in the order of the file.
    QByteArray m_bytes;
    std::vector<Entry> m_entries;
    std::vector<int> m_sorted; // m_entries' places by name, file order within a name
    // The place of the last found: the limits are looked up in the order the
    // program writes them, so the next is most often there or just after.
    mutable size_t m_last = 0;
    // Anything else is read by TIniFile itself, whose matching of names
    // follows Qt's folding of case.
    std::unique_ptr<TIniFile> m_ini;
    QString m_error;
};

// TIniFile's conversions of a value's text, with a quick road for plain
// decimals that gives the same results. `text` is ASCII.
std::optional<long long> LimitInteger(std::string_view text);
std::optional<double> LimitReal(std::string_view text);

} // namespace qy
