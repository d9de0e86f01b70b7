/*
 * Builds small climate files as text: one function gives the header lines, one a data line, and a
 * writer puts a list of lines on disk.
 */
#pragma once
// Small TALO climate files made for the reader tests.

#include <QFile>
#include <QString>
#include <QStringList>

namespace qy::test {

// A data line of 19 fields; `rain` and `fao` are written as given.
inline QString TaloLine(int y, int m, int d, double tmax, const QString& rain = QStringLiteral("1.5"),
                        const QString& fao = QStringLiteral("2.25"))
{
    // TaloLine(1982, 1, 2, 30) begins "19820102   1 02-01-1982  30 0  20 0  1.5 0": the second
    // temperature is tmax - 10, and the field after the date stays 1.
    return QStringLiteral("%1%2%3   1 %3-%2-%1  %4 0  %5 0  %6 0     - -  12.5 9   1.1 9  14.6 100.0  %7 0")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(tmax)
        .arg(tmax - 10)
        .arg(rain)
        .arg(fao);
}

inline QStringList TaloHeader()
{
    return {QStringLiteral("// Test station, Tessaline TALO standard text"),
            QStringLiteral("// Data are SPACE DELIMITED: columns are DELIMITED and SPACE padded"),
            QStringLiteral(
                "Date       Day      Date2 T.Max Smx T.Min Smn   Rain Srn  Evap Sev  Radn Ssl    VP Svp "
                "RHmaxT RHminT FAO56 Sfa"),
            QStringLiteral(
                "(yyyymmdd) (jday) (dd-mm-yyyy) (oC) () (oC) () (mm) () (mm) () (MJ/m2) () (hPa) () (%) "
                "(%) (mm) ()")};
}

// Each line, the last included, ends in a line break, so an empty list gives a file of one break.
inline void WriteLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

} // namespace qy::test
