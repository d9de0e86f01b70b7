#pragma once
// Row tables of the data templates: each parameter node of a template is
// declared once, as a row naming the template's member that keeps the node,
// the registry member that describes it, the node it is made under, the field
// of the input record that binding fills, and the rules for when it is shown,
// checked for data and copied. Construction, visibility, completeness, binding
// and the listing of the inputs all walk the table.
//
// A kind declares `struct TRows;` in its class (a nested type may name the
// private members) and defines the table in its source file.

#include "core/CaptionTreeObjects.h"
#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/FormatTreeObject.h"
#include "core/InputDataTreeObject.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/Result.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "data/ScatterValues.h"
#include "engine/EngineFields.h"
#include "registry/ParameterRegistry.h"
#include "templates/DataTemplate.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace qy::rows {

using TReal = TOptValueTreeObject<double>;
using TInt = TOptValueTreeObject<int>;
using TLayers = TOptVectorTreeObject<double>;

// The template's member keeping a node; its type gives the node's kind.
template <class T>
using TNodeRef =
    std::variant<TReal* T::*, TInt* T::*, TOptionsMenuTreeObject* T::*,
                 TBooleanMenuTreeObject* T::*, TDayMonthTreeObject* T::*,
                 TDateArrayTreeObject* T::*, TIntTreeObject* T::*,
                 TLayers* T::*, THeaderTreeObject* T::*,
                 TInputDataTreeObject* T::*>;

// The node a row's node is made under: the template itself, or a choice.
template <class T>
using TParentRef = std::variant<std::monostate, TOptionsMenuTreeObject* T::*,
                                TBooleanMenuTreeObject* T::*>;

// The registry member describing the node; for a kind described by more
// than one group of the registry, a function finding it in the registry.
template <class G>
using TDescriptorRef =
    std::variant<TCustomToolbox* (*)(G&), std::unique_ptr<TDoubleToolbox> G::*,
                 std::unique_ptr<TIntToolbox> G::*, std::unique_ptr<TOptionsToolbox> G::*,
                 std::unique_ptr<TBooleanOptionsToolbox> G::*, std::unique_ptr<TDateToolbox> G::*,
                 std::unique_ptr<TDateVectorToolbox> G::*, std::unique_ptr<TDoubleVectorToolbox> G::*,
                 std::unique_ptr<TInputDataToolbox> G::*, std::unique_ptr<TCustomToolbox> G::*>;

// One element of a record's per-layer array.
template <class R> struct TLayerElement
{
    std::array<double, kMaxLayers> R::*Array;
    int Index;
};

// A day of the year that its node can switch off: the day and month, and the
// switch at `Index` of the record's switches (taken from the node itself, as
// no override changes a switch).
template <class R> struct TSwitchedDate
{
    TDayMonth R::*Date;
    std::array<bool, 4> R::*Switches;
    int Index;
};

// The record field binding fills: a real, a whole number (also a choice's
// index), a switch, a day of the year, dates with amounts, dates alone, the
// values of the layers (as many as the record's layer count), one element of
// a per-layer array, a day that can be switched off, or the pairs of a day
// table. None: the node copies nothing itself (a caption row, a value derived
// for display, a choice of a file or series that the kind's own code copies).
template <class R>
using TFieldRef = std::variant<std::monostate, double R::*, int R::*, bool R::*, TDayMonth R::*,
                               TDatedAmounts R::*, std::vector<double> R::*, TLayerInput R::*,
                               TLayerElement<R>, TSwitchedDate<R>, TScatterValues R::*>;

// A rule over the template's present selections.
template <class T> using TRule = bool (*)(const T&);

// Row flags.
enum : unsigned
{
    kChoice = 1,   // shown with the choice image
    kExpanded = 2, // made expanded
    kOwnState = 4, // a choice copied as it stands, whatever an override says
};

// A node made with options or captions: the template's list it shows.
template <class T> using TListRef = const QStringList T::*;

