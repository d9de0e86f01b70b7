/*
 * Lays HTML out as a text document and prints it on the caller's printer, setting the job's name,
 * margins and copies on that printer first.
 */
#include "DocumentPrinting.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QTextDocument>

namespace qy {

namespace {
constexpr double kMarginMillimetres = 20.0;
}

bool PrintHtmlDocument(QPrinter& printer, const QString& documentName, const QString& html)
{
    // Tested before the printer is touched, so html of nothing but white space leaves the
    // printer's settings as they were.
    if (html.trimmed().isEmpty())
        return false;
    QTextDocument document;
    document.setHtml(html);
    printer.setDocName(documentName);
    printer.setPageMargins(QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                           QPageLayout::Millimeter);
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    document.print(&printer);
    return true;
}

} // namespace qy
