/*
 * Shows a caption on a white page; the label holds the only copy of the text, so SetCaption() and
 * GetCaption() work on it directly.
 */
#include "OutputPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qy {

TOutputPage::TOutputPage(const QString& caption, QWidget* parent) : QWidget(parent)
{
    // As a child widget the page would not paint the palette's white without this.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    m_caption = new QLabel(caption, this);
    QFont font = m_caption->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    m_caption->setFont(font);
    m_caption->setStyleSheet(QStringLiteral("color: #0080FF;"));
    layout->addWidget(m_caption);
    layout->addStretch(1);
}

void TOutputPage::SetCaption(const QString& caption)
{
    m_caption->setText(caption);
}

QString TOutputPage::GetCaption() const
{
    return m_caption->text();
}

} // namespace qy