template <class T, class G, class R> struct TTemplateRow
{
    TNodeRef<T> Node;
    TDescriptorRef<G> Descriptor;
    TParentRef<T> Parent;
    TFieldRef<R> Field;
    // Visibility: null leaves the node as it was made; else shown when true.
    TRule<T> Shown = nullptr;
    // Completeness: null checks the node always; else only when true.
    TRule<T> Checked = nullptr;
    // Binding: null copies the node always; else only when true.
    TRule<T> Bound = nullptr;
    unsigned Flags = 0;
    // A real is copied multiplied by this (a percentage as a fraction, say).
    double Scale = 1.0;
    // The options of a choice, the captions of a caption row.
    TListRef<T> List = nullptr;
};

template <class T> bool Always(const T&)
{
    return true;
}
template <class T> bool Never(const T&)
{
    return false;
}

template <class T> TCustomFormatTreeObject* NodeOf(const T& t, const TNodeRef<T>& ref)
{
    return std::visit([&](auto m) -> TCustomFormatTreeObject* { return t.*m; }, ref);
}

template <class T> TCustomContainerTreeObject* ParentOf(T& t, const TParentRef<T>& ref)
{
    return std::visit(
        [&](auto m) -> TCustomContainerTreeObject* {
            if constexpr (std::is_same_v<decltype(m), std::monostate>)
                return &t;
            else
                return t.*m;
        },
        ref);
}

// The kind of node a member keeps.
template <class C, class K> K* KindOf(K* C::*)
{
    return nullptr;
}

// Per-layer nodes are made with the layer count of a new soil.
inline constexpr int kNewLayerCount = 3;

template <class K>
std::unique_ptr<K> MakeNode(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor, const QStringList* list)
{
    if constexpr (std::is_same_v<K, TReal>)
        return CreateOptValueTreeObject<double>(parent, descriptor);
    else if constexpr (std::is_same_v<K, TInt>)
        return CreateOptValueTreeObject<int>(parent, descriptor);
    else if constexpr (std::is_same_v<K, TOptionsMenuTreeObject>)
        return CreateOptionsMenuTreeObject(parent, descriptor);
    else if constexpr (std::is_same_v<K, TBooleanMenuTreeObject>)
        return CreateBooleanMenuTreeObject(parent, descriptor);
    else if constexpr (std::is_same_v<K, TDayMonthTreeObject>)
        return CreateDayMonthTreeObject(parent, descriptor);
    else if constexpr (std::is_same_v<K, TIntTreeObject>)
        return CreateIntTreeObject(parent, descriptor);
    else if constexpr (std::is_same_v<K, TLayers>)
        return CreateOptVectorTreeObject(parent, descriptor, kNewLayerCount);
    else if constexpr (std::is_same_v<K, THeaderTreeObject>)
        return CreateHeaderTreeObject(parent, list, descriptor);
    else if constexpr (std::is_same_v<K, TInputDataTreeObject>)
        return CreateInputDataTreeObject(parent, descriptor);
    else
        return CreateDateArrayTreeObject(parent, descriptor);
}

// Makes every row's node, in the table's order (the order of the template file).
template <class T, class G, class R>
void Build(T& t, G& descriptors, std::span<const TTemplateRow<T, G, R>> table)
{
    for (const TTemplateRow<T, G, R>& row : table) {
        TCustomContainerTreeObject* parent = ParentOf(t, row.Parent);
        TCustomToolbox* descriptor = std::visit(
            [&](auto m) -> TCustomToolbox* {
                if constexpr (std::is_pointer_v<decltype(m)>)
                    return m(descriptors);
                else
                    return (descriptors.*m).get();
            },
            row.Descriptor);
        std::visit(
            [&](auto m) {
                using K = std::remove_pointer_t<decltype(KindOf(m))>;
                const QStringList* list = row.List ? &(t.*row.List) : nullptr;
                t.*m = parent->AddChild(MakeNode<K>(parent, descriptor, list));
                if constexpr (std::is_same_v<K, TOptionsMenuTreeObject>)
                    if (list) {
                        (t.*m)->SetOptions(list);
                        (t.*m)->SetStored(false);
                    }
                if (row.Flags & kChoice)
                    (t.*m)->SetImageIndex(2);
                if constexpr (std::is_base_of_v<TCustomContainerTreeObject, K>)
                    if (row.Flags & kExpanded)
                        (t.*m)->SetExpanded(true);
            },
            row.Node);
    }
}

