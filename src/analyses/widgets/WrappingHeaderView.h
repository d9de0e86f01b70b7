#pragma once
// The column headings of the analyses' tables: a heading wider than its
// column wraps at its blanks onto more lines ("Rainfall" over "(mm)") and
// the header grows to the tallest heading; a word is never cut. A column
// narrower than the longest word of its heading is widened to hold it
// (FitColumnToHeading). Main thread only.

#include <QHeaderView>

namespace qy {

class TWrappingHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit TWrappingHeaderView(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The width column `section` needs so that no word of its heading is cut.
    int LongestWordWidth(int section) const;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QString Heading(int section) const;
    // The heading's text rectangle inside a section `width` pixels wide.
    QRect TextBounds(const QString& text, int width) const;
    int Margin() const;
};

} // namespace qy
