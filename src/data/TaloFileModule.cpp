#include "TaloFileModule.h"

#include "DataDefinition.h"
#include "DataFileTreeObject.h"
#include "FileManager.h"
#include "PeriodMath.h"
#include "TimeSeriesTreeObject.h"
#include "core/Notifier.h"
#include "core/Tools.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <string_view>

namespace qy {

const char* const TTALOStandardWithFAO56::kWebAddress = "www.tessaline.com";

namespace {

struct TSeriesColumn
{
    int field;
    const char* name;
    const char* units;
    bool canAccumulate;
};

// The series of a file, in node order.
const TSeriesColumn kColumns[TTALOStandardWithFAO56::kSeriesCount] = {
    {3, "Max Temperature", "oC", false},
    {5, "Min Temperature", "oC", false},
    {7, "Rainfall", "mm", true},
    {9, "Pan Evaporation", "mm", true},
    {11, "Solar Radiation", "MJ/m2", false},
    {13, "Vapour Pressure", "hPa", true},
    {17, "FAO56", "mm", true},
};

constexpr double kEndOfDay = 86399999.0 / 86400000.0;

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ' && c != 0;
}

// Splits a line like a comma text: blanks and commas separate fields, a run of
// blanks counts once, double quotes group a field.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields)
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
            while (i<n&& static_cast<unsigned char>(line[i])> ' ' && line[i] != ',')
                ++i;
            fields.push_back(line.substr(start, i - start));
        }
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i < n && line[i] == ',') {
            if (i + 1 >= n)
                fields.push_back(std::string_view());
            do {
                ++i;
            } while (i < n && IsBlank(line[i]));
        }
    }
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A number written with "."; missing when the field is not one.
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

int ReadPart(std::string_view field, size_t from, size_t length, int fallback)
{
    if (from >= field.size())
        return fallback;
    const std::string_view part = field.substr(from, length);
    int v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || end != part.data() + part.size())
        return fallback;
    return v;
}

} // namespace

TTALOStandardWithFAO56::TTALOStandardWithFAO56(TFileManager* fileManager) : TCustomFileModule(fileManager)
{
    m_definition = nullptr;
}

SmartPointer<TTALOStandardWithFAO56> CreateTALOStandardWithFAO56(TFileManager* fileManager)
{
    return SmartPointer<TTALOStandardWithFAO56>(new TTALOStandardWithFAO56(fileManager));
}

int TTALOStandardWithFAO56::GetFileKind(const QString&)
{
    return -1;
}