template <class T, class G, class R> void ShowRows(const T& t, std::span<const TTemplateRow<T, G, R>> table)
{
    for (const TTemplateRow<T, G, R>& row : table) {
        if (!row.Shown)
            continue;
        TCustomFormatTreeObject* node = NodeOf(t, row.Node);
        node->SetVisible(row.Shown(t));
        node->UpdateVisibility();
    }
}

// Examines the rows for the lists of parameters without data and changed
// from their defaults: in `order` where the kind examines in another order
// than its file's (rows it does not name follow, in the table's order).
template <class T, class G, class R>
void CheckRows(T& t, std::span<const TTemplateRow<T, G, R>> table, std::span<const TNodeRef<T>> order = {})
{
    auto check = [&](const TTemplateRow<T, G, R>& row) {
        if (!row.Checked || row.Checked(t))
            t.CheckParameter(NodeOf(t, row.Node));
    };
    for (const TNodeRef<T>& node : order)
        for (const TTemplateRow<T, G, R>& row : table)
            if (row.Node == node)
                check(row);
    for (const TTemplateRow<T, G, R>& row : table)
        if (std::find(order.begin(), order.end(), row.Node) == order.end())
            check(row);
}

// Copies one node into one field, honouring the simulation's overrides and a
// running sensitivity analysis. What keeps the value from the engine (a
// layer without a value), said of the parameter; empty when it was copied.
// An override whose text is not a number throws EConvertError.
template <class K, class F>
QString CopyValue(const K* node, F& field, const TOverrideList* o, double scale = 1.0, int layers = 0)
{
    using D = TCustomDataTemplate;
    if constexpr (std::is_same_v<K, TReal> && std::is_same_v<F, double>)
        field = scale == 1.0 ? D::GetDoubleValue(node, o) : D::GetDoubleValue(node, o) * scale;
    else if constexpr (std::is_same_v<K, TReal> && std::is_same_v<F, int>)
        field = TruncToInt(D::GetDoubleValue(node, o));
    else if constexpr (std::is_same_v<K, TInt> && (std::is_same_v<F, int> || std::is_same_v<F, double>))
        field = D::GetOptIntValue(node, o);
    else if constexpr (std::is_same_v<K, TIntTreeObject> && std::is_same_v<F, int>)
        field = D::GetIntegerValue(node, o);
    else if constexpr (std::is_same_v<K, TLayers> && std::is_same_v<F, TLayerInput>) {
        const std::vector<double> values = D::GetLayerValues(node, o);
        if (static_cast<int>(values.size()) < layers)
            return QStringLiteral("has no value for layer ") + QString::number(values.size() + 1) +
                   QStringLiteral(" of ") + QString::number(layers);
        field.Set(values.data(), layers);
    }
    else if constexpr (std::is_same_v<K, TOptionsMenuTreeObject> && std::is_same_v<F, int>)
        field = D::GetOptionIndex(node, o);
    else if constexpr (std::is_same_v<K, TBooleanMenuTreeObject> && std::is_same_v<F, bool>)
        field = D::GetBooleanValue(node, o);
    else if constexpr (std::is_same_v<K, TBooleanMenuTreeObject> && std::is_same_v<F, int>)
        field = D::GetBooleanValue(node, o) ? 1 : 0;
    else if constexpr (std::is_same_v<K, TDayMonthTreeObject> && std::is_same_v<F, TDayMonth>)
        field = {D::GetDayValue(node, o), D::GetMonthValue(node, o)};
    else if constexpr (std::is_same_v<K, TInputDataTreeObject> && std::is_same_v<F, TScatterValues>) {
        // The pairs of the rows whose day is set.
        field.Clear();
        for (int i = 0; i < node->GetCount(); ++i)
            if (node->GetX(i) != 0.0)
                field.AddPair(node->GetX(i), node->GetY(i));
    } else if constexpr (std::is_same_v<K, TDateArrayTreeObject> && std::is_same_v<F, TDatedAmounts>)
        D::CopyDatesAndValues(node, field.dates, field.amounts);
    else if constexpr (std::is_same_v<K, TDateArrayTreeObject> && std::is_same_v<F, std::vector<double>>)
        D::CopyDates(node, field);
    else
        throw std::logic_error("a template row's node does not fit its record field");
    return {};
}

