#pragma once
// TSurfaceView: result arrays of a parameter analysis drawn over their first
// two parameters at one step of the third, with the "3rd Parameter" scroll
// bar that picks the step under the chart. A plain array is drawn as the
// contours of its result (x the first parameter, up the chart the second);
// its levels are the preset set its output name asks for ("percent",
// "tank", "roof", "people"), drawn black, or ten spread over its values in
// its colour. A derived array is drawn as its families of lines in its
// colour, the first family solid and the second dotted.
//
// The view does not own the arrays or parameters it is given; they must
// outlive their use here (SetSurfaces again, or clear, before they go).
// Main thread only.

#include "analyses/ParameterSurfaces.h"
#include "charts/ChartModel.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollBar;

namespace qy {

class TAdvChart;

class TSurfaceView : public QWidget
{
    Q_OBJECT
public:
    // One array and the parameters along its first two axes.
    struct TSurface
    {
        const ISurfaceArray* array = nullptr;
        const ISurfaceParameter* first = nullptr;
        const ISurfaceParameter* second = nullptr;
    };

    explicit TSurfaceView(QWidget* parent = nullptr);
    ~TSurfaceView() override;

    // The arrays drawn together in the chart; reloads at the current step.
    void SetSurfaces(std::vector<TSurface> surfaces);
    void Clear() { SetSurfaces({}); }
    const std::vector<TSurface>& GetSurfaces() const { return m_surfaces; }
    void SetTitle(const QString& title);
    void SetAxisTitles(const QString& bottom, const QString& left);

    // The step of the third parameter shown: 4 until the scroll bar moves.
    int GetThirdParameterIndex() const { return m_thirdIndex; }
    void SetThirdParameterIndex(int index);
    // The scroll bar's range becomes 0..maximum; a position above it moves
    // to the maximum (which redraws), and the step follows the position.
    void SetScrollerRange(int maximum);

    // Reloads every array at the current step and redraws.
    void Reload();

    // Called after the step changed through the scroll bar.
    std::function<void(int step)> OnThirdParameterChanged;

    TAdvChart* Chart() const { return m_chart; }
    TChartModel& Model() { return m_model; }
    QScrollBar* Scroller() const { return m_scroller; }
    QWidget* ScrollerPanel() const { return m_panel; }
    // The series drawn now: contours, then lines, in array order.
    const std::vector<std::unique_ptr<TChartSeries>>& Series() const { return m_series; }

private:
    void ScrollerChange(int position);

    TChartModel m_model;
    TAdvChart* m_chart = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_caption = nullptr;
    QScrollBar* m_scroller = nullptr;
    std::vector<TSurface> m_surfaces;
    std::vector<std::unique_ptr<TChartSeries>> m_series;
    int m_thirdIndex = 4;
    bool m_settingRange = false;
};

} // namespace qy
