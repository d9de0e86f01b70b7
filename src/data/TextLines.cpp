#include "TextLines.h"

#include "FileModule.h"
#include "core/Tools.h"

#include <QFile>
#include <charconv>
#include <cmath>

namespace qy {

bool TTextLines::Read(const QString& path)
{
    Clear();
    QFile file(NativeFilePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_content = file.readAll();
    const char* data = m_content.constData();
    const qsizetype n = m_content.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || data[i] == '\n') {
            if (i == n && start == n)
                break; // no line after a final line break
            qsizetype end = i;
            if (end > start && data[end - 1] == '\r')
                --end;
            m_lines.emplace_back(start, end - start);
            start = i + 1;
        }
    }
    return true;
}

void TTextLines::Clear()
{
    m_content.clear();
    m_lines.clear();
}

std::string_view TTextLines::Line(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const auto& [start, length] = m_lines[static_cast<size_t>(index)];
    return {m_content.constData() + start, static_cast<size_t>(length)};
}

QString TTextLines::LineText(int index) const
{
    return text::ToQString(Line(index));
}

namespace text {

bool IsBlank(char c)
{
    // Every control character separates, NUL included: a byte that neither
    // separates nor belongs to a field would stop the splitting in its tracks.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

void SplitFields(std::string_view line, std::vector<std::string_view>& fields, char delimiter)
{
    fields.clear();
    const size_t n = line.size();
    size_t i = 0;
    while (i < n && IsBlank(line[i]))
        ++i;
    while (i < n) {
        if (line[i] == '"') {
            const size_t start = ++i;
            while (i < n && line[i] != '"')
                ++i;
            fields.push_back(line.substr(start, i - start));
            if (i < n)
                ++i;
        } else {
            const size_t start = i;
            while (i < n && static_cast<unsigned char>(line[i]) > ' ' && line[i] != delimiter)
                ++i;
            fields.push_back(line.substr(start, i - start));
        }
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i < n && line[i] == delimiter) {
            if (i + 1 >= n)
                fields.push_back(std::string_view());
            do {
                ++i;
            } while (i < n && IsBlank(line[i]));
        }
    }
}

double ReadNumber(std::string_view field)
{
    field = Trim(field);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty())
        return TCustomFileModule::kMissingValue;
    double v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v))
        return TCustomFileModule::kMissingValue;
    return v;
}

std::optional<long long> ReadInteger(std::string_view field)
{
    field = Trim(field);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    long long v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return v;
}

int ReadPart(std::string_view field, size_t from, size_t length, int fallback)
{
    if (from >= field.size())
        return fallback;
    const std::string_view part = field.substr(from, length);
    int v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size())
        return fallback;
    return v;
}

bool BeginsWithDigit(std::string_view line)
{
    line = Trim(line);
    return !line.empty() && line.front() >= '0' && line.front() <= '9';
}

int LastDigitLine(const TTextLines& lines, int none)
{
    for (int i = lines.Count() - 1; i >= 0; --i)
        if (BeginsWithDigit(lines.Line(i)))
            return i;
    return none;
}

QString ToQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace text
} // namespace qy
