#pragma once
// TSensitivityAnalysisDataArray: the result array of one output of a
// sensitivity analysis. It holds the output's response over a grid of up to
// three parameter axes, the response of the base run (every parameter at its
// model value), and bookmarks of the runs with the highest and the lowest
// response together with the parameter values that produced them.
//
// Cells are addressed (a, b, c): in a combined analysis the steps of
// parameters 1, 2 and 3; in a uni-parameter analysis a is the varied
// parameter, b its step and c is 0. Every access is bounds-checked: reading
// outside gives the missing value, recording outside throws
// TSensitivityIndexError (a broken analysis file names the entry).
//
// The array is written into and read from the analysis file ("Array" with
// one "Data" element per (a, b)). Values are written at full precision with
// "." and read with "." or ",".

#include "core/CaptionTreeObjects.h"
#include "core/Tools.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qy {

class TSensitivityAnalysisObject;
class TSensitivityAnalysisParameter;
class TSensitivityAnalysisDataArray;
class TDataBookmark;

class TSensitivityIndexError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// One parameter's value in an extreme run.
class TParameterBookmark
{
public:
    explicit TParameterBookmark(TDataBookmark* owner) : m_owner(owner) {}
    // Stores the parameter's current trial value and its change against the
    // model value (percent; 0 when the model value is 0).
    void Record(const TSensitivityAnalysisParameter* parameter);
    void ClearSet() { m_set = false; }

    bool IsSet() const { return m_set; }
    double GetValue() const { return m_value; }
    double GetChange() const { return m_change; }
    const TSensitivityAnalysisParameter* GetParameter() const { return m_parameter; }
    // "-" when not set; "model-value" at the model value; else the change "0.##%".
    QString GetChangeText() const;
    // "(value)" when set away from the model value; else empty.
    QString GetValueText() const;

private:
    bool m_set = false;
    TDataBookmark* m_owner;
    double m_value = 0.0;
    double m_change = 0.0;
    const TSensitivityAnalysisParameter* m_parameter = nullptr;
};

// One extreme run: its response, its change against the base response and
// the parameter values.
class TDataBookmark
{
public:
    TDataBookmark(TSensitivityAnalysisDataArray* owner, int entries);
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    // Null outside the entries.
    TParameterBookmark* GetEntry(int i) const;
    double GetResponse() const { return m_response; }
    double GetResponseChange() const { return m_responseChange; }
    double GetResponseDifference() const;
    // Takes a run: its response, the change against the base, the parameters.
    void Take(double response);
    // Back to the base run: the response, the parameters recorded, no entry set.
    void Reset(double response);
    QString GetResponseChangeText() const;
    QString GetResponseText() const;

private:
    void RecordParameters();

    std::vector<std::unique_ptr<TParameterBookmark>> m_entries;
    double m_response = 0.0;
    double m_responseChange = 0.0;
    TSensitivityAnalysisDataArray* m_owner;
};

class TSensitivityAnalysisDataArray : public TCheckTreeObject
{
public:
    // For a run: the counts (each the highest index of its axis) and the output.
    TSensitivityAnalysisDataArray(TCustomContainerTreeObject* parent, int xCount, int yCount,
                                  const QString& outputName, int zCount);
    // For reading: counts 10, 10, 10 until the file gives its own.
    explicit TSensitivityAnalysisDataArray(TCustomContainerTreeObject* parent);
    ~TSensitivityAnalysisDataArray() override;

    // Stores the analysis and rebuilds both bookmark lists for it.
    void SetAnalysisObject(TSensitivityAnalysisObject* analysis);
    TSensitivityAnalysisObject* GetAnalysisObject() const { return m_analysis; }
    const QString& GetOutputName() const { return m_outputName; }
    const QString& GetTitle() const { return m_title; }
    TColor GetColour() const { return m_colour; }
    void SetColour(TColor colour) { m_colour = colour; }
    int GetXCount() const { return m_xCount; }
    int GetYCount() const { return m_yCount; }
    int GetZCount() const { return m_zCount; }
    double GetBaseResponse() const { return m_baseResponse; }

