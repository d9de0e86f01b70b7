#pragma once
// What the main window's parts share: its design sizes at 96 pixels per inch,
// the output tabs' looks, the filter bars' colours and small text helpers.

#include "MainForm.h"
#include "core/widgets/WidgetTools.h"
#include "project/QuillabyProject.h"

#include <QString>
#include <QWidget>

namespace qy::mainform {

inline const QString kUnit = QStringLiteral("MainForm");
inline const QString kClass = QStringLiteral("T_MainForm");

// Design sizes at 96 pixels per inch.
constexpr int kDesignWidth = 1280, kDesignHeight = 646;
constexpr int kInputPanelWidth = 380;
// Up to this width the output page keeps at least half the work area.
constexpr int kSmallScreenWidth = 1366;
constexpr int kInputPanelMinimumWidth = 200;
// The active output form must be wider than this for the logo to show.
constexpr int kLogoMinimumFormWidth = 830;

// The output tabs: a picture each, and the name screen readers give the tab.
struct TOutputTabLook
{
    const char* caption;
    const char* image;
};
constexpr TOutputTabLook kOutputTabs[kOutputTabCount] = {
    {"Report", ":/tabs/report.svg"},          {"Time-series", ":/tabs/time-series.svg"},
    {"Water balance", ":/tabs/water-balance.svg"}, {"Monthly statistics", ":/tabs/monthly.svg"},
    {"Probabilities", ":/tabs/probability.svg"}, {"Scatter plots", ":/tabs/scatter.svg"},
    {"Sensitivity", ":/tabs/sensitivity.svg"}, {"Batch", ":/tabs/batch.svg"}};

// The filter bars' colours (0x00BBGGRR) per input page; the Database page has none.
constexpr TColor kFilterColours[kInputPageCount] = {0xFF8000, 0, 0x008000, 0xFF00FF, 0xFF8080};
// The data-template navigator's border, filter bars and column lines.
constexpr TColor kNavigatorColour = 0x499FF5;

// The template folders of the Database page, in the navigator's order.
constexpr TProjectFolder kDatabaseFolders[] = {
    TProjectFolder::ClimateData,         TProjectFolder::SoilTemplates,      TProjectFolder::CropTemplates,
    TProjectFolder::TillageTemplates,    TProjectFolder::IrrigationTemplates, TProjectFolder::PesticideTemplates,
    TProjectFolder::PhosphorusTemplates, TProjectFolder::NitratesTemplates,  TProjectFolder::SolutesTemplates,
    TProjectFolder::ModelOptions,        TProjectFolder::ImportedData};

inline int Scaled(const QWidget* widget, int pixels)
{
    return pixels * widget->logicalDpiX() / 96;
}

inline QString Tooltip(const QString& hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

inline QString LongHint(const QString& hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

inline QString Rgb(TColor colour)
{
    return ToQColor(colour).name();
}

} // namespace qy::mainform
