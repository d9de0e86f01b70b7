#pragma once
// The output format of a batch configuration: one format index standing for
// a file type, a layout, a time step, the file-naming flag and the
// rows-per-simulation flag; the captions and notes of the formats; and the
// four presets from which a new configuration starts.

#include "batch/BatchTypes.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qy {

// The format fields of a batch configuration. The writers read the fields,
// never the index.
class TBatchFormatSettings
{
public:
    // Sets the index and, for 0 to 23, every field from the format table; any
    // other index only switches the rows-per-simulation flag off.
    void SetFormatIndex(int index);
    int GetFormatIndex() const { return m_formatIndex; }

    int GetFileType() const { return m_fileType; }
    int GetLayout() const { return m_layout; }
    int GetTimeStep() const { return m_timeStep; }
    bool GetLongFileNames() const { return m_longFileNames; }
    bool GetRowsPerSimulation() const { return m_rowsPerSimulation; }

    void SetFileType(int v) { m_fileType = v; }
    void SetLayout(int v) { m_layout = v; }
    void SetTimeStep(int v) { m_timeStep = v; }
    void SetLongFileNames(bool v) { m_longFileNames = v; }
    void SetRowsPerSimulation(bool v) { m_rowsPerSimulation = v; }

    // The fields of a table row without touching the rows-per-simulation
    // flag (what the presets do). False for an index outside 0 to 23.
    bool ApplyTableFields(int index);

private:
    // A configuration read without a stored index keeps these: index 0 with
    // monthly steps and long file names.
    int m_formatIndex = 0;
    int m_fileType = kBatchUsr;
    int m_layout = kBatchPerSimulation;
    int m_timeStep = kBatchMonthly;
    bool m_longFileNames = true;
    bool m_rowsPerSimulation = false;
};

inline constexpr int kBatchFormatCount = 24;       // indices 0 to 23
inline constexpr int kBatchListedFormatCount = 21; // the batch window lists 0 to 20

// The captions of the batch window's format list, index 0 first (21 items).
const QStringList& BatchFormatCaptions();
// The notes shown for a format index, one line each; none outside 0 to 20.
QStringList BatchFormatNotes(int index);

// The presets of a new configuration.
enum class TBatchPreset
{
    ShoalGuardDaily,
    VelloraDaily,
    CatchMODSDaily,
    CatchMODSYearly
};

struct TBatchPresetInfo
{
    QString nameStem;
    int formatIndex = 0;
    QStringList outputCodes;
};

TBatchPresetInfo BatchPresetInfo(TBatchPreset preset);
// The preset of a choice of the preset dialog: 0, 3, 12 and 14 have one.
std::optional<TBatchPreset> BatchPresetForChoice(int choice);

// Applies a preset to a configuration's fields: the format fields of the
// preset's index (the rows-per-simulation flag is left as it is), the output
// codes replaced by the preset's; returns the configuration's new name, the
// stem followed by its position among the configurations (0-based).
QString ApplyBatchPreset(TBatchPreset preset, int position, TBatchFormatSettings& format,
                         QStringList& outputCodes);

} // namespace qy
