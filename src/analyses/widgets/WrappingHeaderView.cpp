/*
 * Draws a horizontal table header whose headings wrap at blanks. TextBounds measures a heading at
 * a given column width, sectionSizeFromContents turns that into a section height, and sizeHint
 * takes the tallest visible section. paintSection uses the same margin and wrapping flags, so the
 * drawn text matches the measured height.
 */
#include "WrappingHeaderView.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionHeader>
#include <algorithm>

namespace qy {

TWrappingHeaderView::TWrappingHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(true);
    setHighlightSections(true);
    // A column made narrower or wider may need more or fewer lines.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        updateGeometry();
        emit geometriesChanged();
    });
}

QString TWrappingHeaderView::Heading(int section) const
{
    return model() ? model()->headerData(section, orientation(), Qt::DisplayRole).toString() : QString();
}

int TWrappingHeaderView::Margin() const
{
    return style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 2;
}

QRect TWrappingHeaderView::TextBounds(const QString& text, int width) const
{
    // With a margin of 6, a column 80 pixels wide leaves 68 for text. The floor of 1 keeps the
    // rectangle valid in very narrow columns, and the height of 10000 leaves room for many lines.
    const int inner = std::max(1, width - 2 * Margin());
    return fontMetrics().boundingRect(QRect(0, 0, inner, 10000), Qt::AlignCenter | Qt::TextWordWrap, text);
}

int TWrappingHeaderView::LongestWordWidth(int section) const
{
    int widest = 0;
    for (const QString& word : Heading(section).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    // Both margins are added back because TextBounds takes them off; an empty heading needs just
    // these and the 2 spare pixels.
    return widest + 2 * Margin() + 2;
}

QSize TWrappingHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Measured at the column's present width, so narrowing a column can raise the height.
    const int lines = TextBounds(Heading(logicalIndex), sectionSize(logicalIndex)).height();
    size.setHeight(std::max(size.height(), lines + 2 * Margin()));
    return size;
}

QSize TWrappingHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    int height = size.height();
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            height = std::max(height, sectionSizeFromContents(i).height());
    size.setHeight(height);
    return size;
}

void TWrappingHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The section's frame and background as the style draws them, then the
    // heading in whole words.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    // The style would otherwise draw the heading too, under the wrapped text.
    option.text.clear();
    option.state |= QStyle::State_Enabled;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setFont(font());
    const int m = Margin();
    painter->drawText(rect.adjusted(m, 0, -m, 0), Qt::AlignCenter | Qt::TextWordWrap, Heading(logicalIndex));
    painter->restore();
}

} // namespace qy
