#pragma once
// The chart scroller's own editor, opened by a double click on the
// scroller: the panel's colour, each bar's colour and whether the axis
// labels are years. OK writes them back and redraws; Cancel and Escape
// change nothing.

#include <QDialog>

#include <vector>

class QCheckBox;

namespace qy {

class TChartScroller;
class TColourButton;

class TScrollerEditDialog : public QDialog
{
    Q_OBJECT
public:
    TScrollerEditDialog(TChartScroller& scroller, QWidget* parent = nullptr);

    void apply(TChartScroller& scroller) const;
    // Opens the dialog over the scroller without blocking; it deletes itself.
    static TScrollerEditDialog* Open(TChartScroller& scroller);

    TColourButton* PanelColour() const { return m_panel; }
    const std::vector<TColourButton*>& BarColours() const { return m_bars; }
    QCheckBox* YearsOnAxis() const { return m_years; }

private:
    TColourButton* m_panel;
    std::vector<TColourButton*> m_bars;
    QCheckBox* m_years;
};

} // namespace qy