// Copies every bound row into the record, in the table's order. The first
// row that cannot be copied ends it with a failure naming the template, the
// parameter and the file (the rows before it are copied). A row that does
// not fit its record is a fault of the table and throws std::logic_error.
template <class T, class G, class R>
TResult BindRows(const T& t, R& record, const TOverrideList* o, std::span<const TTemplateRow<T, G, R>> table)
{
    for (const TTemplateRow<T, G, R>& row : table) {
        if (row.Bound && !row.Bound(t))
            continue;
        QString problem;
        try {
            problem = std::visit(
                [&](auto m, auto f) -> QString {
                    using F = decltype(f);
                    if constexpr (std::is_same_v<F, TLayerElement<R>>)
                        return CopyValue(t.*m, (record.*f.Array)[static_cast<std::size_t>(f.Index)],
                                         o);
                    else if constexpr (std::is_same_v<F, TSwitchedDate<R>>) {
                        QString copied = CopyValue(t.*m, record.*f.Date, o);
                        using K = std::remove_pointer_t<decltype(KindOf(m))>;
                        if constexpr (std::is_same_v<K, TDayMonthTreeObject>)
                            (record.*f.Switches)[static_cast<std::size_t>(f.Index)] = (t.*m)->DateEnabled;
                        return copied;
                    } else if constexpr (std::is_same_v<F, TLayerInput R::*>) {
                        if constexpr (requires { record.LayerCount; })
                            return CopyValue(t.*m, record.*f, o, 1.0, record.LayerCount);
                        else
                            throw std::logic_error("a record without layers has a per-layer field");
                    } else if constexpr (!std::is_same_v<F, std::monostate>)
                        return CopyValue(t.*m, record.*f, (row.Flags & kOwnState) ? nullptr : o,
                                         row.Scale);
                    (void)m;
                    return {};
                },
                row.Node, row.Field);
        } catch (const EConvertError& e) {
            // The simulation's override of the parameter holds a text that is not a number.
            problem =
                QStringLiteral("has an override that cannot be read: ") + QString::fromStdString(e.what());
        }
        if (!problem.isEmpty())
            return t.BindFailure(NodeOf(t, row.Node), problem);
    }
    return TResult::Success();
}

// The rows' nodes, in the table's order.
template <class T, class G, class R>
std::vector<TCustomFormatTreeObject*> NodesOf(const T& t, std::span<const TTemplateRow<T, G, R>> table)
{
    std::vector<TCustomFormatTreeObject*> nodes;
    nodes.reserve(table.size());
    for (const TTemplateRow<T, G, R>& row : table)
        nodes.push_back(NodeOf(t, row.Node));
    return nodes;
}

template <class T, class G, class R>
std::vector<TTemplateInput> ListRows(const T& t, const R& record,
                                     std::span<const TTemplateRow<T, G, R>> table)
{
    std::vector<TTemplateInput> inputs;
    for (const TTemplateRow<T, G, R>& row : table) {
        TTemplateInput input;
        input.Node = NodeOf(t, row.Node);
        input.Bound = !std::holds_alternative<std::monostate>(row.Field) && (!row.Bound || row.Bound(t));
        std::visit(
            [&](auto f) {
                using F = decltype(f);
                if constexpr (std::is_same_v<F, TLayerElement<R>>)
                    input.Field = &(record.*f.Array)[static_cast<std::size_t>(f.Index)];
                else if constexpr (std::is_same_v<F, TSwitchedDate<R>>)
                    input.Field = &(record.*f.Date);
                else if constexpr (!std::is_same_v<F, std::monostate>)
                    input.Field = &(record.*f);
            },
            row.Field);
        inputs.push_back(input);
    }
    return inputs;
}

} // namespace qy::rows
