#pragma once
// Test programs read ".xls" files through the helper in the build tree, not
// beside the test program.

#include "data/Workbook.h"

namespace qy::test {
inline const bool kXlsHelperInBuildTree = (SetXlsHelperProgram(QStringLiteral(QY_XLS_HELPER)), true);
} // namespace qy::test
