#pragma once
// Printing an HTML document (a table of an output page) on a printer the
// user has set up.

#include <QString>

class QPrinter;

namespace qy {

// Prints the document on the printer under the name: margins of 20 mm on
// every side, one copy, not collated. False when there is nothing to print.
bool PrintHtmlDocument(QPrinter& printer, const QString& documentName, const QString& html);

} // namespace qy
