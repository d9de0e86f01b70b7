#pragma once
// The text of batch output files: number and date forms, file names, header
// lines, column names, date labels and ".def" companions.
//
// Every batch text file is 8-bit text (UTF-8) with CR LF line ends; numbers
// use the "C" conventions whatever the user's locale.

#include "batch/BatchFormat.h"
#include "batch/BatchTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <string>

namespace qy {

inline constexpr char kBatchLineEnd[] = "\r\n";

// ---- Numbers ---------------------------------------------------------------
// General notation with `digits` significant digits ("%g"), a point as the
// decimal separator; a value that is not finite is written as the missing
// value -32768.
QString FormatBatchValue(double value, int digits = 6);
// Appends the general form with 6 significant digits.
void AppendBatchValue(QByteArray& out, double value);
void AppendBatchValue(std::string& out, double value);
// Appends the general form with 8 significant digits right-aligned in 10
// characters (the form of the column files).
void AppendBatchColumnValue(QByteArray& out, double value);
void AppendBatchColumnValue(std::string& out, double value);
// The text right-aligned in a field of `width` characters.
QString PadLeft(const QString& text, int width);

// ---- Name pieces -----------------------------------------------------------
QString BatchExtension(int fileType);            // ".usr", ".txt", ".csv"
QString BatchSuffix(int timeStep, int fileType); // " (DAILY).usr" ...
QString BatchCommentPrefix(int fileType);        // "\\\\" for ".usr", "#" for ".txt", none for ".csv"

// A name made safe as one file-name component: path separators, the
// characters that file systems reserve and control characters become "_",
// every ".." becomes "__", and an empty or all-dot name becomes "_". Nothing
// built from it can leave its folder.
QString SafeFileNameComponent(const QString& name);
// The folder (stored form, backslashes allowed) joined with a file name made
// safe; the result uses "/" as its separator.
QString BatchFilePath(const QString& folder, const QString& name);

// The station names of the simulations, in order, each taken only when it
// does not occur inside the list built so far; the first five joined with
// ", ", then " and N other locations" for the rest.
QString BatchLocationList(const QVector<TBatchSimulationInfo>& simulations);

// ---- Dates -----------------------------------------------------------------
// "dddd, d mmm yyyy h:nn:ss" with English names: "Monday, 5 Mar 2012 9:07:03".
QString BatchMomentText(const QDateTime& moment);
// The date of a row of a simulation's own file: ".usr" dd/mm/yyyy, mm/yyyy,
// yyyy; ".txt" yyyy-mm-dd, yyyy-mm, yyyy; empty for ".csv".
QString BatchRowDate(int fileType, int timeStep, TDateTime date);
// The label of row `row` of a column file, counted from the run's start:
// ".usr" dd/mm/yyyy, mm/yyyy, yyyy; ".txt" dd-mm-yyyy, mm-yyyy, yyyy.
QString BatchDateLabel(int fileType, int timeStep, TDateTime start, int row);
// The rows of a column store: whole days, calendar months or calendar years
// from start to end, inclusive; 0 when the end lies before the start.
int BatchRowCount(TDateTime start, TDateTime end, int timeStep);
// The row of a date: the days, calendar months or calendar years from start.
int BatchRowIndex(TDateTime start, TDateTime date, int timeStep);
// True when the date is the last day of its period (month or year; every
// day for daily steps).
bool BatchPeriodEnds(int timeStep, TDateTime date);

// ---- A simulation's own file -------------------------------------------------
// The folder, the stem and the suffix.
QString BatchSimulationFilePath(const QString& folder, const QString& stem, int timeStep, int fileType);
// Header lines of a simulation's own file, its column line last ("Date " and
// ", " before each name); none for ".csv".
QStringList BatchSimulationFileHeader(const TBatchProjectInfo& project, int fileType,
                                      const QString& descriptiveName, const QString& modelOptionsSummary,
                                      const QDateTime& moment, const QStringList& columnNames);

// ---- A run's configuration, as the writers see it ---------------------------
struct TBatchRunSetup
{
    QString configurationName;
    QString outputFolder; // as stored; backslashes allowed
    TBatchFormatSettings format;
    TBatchProjectInfo project;
    // The descriptors found for the configuration's output codes, in its order.
    QVector<TBatchOutputInfo> outputs;
    // The selected simulations of the run, in order.
    QVector<TBatchSimulationInfo> simulations;
    TDateTime firstDate = 0; // earliest start over the simulations
    TDateTime lastDate = 0;  // latest end over the simulations

    // Sets the date range from the simulations; with none it keeps its value.
    void ComputeDateRange();

    // Row count of the column stores (multiplied by the simulation count with
    // the rows-per-simulation flag).
    int RowCount() const;
    int RowIndex(TDateTime date) const { return BatchRowIndex(StartDay(), date, format.GetTimeStep()); }
    TDateTime StartDay() const;
    TDateTime EndDay() const;

    // File names.
    QString SimulationFilePath(const TBatchSimulationInfo& simulation) const;
    // The caption that names an output's file: the caption, or for an output
    // whose caption an earlier output of the run already uses (letter case
    // aside), the caption followed by " (units)" or, failing that, " (code)".
    QString OutputFileCaption(int outputIndex) const;
    QString OutputFilePath(int outputIndex) const;
    QString CombinedFilePath() const;
    QString SummaryFilePath() const;
    // Every file a run of this setup may write in its layout, the summary
    // and ".def" companions included.
    QStringList ResultFilePaths() const;

    // The column names of the file of one output (output >= 0) or of the
    // combined file (output < 0), simulation by simulation.
    QStringList ColumnNames(int outputIndex) const;
    // Header lines of the file of one output or of the combined file, the
    // comma-text column line last; none for ".csv".
    QStringList ColumnFileHeader(int outputIndex, const QDateTime& moment) const;
    // The date labels of the column files; none for ".csv".
    QStringList DateColumn() const;
    // Lines of the ".def" companion of an output's ".csv" file.
    QStringList DefinitionFileText(int outputIndex, const QString& csvPath, int rows,
                                   const QDateTime& moment) const;
};

// The descriptors of the given output codes, in order: for each code the
// first descriptor of `available` with it; codes that are not integers,
// match none or were already found are left out.
QVector<TBatchOutputInfo> ResolveBatchOutputs(const QStringList& codes,
                                              const QVector<TBatchOutputInfo>& available);

// Writes lines, each ending with CR LF, to a new file that replaces an
// existing one only when it is whole; false, with the file and the reason in
// `error`, when it cannot be written.
bool WriteBatchLines(const QString& path, const QStringList& lines, QString* error = nullptr);
// The ".def" companion of a ".csv" column file.
QString BatchDefinitionFilePath(const QString& csvPath);

} // namespace qy
