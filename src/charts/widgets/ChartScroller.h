#pragma once
// The chart scroller: a bevelled setter panel holding a stack of labelled
// bars on a value axis, moved and resized by mouse and wheel. The rules live
// in the headless TChartScrollerModel.
//
// Main thread only.

#include "PeriodSetter.h"
#include "charts/ChartScroller.h"

namespace qy {

class TChartScroller : public TCustomSetter
{
    Q_OBJECT
public:
    explicit TChartScroller(QWidget* parent = nullptr);
    TChartScrollerModel& Model() { return m_model; }
    const TChartScrollerModel& Model() const { return m_model; }
    // Bottom-axis labels as years (on at creation).
    bool YearsOnAxis = true;
    // Gives bar i's label text instead of its own, when set.
    std::function<void(int index, QString& text)> OnGetBarLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Opens the scroller's editor.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect BarsRect() const;
    void UpdatePlot();

    TChartScrollerModel m_model;
};

} // namespace qy
