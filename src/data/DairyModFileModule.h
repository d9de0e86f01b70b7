#pragma once
// TDairyModFileModule: the reader of the daily output workbooks of the
// DairyMod pasture model (".xls", ".xlsx"). Every worksheet whose name does
// not contain "summary" is read: below the header row whose first four cells
// are "date", "year", "month", "day", each titled column to their right
// becomes a daily series named after its sheet and title. When the workbook
// holds a dead-shoot and a litter series, a residue-biomass series, their
// sum, is added. All series share the file's dates.

#include "FileModule.h"
#include "data/Workbook.h"
#include <memory>

namespace qy {

class TDairyModFileModule : public TCustomFileModule
{
public:
    explicit TDairyModFileModule(TFileManager* fileManager);

    // The extension, lower-cased, is ".xls" or ".xlsx".
    bool CanOpen(const QString& fileName) override;
    // False when the file is missing (said), the node is already loaded, or
    // the workbook cannot be read (said, with the reason).
    bool Load(TCustomDataFileTreeObject* node) override;
    // Always true: the series are made while loading.
    bool LoadStructure(TCustomDataFileTreeObject* node) override;
    TTimeSeriesTreeObject* GetTimeSeries(int index) override;
    // The helper that reads ".xls" workbooks (by default the one beside the program).
    void SetXlsHelper(const TXlsHelper& helper) { m_xlsHelper = helper; }

private:
    TCustomDataFileTreeObject* m_node = nullptr;
    TXlsHelper m_xlsHelper;
};

std::unique_ptr<TDairyModFileModule> CreateDairyModFileModule(TFileManager* fileManager);

} // namespace qy
