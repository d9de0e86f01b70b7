#include "Formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace qy {

// ---- Comma text -----------------------------------------------------------

QStringList SplitCommaText(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    auto isBlank = [&](qsizetype i) { return i < n && text[i].unicode() >= 1 && text[i].unicode() <= ' '; };
    qsizetype i = 0;
    while (isBlank(i))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            // Anything but a blank or a comma belongs to the item (a NUL
            // too), so every pass moves on.
            while (i < n && !isBlank(i) && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        while (isBlank(i))
            ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            if (i + 1 >= n)
                items.append(QString());
            do {
                ++i;
            } while (isBlank(i));
        }
    }
    return items;
}

QString JoinCommaText(const QStringList& items)
{
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(items.size());
    for (const QString& s : items) {
        bool quote = false;
        for (QChar c : s) {
            if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"')) {
                quote = true;
                break;
            }
        }
        if (quote) {
            QString q = s;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts.append(QLatin1Char('"') + q + QLatin1Char('"'));
        } else {
            parts.append(s);
        }
    }
    return parts.join(QLatin1Char(','));
}

// ---- Numbers --------------------------------------------------------------

namespace {
QString StripZeros(QString s)
{
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}
} // namespace

namespace {
// printf's conversions of a double, always with '.': std::to_chars writes as
// printf does in the "C" locale, whatever locale the program runs under (a
// QCoreApplication takes the user's, where printf may write ',').
QString Printed(double value, std::chars_format format, int precision)
{
    char buf[512];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    return r.ec == std::errc() ? QString::fromLatin1(buf, r.ptr - buf) : QStringLiteral("0");
}

// Fixed notation with `decimals` decimals, a tie rounded away from zero (as
// a "0.##" pattern rounds), judged on the exact value of the double: 1.25
// gives "1.3" with one decimal, while 2.675 (stored just below) gives "2.67".
QString FixedHalfAway(double value, int decimals)
{
    std::string digits = Printed(std::fabs(value), std::chars_format::fixed, decimals + 25).toStdString();
    const std::size_t point = digits.find('.');
    const std::size_t keep = point + 1 + static_cast<std::size_t>(decimals);
    const bool up = digits[keep] >= '5';
    digits.resize(decimals > 0 ? keep : point);
    if (up) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '.')
                continue;
            if (digits[i] == '9') {
                digits[i] = '0';
                if (i == 0)
                    digits.insert(digits.begin(), '1');
                continue;
            }
            ++digits[i];
            break;
        }
    }
    QString s = QString::fromStdString(digits);
    if (value < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}
} // namespace

namespace {
// The shortest text that reads back as `value`, when it has at most
// `decimals` decimals and the value is small enough that its neighbours are
// less than a unit of the last decimal apart: the value then lies within half
// that unit of the text, so the text is the value rounded to `decimals`
// decimals, without its trailing zeros, as FixedHalfAway and StripZeros would
// make it the long way. None otherwise.
std::optional<QString> ShortestWithin(double value, int decimals)
{
    static constexpr double kBelow[] = {0x1p51,        0x1p51 / 1e1,  0x1p51 / 1e2,  0x1p51 / 1e3,  0x1p51 / 1e4,
                                        0x1p51 / 1e5,  0x1p51 / 1e6,  0x1p51 / 1e7,  0x1p51 / 1e8,  0x1p51 / 1e9,
                                        0x1p51 / 1e10, 0x1p51 / 1e11, 0x1p51 / 1e12, 0x1p51 / 1e13, 0x1p51 / 1e14,
                                        0x1p51 / 1e15};
    if (decimals < 0 || decimals >= static_cast<int>(std::size(kBelow)) || !(std::fabs(value) < kBelow[decimals]))
        return std::nullopt;
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return std::nullopt;
    const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    const size_t point = text.find('.');
    if (point != std::string_view::npos && text.size() - point - 1 > static_cast<size_t>(decimals))
        return std::nullopt;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QString FormatNumber(double value, int maxDecimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (std::optional<QString> shortest = ShortestWithin(value, maxDecimals))
        return *std::move(shortest);
    return StripZeros(FixedHalfAway(value, maxDecimals));
}

QString FormatGeneral(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0");
    QString s = Printed(value, std::chars_format::general, 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return StripZeros(s);
    QString mant = StripZeros(s.left(e));
    int exp = s.mid(e + 1).toInt();
    return mant + QLatin1Char('E') + QString::number(exp);
}

QString FormatFixedPrecision(double value, int decimals, int precision)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value != 0) {
        const int intDigits = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
        if (intDigits > precision) {
            const QString s = Printed(value, std::chars_format::scientific, precision - 1);
            const qsizetype e = s.indexOf(QLatin1Char('e'));
            return StripZeros(s.left(e)) + QLatin1Char('E') + QString::number(s.mid(e + 1).toInt());
        }
        // Round to `precision` significant digits first.
        const std::string rounded =
            Printed(value, std::chars_format::scientific, precision - 1).toStdString();
        std::from_chars(rounded.data(), rounded.data() + rounded.size(), value);
    }
    QString s = Printed(value, std::chars_format::fixed, decimals);
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (QChar c : s.mid(1))
            if (c != QLatin1Char('0') && c != QLatin1Char('.'))
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    return s;
}

namespace {
// The value of a plain decimal ("-12.5", "3", "0.25": an optional minus,
// digits, and a point between digits), as QString::toDouble reads it: both
// give the nearest double. None for any other text, which is left to Qt.
std::optional<double> PlainDecimal(QStringView text)
{
    constexpr qsizetype kLongest = 40;
    const qsizetype n = text.size();
    if (n == 0 || n > kLongest)
        return std::nullopt;
    char bytes[kLongest];
    qsizetype digits = 0, points = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && digits > 0 && i + 1 < n)
            ++points;
        else if (!(c == u'-' && i == 0))
            return std::nullopt;
        bytes[i] = static_cast<char>(c);
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    double v = 0;
    const std::from_chars_result r = std::from_chars(bytes, bytes + n, v);
    if (r.ec != std::errc() || r.ptr != bytes + n)
        return std::nullopt;
    return v;
}
} // namespace

