#pragma once
// TSWATFileModule: the reader of the daily output files of the SWAT catchment
// model: HRU (".sbs"), reach (".rch") and sub-basin (".bsb") output, which
// list one fixed-width line per sub-system for each day, and the water-output
// files (".swt", "watout.dat"), one comma-text line per day. It reads the
// lines of one chosen sub-system, or of every sub-system, into daily series.
// Before a multi-system file is read the sub-system and the year in which the
// output begins are chosen through ISWATChoice; both are remembered in the
// per-user settings ("SWATInfo": "SystemNumber", "StartYear").

#include "FileModule.h"
#include "TextLines.h"

#include <vector>
#include <memory>

class QSettings;

namespace qy {

class TCustomContainerTreeObject;

// The choice of what to read from a multi-system file. The GUI shows its
// dialog; without one the remembered choice is taken. Main thread.
class ISWATChoice
{
public:
    virtual ~ISWATChoice() = default;
    // Offers `subSystem` (from 1; -1 for all) and `startYear` for a file of
    // `systemCount` sub-systems and changes them to the choice; false when
    // the user refuses.
    virtual bool Choose(int systemCount, int& subSystem, int& startYear) = 0;
};

// The choices the module remembers in the settings group "SWATInfo".
struct TSWATInfo
{
    int systemNumber = 1;
    int startYear = 1900;

    void Read(QSettings& settings);
    // Writes only what differs from the stored values.
    void Write(QSettings& settings) const;
    bool operator==(const TSWATInfo&) const = default;
};

class TSWATFileModule : public TCustomFileModule
{
public:
    enum TFileType : int
    {
        ftWaterOutput = 0,
        ftHRU = 1,
        ftReach = 2,
        ftSubBasin = 3
    };

    explicit TSWATFileModule(TFileManager* fileManager);
    // Writes the remembered sub-system and start year back.
    ~TSWATFileModule() override;

    bool CanOpen(const QString& fileName) override;
    bool Load(TCustomDataFileTreeObject* node) override;
    bool LoadStructure(TCustomDataFileTreeObject* node) override;
    bool Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series) override;
    // 6 for every file this module reads, else -1.
    int GetFileKind(const QString& fileName) override;
    TTimeSeriesTreeObject* GetTimeSeries(int index) override;

    void SetChoice(ISWATChoice* choice) { m_choice = choice; }
    int GetSubSystem() const { return m_subSystem; }
    void SetSubSystem(int subSystem) { m_subSystem = subSystem; }
    int GetStartYear() const { return m_startYear; }
    void SetStartYear(int year) { m_startYear = year; }
    int GetFileType() const { return m_fileType; }
    int GetSystemCount() const { return m_systemCount; }

    // The choice dialog's rule for a typed sub-system: unless all are chosen,
    // a number above the count, or a text that is no number, becomes the count.
    static QString LimitSubSystemText(const QString& text, int systemCount, bool all);
    // The dialog's answer read as the module takes it: the sub-system (-1 for
    // all when it is no number) and the start year (1900 when it is no number).
    static int SubSystemFromText(const QString& text);
    static int StartYearFromText(const QString& text);

private:
    struct TLayout;
    void SetFileType(const TCustomDataFileTreeObject* node);
    int SeriesCountFromLayout(int first) const;
    int SystemNumberOf(int lineIndex) const;
    int CountSystems(int first, int last) const;
    void BuildSeries(TCustomContainerTreeObject* container, int count, int header);
    void DeleteChildrenOf(TCustomContainerTreeObject* container);
    // Reads the lines of sub-system s into the series of the current container.
    void ReadSystem(int s, int first, int last, int doneBefore, int totalLines);
    void FinishSystem(double startDate, double endDate);

    ISWATChoice* m_choice = nullptr;
    int m_fileType = ftHRU;
    int m_startYear = 1900;
    int m_subSystem = 1;
    int m_systemCount = 1;
    double m_startDate = 0;
    int m_rowCounter = -1;
    TCustomDataFileTreeObject* m_node = nullptr;
    TCustomContainerTreeObject* m_container = nullptr;
    TTextLines m_text;
    std::vector<std::string_view> m_fields;
    int m_lineLength = 0; // the 13th line's length without trailing blanks
    int m_currentLine = 0;
};

std::unique_ptr<TSWATFileModule> CreateSWATFileModule(TFileManager* fileManager);

} // namespace qy
