#pragma once
// TDayMonthTreeObject: a day of the year given as day and month, without a
// year (a planting date, the start or end of a window). Column 1 shows the
// day (edited in place), column 2 the month (chosen from a menu of the
// twelve months and, where allowed, "None"). The node also keeps the date
// as a day of the year counted in the leap year 2000 (1 January is day 1,
// 31 December day 366). The setters keep day, month and day of year
// consistent: a day beyond the month's end is clamped, a month outside 1 to
// 12 is refused.

#include "core/ContainerTreeObject.h"

namespace qy {

class TDayMonthTreeObject : public TCustomContainerTreeObject
{
public:
    TDayMonthTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);
    ~TDayMonthTreeObject() override;

    bool DateEnabled = true;
    bool AllowNone = false;

    int GetDay() const { return m_day; }
    int GetMonth() const { return m_month; }
    int GetDayOfYear() const { return m_dayOfYear; }
    int GetDefaultDay() const { return m_defaultDay; }
    int GetDefaultMonth() const { return m_defaultMonth; }
    int GetDefaultDayOfYear() const { return m_defaultDayOfYear; }

    void SetDay(int day);
    void SetMonth(int month);
    void SetDayOfYear(int dayOfYear);
    void SetDefaultDay(int day);
    void SetDefaultMonth(int month);
    void SetDefaultDayOfYear(int dayOfYear);
    void NormaliseDefaults();
    QString GetMonthText() const;
    QString GetDefaultMonthText() const;

    // Day of year in the year 2000 of a valid day and month.
    static int DayOfYear2000(int month, int day);

    QString GetColumnText(int column) const override;
    // Column 1: the day; throws EConvertError on a text that is not an integer.
    void SetColumnText(int column, const QString& text) override;
    void Assign(TCustomTreeObject* source) override;
    bool DiffersFromDefault(int column) const override;
    QString GetReportValue() const override;
    bool CanEditColumn(int column) const override;
    int GetLastEditableColumn() const override;
    QString GetExportText() const override;
    QString GetValueText() const override;
    void MenuItemClick(const TMenuItem& sender) override;
    int GetImageIndex(int column) const override;
    bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const override;
    bool PicksValueByMenu(const THitInfo& hit) const override { return CanShowPopupMenu({}, hit); }
    bool CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit) override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    bool AcceptEditedText(const QString& text, int column) override;
    void ClearValue() override;
    void ResetToDefault() override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void MakeValueDefault() override;
    void AdoptValueAsDefault() override;
    QString GetChangedParameterText() const override;

private:
    int m_dayOfYear = 1;
    int m_day = 1;
    int m_defaultDay = 1;
    int m_defaultDayOfYear = 1;
    int m_defaultMonth = 1;
    int m_month = 1;
};

std::unique_ptr<TDayMonthTreeObject> CreateDayMonthTreeObject(TCustomContainerTreeObject* parent,
                                                           TCustomToolbox* descriptor);

} // namespace qy
