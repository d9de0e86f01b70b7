#pragma once
// TTillageDataTemplate: one tillage operation of a field: when it happens (an
// automatic window driven by rainfall, fixed annual dates, a sequence of
// dates, or at planting or harvest), the implement used and how strongly it
// buries crop residue and roughens the surface.
//
// Besides its parameter nodes the template keeps a residue multiplier and a
// roughness ratio for each of the nine tillage types: choosing a type loads
// that type's pair into the two value nodes, and editing a value node writes
// it back into the current type's pair, so each type remembers the last
// values used with it. The two tables are stored as the attributes
// "Multipliers" and "RoughnessRatio" of the template's element, written with
// "." decimals; a reader takes "." first and then ",", so files written with
// a comma decimal separator still read.

#include "templates/DataTemplate.h"

#include <array>

namespace qy {

class TTillageDataTemplate : public TCustomDataTemplate
{
public:
    static constexpr int kTypeCount = 9;
    using TTable = std::array<double, kTypeCount>;
    // The tables of a new template, by tillage type ("none- ZeroTill", "Burn",
    // "Disc", "Scarify", "Sweep", "Chisel", "Plant", "Blade", "RodWeeder").
    static constexpr TTable kInitialMultipliers{1.0, 0.05, 0.4, 0.6, 0.825, 0.65, 0.5, 0.8, 0.9};
    static constexpr TTable kInitialRoughnessRatios{0.0, 0.0, 1.0, 0.7, 0.3, 0.6, 0.0, 0.3, 0.2};

    TTillageDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TTillageDataTemplate() override;

    void UpdateParameterLists() override;
    bool LoadXMLTemplate(const QString& path) override;
    void UpdateParameterVisibility() override;
    // Copies the inputs into the engine's tillage object of the option;
    // false, copying nothing, when the record has no such object.
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;
    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

    // The table entries of the selected tillage type; 1 when no type is selected.
    double GetTypeMultiplier() const;
    double GetTypeRoughnessRatio() const;
    const TTable& GetMultipliers() const { return m_multipliers; }
    const TTable& GetRoughnessRatios() const { return m_roughnessRatios; }

protected:
    void WriteOwnAttributes(pugi::xml_node element) const override;
    void ReadOwnAttributes(const pugi::xml_node& element) override;

private:
    void TillageTypeChanged(TCustomFormatTreeObject* sender);
    void TillageTableValueChanged(TCustomFormatTreeObject* sender);
    // The selected tillage type, -1 when it is outside the tables.
    int SelectedType() const;
    // The four fixed dates, in order.
    std::array<TDayMonthTreeObject*, 4> TillDates() const;

    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, TillageFormat)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, PrimaryTillType)
    QY_TEMPLATE_NODE(TOptValueTreeObject<double>, PrimaryCropResMultiplier)
    QY_TEMPLATE_NODE(TOptValueTreeObject<double>, PrimaryRoughnessRatio)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, StartTillWindow)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, EndTillWindow)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, PrimaryTillDate)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, SecondaryTillDate1)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, SecondaryTillDate2)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, SecondaryTillDate3)
    QY_TEMPLATE_NODE(TDateArrayTreeObject, PrimaryTillageDates)
    QY_TEMPLATE_NODE(TOptValueTreeObject<double>, RainForPrimaryTill)
    QY_TEMPLATE_NODE(TIntTreeObject, NoDaysToTotalRain)
    QY_TEMPLATE_NODE(TIntTreeObject, MinDaysBetweenTills)

    TTable m_multipliers = kInitialMultipliers;
    TTable m_roughnessRatios = kInitialRoughnessRatios;
};

} // namespace qy
