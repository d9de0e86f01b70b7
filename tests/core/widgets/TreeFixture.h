#pragma once
// A small tree for the tree-view tests, shown in a TTreeView:
//
//   Soil                  caption, not editable
//     Depth     1.5  m    numeric, one value column
//     Layers              caption with a check box, not editable
//     Layer depth 100 200 300 mm   numeric, three value columns
//     Notes     clay loam text
//     Ratio     0.5       numeric, nothing after its value
//     Bounded   40        refuses values above 100, saying why

#include "core/CaptionTreeObjects.h"
#include "core/Notifier.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"

#include <memory>

namespace qy::test {

// A value node that refuses values above 100 with a warning.
class TBoundedNode : public TCustomFormatTreeObject
{
public:
    TBoundedNode(TCustomContainerTreeObject* parent) : TCustomFormatTreeObject(parent, QStringLiteral("Bounded"), {})
    {
    }
    QString GetColumnText(int column) const override
    {
        return column <= 0 ? m_name : column == 1 ? QString::number(value) : QString();
    }
    bool CanEditColumn(int column) const override { return column == 1; }
    int GetLastEditableColumn() const override { return 1; }
    bool AcceptEditedText(const QString& text, int column) override
    {
        const int typed = text.toInt();
        if (column != 1 || typed > 100) {
            ShowWarning(QStringLiteral("Bounded must be at most 100."));
            return false;
        }
        value = typed;
        return true;
    }
    int value = 40;
};

struct TTreeFixture
{
    TTreeFixture()
    {
        layersCaption.SetCheckType(kCheckTypeCheckBox);
        depth.SetValue(1.5);
        for (int i = 0; i < 3; ++i)
            layers.SetElement(i, 100.0 * (i + 1));
        notes.SetText(QStringLiteral("clay loam"));
        ratio.SetValue(0.5);
        view.SetTreeModel(&model);
        view.resize(640, 320);
        view.setColumnWidth(0, 160);
        for (int c = 1; c < 5; ++c)
            view.setColumnWidth(c, 70);
        root.ConnectToTree(&model);
        view.expandAll();
    }
    QModelIndex Cell(const TCustomTreeObject& object, int column) const
    {
        return model.IndexOf(object.GetNode(), column);
    }

    TValueToolbox<double> depthDescriptor{QStringLiteral("Depth"), 10, 0, QStringLiteral("m")};
    TVectorToolbox<double> layerDescriptor{QStringLiteral("Layer depth"), 20000, 1, QStringLiteral("mm")};
    TValueToolbox<double> ratioDescriptor{QStringLiteral("Ratio"), 1, 0};
    // The model and view outlive the objects they show.
    TTreeModel model{{QStringLiteral("Parameter"), QStringLiteral("Value"), QString(), QString(), QString()}};
    TTreeView view;
    TCaptionTreeObject root{nullptr, QStringLiteral("Soil")};
    TOptValueTreeObject<double> depth{&root, &depthDescriptor};
    TCaptionTreeObject layersCaption{&root, QStringLiteral("Layers")};
    TOptVectorTreeObject<double> layers{&root, &layerDescriptor, 3};
    TTextTreeObject notes{&root, QStringLiteral("Notes"), QStringLiteral("Notes")};
    TOptValueTreeObject<double> ratio{&root, &ratioDescriptor};
    TBoundedNode bounded{&root};
};

} // namespace qy::test
