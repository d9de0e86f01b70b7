/*
 * Builds a small form from a scroller's current colours and year flag, and writes the edited
 * values back once the dialog is accepted. The constructor takes its start values from the
 * scroller, apply is the one place that changes it, and Open joins the two through the accepted
 * signal.
 */
#include "ScrollerEditDialog.h"

#include "ChartEditDialog.h"
#include "ChartScroller.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace qy {

TScrollerEditDialog::TScrollerEditDialog(TChartScroller& scroller, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Scroller"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_panel = new TColourButton(this);
    m_panel->SetColour(scroller.GetPanelColor());
    form->addRow(QStringLiteral("Panel colour:"), m_panel);
    const TChartScrollerModel& model = scroller.Model();
    for (int i = 0; i < model.BarCount(); ++i) {
        auto* bar = new TColourButton(this);
        bar->SetColour(model.Bar(i).colour);
        QString label = model.Bar(i).label;
        // The callback may replace the model's label. If the result is empty, the row is numbered
        // from one, so bar 0 reads "Bar 1:".
        if (scroller.OnGetBarLabel)
            scroller.OnGetBarLabel(i, label);
        form->addRow(label.isEmpty() ? QStringLiteral("Bar %1:").arg(i + 1) : label + QLatin1Char(':'), bar);
        m_bars.push_back(bar);
    }
    m_years = new QCheckBox(QStringLiteral("Axis labels are years"), this);
    m_years->setChecked(scroller.YearsOnAxis);
    form->addRow(QString(), m_years);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TScrollerEditDialog::apply(TChartScroller& scroller) const
{
    scroller.SetPanelColor(m_panel->GetColour());
    // The bar count may differ from when the form was built, so the loop stops at the shorter of
    // the two lists.
    for (int i = 0; i < static_cast<int>(m_bars.size()) && i < scroller.Model().BarCount(); ++i)
        scroller.Model().SetGanttColor(i, m_bars[static_cast<size_t>(i)]->GetColour());
    scroller.YearsOnAxis = m_years->isChecked();
    scroller.update();
}

TScrollerEditDialog* TScrollerEditDialog::Open(TChartScroller& scroller)
{
    auto* dialog = new TScrollerEditDialog(scroller, scroller.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog does not block, so the scroller may be destroyed before OK is pressed. The
    // guarded pointer then reads null and apply is skipped.
    QPointer<TChartScroller> target(&scroller);
    connect(dialog, &QDialog::accepted, dialog, [dialog, target] {
        if (target)
            dialog->apply(*target);
    });
    dialog->open();
    return dialog;
}

} // namespace qy
