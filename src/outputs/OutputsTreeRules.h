#pragma once
// The rules of the outputs tree, the tree of the main window's "Outputs"
// page in which the user ticks the series the analyses show: the texts of
// its rows, the look of a series row and its line sample, and what a click,
// a double-click and a tick do. They know tree objects only; the window
// turns the mouse into these calls and paints what they return, and the
// host (the main window) does what reaches beyond the tree: ticking the
// same-named series of the other simulations, marking a simulation modified
// and re-running the outputs.
//
// Main thread only.

#include "core/Tools.h"
#include "core/TreeViewPort.h"

#include <QString>

namespace qy {

class TCustomTreeObject;
class TTimeSeriesTreeObject;
class TVeldranOutputObject;

// A check type of its own for a group of which one node is ticked at a time.
inline constexpr int kCheckTypeRadioButton = 3;

// ---- Texts --------------------------------------------------------------------------------------

inline constexpr char kOutputsTreeHint[] =
    "|Double-Click (or shift-click) to select all time-series with this name (and de-select everything "
    "else). Ctrl-click to do this without de-selecting other time-series.";
inline constexpr char kAllZerosSuffix[] = "     (WARNING! contains all zeros)";
inline constexpr char kClickToOpen[] = "click to open...";
// Shown over the tree while the outputs are not there yet.
inline constexpr char kOutputsWaitingHint[] = "The outputs appear here once the simulations have run.";

// A series holds only zeros when it was recorded in a run that wrote no
// value other than zero (a series that was not recorded warns of nothing).
bool SeriesHoldsOnlyZeros(TTimeSeriesTreeObject& series);
// The caption of a row: a data file by its file name alone; a series with
// room for its line sample in front (off the scatter-plot page) and the
// all-zeros warning behind.
QString OutputsRowText(TCustomTreeObject& object, bool scatterPage);
// The text after the caption: "click to open..." for a data file not read yet.
QString OutputsRowStaticText(TCustomTreeObject& object, bool scatterPage);

// ---- Look ---------------------------------------------------------------------------------------

struct TOutputsRowLook
{
    TColor colour = 0;
    bool bold = false;
    // Empty: the tree's own family.
    QString family;
    int pointSize = 10;
};
// The caption's look: a ticked series that is recorded in the series'
// colour in "Arial Black" (and bold), a series not recorded silver, others gray; a data
// file black when read, silver when not; other rows by level (0 bold black,
// 1 bold green, deeper green); a ticked plot on the scatter-plot page as the plot says.
// Series and data files are 10 points on a screen of exactly 96 pixels per
// inch and 8 on any other; other rows 10, adjusted for the screen
// (AdjustFontSizeForScreen).
TOutputsRowLook OutputsRowLook(TCustomTreeObject& object, int level, bool scatterPage,
                               double pixelsPerInch = 96.0);

// The line sample drawn in the room in front of a series' caption (the
// leading blanks): a rising stroke for a cumulative series, a flat one at
// mid-height otherwise; in the series' colour when it is recorded, a pale
// silver when not. The pen is 2 pixels wide.
struct TLineSample
{
    TPoint from;
    TPoint to;
    TColor colour = 0;
};
TLineSample OutputsLineSample(TTimeSeriesTreeObject& series, const TRect& room);

// ---- Clicks -------------------------------------------------------------------------------------

class IOutputsTreeHost
{
public:
    virtual bool IsScatterPlotPage() const = 0;
    // Unticks the output series of every simulation.
    virtual void UncheckAllOutputSeries() = 0;
    // Ticks, in every active simulation, the output series matching `series`.
    virtual void CheckSimilar(TTimeSeriesTreeObject& series) = 0;
    // The series was picked or dropped as a recorded output: its simulation
    // has to run again.
    virtual void MarkSimulationModified(TTimeSeriesTreeObject& series) = 0;
    // Re-runs what changed and refreshes the outputs.
    virtual void UpdateOutput() = 0;
    // A data file was read: the page is connected again.
    virtual void RefreshInputPage() = 0;
    // On the scatter-plot page `dragged` was dropped on `target`: a scatter
    // plot of dragged (X) against target (Y) is made. False when none was.
    virtual bool DropSeries(TTimeSeriesTreeObject& /*dragged*/, TTimeSeriesTreeObject& /*target*/) { return false; }

protected:
    ~IOutputsTreeHost() = default;
};

enum class TOutputsMouseButton
{
    Left,
    Right,
};

struct TOutputsPress
{
    TCustomTreeObject* object = nullptr;
    TOutputsMouseButton button = TOutputsMouseButton::Left;
    bool shift = false;
    bool ctrl = false;
    bool onLabel = false;
    bool onCheckBox = false;
};

enum class TOutputsPressResult
{
    Nothing,
    // Ticks changed.
    Ticked,
    // The series' menu is to be shown.
    ShowMenu,
    // A data file was read.
    Loaded,
};

// Which checked nodes a press leaves. `tree` is the outputs tree.
class TOutputsTreeClicks
{
public:
    TOutputsTreeClicks(ITreeView& tree, IOutputsTreeHost& host) : m_tree(tree), m_host(host) {}

    // A mouse press: a plain click on a series' caption leaves it the only
    // ticked series of the tree, Shift ticks the same series of every active
    // simulation instead, Ctrl adds them to what is ticked; the right button
    // asks for the series' menu; a press on a data file not read reads it.
    // The press after a double-click does nothing.
    TOutputsPressResult Press(const TOutputsPress& press);
    // A double-click on a series' caption or icon: as a Shift-click, except
    // that the clicked series is ticked only through its simulation. True
    // when it changed ticks.
    bool DoubleClick(TCustomTreeObject* object, bool onLabelOrIcon);
    // A press on a series' check box notes whether it was recorded; the
    // release re-runs (marking the simulation when that changed).
    void CheckBoxPressed(TTimeSeriesTreeObject& series);
    void CheckBoxReleased(TTimeSeriesTreeObject& series);
    // The node's tick changed in the tree: the object takes it, and a
    // ticked node of a radio group unticks its siblings.
    void Checked(TCustomTreeObject& object, int state);
    // Unticks every series of the tree.
    void UncheckAllSeries();
    // While true the tree's own tick notices are the window's doing.
    bool IsChanging() const { return m_changing; }

private:
    TOutputsPressResult PressSeries(TTimeSeriesTreeObject& series, const TOutputsPress& press);

    ITreeView& m_tree;
    IOutputsTreeHost& m_host;
    bool m_wasActiveOutput = false;
    bool m_afterDoubleClick = false;
    bool m_changing = false;
};

// Ticks the series of `output` that match `series` (the same output and, for
// a series of a soil layer, crop or pesticide, the same one of those). True
// when a series ticked was not recorded before: the simulation has to run
// again to fill it.
bool CheckMatchingOutputSeries(TVeldranOutputObject& output, const TTimeSeriesTreeObject& series);

} // namespace qy
