/*
 * Holds an INI file in memory as ordered lines, so that a change to one key leaves the text around
 * it alone. Load fetches the bytes and FromText cuts them into a preamble and sections, keeping
 * each line both as raw text and as a parsed key and value. The readers use the parsed parts,
 * while ToText writes the raw ones. WriteString keeps the two in step, and the typed Write methods
 * go through it. Changes stay in memory until Save, which like Load clears Error first and leaves
 * the reason there on failure.
 */
#include "core/IniFile.h"

#include "core/AtomicFile.h"
#include "core/Formats.h"
#include "core/RegularFile.h"

#include <QFile>
#include <algorithm>

namespace qy {

namespace {
bool SameName(const QString& a, const QString& b)
{
    // Qt folds case one UTF-16 unit at a time, so equal names have equal
    // lengths: the length check spares most comparisons of a long file.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

TIniFile::TIniFile(const QString& path)
{
    // The result is dropped here, so a caller learns of a failed read only through LastError().
    Load(path);
}

bool TIniFile::Load(const QString& path)
{
    // Set before the read, so that a file that doesn't exist yet can be created later by Save()
    // without a path.
    Path = path;
    Error.clear();
    // Empties the sections and resets CrLf before anything can fail, so a failed load never leaves
    // the previous file's contents behind.
    FromText(QString());
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes, Error))
        return false;
    FromText(QString::fromUtf8(bytes));
    return true;
}

bool TIniFile::ReadFileBytes(const QString& path, QByteArray& bytes, QString& error)
{
    bytes.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!OpenRegularFile(file, &error))
        return false;
    bytes = file.readAll();
    // readAll returns whatever it got before an error, so the error must be checked afterwards and
    // the partial bytes dropped; otherwise a truncated file would pass for a whole one.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        bytes.clear();
        return false;
    }
    return true;
}

void TIniFile::FromText(const QString& text)
{
    Preamble.clear();
    SectionList.clear();
    // A single CR LF anywhere is enough to make it the end for new lines, even in a file of mixed
    // ends.
    CrLf = text.contains(QLatin1String("\r\n"));
    const qsizetype n = text.size();
    for (qsizetype start = 0; start < n;) {
        qsizetype stop = text.indexOf(QLatin1Char('\n'), start);
        if (stop < 0)
            stop = n;
        QString raw = text.mid(start, stop - start);
        // The line end as it was, so that a file saves back byte for byte
        // wherever the program changed nothing.
        QString end = stop < n ? QStringLiteral("\n") : QString();
        // The CR moves from the text to the line end: "a=1\r\n" gives the text "a=1" and the end
        // "\r\n".
        if (raw.endsWith(QLatin1Char('\r'))) {
            raw.chop(1);
            end.prepend(QLatin1Char('\r'));
        }
        // For a last line without LF, stop is n and this passes n, which ends the loop. A text
        // that ends in LF yields no extra empty line.
        start = stop + 1;
        const QString trimmed = raw.trimmed();
        // Tested before the "=" search, so "[a=b]" opens a section named "a=b" and isn't taken for
        // a key.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            SectionList.push_back(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), raw, {}, end});
            continue;
        }
        Line line{raw, QString(), QString(), end};
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        // Splits at the first "=" only: "a = b=c" gives the key "a" and the value "b=c". A line
        // that starts with "=", ";" or "#" keeps an empty Key, which is how the other methods tell
        // plain text from keys.
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            line.Key = raw.left(eq).trimmed();
            line.Value = raw.mid(eq + 1).trimmed();
        }
        if (SectionList.empty())
            Preamble.push_back(line);
        else
            SectionList.back().Lines.push_back(line);
    }
}

QString TIniFile::ToText() const
{
    const QString newEnd = CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    // A line read without an ending LF (the last one of its file) gets one
    // when anything follows it; a new line gets the file's usual end.
    auto add = [&](const QString& line, const QString& end) {
        text += line;
        text += end.endsWith(QLatin1Char('\n')) ? end : end + newEnd;
    };
    for (const Line& line : Preamble)
        add(line.Text, line.End);
    for (const Section& section : SectionList) {
        add(section.Header, section.HeaderEnd);
        for (const Line& line : section.Lines)
            add(line.Text, line.End);
    }
    return text;
}

bool TIniFile::Save(const QString& path)
{
    const QString target = path.isEmpty() ? Path : path;
    Error.clear();
    const QByteArray bytes = ToText().toUtf8();
    {
        // A file that already holds these bytes is left as it is: programs
        // save their settings at every exit, and most exits change nothing.
        QFile current(target);
        // The size is compared first, so a file of another length is rejected without being read.
        if (current.open(QIODevice::ReadOnly) && current.size() == bytes.size() && current.readAll() == bytes &&
            current.error() == QFileDevice::NoError) {
            Path = target;
            return true;
        }
    }
    const TFileSaveResult saved = SaveFileAtomically(target, bytes);
    if (!saved) {
        Error = saved.error;
        return false;
    }
    // Path moves to the new target only after success; a failed save to another path leaves the
    // old one in place.
    Path = target;
    return true;
}

