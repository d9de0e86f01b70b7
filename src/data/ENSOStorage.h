#pragma once
// TENSOStorage: the phase of the El Nino-Southern Oscillation for every month,
// derived from a monthly Southern Oscillation Index (SOI) series read by the
// predictor reader. The mean SOI of a six-month window around mid-year gives
// the phase of that year from April to the next March: El Nino below -5, La
// Nina above 5, neutral otherwise. Made once at start-up; the analyses read it.

#include <QString>
#include <memory>
#include <vector>

namespace qy {

class TFileManager;
class TCustomFileModule;
class TCustomDataFileTreeObject;

enum TENSOState : int
{
    esNone = 0,
    esElNino = 1,
    esLaNina = 2,
    esNeutral = 3
};

class TENSOStorage
{
public:
    // Makes the data-file node of the SOI file; nothing is read yet.
    TENSOStorage(TFileManager* fileManager, TCustomFileModule* fileModule, const QString& fileName);
    ~TENSOStorage();
    TENSOStorage(const TENSOStorage&) = delete;
    TENSOStorage& operator=(const TENSOStorage&) = delete;

    // Reads the file and computes the table; a file that is missing or
    // cannot be read leaves the table empty (every query answers none).
    void Load();
    // The phase table from the SOI series of the node.
    void Calculate();

    // The phase of a month (1 to 12); none outside the table.
    TENSOState GetState(int year, int month) const;
    TENSOState GetStateAtDate(double date) const;

    // Whether a phase table was read.
    bool HasPhases() const { return !m_stateTable.empty(); }
    int GetFirstYear() const { return m_firstYear; }
    double GetFirstDate() const { return m_firstDate; }
    const QString& GetFileName() const { return m_fileName; }
    TCustomDataFileTreeObject* GetDataFileNode() const { return m_node.get(); }

    // The phase of a window's mean SOI.
    static TENSOState PhaseOf(double meanSOI);

private:
    void Set(int year, int month, TENSOState state);

    TFileManager* m_fileManager;
    TCustomFileModule* m_fileModule;
    std::unique_ptr<TCustomDataFileTreeObject> m_node; // the store's alone
    std::vector<std::vector<TENSOState>> m_stateTable; // one row per year from m_firstYear
    QString m_fileName;
    int m_firstYear = 0;
    double m_firstDate = 0;
};

} // namespace qy
