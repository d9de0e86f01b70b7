/*
 * Stateless helpers for stored paths, month texts, colours, number display and file searches.
 * Stored paths may carry macros and Windows separators: GetAbsoluteFilePath expands the macro, and
 * NativeFilePath then turns the separators so the path can be opened. The searches call
 * NativeFilePath themselves but expand no macros. The colour functions share one pattern: split a
 * colour into channels, change each one, and pack them again.
 */
#include "Tools.h"

#include "Formats.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>

namespace qy {

QString GetUserProfileFolder()
{
    return QDir::homePath();
}

QString GetMyDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

namespace {
// Takes the system's documents folder only if it exists, then "My Documents" in the profile if
// that exists. The last choice, "Documents", is returned without a check, so the result is never
// empty but may name a missing folder.
QString ChooseDocumentsFolder()
{
    QString folder = GetMyDocumentsFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    folder = GetUserProfileFolder() + QStringLiteral("/My Documents");
    if (QFileInfo(folder).isDir())
        return folder;
    return GetUserProfileFolder() + QStringLiteral("/Documents");
}
} // namespace

QString GetAbsoluteFilePath(const QString& base, const QString& macros, const QString& path)
{
    QString found;
    qsizetype foundAt = -1;
    // There is no break, so a later macro in the list overrides an earlier one. With base "C:\Q",
    // the path "$(QUILLABY)\a.txt" becomes "C:\Q\\a.txt": the added backslash joins the one
    // already there.
    for (const QString& macro : SplitCommaText(macros)) {
        if (macro.isEmpty())
            continue;
        const qsizetype at = path.indexOf(macro, 0, Qt::CaseSensitive);
        if (at >= 0) {
            found = macro;
            foundAt = at;
        }
    }
    QString result = path;
    if (foundAt >= 0)
        result.replace(foundAt, found.size(), base + QLatin1Char('\\'));
    if (result == path) {
        const qsizetype at = result.indexOf(kMyDocumentsMacro, 0, Qt::CaseSensitive);
        if (at >= 0)
            result.replace(at, kMyDocumentsMacro.size(),
                           ChooseDocumentsFolder() + QStringLiteral("/Quillaby/"));
    }
    return result;
}

QString GetRelativeFilePath(const QString&, const QString&, const QString& path)
{
    return path;
}

QString NativeFilePath(const QString& storedPath)
{
    QString p = storedPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

namespace {
// The % operator keeps the sign of its left operand, so 12 is added before the second %. Month 0
// gives -1, then 11 (December); month 13 gives 0 (January).
int MonthSlot(int month)
{
    return ((month - 1) % 12 + 12) % 12;
}
} // namespace

QString GetMonthAbbreviation(int month)
{
    static const char* const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QString::fromLatin1(names[MonthSlot(month)]);
}

QString GetMonthInitial(int month)
{
    static const char initials[] = "JFMAMJJASOND";
    return QString(QLatin1Char(initials[MonthSlot(month)]));
}

namespace {
int Channel(TColor c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}
TColor Pack(int r, int g, int b)
{
    return static_cast<TColor>(r & 0xFF) | (static_cast<TColor>(g & 0xFF) << 8) |
           (static_cast<TColor>(b & 0xFF) << 16);
}
// Calls f with each channel's value and its bit position; BlendColors uses the position to fetch
// the same channel of its target. The top byte of the colour is dropped, since Pack fills only the
// lower three.
template <class F> TColor PerChannel(TColor colour, F f)
{
    return Pack(f(Channel(colour, 0), 0), f(Channel(colour, 8), 8), f(Channel(colour, 16), 16));
}
} // namespace

TColor DarkenColor(TColor colour, double factor)
{
    return PerChannel(colour, [factor](int c, int) {
        // Channel 200 with factor 0.25 gives 150. Factor 0 changes nothing, 1 gives black, and
        // larger factors stop at 0.
        const int v = static_cast<int>(std::trunc(c - c * factor));
        return v < 0 ? 0 : v;
    });
}

TColor BlendColors(TColor colour, TColor target, double factor)
{
    return PerChannel(colour, [factor, target](int c, int shift) {
        const int t = Channel(target, shift);
        // Moves from the colour (factor 0) to the target (factor 1): 100 towards 200 at 0.5 gives
        // 150. Factors outside that range overshoot, hence both limits.
        const int v = static_cast<int>(std::trunc(c - (c - t) * factor));
        return v < 0 ? 0 : (v > 255 ? 255 : v);
    });
}

int AdjustFontSizeForScreen(int size, double pixelsPerInch)
{
    // The higher bound must be tested first, or it would never be reached. Exactly 128 still loses
    // one point, exactly 96 none.
    if (pixelsPerInch > 128)
        return size - 2;
    if (pixelsPerInch > 96)
        return size - 1;
    return size;
}

TColor LightenColor(TColor colour, double factor)
{
    return PerChannel(colour, [factor](int c, int) {
        // Adds a share of the distance to 255: channel 155 at factor 0.5 gives 155 + 50 = 205.
        const int v = c + static_cast<int>(std::trunc((255 - c) * factor));
        return v > 255 ? 255 : v;
    });
}

TColor GetPaletteColor(int index)
{
    // Red is in the low byte, so the first entry, 0xFF0000, is blue.
    static const TColor palette[kPaletteSize] = {
        0xFF0000, 0x0000FF, 0x808000, 0xFF00FF, 0x008000, 0x4080FF, 0x0000B0, 0x008080, 0x808040,
        0xFF0080, 0xC08080, 0x800080, 0x004080, 0xA00000, 0x400040, 0x00D700, 0x404080, 0xB8DE1D,
        0x408080, 0x353D18, 0x040257, 0x800000, 0x323838, 0x1B8E9E, 0x7E5945, 0x093311, 0xFF5828,
        0xB923C5, 0x6868F9, 0x808080, 0x00FF00, 0x800080, 0x808000, 0x800000};
    return (index >= 0 && index < kPaletteSize) ? palette[index] : 0;
}

QString FormatNumberAdaptive(double value)
{
    const double a = std::fabs(value);
    // The bounds are exclusive: 100 falls in the one-decimal step and 1 in the two-decimal step.
    // Zero is tested first, as it would otherwise fall through to seven decimals.
    int decimals;
    if (a == 0 || a > 100)
        decimals = 0;
    else if (a > 1)
        decimals = 1;
    else if (a > 0.1)
        decimals = 2;
    else if (a > 0.01)
        decimals = 3;
    else if (a > 0.001)
        decimals = 4;
    else if (a > 0.0001)
        decimals = 5;
    else if (a > 0.00001)
        decimals = 6;
    else
        decimals = 7;
    QString text = FormatFixedPrecision(value, decimals, 10);
    // Zeros may go only after a decimal point. Without these tests "100" would shrink to "1", and
    // an exponent such as E10 would lose its zero.
    if (decimals > 0 && text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('E'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

int FindFilesRecursive(const QString& mask, const QString& folder, bool recurse, QStringList* list)
{
    QDir dir(NativeFilePath(folder));
    if (!dir.exists())
        return 0;
    int count = 0;
    const QFileInfoList entries = dir.entryInfoList(
        {mask}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        ++count;
        if (list)
            list->append(e.absoluteFilePath());
    }
    if (recurse) {
        // No mask here: a subfolder is searched even if its own name does not match. Leaving out
        // symbolic links keeps a link to a parent folder from causing endless recursion.
        const QFileInfoList subs = dir.entryInfoList(
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& s : subs)
            count += FindFilesRecursive(mask, s.absoluteFilePath(), true, list);
    }
    return count;
}

bool FileExistsBySearch(const QString& path)
{
    const QString native = NativeFilePath(path);
    const qsizetype cut = native.lastIndexOf(QLatin1Char('/'));
    // The folder keeps its final slash, so "/a.txt" is searched in "/" and not in an empty path,
    // which QDir takes as the current directory.
    const QString folder = cut >= 0 ? native.left(cut + 1) : QStringLiteral("/");
    const QString name = cut >= 0 ? native.mid(cut + 1) : native;
    return FindFilesRecursive(name, folder, false, nullptr) != 0;
}

QString FileDialogFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Captions sit at even positions, each followed by its patterns. "Soil|*.soil;*.txt" becomes
    // "Soil (*.soil *.txt)", as Qt separates patterns by spaces. An empty caption is skipped
    // together with its patterns, and a final caption without patterns stands alone.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString caption = parts[i].trimmed();
        if (caption.isEmpty())
            continue;
        QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns = patterns.simplified();
        if (!caption.contains(QLatin1Char('(')) && !patterns.isEmpty())
            caption += QStringLiteral(" (") + patterns + QLatin1Char(')');
        entries << caption;
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace qy
