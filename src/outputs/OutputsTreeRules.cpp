/*
 * Decides how rows of the outputs tree read and look, and what clicks on them do. The free
 * functions turn an object into a text, a look or a line sample and change nothing.
 * TOutputsTreeClicks turns presses into check states and tells the host when the clicked series
 * starts or stops being recorded, then has it update the output. Two flags link its methods:
 * m_afterDoubleClick makes Press drop the press after a double click, and m_changing makes Checked
 * ignore ticks the class sets itself.
 */
#include "OutputsTreeRules.h"

#include "OutputSeries.h"
#include "VeldranOutputObject.h"
#include "core/CaptionTreeObjects.h"
#include "core/FormatTreeObject.h"
#include "core/Tools.h"
#include "data/DataFileTreeObject.h"
#include "data/TimeSeriesTreeObject.h"

#include <QFileInfo>

namespace qy {

namespace {
// Colours as 0x00BBGGRR.
constexpr TColor kGreen = 0x008000;
constexpr TColor kGray = 0x808080;
constexpr char kHeavyFamily[] = "Arial Black";

// Gives null for null as well, which DoubleClick relies on.
TTimeSeriesTreeObject* AsSeries(TCustomTreeObject* object)
{
    return dynamic_cast<TTimeSeriesTreeObject*>(object);
}
} // namespace

// ---- Texts --------------------------------------------------------------------------------------

bool SeriesHoldsOnlyZeros(TTimeSeriesTreeObject& series)
{
    // A run clears the flag of every series and sets it at the first value
    // other than zero; only a series the run recorded has values to judge.
    return dynamic_cast<TVELDRANTimeSeriesTreeObject*>(&series) && series.GetActiveOutput() &&
           !series.GetHasData() && series.GetValueCount() > 0;
}

QString OutputsRowText(TCustomTreeObject& object, bool scatterPage)
{
    // A data file's row shows the file name without its folders: "data/rain.txt" reads "rain.txt".
    QString text = object.GetColumnText(0);
    if (dynamic_cast<TCustomDataFileTreeObject*>(&object))
        return QFileInfo(text).fileName();
    TTimeSeriesTreeObject* series = AsSeries(&object);
    if (!series || text.isEmpty())
        return text;
    if (!scatterPage)
        text.prepend(QStringLiteral("   "));
    if (SeriesHoldsOnlyZeros(*series))
        text += QLatin1String(kAllZerosSuffix);
    return text;
}

QString OutputsRowStaticText(TCustomTreeObject& object, bool scatterPage)
{
    if (scatterPage)
        return {};
    // The hint stands only where a click does load the file: Press ignores clicks on the
    // scatter-plot page and files already loaded.
    auto* file = dynamic_cast<TCustomDataFileTreeObject*>(&object);
    return file && !file->IsLoaded() ? QString::fromLatin1(kClickToOpen) : QString();
}

// ---- Look ---------------------------------------------------------------------------------------

TOutputsRowLook OutputsRowLook(TCustomTreeObject& object, int level, bool scatterPage, double pixelsPerInch)
{
    TOutputsRowLook look;
    // Series and file rows get 10 points at exactly 96 pixels per inch and 8 at any other density;
    // the remaining rows use the adjusted size.
    const bool designScreen = pixelsPerInch == 96.0;
    look.pointSize = AdjustFontSizeForScreen(10, pixelsPerInch);
    if (TTimeSeriesTreeObject* series = AsSeries(&object)) {
        look.pointSize = designScreen ? 10 : 8;
        if (!series->GetActiveOutput())
            look.colour = kColourSilver;
        else if (scatterPage || series->GetCheckState() != kCheckStateChecked)
            look.colour = kGray;
        else {
            // Reached only for a recorded, ticked series outside the scatter-plot page; these rows
            // alone take the series' own colour.
            look.colour = series->GetSeriesColour();
            look.family = QString::fromLatin1(kHeavyFamily);
            // Heavy where that face is missing too.
            look.bold = true;
        }
        return look;
    }
    if (auto* file = dynamic_cast<TCustomDataFileTreeObject*>(&object)) {
        look.pointSize = designScreen ? 10 : 8;
        look.colour = file->IsLoaded() ? kColourBlack : kColourSilver;
        return look;
    }
    // A ticked plot on the scatter-plot page says how its caption looks.
    if (auto* check = dynamic_cast<TCheckTreeObject*>(&object); scatterPage && check && check->GetChecked()) {
        TPaintFont font;
        // Only the colour and the bold flag are taken over; the point size stays the one adjusted
        // for the screen.
        check->SetPaintFont(font, 0);
        look.colour = font.colour;
        look.bold = font.bold;
        return look;
    }
    // Level 0 is black and bold, level 1 green and bold, deeper levels green and plain.
    look.colour = level == 0 ? kColourBlack : kGreen;
    look.bold = level <= 1;
    return look;
}

TLineSample OutputsLineSample(TTimeSeriesTreeObject& series, const TRect& room)
{
    TLineSample sample;
    sample.colour = series.GetActiveOutput() ? series.GetSeriesColour() : LightenColor(kColourSilver, 0.5);
    // A cumulative series gets a rising line, others a flat one. In a room from (0, 0) to (20, 10)
    // the first runs from (1, 8) to (19, 2), the second from (0, 5) to (20, 5).
    if (series.GetCumulative()) {
        sample.from = {room.left + 1, room.bottom - 2};
        sample.to = {room.right - 1, room.top + 2};
    } else {
        const int middle = (room.top + room.bottom) / 2;
        sample.from = {room.left, middle};
        sample.to = {room.right, middle};
    }
    return sample;
}

// ---- Clicks -------------------------------------------------------------------------------------

TOutputsPressResult TOutputsTreeClicks::Press(const TOutputsPress& press)
{
    // Tested before anything else, so the flag is used up by the next press wherever it lands.
    if (m_afterDoubleClick) {
        m_afterDoubleClick = false;
        return TOutputsPressResult::Nothing;
    }
    if (!press.object || m_host.IsScatterPlotPage())
        return TOutputsPressResult::Nothing;
    if (TTimeSeriesTreeObject* series = AsSeries(press.object))
        return press.onLabel ? PressSeries(*series, press) : TOutputsPressResult::Nothing;
    // Only a file that is not loaded yet reacts; the input page is refreshed after the load so
    // that it can show the result.
    if (auto* file = dynamic_cast<TCustomDataFileTreeObject*>(press.object); file && !file->IsLoaded()) {
        file->EnsureLoaded();
        m_host.RefreshInputPage();
        return TOutputsPressResult::Loaded;
    }
    return TOutputsPressResult::Nothing;
}

TOutputsPressResult TOutputsTreeClicks::PressSeries(TTimeSeriesTreeObject& series, const TOutputsPress& press)
{
    // Returns before any tick changes, so opening the menu leaves the selection as it is.
    if (press.button == TOutputsMouseButton::Right)
        return TOutputsPressResult::ShowMenu;
    // Taken before the ticks change, because ticking can change whether the series is recorded.
    const bool wasActive = series.GetActiveOutput();
    m_changing = true;
    // Ctrl adds to the ticks there are, shift first clears the output series, and a plain press
    // clears every series in the tree and ticks this one alone. Ctrl wins when both keys are down.
    if (press.ctrl) {
        m_host.CheckSimilar(series);
    } else if (press.shift) {
        m_host.UncheckAllOutputSeries();
        series.SetCheckState(kCheckStateChecked);
        m_host.CheckSimilar(series);
    } else {
        UncheckAllSeries();
        series.SetCheckState(kCheckStateChecked);
    }
    m_changing = false;
    if (series.GetActiveOutput() != wasActive)
        m_host.MarkSimulationModified(series);
    m_host.UpdateOutput();
    return TOutputsPressResult::Ticked;
}

bool TOutputsTreeClicks::DoubleClick(TCustomTreeObject* object, bool onLabelOrIcon)
{
    // Set before the early returns, so the following press is dropped even when the double click
    // itself did nothing.
    m_afterDoubleClick = true;
    TTimeSeriesTreeObject* series = AsSeries(object);
    if (!series || !onLabelOrIcon || m_host.IsScatterPlotPage())
        return false;
    const bool wasActive = series->GetActiveOutput();
    m_changing = true;
    m_host.UncheckAllOutputSeries();
    m_host.CheckSimilar(*series);
    m_changing = false;
    if (series->GetActiveOutput() != wasActive)
        m_host.MarkSimulationModified(*series);
    m_host.UpdateOutput();
    return true;
}

void TOutputsTreeClicks::CheckBoxPressed(TTimeSeriesTreeObject& series)
{
    // Kept until CheckBoxReleased, which compares it with the state after the box has changed.
    m_wasActiveOutput = series.GetActiveOutput();
}

void TOutputsTreeClicks::CheckBoxReleased(TTimeSeriesTreeObject& series)
{
    if (series.GetActiveOutput() != m_wasActiveOutput)
        m_host.MarkSimulationModified(series);
    m_host.UpdateOutput();
}

void TOutputsTreeClicks::Checked(TCustomTreeObject& object, int state)
{
    if (m_changing)
        return;
    // The state is stored for every kind of object; only a ticked radio button goes on to the
    // siblings.
    object.SetCheckState(state);
    if (!object.IsConnected() || m_tree.GetCheckType(object.GetNode()) != kCheckTypeRadioButton ||
        state != kCheckStateChecked)
        return;
    // One of a radio group is ticked: its siblings are not.
    m_changing = true;
    // The flag is up while the siblings are cleared, so calls to Checked that this sets off return
    // at once.
    if (TCustomContainerTreeObject* parent = object.GetParent())
        for (TCustomTreeObject* sibling : parent->GetChildList())
            if (sibling != &object && sibling->GetCheckState() == kCheckStateChecked)
                sibling->SetCheckState(kCheckStateUnchecked);
    m_changing = false;
}

// Walks the nodes of the tree, so input series are cleared along with output series.
void TOutputsTreeClicks::UncheckAllSeries()
{
    for (PTreeNode node : m_tree.GetNodes())
        if (TTimeSeriesTreeObject* series = AsSeries(m_tree.GetNodeData(node)))
            if (series->GetCheckState() != kCheckStateUnchecked)
                series->SetCheckState(kCheckStateUnchecked);
}

// ---- Matching series ------------------------------------------------------------------------------

namespace {
// The place of a series' header among the headers of its group (-1: the
// series belongs to no header).
int HeaderPlace(const TTimeSeriesTreeObject& series)
{
    auto* header = dynamic_cast<TCustomTimeSeriesHeader*>(series.GetParent());
    if (!header || !header->GetParent())
        return -1;
    // Counts headers only, so other nodes between them do not shift the place: in header, series,
    // header the second header has place 1.
    int place = 0;
    for (TCustomTreeObject* sibling : header->GetParent()->GetChildList()) {
        if (sibling == header)
            return place;
        if (dynamic_cast<TCustomTimeSeriesHeader*>(sibling))
            ++place;
    }
    return -1;
}
} // namespace

bool CheckMatchingOutputSeries(TVeldranOutputObject& output, const TTimeSeriesTreeObject& series)
{
    const auto* model = dynamic_cast<const TVELDRANTimeSeriesTreeObject*>(&series);
    if (!model)
        return false;
    // The key alone would match the same series under every crop or layer; the place narrows it
    // down. Yield under the second crop header matches only Yield at place 1, and a series without
    // a header only others without one.
    const QString key = model->GetKey();
    const int place = HeaderPlace(series);
    bool newlyRecorded = false;
    for (TVELDRANTimeSeriesTreeObject* candidate : output.GetSeriesList())
        if (candidate->GetKey() == key && HeaderPlace(*candidate) == place &&
            candidate->GetCheckState() != kCheckStateChecked) {
            // Read before the tick, which may itself turn recording on. One such series is enough
            // to make the result true.
            newlyRecorded = newlyRecorded || !candidate->GetActiveOutput();
            candidate->SetCheckState(kCheckStateChecked);
        }
    return newlyRecorded;
}

} // namespace qy
