/*
 * Turns the engine's daily values into rows of a simulation's own text file or into cells of the
 * run's column stores. Outputs must be selected before columns are added, because AddOutput drops
 * an output that is not selected. SetupWriters then picks one of four row writers, and WriteRow
 * does nothing until it has. A column holds a pointer to the engine's value, so a row shows what
 * the engine has there when WriteRow is called. OpenSimulationFile belongs after the columns are
 * added, since it puts their names in the header.
 */
#include "batch/BatchFileExporter.h"

#include "core/Formats.h"
#include "core/Tools.h"

#include <algorithm>
#include <cmath>

namespace qy {

void TBatchSimulationParameterProxy::FinishPeriod()
{
    // The last day is added here, so the caller must not accumulate it too. With 2 and 4 already
    // added and 6 as the last day, the result is 12 when summed and 4 as a mean.
    Accumulate();
    if (summed)
        result = sum;
    else
        result = count > 0 ? sum / count : 0.0;
    // The result stays until the next period ends, because the row writers read it after this
    // call.
    sum = 0;
    count = 0;
}

TBatchFileExporter::TBatchFileExporter(const TBatchProjectInfo& project, int layout,
                                       TFileStreamManager* stores, SmartPointer<TBatchSummaryFile> summary,
                                       int timeStep, int fileType)
    : m_project(project), m_layout(layout), m_stores(stores), m_summary(summary), m_timeStep(timeStep),
      m_fileType(fileType)
{
}

TBatchFileExporter::~TBatchFileExporter()
{
    // A file still open is finished rather than abandoned, and the outcome is lost; a caller that
    // needs it closes the file first.
    CloseSimulationFile();
}

void TBatchFileExporter::AddSelectedOutput(const TBatchOutputInfo* descriptor)
{
    if (descriptor)
        m_selected.push_back(descriptor);
}

bool TBatchFileExporter::IsSelected(const TBatchOutputInfo* descriptor) const
{
    // Descriptors are compared by address, so an equal copy of a selected descriptor does not
    // count as selected.
    return descriptor && std::find(m_selected.begin(), m_selected.end(), descriptor) != m_selected.end();
}

void TBatchFileExporter::ClearColumns()
{
    while (!m_columns.empty())
        m_columns.pop_back();
}

void TBatchFileExporter::AddOutput(const TBatchOutputInfo* descriptor, const double* value)
{
    if (!IsSelected(descriptor))
        return;
    auto column = std::make_unique<TBatchSimulationParameterProxy>();
    column->descriptor = descriptor;
    column->position = static_cast<int>(m_columns.size());
    column->value = value;
    column->name = descriptor->ColumnCaption();
    column->summed = descriptor->summed;
    m_columns.push_back(std::move(column));
}

void TBatchFileExporter::AddIndexedOutput(const TBatchOutputInfo* descriptor, int item, const double* value,
                                          const QString& suffix)
{
    if (!IsSelected(descriptor))
        return;
    // The check above ensures that this call appends a column; without it, back() could be an
    // earlier output's column or, in an empty list, no column at all.
    AddOutput(descriptor, value);
    m_columns.back()->item = item;
    m_columns.back()->name += QLatin1Char(' ') + suffix;
}

void TBatchFileExporter::SetupWriters()
{
    // Any layout other than one file per simulation goes to the stores, and any step other than
    // daily is handled as a period.
    const bool ownFile = m_layout == kBatchPerSimulation;
    if (m_timeStep == kBatchDaily)
        m_rowWriter = ownFile ? &TBatchFileExporter::DailyFileRow : &TBatchFileExporter::DailyStoreValues;
    else
        m_rowWriter = ownFile ? &TBatchFileExporter::PeriodFileRow : &TBatchFileExporter::PeriodStoreValues;
}

bool TBatchFileExporter::OpenSimulationFile(const QString& descriptiveName, const QString& outputFolder,
                                            const QString& modelOptionsSummary, const QString& fileStem)
{
    if (m_layout != kBatchPerSimulation)
        return false;
    // The previous simulation's file is finished first, and its outcome does not affect the new
    // one.
    CloseSimulationFile();
    if (!m_file.Open(BatchSimulationFilePath(outputFolder, fileStem, m_timeStep, m_fileType)))
        return false;
    QStringList names;
    for (const auto& column : m_columns)
        names << column->name;
    const QDateTime moment = m_clock ? m_clock() : QDateTime::currentDateTime();
    QByteArray header;
    for (const QString& line : BatchSimulationFileHeader(m_project, m_fileType, descriptiveName,
                                                         modelOptionsSummary, moment, names)) {
        header += line.toUtf8();
        header += kBatchLineEnd;
    }
    return m_file.Write(header);
}

bool TBatchFileExporter::CloseSimulationFile()
{
    // Having no open file counts as success, so closing twice does no harm.
    return !m_file.IsOpen() || m_file.Finish();
}

void TBatchFileExporter::WriteRow(TDateTime date)
{
    if (m_rowWriter)
        (this->*m_rowWriter)(date);
}

namespace {

void AppendDigits(std::string& out, int value, int width)
{
    char buf[8];
    // Digits are filled from the right: 7 in width 2 gives "07". The width must not exceed the 8
    // characters of the buffer.
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, width);
}

} // namespace

