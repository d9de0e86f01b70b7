#pragma once
// Choice nodes: a parameter whose value is one entry of a list of texts,
// chosen from a popup menu on the value column; and the yes/no node over
// the two entries "No" and "Yes", stored as "true" or "false".
//
// A node made with a choice descriptor uses the descriptor's list (bound);
// an owner may give another list with SetOptions, after which the node also
// keeps the chosen entry's text and the owner re-selects by it.

#include "core/ContainerTreeObject.h"

namespace qy {

class TOptionsMenuTreeObject : public TCustomContainerTreeObject
{
public:
    TOptionsMenuTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);
    ~TOptionsMenuTreeObject() override;

    const QStringList* GetOptions() const { return m_options; }
    // Replaces the list; the node no longer counts as bound.
    void SetOptions(const QStringList* options);
    bool IsBound() const { return m_bound; }

    int GetSelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int index);
    int GetDefaultIndex() const { return m_defaultIndex; }
    void SetDefaultIndex(int index);
    QString GetSelectedText() const;
    const QString& GetStoredText() const { return m_storedText; }
    // Selects the first entry equal to the stored text, when there is one.
    void SelectStoredText();

    QString GetColumnText(int column) const override;
    void SetColumnText(int column, const QString& text) override;
    void Assign(TCustomTreeObject* source) override;
    bool DiffersFromDefault(int column) const override;
    bool CanEditColumn(int column) const override;
    int GetLastEditableColumn() const override;
    QString GetExportText() const override;
    void MenuItemClick(const TMenuItem& sender) override;
    int GetImageIndex(int column) const override;
    bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const override;
    bool PicksValueByMenu(const THitInfo& hit) const override { return CanShowPopupMenu({}, hit); }
    bool CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit) override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void MakeValueDefault() override;
    void AdoptValueAsDefault() override;
    QString GetChangedParameterText() const override;

protected:
    int EntryCount() const { return m_options ? static_cast<int>(m_options->size()) : 0; }
    bool IsValidIndex(int index) const { return index >= 0 && index < EntryCount(); }
    QString Entry(int index) const { return IsValidIndex(index) ? m_options->at(index) : QString(); }
    // Adds the element, writes `fill` into it, the stamps and the children;
    // a failure is reported with the unit and class given and gives null.
    template <class F>
    pugi::xml_node WriteElement(pugi::xml_document& document, pugi::xml_node parent, const QString& unit,
                                const QString& cls, F fill);

    const QStringList* m_options = nullptr;
    QString m_storedText;
    int m_defaultIndex = 0;
    int m_selectedIndex = 0;
    bool m_bound = false;
};

class TBooleanMenuTreeObject : public TOptionsMenuTreeObject
{
public:
    TBooleanMenuTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);

    bool GetState() const { return m_selectedIndex == 1; }

    QString GetExportText() const override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
};

std::unique_ptr<TOptionsMenuTreeObject> CreateOptionsMenuTreeObject(TCustomContainerTreeObject* parent,
                                                                 TCustomToolbox* descriptor);
std::unique_ptr<TBooleanMenuTreeObject> CreateBooleanMenuTreeObject(TCustomContainerTreeObject* parent,
                                                                 TCustomToolbox* descriptor);

} // namespace qy
