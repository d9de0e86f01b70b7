#pragma once
// TIntTreeObject: the node of one whole-number parameter, bound to an integer
// descriptor (whose limits every new value is checked against, with a
// warning when it is clamped) or free-standing with a name, key and value.

#include "core/ContainerTreeObject.h"

namespace qy {

class TIntTreeObject : public TCustomContainerTreeObject
{
public:
    TIntTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);
    TIntTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key, int value);

    int GetValue() const { return m_value; }
    // Takes a changed value, clamped with a warning to a bound integer
    // descriptor's limits; the first value is also the default.
    void SetValue(int value);
    int GetDefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(int value) { m_defaultValue = value; }

    QString GetColumnText(int column) const override;
    void SetColumnText(int column, const QString& text) override;
    void Assign(TCustomTreeObject* source) override;
    bool DiffersFromDefault(int column) const override;
    bool CanEditColumn(int column) const override;
    int GetLastEditableColumn() const override;
    QString GetExportText() const override;
    QString GetHint(int x, int y, const THitInfo& hit) const override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    bool AcceptEditedText(const QString& text, int column) override;
    QString GetRefusedEditText(const QString& text, int column) const override;
    void ResetToDefault() override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void CopyFrom(TCustomFormatTreeObject* source) override;
    void MakeValueDefault() override;
    void AdoptValueAsDefault() override;
    QString GetChangedParameterText() const override;

private:
    int m_value = 0;
    int m_defaultValue = 0;
};

std::unique_ptr<TIntTreeObject> CreateIntTreeObject(TCustomContainerTreeObject* parent,
                                                 TCustomToolbox* descriptor);
std::unique_ptr<TIntTreeObject> CreateIntTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                 const QString& key, int value);

} // namespace qy