bool TTALOStandardWithFAO56::CanOpen(const QString& fileName)
{
    if (QFileInfo(fileName).suffix().toLower() != QLatin1String("txt"))
        return false;
    QFile file(NativeFilePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const char* const markers[] = {"Tessaline", kWebAddress, "licencee only", "SPACE DELIMITED",
                                          "DELIMITED and SPACE"};
    int hits = 0;
    for (int line = 0; line < 40 && !file.atEnd(); ++line) {
        const QByteArray text = file.readLine();
        for (const char* marker : markers)
            if (text.contains(marker))
                ++hits;
        if (hits > 2)
            return true;
    }
    return false;
}

bool TTALOStandardWithFAO56::ReadLines(const QString& path)
{
    m_lines.clear();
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

void TTALOStandardWithFAO56::FindDataBlock(int& first, int& last) const
{
    const int count = static_cast<int>(m_lines.size());
    first = 42;
    for (int i = 0; i < count; ++i) {
        const std::string_view line(m_content.constData() + m_lines[i].first, m_lines[i].second);
        if (line.find("(yyyymmdd)") != std::string_view::npos) {
            first = i + 1;
            break;
        }
    }
    last = 0;
    for (int i = count - 1; i >= 0; --i) {
        const std::string_view line =
            Trim({m_content.constData() + m_lines[i].first, static_cast<size_t>(m_lines[i].second)});
        if (!line.empty() && line.front() >= '0' && line.front() <= '9') {
            last = i;
            break;
        }
    }
}

QString TTALOStandardWithFAO56::CollectComments(int first) const
{
    QStringList comments;
    const int end = std::min(first - 1, static_cast<int>(m_lines.size()));
    for (int i = 0; i < end; ++i) {
        const QString line = QString::fromUtf8(m_content.constData() + m_lines[i].first, m_lines[i].second);
        if (line.trimmed().startsWith(QLatin1String("//")))
            comments.append(line);
    }
    return comments.join(QLatin1Char('\n'));
}

void TTALOStandardWithFAO56::BuildStructure(TCustomDataFileTreeObject* node, int first)
{
    m_node = node;
    m_tokens = QStringList{CollectComments(first)};
    node->SetComments(m_tokens.first());
    SetSeriesCount(kSeriesCount);
    while (node->GetChildCount() < kSeriesCount)
        node->AddSeries(new TTimeSeriesTreeObject(node, QString()));
    while (node->GetChildCount() > kSeriesCount)
        delete node->GetChild(node->GetChildCount() - 1); // leaves the list itself
    for (int s = 0; s < kSeriesCount; ++s) {
        if (TTimeSeriesTreeObject* series = GetTimeSeries(s)) {
            series->SetName(QString::fromLatin1(kColumns[s].name));
            series->SetLongName(QString::fromLatin1(kColumns[s].name));
            series->SetUnits(QString::fromLatin1(kColumns[s].units));
            series->SetCanAccumulate(kColumns[s].canAccumulate);
        }
    }
    m_rowIndex = -1;
    m_periodType = ptDay;
    node->SetStructureLoaded(true);
}

bool TTALOStandardWithFAO56::LoadStructure(TCustomDataFileTreeObject* node)
{
    if (!node)
        return false;
    if (node->GetStructureLoaded())
        return true;
    try {
        const QString path = node->GetFullPath();
        if (!QFileInfo(NativeFilePath(path)).isFile())
            return true;
        m_node = node;
        if (!ReadLines(path))
            throw std::runtime_error("unreadable");
        int first, last;
        FindDataBlock(first, last);
        BuildStructure(node, first);
        m_tokens.clear();
        return true;
    } catch (...) {
        ShowErrorMessage(QStringLiteral("Error loading datafile.\nCould not create timeseries objects."));
        return false;
    }
}

TTimeSeriesTreeObject* TTALOStandardWithFAO56::GetTimeSeries(int index)
{
    if (!m_node)
        return nullptr;
    return dynamic_cast<TTimeSeriesTreeObject*>(m_node->GetChild(index));
}

bool TTALOStandardWithFAO56::ReadLine(int lineIndex)
{
    const std::string_view line(m_content.constData() + m_lines[lineIndex].first,
                                static_cast<size_t>(m_lines[lineIndex].second));
    // An empty line is skipped like a line of blanks: the record goes on.
    if (line.empty())
        return true;
    static thread_local std::vector<std::string_view> fields;
    SplitFields(line, fields);
    if (fields.empty())
        return true;

    const std::string_view dateField = fields[0];
    const int year = ReadPart(dateField, 0, 4, 1900);
    const int month = ReadPart(dateField, 4, 2, 1);
    const int day = ReadPart(dateField, 6, 2, 1);
    if (!period::IsValidDate(year, month, day))
        return true;
    const double date = period::DayNumber(year, month, day) + kEndOfDay;
    if (date < period::DayNumber(1900, 1, 1))
        return true;

    TDateArrayObject* dates = m_node->GetDateArray();
    ++m_rowIndex;
    EnsureCapacity(dates, m_rowIndex);
    dates->GetFirstValueList()->SetValue(m_rowIndex, date);
    FillGaps(dates, m_rowIndex);

    for (int s = 0; s < kSeriesCount; ++s) {
        TDataArrayObject* values = m_values[static_cast<size_t>(s)];
        const size_t field = static_cast<size_t>(kColumns[s].field);
        if (field >= fields.size()) {
            for (int rest = s; rest < kSeriesCount; ++rest)
                m_values[static_cast<size_t>(rest)]->SetDefaultValue(m_rowIndex, kMissingValue);
            ShowErrorMessage(QStringLiteral("There was an error reading the line ") +
                             QString::number(lineIndex + 1) + QLatin1Char('\n') +
                             QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())) +
                             QStringLiteral("\nThe line has %1 fields: the %2 value is field %3.")
                                 .arg(fields.size())
                                 .arg(QString::fromLatin1(kColumns[s].name))
                                 .arg(field + 1) +
                             QStringLiteral("\nData import is cancelled"));
            return false;
        }
        values->SetDefaultValue(m_rowIndex, ReadNumber(fields[field]));
    }
    return true;
}

