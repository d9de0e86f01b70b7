#pragma once
// TOptVectorTreeObject<double>: a real value per soil layer.
//
// A value node whose value columns are the elements (layer 1 in column 1),
// followed by the units. Each element has its own value, default and stored
// flag; the node is stored when every element is. The whole vector is one
// element of the template file: "Count", "value1".., "default1".. (written
// only where they differ), "Units", "Source" and the stamps. Values are
// written with full precision.

#include "core/ValueTreeObjects.h"

#include <vector>

namespace qy {

template <class T> class TOptVectorTreeObject;

template <> class TOptVectorTreeObject<double> : public TOptValueTreeObject<double>
{
    using Base = TOptValueTreeObject<double>;

public:
    TOptVectorTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor, int count);
    ~TOptVectorTreeObject() override;

    // ---- Elements (index from 0, below the count) -------------------------------------
    int GetCount() const { return m_count; }
    // Keeps the first elements, adds unstored zeros, clears the quiet flag.
    void SetCount(int count);
    using Base::GetValue;
    double GetValue(int index) const { return m_values[Idx(index)]; }
    // The edit path: the first value of an element is also its default;
    // later changes mark the node modified unless the quiet flag is set.
    void SetElement(int index, double x);
    // Reading: value and stored flag, no modified flag, no limit check.
    void SetDisplayElement(int index, double x);
    double GetDisplayElement(int index) const { return m_values[Idx(index)]; }
    double GetDefaultElement(int index) const { return m_defaults[Idx(index)]; }
    void SetDefaultElement(int index, double x) { m_defaults[Idx(index)] = x; }
    void SetDisplayDefaultElement(int index, double x) { m_defaults[Idx(index)] = x; }
    double GetDisplayDefaultElement(int index) const { return m_defaults[Idx(index)]; }
    bool GetElementStored(int index) const { return m_elementStored[Idx(index)] != 0; }
    void SetElementStored(int index, bool stored);
    bool GetQuiet() const { return m_quiet; }
    void SetQuiet(bool quiet) { m_quiet = quiet; }

    // ---- Value-node operations on element 0 ---------------------------------------------
    double GetDefaultValue() const override;
    void SetDefaultValue(double x) override;
    void SetDisplayValue(double x) override;
    double GetDisplayValue() const override;

    // ---- Family operations --------------------------------------------------------------
    QString GetColumnText(int column) const override;
    void SetColumnText(int column, const QString& text) override;
    void Assign(TCustomTreeObject* source) override;
    bool GetStored() const override;
    bool DiffersFromDefault(int column) const override;
    bool AnyDiffersFromDefault() const override;
    bool CanEditColumn(int column) const override;
    int GetLastEditableColumn() const override;
    QString GetExportText() const override;
    QString GetValueText() const override;
    QString GetHint(int x, int y, const THitInfo& hit) const override;
    void SetPaintFont(TPaintFont& font, int column) const override;
    // Throws EConvertError on a missing or unreadable value.
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    bool AcceptEditedText(const QString& text, int column) override;
    void ResetToDefault() override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void MakeValueDefault() override;
    void AdoptValueAsDefault() override;
    QString GetChangedParameterText() const override;

private:
    static std::size_t Idx(int index) { return static_cast<std::size_t>(index); }
    bool AllStored() const;

    std::vector<double> m_values;
    std::vector<char> m_elementStored;
    std::vector<double> m_defaults;
    bool m_quiet = false;
    int m_count = 0;
};

using TOptVectorDoubleTreeObject = TOptVectorTreeObject<double>;

std::unique_ptr<TOptVectorTreeObject<double>> CreateOptVectorTreeObject(TCustomContainerTreeObject* parent,
                                                                     TCustomToolbox* descriptor, int count);

} // namespace qy