std::optional<double> ParseDouble(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const std::optional<double> plain = PlainDecimal(t))
        return plain;
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble is locale-independent ("C")
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<long long> ParseInteger(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    long long v;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-'))) {
        neg = true;
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return neg ? -v : v;
}

std::optional<int> ParseInt(const QString& text)
{
    const std::optional<long long> v = ParseInteger(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

// ---- Dates ----------------------------------------------------------------

namespace {
const QDate kEpoch(1899, 12, 30);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

TDateTime EncodeDate(int year, int month, int day)
{
    return DateToDateTime(QDate(year, month, day));
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day)
{
    DateTimeToDate(dt).getDate(&year, &month, &day);
}

TDateTime DateToDateTime(const QDate& date)
{
    return static_cast<double>(kEpoch.daysTo(date));
}

TDateTime QDateTimeToDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    return DateToDateTime(dt.date()) + t.msecsSinceStartOfDay() / 86400000.0;
}

QDate DateTimeToDate(TDateTime dt)
{
    return kEpoch.addDays(static_cast<qint64>(std::floor(dt)));
}

QDateTime DateTimeToQDateTime(TDateTime dt)
{
    const double days = std::floor(dt);
    const auto ms = static_cast<int>(std::llround((dt - days) * 86400000.0));
    QDateTime r(kEpoch.addDays(static_cast<qint64>(days)), QTime(0, 0));
    return r.addMSecs(ms);
}

QString FormatDate(TDateTime dt)
{
    const QDate d = DateTimeToDate(dt);
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

std::optional<TDateTime> ParseDate(const QString& text)
{
    // "d/m/yyyy": a day and a month of one or two digits and a year of four,
    // each pair parted by "/", "." or "-", with blanks (space, tab, line and
    // page breaks) around the whole. Read by hand: a project names many dates.
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    const auto blank = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    };
    const auto digits = [&p, end](int least, int most, int& value) {
        int count = 0;
        value = 0;
        while (p != end && count < most && p->unicode() >= u'0' && p->unicode() <= u'9') {
            value = value * 10 + (p->unicode() - u'0');
            ++p;
            ++count;
        }
        return count >= least;
    };
    const auto separator = [&p, end] {
        if (p == end || (*p != QLatin1Char('/') && *p != QLatin1Char('.') && *p != QLatin1Char('-')))
            return false;
        ++p;
        return true;
    };
    while (p != end && blank(*p))
        ++p;
    int day = 0, month = 0, year = 0;
    if (!digits(1, 2, day) || !separator() || !digits(1, 2, month) || !separator() || !digits(4, 4, year))
        return std::nullopt;
    while (p != end && blank(*p))
        ++p;
    if (p != end)
        return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return DateToDateTime(d);
}

} // namespace qy