void TBatchFileExporter::AppendDate(TDateTime date)
{
    // Written without building strings: this runs after every simulated day.
    if (m_fileType != kBatchUsr && m_fileType != kBatchTxt)
        return;
    int y, m, d;
    DecodeDate(std::floor(date), y, m, d);
    // For 5 March 2021 the daily forms are "05/03/2021" and "2021-03-05", the monthly ones
    // "03/2021" and "2021-03".
    const bool usr = m_fileType == kBatchUsr;
    if (m_timeStep == kBatchYearly) {
        AppendDigits(m_line, y, 4);
    } else if (usr) {
        if (m_timeStep == kBatchDaily) {
            AppendDigits(m_line, d, 2);
            m_line.push_back('/');
        }
        AppendDigits(m_line, m, 2);
        m_line.push_back('/');
        AppendDigits(m_line, y, 4);
    } else {
        AppendDigits(m_line, y, 4);
        m_line.push_back('-');
        AppendDigits(m_line, m, 2);
        if (m_timeStep == kBatchDaily) {
            m_line.push_back('-');
            AppendDigits(m_line, d, 2);
        }
    }
}

void TBatchFileExporter::FlushLine()
{
    m_line += kBatchLineEnd;
    m_file.Write(m_line.data(), static_cast<qint64>(m_line.size()));
    m_line.clear();
}

bool TBatchFileExporter::PeriodEnds(TDateTime date)
{
    // The period's first and last days are whole day numbers: a date of the
    // period needs no rounding down to its day to be known as one.
    if (date >= m_periodFirst && date < m_periodLast + 1)
        return date >= m_periodLast;
    const double day = std::floor(date);
    // True for the first date, as the initial bounds enclose nothing, and whenever a date leaves
    // the period in either direction. 10 February 2024 sets the bounds to 1 and 29 February; a
    // later call with 29 February at 18:00 is then answered by the quick test above.
    if (!(day >= m_periodFirst && day <= m_periodLast)) {
        int y, m, d;
        DecodeDate(day, y, m, d);
        if (m_timeStep == kBatchMonthly) {
            m_periodFirst = EncodeDate(y, m, 1);
            m_periodLast = EncodeDate(y, m, DaysInMonth(y, m));
        } else {
            m_periodFirst = EncodeDate(y, 1, 1);
            m_periodLast = EncodeDate(y, 12, 31);
        }
    }
    return day == m_periodLast;
}

void TBatchFileExporter::DailyFileRow(TDateTime date)
{
    if (!m_file.IsOpen())
        return;
    m_line.clear();
    AppendDate(date);
    for (const auto& column : m_columns) {
        m_line += ", ";
        AppendBatchValue(m_line, column->Current());
    }
    FlushLine();
}

void TBatchFileExporter::PeriodFileRow(TDateTime date)
{
    // Days before the last are only added up, so a period whose last day never arrives gives no
    // row.
    if (!PeriodEnds(date)) {
        for (const auto& column : m_columns)
            column->Accumulate();
        return;
    }
    m_line.clear();
    AppendDate(date);
    for (const auto& column : m_columns) {
        // Runs even when no file is open, so that the next period starts from zero.
        column->FinishPeriod();
        m_line += ", ";
        AppendBatchValue(m_line, column->result);
    }
    if (m_file.IsOpen())
        FlushLine();
    else
        m_line.clear();
}

void TBatchFileExporter::DailyStoreValues(TDateTime date)
{
    if (!m_stores)
        return;
    for (const auto& column : m_columns)
        m_stores->StoreValue(*column, date, m_simulationId);
}

void TBatchFileExporter::PeriodStoreValues(TDateTime date)
{
    if (!PeriodEnds(date)) {
        for (const auto& column : m_columns)
            column->Accumulate();
        return;
    }
    for (const auto& column : m_columns) {
        // Has to come before StoreValue, which takes the finished result for monthly and yearly
        // steps.
        column->FinishPeriod();
        if (m_stores)
            m_stores->StoreValue(*column, date, m_simulationId);
    }
}

} // namespace qy