    // Room for the current counts, every value 0. Throws
    // TSensitivityIndexError for a negative count or an array larger than
    // the cell limit.
    void AllocateCells();
    // The most cells AllocateCells and ExtractFromXML may take (at most
    // kMaxCells): an analysis reading its file gives each array what the
    // arrays before it left of the file's share.
    void SetCellLimit(std::size_t cells) { m_cellLimit = std::min(cells, kMaxCells); }
    std::size_t GetCellCount() const { return m_cells.size(); }
    // The cells of an array with these counts (each the highest index of its
    // axis), or none when a count is negative or the cells would exceed
    // `limit`. Each count is checked before it is multiplied, so no count a
    // file gives can wrap the product.
    static std::optional<std::size_t> CellCount(int xCount, int yCount, int zCount, std::size_t limit);
    // 0..5 picks how (i, j, k) map to (a, b, c); any other value changes nothing.
    void SetAxisOrder(int order);
    int GetAxisOrder() const { return m_axisOrder; }
    // The cell of (i, j, k) in the axis order; the missing value outside the array.
    double GetValue(int i, int j, int k) const;
    bool Contains(int a, int b, int c) const;

    // Records one run's response: any index -1 makes it the base response
    // and resets the bookmarks; otherwise the cell is written and the
    // bookmarks of the run take it when it is a new extreme (the first run
    // reaching an extreme keeps it). Throws TSensitivityIndexError outside
    // the array. The owning analysis must be set.
    void RecordValue(int a, int b, double value, int c);

    int GetBookmarkCount() const { return static_cast<int>(m_highest.size()); }
    TDataBookmark* GetHighestBookmark(int i) const;
    TDataBookmark* GetLowestBookmark(int i) const;

    QString GetColumnText(int column) const override;
    int GetImageIndex(int column) const override;

    // Axis titles of the response-surface view.
    QString GetLeftAxisTitle(bool show) const;
    QString GetBottomAxisTitle(bool show) const;
    QString GetDepthAxisTitle(bool show) const;

    // "Array" under the parent (or as the document element).
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    // Reads "Array" (the node itself or its child). An entry outside the
    // array or with a value that is not a number is skipped and named in
    // GetReadProblems; counts that give no array throw TSensitivityIndexError.
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    const QStringList& GetReadProblems() const { return m_readProblems; }

    // The largest number of cells an array may hold (128 MB), and what all
    // the arrays of an analysis file may ask for together: one array of the
    // largest size with its bookmarks.
    static constexpr std::size_t kMaxCells = std::size_t{16} * 1024 * 1024;
    static constexpr std::size_t kMaxFileCells = kMaxCells + kMaxCells / 16;

private:
    std::size_t CellIndex(int a, int b, int c) const;
    // (i, j, k) in the axis order as (a, b, c).
    void Permute(int i, int j, int k, int& a, int& b, int& c) const;
    void ResetBookmarks(double value);

    QString m_title;
    std::vector<std::unique_ptr<TDataBookmark>> m_highest;
    std::vector<std::unique_ptr<TDataBookmark>> m_lowest;
    std::vector<double> m_cells;
    int m_axisOrder = 0;
    QString m_outputName;
    int m_xCount = 10, m_yCount = 10, m_zCount = 10;
    double m_baseResponse = 0.0;
    TColor m_colour = 0;
    TSensitivityAnalysisObject* m_analysis = nullptr;
    QStringList m_readProblems;
    std::size_t m_cellLimit = kMaxCells;
};

// The colour of an output's array: green for El Nino, orange for La Nina
// (letter case ignored), grey for both or neither.
TColor OutputColour(const QString& outputName);
// "#,##0.####": thousands separated by ",", at most four decimals.
QString FormatGrouped(double value);

} // namespace qy