const TIniFile::Section* TIniFile::FindSection(const QString& name) const
{
    // The first match wins, so of two sections with the same name only the first is read or
    // written by key.
    auto it = std::find_if(SectionList.begin(), SectionList.end(),
                           [&](const Section& s) { return SameName(s.Name, name); });
    return it == SectionList.end() ? nullptr : &*it;
}

TIniFile::Section* TIniFile::FindSection(const QString& name)
{
    // Shares the const search; the cast is sound because this object isn't const. The pointer goes
    // into SectionList and is void once a section is added or erased.
    return const_cast<Section*>(static_cast<const TIniFile*>(this)->FindSection(name));
}

const TIniFile::Line* TIniFile::FindKey(const Section& section, const QString& key)
{
    // Lines without a key are skipped, so an empty key never matches a comment or a blank line.
    for (const Line& line : section.Lines)
        if (!line.Key.isEmpty() && SameName(line.Key, key))
            return &line;
    return nullptr;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return Value(section, key).has_value();
}

std::optional<QString> TIniFile::Value(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    if (!s)
        return std::nullopt;
    const Line* line = FindKey(*s, key);
    if (!line)
        return std::nullopt;
    return line->Value;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return Value(section, key).value_or(defaultValue);
}

long long TIniFile::ReadInteger(const QString& section, const QString& key, long long defaultValue) const
{
    const auto text = Value(section, key);
    if (!text)
        return defaultValue;
    return IntegerValue(*text).value_or(defaultValue);
}

// Unlike ParseInteger it takes no "$" prefix and no sign before "0x": "0x1F" gives 31, "-0x1F"
// gives none. A number too large for long long gives none as well.
std::optional<long long> TIniFile::IntegerValue(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    long long v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    const auto text = Value(section, key);
    if (!text)
        return defaultValue;
    return ParseDouble(*text).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    const auto text = Value(section, key);
    if (!text)
        return defaultValue;
    if (SameName(*text, QStringLiteral("true")))
        return true;
    if (SameName(*text, QStringLiteral("false")))
        return false;
    // Other text counts as a number, non-zero being true. The default is passed as 1 or 0, so text
    // that is no number, such as "yes", gives the default back.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList TIniFile::Sections() const
{
    QStringList names;
    for (const Section& s : SectionList)
        names << s.Name;
    return names;
}

// A key that occurs twice is listed twice, though Value returns only its first occurrence.
QStringList TIniFile::Keys(const QString& section) const
{
    QStringList keys;
    if (const Section* s = FindSection(section))
        for (const Line& line : s->Lines)
            if (!line.Key.isEmpty())
                keys << line.Key;
    return keys;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Section* s = FindSection(section);
    if (!s) {
        SectionList.push_back(Section{section, QLatin1Char('[') + section + QLatin1Char(']'), {}, QString()});
        s = &SectionList.back();
    }
    for (Line& line : s->Lines) {
        if (!line.Key.isEmpty() && SameName(line.Key, key)) {
            // An equal value leaves the raw line alone, spacing included: writing "1" over "a = 1"
            // changes nothing, while writing "2" makes it "a=2". The key keeps the file's
            // spelling, not the caller's.
            if (line.Value != value) {
                line.Value = value;
                line.Text = line.Key + QLatin1Char('=') + value;
            }
            return;
        }
    }
    // New key: after the section's last key, before trailing blank lines and comments.
    auto pos = s->Lines.end();
    // In a section without keys this walks back to the start, so the new key lands right below the
    // header, above any comments.
    while (pos != s->Lines.begin() && std::prev(pos)->Key.isEmpty())
        --pos;
    s->Lines.insert(pos, Line{key + QLatin1Char('=') + value, key, value, QString()});
}

void TIniFile::WriteInteger(const QString& section, const QString& key, long long value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    // Digits past the eighth decimal are lost: 0.000000001 is stored as "0".
    WriteString(section, key, FormatNumber(value, 8));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    // Removes all duplicates of the key within the section, since a second one left behind would
    // become the value read next. The header stays even when no lines remain.
    if (Section* s = FindSection(section))
        s->Lines.erase(
            std::remove_if(s->Lines.begin(), s->Lines.end(),
                           [&](const Line& l) { return !l.Key.isEmpty() && SameName(l.Key, key); }),
            s->Lines.end());
}

void TIniFile::EraseSection(const QString& section)
{
    // Here all sections of that name go, together with their comments, not just the first one that
    // FindSection would return.
    SectionList.erase(std::remove_if(SectionList.begin(), SectionList.end(),
                                     [&](const Section& s) { return SameName(s.Name, section); }),
                      SectionList.end());
}

} // namespace qy
