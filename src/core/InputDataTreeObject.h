#pragma once
// The data-table node: a curve of data points (up to four numbers each),
// shown as a "Data count" row, a row of column captions and one row per
// point, and kept as one element with a "Count" attribute and one "Data"
// child (x, y, z, a) per point. The owner edits the values in its own
// window, opened through OnOpen.

#include "core/CaptionTreeObjects.h"
#include "core/IntTreeObject.h"

#include <array>
#include <functional>
#include <vector>

namespace qy {

class TInputDataTreeObject;

// One data point: x, y, z and w ("a" in files).
class TXYZPointTreeObject : public TCustomFormatTreeObject
{
public:
    TXYZPointTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);
    ~TXYZPointTreeObject() override;

    double GetX() const { return m_values[0]; }
    double GetY() const { return m_values[1]; }
    double GetZ() const { return m_values[2]; }
    double GetW() const { return m_values[3]; }
    // Each setter marks the point modified and stored.
    void SetX(double v) { SetAt(0, v); }
    void SetY(double v) { SetAt(1, v); }
    void SetZ(double v) { SetAt(2, v); }
    void SetW(double v) { SetAt(3, v); }

    // Column 1: the four values ("0.#######") joined by ", ".
    QString GetColumnText(int column) const override;
    void SetColumnText(int column, const QString& text) override;
    bool CanEditColumn(int column) const override;
    int GetLastEditableColumn() const override;
    // Values are edited in the owner's window, not in place.
    bool AcceptEditedText(const QString& text, int column) override;
    void SetPaintFont(TPaintFont& font, int column) const override;

private:
    void SetAt(int i, double v);
    std::array<double, 4> m_values{};
};

using TDataTableOpenHandler = std::function<void(TInputDataTreeObject*)>;

class TInputDataTreeObject : public TCustomContainerTreeObject
{
public:
    TInputDataTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor);
    ~TInputDataTreeObject() override;

    int GetCount() const { return static_cast<int>(m_points.size()); }
    // Adds points at the end or removes the last ones; "Data count" follows
    // and the node is stored when it holds points.
    void SetCount(int count);
    TXYZPointTreeObject* GetPoint(int index) const;
    double GetX(int index) const { return m_points[Idx(index)]->GetX(); }
    double GetY(int index) const { return m_points[Idx(index)]->GetY(); }
    double GetZ(int index) const { return m_points[Idx(index)]->GetZ(); }
    double GetW(int index) const { return m_points[Idx(index)]->GetW(); }
    void SetX(int index, double v) { m_points[Idx(index)]->SetX(v); }
    void SetY(int index, double v) { m_points[Idx(index)]->SetY(v); }
    void SetZ(int index, double v) { m_points[Idx(index)]->SetZ(v); }
    void SetW(int index, double v) { m_points[Idx(index)]->SetW(v); }
    // The column captions: entry 0 for column 0, entry i for column i.
    QStringList& GetCaptions() { return m_captions; }
    TIntTreeObject* GetDataCountNode() const { return m_dataCount; }
    THeaderTreeObject* GetCaptionsNode() const { return m_captionsNode; }
    // The handler of the "Data count" row.
    void DataCountChanged();

    TDataTableOpenHandler OnOpen;

    QString GetColumnText(int column) const override;
    void ConnectToTree(ITreeView* tree) override;
    void GetSummaryText(QStringList& lines) const override;
    void Assign(TCustomTreeObject* source) override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    bool ExecuteOpenAction(int x, int y, const THitInfo& hit) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;

private:
    static std::size_t Idx(int index) { return static_cast<std::size_t>(index); }

    std::vector<TXYZPointTreeObject*> m_points; // owned
    // The "Data count" and caption rows, owned by the table.
    TIntTreeObject* m_dataCount = nullptr;
    THeaderTreeObject* m_captionsNode = nullptr;
    QStringList m_captions;
};

std::unique_ptr<TInputDataTreeObject> CreateInputDataTreeObject(TCustomContainerTreeObject* parent,
                                                             TCustomToolbox* descriptor);

} // namespace qy
