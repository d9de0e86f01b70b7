#pragma once
// Objects for the filter-bar tests: a project folder of two site folders
// holding ten countable items, filtered and counted as the project's own
// countable nodes are (a keyword in the name, or a "^" list of numbers),
// each item active while ticked.
//
//   Simulations (the registered folder)
//     Clay sites:  Clay soil 1 (1), Clay soil 2 (2), Clay wheat (3), Clay barley (4)
//     Loam sites:  Loam soil 1 (5), Loam soil 2 (6), Loam wheat (7), Loam barley (8),
//                  Sand pasture (9), Sand oats (10)

#include "core/CaptionTreeObjects.h"
#include "core/DataContainerTreeObject.h"
#include "core/Formats.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace qy::test {

class TFilterItem : public TCustomFormatTreeObject
{
public:
    TFilterItem(TCustomContainerTreeObject* parent, const QString& name, int number)
        : TCustomFormatTreeObject(parent, name, name), m_number(number)
    {
        SetCheckType(kCheckTypeCheckBox);
    }
    bool CanConnectFilteredToTree(const QString& filter) const override
    {
        if (failing)
            throw std::runtime_error("broken item");
        if (filter.startsWith(QLatin1Char('^')))
            return SplitCommaText(filter.mid(1)).contains(QString::number(m_number));
        return GetName().contains(filter.trimmed(), Qt::CaseInsensitive);
    }
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override
    {
        ++counts.Total;
        if (!CanConnectFilteredToTree(filter))
            return;
        ConnectToTree(tree);
        ++counts.Shown;
        GetActiveCount(counts);
    }
    void GetObjectCount(TFilterCounts& counts) override { ++counts.Total; }
    void GetActiveCount(TFilterCounts& counts) override
    {
        if (GetCheckState() == kCheckStateChecked)
            ++counts.Active;
    }
    std::optional<int> GetSelectionFilterNumber() const override
    {
        if (GetCheckState() != kCheckStateChecked)
            return std::nullopt;
        return m_number;
    }
    TOptimiseAction GetOptimiseAction() const override
    {
        return GetCheckState() == kCheckStateChecked ? TOptimiseAction::ExpandParents : TOptimiseAction::Leave;
    }

    bool failing = false;

private:
    int m_number;
};

struct TFilterObjects
{
    TFilterObjects()
    {
        const QStringList clay{QStringLiteral("Clay soil 1"), QStringLiteral("Clay soil 2"),
                               QStringLiteral("Clay wheat"), QStringLiteral("Clay barley")};
        const QStringList loam{QStringLiteral("Loam soil 1"), QStringLiteral("Loam soil 2"),
                               QStringLiteral("Loam wheat"),  QStringLiteral("Loam barley"),
                               QStringLiteral("Sand pasture"), QStringLiteral("Sand oats")};
        int number = 0;
        for (const QString& name : clay)
            items.push_back(std::make_unique<TFilterItem>(&claySites, name, ++number));
        for (const QString& name : loam)
            items.push_back(std::make_unique<TFilterItem>(&loamSites, name, ++number));
    }
    // The item numbered n (from 1).
    TFilterItem& Item(int n) { return *items[static_cast<std::size_t>(n - 1)]; }

    TDataContainerTreeObject simulations{nullptr, QStringLiteral("Simulations"), QStringLiteral("Simulations")};
    TCaptionTreeObject claySites{&simulations, QStringLiteral("Clay sites")};
    TCaptionTreeObject loamSites{&simulations, QStringLiteral("Loam sites")};
    std::vector<std::unique_ptr<TFilterItem>> items;
};

} // namespace qy::test
