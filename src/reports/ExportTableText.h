#pragma once
// A table as the export manager writes it: comma-separated values or
// tab-separated text, UTF-8, one line per row ending in CR LF.
//
// Comma-separated: an item holding a comma, a '"' or a line break is put in
// '"' with each '"' doubled. Tab-separated: an item is quoted the same way
// only when it holds a tab, a line break or '"'; every other item, blanks
// and all, is written as it stands, so that values keep their text.

#include "charts/ExportManagerPort.h"

#include <QByteArray>

namespace qy {

QByteArray WriteExportTable(const TExportTable& table, TTableFormat format);

} // namespace qy