void TTALOStandardWithFAO56::FinishSeries(TTimeSeriesTreeObject* series, TDataDefinition* daily)
{
    series->GetValues()->GetFirstValueList()->SetDataDefinition(daily);
    series->InitialiseForFirstViewing();
    series->GetStorage()->SetDerivedListsModified(false);
    series->EndUpdate();
    series->SetDataLoaded(true);
    if (m_fileManager)
        series->SetIndex(m_fileManager->NextSeriesId());
}

bool TTALOStandardWithFAO56::Load(TCustomDataFileTreeObject* node)
{
    if (!node)
        return false;
    try {
        if (m_fileManager) {
            m_fileManager->SetLoading(true);
            m_fileManager->SetCurrentFile(node);
        }
        SetProgress(0);
        m_progressStep = 5;
        if (!QFileInfo(NativeFilePath(node->GetFullPath())).isFile()) {
            if (m_fileManager)
                m_fileManager->SetLoading(false);
            return false;
        }
        TDateArrayObject* dates = node->GetDateArray();
        m_node = node;
        if (!ReadLines(node->GetFullPath()))
            throw std::runtime_error("unreadable");
        int first, last;
        FindDataBlock(first, last);
        if (node->GetStructureLoaded()) {
            SetSeriesCount(node->GetChildCount());
            m_rowIndex = -1;
            m_periodType = ptDay;
        } else {
            BuildStructure(node, first);
        }
        if (node->GetChildCount() < kSeriesCount)
            throw std::runtime_error("series missing");

        m_values.clear();
        for (int s = 0; s < m_seriesCount; ++s) {
            TTimeSeriesTreeObject* series = GetTimeSeries(s);
            series->BeginUpdate();
            series->SetSeriesColour(NextSeriesColour());
            m_values.push_back(series->GetValues());
        }

        const int expected = std::max(0, last - first + 1);
        ResizeArrays(dates, expected);
        const int lineCount = static_cast<int>(m_lines.size());
        bool complete = true;
        for (int i = first; i <= last && i < lineCount; ++i) {
            complete = ReadLine(i);
            SetProgress(expected <= 1 ? 100 : static_cast<int>(100.0 * (i - first + 1) / expected));
            if (!complete)
                break;
        }
        ResizeArrays(dates, m_rowIndex + 1);

        TDataDefinitionManager* definitions = GetDefinitionManager();
        TDataDefinition* daily = definitions ? definitions->FindDefinitionByPeriod(ptDay) : nullptr;
        // The dates take the daily definition before the series are finished:
        // a series finishing against undefined dates would make itself an
        // empty daily date list and show that instead of the record.
        dates->GetFirstValueList()->SetDataDefinition(daily);
        for (int s = 0; s < m_seriesCount; ++s)
            FinishSeries(GetTimeSeries(s), daily);
        m_tokens.clear();
        m_values.clear();
        m_content.clear();
        m_lines.clear();
        node->AssignToSeries(m_definition ? m_definition : daily);

        // The rows before a failed line stay readable, but a record cut short
        // is not a loaded file: the failure was reported and the load fails.
        SetProgress(100);
        node->SetLoaded(complete);
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        return complete;
    } catch (...) {
        m_values.clear();
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        ShowErrorMessage(QStringLiteral("Error initialising the data in this file. The format must differ "
                                        "slightly from what is required."));
        return false;
    }
}

TTimeSeriesTreeObject* TTALOStandardWithFAO56::ExtractSelectedData(TCustomDataFileTreeObject* node,
                                                                   const QString& seriesName, int index)
{
    if (!node)
        return nullptr;
    m_loadAll = false;
    if (node->GetChildCount() == 0)
        LoadStructure(node);
    m_selectedSeriesName = seriesName;
    m_selectedIndex = index;
    m_currentSeries = dynamic_cast<TTimeSeriesTreeObject*>(node->GetChild(0));
    Load(node);
    return dynamic_cast<TTimeSeriesTreeObject*>(node->GetChild(0));
}

bool TTALOStandardWithFAO56::Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series)
{
    m_loadAll = false;
    LoadStructure(node);
    m_currentSeries = series;
    return Load(node);
}

} // namespace qy
