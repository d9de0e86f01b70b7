/*
 * Keeps the day loop's object lists at the size a simulation asks for and carries its messages to
 * whoever runs it. The vegetation, pesticide and tillage lists grow and shrink at the end, so
 * objects that stay keep their place and state. The current crop is a bare pointer into the
 * vegetation list, so it is cleared whenever its object goes. A failed day is turned into text
 * here and shown through the run's reporter, or directly when no run has set one.
 */
#include "VeldranSimulation.h"

#include "CurveVegetation.h"

#include "core/ErrorReport.h"

#include <cstdio>

namespace qy {

namespace {
QString ToQString(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string FormatDayMonthYear(double date)
{
    // The day comes first and is padded: 5 March 1998 gives "05/03/1998".
    int y, m, d;
    DateToCivil(date, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
    return buf;
}
} // namespace

TVELDRANSimulation::TVELDRANSimulation() = default;

TVELDRANSimulation::~TVELDRANSimulation() = default;

void TVELDRANSimulation::ReleaseObjects()
{
    VegetationList.clear();
    CurrentCrop = nullptr;
    RotationOrderedCount = 0;
    // The rotation order was filled from the crops just destroyed, so it must be filled again
    // before use.
    m_rotationOrderStale = true;
}

const std::string& TVELDRANSimulation::SimulationName() const
{
    // Static because a reference is returned: it has to stay valid after the call when no name is
    // bound.
    static const std::string none;
    const std::string* name = m_warnings.SimulationName();
    return name ? *name : none;
}

// ---------------------------------------------------------------------------
// The run's reporter

IDayLoopReporter& TVELDRANSimulation::RunReporter() const
{
    // A loop that no run holds does its main-thread work in the calling
    // thread and shows its messages through the program's error reporter.
    class TDirectLoopReporter final : public IDayLoopReporter
    {
    public:
        void Sync(const std::function<void()>& work) override { work(); }
        void ShowMessage(const std::string& text) override { ErrorReporter().Message(ToQString(text)); }
    };
    static TDirectLoopReporter direct;
    return m_runReporter ? *m_runReporter : direct;
}

void TVELDRANSimulation::Sync(const std::function<void()>& work)
{
    RunReporter().Sync(work);
}

void TVELDRANSimulation::ShowMessage(const std::string& text)
{
    // Messages are shown in the main thread, like every other window-side work.
    RunReporter().ShowMessage(text);
}

// ---------------------------------------------------------------------------
// Objects

void TVELDRANSimulation::SetVegetationCount(int count, TVegetationModel model)
{
    if (model == TVegetationModel::None)
        return;
    m_vegetationModel = model;
    m_rotationOrderStale = true;
    if (count > kMaxLayers)
        count = kMaxLayers;
    // The list holds one model at a time, so the first object's kind speaks for all of them. A
    // change of model discards every crop, even when the count stays the same.
    if (!VegetationList.empty() && VegetationList.front()->Kind() != model) {
        CurrentCrop = nullptr;
        VegetationList.clear();
    }
    // The count before each push is the new object's index, which it keeps as its list position.
    while (VegetationCount() < count) {
        if (model == TVegetationModel::Cover)
            VegetationList.push_back(std::make_unique<TVELDRAN_Cover_VegObject>(VegetationCount()));
        else if (model == TVegetationModel::CropFactor)
            VegetationList.push_back(std::make_unique<TCropFactor_VegObject>(VegetationCount()));
        else
            VegetationList.push_back(std::make_unique<TVELDRAN_LAI_VegObject>(VegetationCount()));
    }
    // A negative count empties the list, as zero does.
    while (VegetationCount() > (count < 0 ? 0 : count)) {
        if (CurrentCrop == VegetationList.back().get())
            CurrentCrop = nullptr;
        VegetationList.pop_back();
    }
}

void TVELDRANSimulation::SetPesticideCount(int count)
{
    while (PesticideCount() < count)
        PesticideList.push_back(std::make_unique<TPesticideObject>());
    while (PesticideCount() > (count < 0 ? 0 : count))
        PesticideList.pop_back();
}

void TVELDRANSimulation::SetTillageCount(int count)
{
    TillageDatesYear = -1000000;
    while (TillageCount() < count)
        TillageList.push_back(std::make_unique<TTillageObject>());
    while (TillageCount() > (count < 0 ? 0 : count))
        TillageList.pop_back();
}

// ---------------------------------------------------------------------------
// The failure report of a day

void TVELDRANSimulation::ReportDayFailure()
{
    std::vector<std::string> lines;
    // Both bounds are exclusive, and a date outside them leaves this line out. DayIndex counts
    // from 0, so index 0 is reported as day 1.
    if (Today > CivilToDate(1800, 1, 1) && Today < CivilToDate(2100, 1, 1))
        lines.push_back("There was an error in the simulation on day " + std::to_string(DayIndex + 1) + " (" +
                        FormatDayMonthYear(Today) + ")");
    // The text is empty until the day has begun a step, and then no place is named.
    if (const char* place = CurrentFunction.Text(); *place)
        lines.push_back(std::string("The error occurred in the function called ") + place);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    // The general message serves a failure with neither a plausible date nor a named place.
    if (!text.empty() && lines.size() < 3)
        ShowMessage(text);
    else
        ShowMessage("Error Simulating Day");
}

} // namespace qy
