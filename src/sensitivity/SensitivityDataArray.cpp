/*
 * Keeps the responses of one output as a flat grid of cells and tracks the runs with the highest
 * and lowest response as values arrive. Responses enter through RecordValue; reading a file
 * replays its values through the same method, so the bookmarks are rebuilt and never stored.
 * SetAnalysisObject has to come first, because it sizes the bookmark lists, and the base run has
 * to be recorded before the others, because extremes and changes are measured from it. A bookmark
 * copies the parameters' current values from the analysis, so they must already stand on the run
 * being recorded. No method here takes the analysis's results lock itself.
 */
#include "sensitivity/SensitivityDataArray.h"

#include "core/Formats.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityParameter.h"

#include <cmath>

namespace qy {

namespace {

// "0.####" read back: whether a value shows as zero at four decimals.
bool ShowsAsZero(double value)
{
    // Rounding goes through the display text, so the test agrees with what the user reads: 0.00004
    // counts as zero, 0.0002 does not. Text that cannot be parsed falls back to 1.0 and so counts
    // as not zero.
    return ParseDouble(FormatNumber(value, 4)).value_or(1.0) == 0.0;
}

TSensitivityIndexError TooLarge(int xCount, int yCount, int zCount, std::size_t limit)
{
    return TSensitivityIndexError("a result array of " + std::to_string(xCount) + " x " + std::to_string(yCount) +
                                  " x " + std::to_string(zCount) + " steps would need more than the " +
                                  std::to_string(limit) + " cells left for it");
}

QString PercentText(double value)
{
    return FormatNumber(value, 2) + QLatin1Char('%');
}

} // namespace

TColor OutputColour(const QString& outputName)
{
    const QString lower = outputName.toLower();
    const bool elNino = lower.contains(QLatin1String("el nino"));
    const bool laNina = lower.contains(QLatin1String("la nina"));
    // A name holding both phrases fails this test and the next one, and so ends up grey like a
    // name with neither.
    if (elNino && !laNina)
        return 0x008000; // green
    if (laNina && !elNino)
        return 0x4080FF; // orange: red 255, green 128, blue 64
    return 0x808080;
}

QString FormatGrouped(double value)
{
    QString text = FormatNumber(value, 4);
    const bool negative = text.startsWith(QLatin1Char('-'));
    // The sign is taken off first, or the grouping would count it as a digit: "-123456" would
    // become "-,123,456".
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    // Works from the right, so an insertion never shifts the positions still to come. For
    // "1234567" commas go in at 4 and then at 1, giving "1,234,567"; for "123456" the loop stops
    // at 0 and no comma leads the number.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

// ---- Bookmarks ------------------------------------------------------------------------------------

void TParameterBookmark::Record(const TSensitivityAnalysisParameter* parameter)
{
    m_parameter = parameter;
    m_set = true;
    // Without a parameter the entry still counts as set, but keeps its earlier value and change.
    if (!parameter)
        return;
    m_value = parameter->GetCurrentValue();
    const double model = parameter->GetModelValue();
    // A model value of 20 and a trial value of 25 give 25 percent. The divisor keeps its sign, so
    // moving from -10 to -5 gives -50. A zero model value would divide by zero and is given no
    // change instead.
    m_change = model == 0 ? 0.0 : (m_value - model) / model * 100.0;
}

QString TParameterBookmark::GetChangeText() const
{
    if (!m_set)
        return QStringLiteral("-");
    if (!m_parameter)
        return FormatNumberAdaptive(m_value);
    if (ShowsAsZero(m_change))
        return QStringLiteral("model-value");
    return PercentText(m_change);
}

QString TParameterBookmark::GetValueText() const
{
    if (m_set && m_parameter && m_change != 0)
        return QLatin1Char('(') + FormatNumberAdaptive(m_value) + QLatin1Char(')');
    return {};
}

TDataBookmark::TDataBookmark(TSensitivityAnalysisDataArray* owner, int entries) : m_owner(owner)
{
    for (int i = 0; i < entries; ++i)
        m_entries.push_back(std::make_unique<TParameterBookmark>(this));
}

TParameterBookmark* TDataBookmark::GetEntry(int i) const
{
    return i >= 0 && i < GetEntryCount() ? m_entries[static_cast<std::size_t>(i)].get() : nullptr;
}

double TDataBookmark::GetResponseDifference() const
{
    return m_response - (m_owner ? m_owner->GetBaseResponse() : 0.0);
}

void TDataBookmark::RecordParameters()
{
    const TSensitivityAnalysisObject* analysis = m_owner ? m_owner->GetAnalysisObject() : nullptr;
    if (!analysis)
        return;
    // In a uni-parameter analysis only the selected parameter differs from its model value, so the
    // bookmark's single entry records that one. In a combined analysis entry i records parameter
    // i.
    if (analysis->GetAnalysisType() == kUniParameterAnalysis) {
        if (TParameterBookmark* entry = GetEntry(0))
            entry->Record(analysis->GetSelectedParameter());
        return;
    }
    for (int i = 0; i < GetEntryCount(); ++i)
        m_entries[static_cast<std::size_t>(i)]->Record(analysis->GetParameter(i));
}

void TDataBookmark::Take(double response)
{
    m_response = response;
    const double base = m_owner ? m_owner->GetBaseResponse() : 0.0;
    // With a base of exactly 0 and another response neither branch runs, as no percentage exists.
    // The change then stays at the 0 left by Reset, which GetResponseChangeText relies on to
    // recognise "now exists".
    if (response == base)
        m_responseChange = 0.0;
    else if (base != 0)
        m_responseChange = (response - base) / base * 100.0;
    RecordParameters();
}

void TDataBookmark::Reset(double response)
{
    m_response = response;
    m_responseChange = 0.0;
    // Recording marks the entries as set, so the flags can only be cleared afterwards. The entries
    // keep the parameter and its value but show "-" until a run is taken.
    RecordParameters();
    for (auto& entry : m_entries)
        entry->ClearSet();
}

QString TDataBookmark::GetResponseChangeText() const
{
    if (!m_owner)
        return FormatNumberAdaptive(m_response);
    // A change that shows as zero has two meanings, told apart by the base. Base 0 and response
    // 0.3 differ at four decimals and give "now exists"; base 100 and response 100.00001 give "no
    // change".
    if (ShowsAsZero(m_responseChange)) {
        const QString base = FormatNumber(m_owner->GetBaseResponse(), 4);
        if (ShowsAsZero(m_owner->GetBaseResponse()) && base != FormatNumber(m_response, 4))
            return QStringLiteral("now exists");
        return QStringLiteral("no change");
    }
    return PercentText(m_responseChange);
}

QString TDataBookmark::GetResponseText() const
{
    if (!m_owner)
        return {};
    if (ShowsAsZero(m_responseChange)) {
        // Compares against the literal returned by GetResponseChangeText, so the two texts must be
        // changed together.
        if (GetResponseChangeText() == QLatin1String("now exists"))
            return QLatin1Char('(') + FormatNumberAdaptive(m_response) + QLatin1Char(')');
        return {};
    }
    // Shows the difference and then the response itself: base 1000 and response 1250.5 give
    // "(250.5 @ 1,250.5)".
    return QLatin1Char('(') + FormatGrouped(m_response - m_owner->GetBaseResponse()) + QStringLiteral(" @ ") +
           FormatGrouped(m_response) + QLatin1Char(')');
}

// ---- The array --------------------------------------------------------------------------------------

TSensitivityAnalysisDataArray::TSensitivityAnalysisDataArray(TCustomContainerTreeObject* parent, int xCount,
                                                             int yCount, const QString& outputName, int zCount)
    : TCheckTreeObject(parent, outputName), m_title(outputName), m_outputName(outputName), m_xCount(xCount),
      m_yCount(yCount), m_zCount(zCount), m_colour(OutputColour(outputName))
{
    SetKey(QStringLiteral("Output"));
    // Throws for counts that give no array, so no object comes into being with a grid its counts
    // do not match.
    AllocateCells();
}

TSensitivityAnalysisDataArray::TSensitivityAnalysisDataArray(TCustomContainerTreeObject* parent)
    : TCheckTreeObject(parent, QString()), m_colour(OutputColour(QString()))
{
    SetKey(QStringLiteral("Output"));
    AllocateCells();
}

TSensitivityAnalysisDataArray::~TSensitivityAnalysisDataArray() = default;

void TSensitivityAnalysisDataArray::SetAnalysisObject(TSensitivityAnalysisObject* analysis)
{
    m_analysis = analysis;
    if (!analysis)
        return;
    // The lists are sized from the analysis type and parameter count as they are now, so both must
    // be settled before this call. Three parameters give three pairs of bookmarks with one entry
    // each in a uni-parameter analysis, but one pair with three entries in a combined one. Earlier
    // extremes are lost.
    m_highest.clear();
    m_lowest.clear();
    const bool uni = analysis->GetAnalysisType() == kUniParameterAnalysis;
    const int bookmarks = uni ? analysis->GetParameterCount() : 1;
    const int entries = uni ? 1 : analysis->GetParameterCount();
    for (int i = 0; i < bookmarks; ++i) {
        m_highest.push_back(std::make_unique<TDataBookmark>(this, entries));
        m_lowest.push_back(std::make_unique<TDataBookmark>(this, entries));
    }
}

std::optional<std::size_t> TSensitivityAnalysisDataArray::CellCount(int xCount, int yCount, int zCount,
                                                                     std::size_t limit)
{
    std::size_t cells = 1;
    // Each axis has one cell more than its count, since step 0 is included: counts 10, 5 and 0
    // give 11 x 6 x 1 = 66 cells. The count is widened before 1 is added, so the largest int does
    // not overflow.
    for (const int count : {xCount, yCount, zCount}) {
        if (count < 0)
            return std::nullopt;
        // cells <= limit and the factor <= limit + 1: both below 2^25 here, so the product cannot wrap.
        const std::size_t factor = static_cast<std::size_t>(count) + 1;
        if (factor > limit || cells * factor > limit)
            return std::nullopt;
        cells *= factor;
    }
    return cells;
}

void TSensitivityAnalysisDataArray::AllocateCells()
{
    // CellCount gives no result for negative and for oversized counts alike; testing the sign here
    // first keeps the two messages apart.
    if (m_xCount < 0 || m_yCount < 0 || m_zCount < 0)
        throw TSensitivityIndexError("a result array cannot have a negative count");
    const std::optional<std::size_t> cells = CellCount(m_xCount, m_yCount, m_zCount, m_cellLimit);
    if (!cells)
        throw TooLarge(m_xCount, m_yCount, m_zCount, m_cellLimit);
    // Drops all earlier values. Both throws come before it, so a refused size leaves the old cells
    // in place.
    m_cells.assign(*cells, 0.0);
}

void TSensitivityAnalysisDataArray::SetAxisOrder(int order)
{
    // Permute uses the order as a table index without a check, so this range test is what keeps
    // that lookup in bounds.
    if (order >= 0 && order <= 5)
        m_axisOrder = order;
}

void TSensitivityAnalysisDataArray::Permute(int i, int j, int k, int& a, int& b, int& c) const
{
    // Orders 0..5 address [i][j][k], [i][k][j], [j][i][k], [j][k][i], [k][i][j], [k][j][i].
    static constexpr int kOrder[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const int in[3] = {i, j, k};
    // Each output picks one of the inputs: under order 3, (4, 7, 2) becomes a = 7, b = 2, c = 4.
    a = in[kOrder[m_axisOrder][0]];
    b = in[kOrder[m_axisOrder][1]];
    c = in[kOrder[m_axisOrder][2]];
}

bool TSensitivityAnalysisDataArray::Contains(int a, int b, int c) const
{
    // The upper bounds are inclusive because a count is the highest index of its axis, not the
    // number of steps.
    return a >= 0 && a <= m_xCount && b >= 0 && b <= m_yCount && c >= 0 && c <= m_zCount;
}

std::size_t TSensitivityAnalysisDataArray::CellIndex(int a, int b, int c) const
{
    // The counts passed CellCount, so every term stays below the number of cells.
    const std::size_t ys = static_cast<std::size_t>(m_yCount) + 1;
    const std::size_t zs = static_cast<std::size_t>(m_zCount) + 1;
    // The third index varies fastest. With counts 10, 5 and 3, cell (2, 1, 3) lies at (2 * 6 + 1)
    // * 4 + 3 = 55. Nothing is checked here; callers must pass indices that lie within the counts.
    return (static_cast<std::size_t>(a) * ys + static_cast<std::size_t>(b)) * zs + static_cast<std::size_t>(c);
}

double TSensitivityAnalysisDataArray::GetValue(int i, int j, int k) const
{
    int a = 0, b = 0, c = 0;
    Permute(i, j, k, a, b, c);
    // The bounds are tested after the permutation, since each axis may have a different count.
    return Contains(a, b, c) ? m_cells[CellIndex(a, b, c)] : kMissing;
}

TDataBookmark* TSensitivityAnalysisDataArray::GetHighestBookmark(int i) const
{
    return i >= 0 && i < static_cast<int>(m_highest.size()) ? m_highest[static_cast<std::size_t>(i)].get()
                                                             : nullptr;
}

TDataBookmark* TSensitivityAnalysisDataArray::GetLowestBookmark(int i) const
{
    return i >= 0 && i < static_cast<int>(m_lowest.size()) ? m_lowest[static_cast<std::size_t>(i)].get()
                                                            : nullptr;
}

void TSensitivityAnalysisDataArray::ResetBookmarks(double value)
{
    if (!m_analysis)
        return;
    const bool uni = m_analysis->GetAnalysisType() == kUniParameterAnalysis;
    // The base run is shared by all parameters, so a uni-parameter analysis resets every pair. A
    // combined one has a single pair, and the minimum covers an empty list.
    const std::size_t n = uni ? m_highest.size() : std::min<std::size_t>(1, m_highest.size());
    for (std::size_t i = 0; i < n; ++i) {
        m_highest[i]->Reset(value);
        m_lowest[i]->Reset(value);
    }
}

void TSensitivityAnalysisDataArray::RecordValue(int a, int b, double value, int c)
{
    // Until a base run arrives the bookmarks start from a response of 0, so a series of only
    // positive responses would never set a lowest run.
    if (a == -1 || b == -1 || c == -1) {
        m_baseResponse = value;
        ResetBookmarks(value);
        return;
    }
    int ca = 0, cb = 0, cc = 0;
    Permute(a, b, c, ca, cb, cc);
    if (!Contains(ca, cb, cc))
        throw TSensitivityIndexError("the cell (" + std::to_string(a) + ", " + std::to_string(b) + ", " +
                                     std::to_string(c) + ") lies outside the result array");
    m_cells[CellIndex(ca, cb, cc)] = value;
    if (!m_analysis)
        return;
    // In a uni-parameter analysis the unpermuted first index is the varied parameter, which has
    // its own pair of bookmarks. An index without a bookmark yields null below, and only the cell
    // is written.
    const int bookmark = m_analysis->GetAnalysisType() == kUniParameterAnalysis ? a : 0;
    // The comparison is strict, so a run that merely equals the base or an earlier extreme takes
    // no bookmark. A NaN compares false both ways and reaches the cell only.
    if (TDataBookmark* high = GetHighestBookmark(bookmark); high && value > high->GetResponse())
        high->Take(value);
    if (TDataBookmark* low = GetLowestBookmark(bookmark); low && value < low->GetResponse())
        low->Take(value);
}

QString TSensitivityAnalysisDataArray::GetColumnText(int column) const
{
    return column == 0 ? m_outputName : QString();
}

int TSensitivityAnalysisDataArray::GetImageIndex(int column) const
{
    return column == 0 ? 0 : -1;
}

QString TSensitivityAnalysisDataArray::GetLeftAxisTitle(bool show) const
{
    if (!show || !m_analysis || !m_analysis->GetYParameter())
        return {};
    return m_analysis->GetYParameter()->GetDisplayName();
}

QString TSensitivityAnalysisDataArray::GetBottomAxisTitle(bool) const
{
    return m_analysis ? m_analysis->GetXParameterDisplayName() : QString();
}

QString TSensitivityAnalysisDataArray::GetDepthAxisTitle(bool) const
{
    // The depth axis stands for a second parameter, so an analysis with fewer than two has no
    // title here.
    if (!m_analysis || m_analysis->GetParameterCount() < 2 || !m_analysis->GetYParameter())
        return {};
    return m_analysis->GetYParameter()->GetDisplayName();
}

// ---- File -----------------------------------------------------------------------------------------

pugi::xml_node TSensitivityAnalysisDataArray::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element = AddElement(document, parent, QStringLiteral("Array"));
    WriteXMLAttribute(element, QStringLiteral("Name"), m_outputName);
    WriteXMLAttribute(element, QStringLiteral("xcount"), QString::number(m_xCount));
    WriteXMLAttribute(element, QStringLiteral("ycount"), QString::number(m_yCount));
    WriteXMLAttribute(element, QStringLiteral("zcount"), QString::number(m_zCount));
    // The base response goes into the element's attributes, so the reader can record it before any
    // cell. The bookmarks are not written.
    WriteXMLAttribute(element, QStringLiteral("measured"), FormatFullPrecision(m_baseResponse));
    for (int a = 0; a <= m_xCount; ++a)
        for (int b = 0; b <= m_yCount; ++b) {
            pugi::xml_node data = AddElement(document, element, QStringLiteral("Data"));
            WriteXMLAttribute(data, QStringLiteral("x"), QString::number(a));
            WriteXMLAttribute(data, QStringLiteral("y"), QString::number(b));
            QStringList values;
            // One element holds a whole run of the third axis: with a third count of 2, its text
            // is three values such as "0.5,0.75,1". Cells are addressed as stored, without the
            // axis order.
            for (int c = 0; c <= m_zCount; ++c)
                values.append(FormatFullPrecision(m_cells[CellIndex(a, b, c)]));
            SetElementText(data, values.join(QLatin1Char(',')));
        }
    return element;
}

pugi::xml_node TSensitivityAnalysisDataArray::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    const pugi::xml_node element =
        FromXmlText(parent.name()) == QLatin1String("Array") ? parent : parent.child("Array");
    // Without an array element nothing has been touched yet, and the object keeps its state.
    if (!element)
        return {};
    const auto count = [&element](const char* name) {
        // A missing or unreadable count becomes 0, which leaves that axis with a single step.
        return ParseInt(ReadXMLAttribute(element, name)).value_or(0);
    };
    m_outputName = ReadXMLAttribute(element, "Name");
    SetName(m_outputName);
    m_colour = OutputColour(m_outputName);
    // The counts are taken only once they give an array within the limit:
    // a refused array keeps the cells it had.
    const int xCount = count("xcount"), yCount = count("ycount"), zCount = count("zcount");
    if (xCount < 0 || yCount < 0 || zCount < 0)
        throw TSensitivityIndexError("a result array cannot have a negative count");
    if (!CellCount(xCount, yCount, zCount, m_cellLimit))
        throw TooLarge(xCount, yCount, zCount, m_cellLimit);
    m_xCount = xCount;
    m_yCount = yCount;
    m_zCount = zCount;
    AllocateCells();
    m_readProblems.clear();
    const QString measured = ReadXMLAttribute(element, "measured");
    // Recorded ahead of the entries, because this resets the bookmarks that they are then compared
    // with. Without the attribute the base response stays as it was.
    if (!measured.isEmpty()) {
        if (const std::optional<double> v = ParseFileNumber(measured))
            RecordValue(-1, -1, *v, -1);
        else
            m_readProblems.append(QStringLiteral("The modelled response \"%1\" of the output \"%2\" is not a "
                                                 "number.")
                                      .arg(measured, m_outputName));
    }
    for (pugi::xml_node data = element.first_child(); data; data = data.next_sibling()) {
        // Passes over comments and stray text between the elements. The element's name is not
        // tested.
        if (data.type() != pugi::node_element)
            continue;
        const QString xText = ReadXMLAttribute(data, "x");
        const QString yText = ReadXMLAttribute(data, "y");
        const std::optional<int> x = ParseInt(xText);
        const std::optional<int> y = ParseInt(yText);
        const QStringList items = SplitCommaText(ElementText(data));
        const auto skip = [&](const QString& why) {
            m_readProblems.append(QStringLiteral("The entry x=\"%1\" y=\"%2\" of the output \"%3\" was "
                                                 "skipped: %4")
                                      .arg(xText, yText, m_outputName, why));
        };
        // Only the first two indices are known here, so the third is tested as 0; the number of
        // values is checked next.
        if (!x || !y || !Contains(*x, *y, 0)) {
            skip(QStringLiteral("it lies outside the array."));
            continue;
        }
        // Fewer values than cells are accepted, and the remaining cells keep the 0 from
        // AllocateCells.
        if (items.size() > m_zCount + 1) {
            skip(QStringLiteral("it holds more values than the array has cells."));
            continue;
        }
        // All values are parsed before any is recorded, so a broken entry is skipped whole and
        // leaves no partial row or false extreme.
        std::vector<double> values;
        for (const QString& item : items) {
            const std::optional<double> v = ParseFileNumber(item);
            if (!v)
                break;
            values.push_back(*v);
        }
        if (values.size() != static_cast<std::size_t>(items.size())) {
            // Parsing stopped at the first bad item, so the number of values read is its index:
            // "1,x,3" yields one value, and item 1 is "x".
            skip(QStringLiteral("\"%1\" is not a number.").arg(items[static_cast<qsizetype>(values.size())]));
            continue;
        }
        // The bookmarks copy the parameters' current values when they take a response, so the
        // steps must be moved before each RecordValue. Without an analysis only the cells and the
        // base response are filled.
        if (m_analysis) {
            m_analysis->SetFirstParameterStep(*x);
            m_analysis->SetSecondParameterStep(*y);
        }
        for (int c = 0; c < static_cast<int>(values.size()); ++c) {
            if (m_analysis)
                m_analysis->SetThirdParameterStep(c);
            RecordValue(*x, *y, values[static_cast<std::size_t>(c)], c);
        }
    }
    // Replaying the entries left the parameters on the last steps read, so they are reset here.
    if (m_analysis)
        m_analysis->ResetParameters();
    return element;
}

} // namespace qy
