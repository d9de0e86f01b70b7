#pragma once
// TDateArrayTreeObject: a sequence of dates, each optionally paired with a
// value (planting dates, pesticide dates and rates, irrigation dates ...).
// Its text is the comma text of its entries: "dd/mm/yyyy" dates, or quoted
// "dd/mm/yyyy,value" pairs, with "." decimals. The editor window (a memo of
// one entry per line) is the GUI's: the tree showing the node opens it, and
// it reaches the node through the line functions below.

#include "core/FormatTreeObject.h"
#include "core/Formats.h"

#include <functional>
#include <vector>

namespace qy {

class TDateArrayTreeObject : public TCustomFormatTreeObject
{
public:
    TDateArrayTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);
    ~TDateArrayTreeObject() override;

    // The dates in entry order, and the paired values (empty, or one per date).
    std::vector<TDateTime> Dates;
    std::vector<double> Values;

    QString GetText() const;
    // Replaces both lists from a comma text; an invalid entry is skipped with
    // a warning. Stored when at least one date was read.
    void SetText(const QString& text);

    // The editor's memo lines, and the text made of edited lines.
    QStringList GetEditorLines() const { return SplitCommaText(GetText()); }
    void SetEditorLines(const QStringList& lines) { SetText(JoinCommaText(lines)); }

    QString GetColumnText(int column) const override;
    // Opens the editor; after a confirmed update the node is modified and
    // OnParameterChange is called.
    bool ExecuteOpenAction(int x, int y, const THitInfo& hit) override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
};

std::unique_ptr<TDateArrayTreeObject> CreateDateArrayTreeObject(TCustomContainerTreeObject* parent,
                                                             TCustomToolbox* descriptor);

} // namespace qy
