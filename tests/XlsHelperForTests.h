#pragma once
// Test programs read ".xls" files through the helper in the build tree, not
// beside the test program: the readers they make are handed this one.

#include "data/Workbook.h"

namespace qy::test {
inline TXlsHelper BuildTreeXlsHelper()
{
    TXlsHelper helper;
    helper.program = QStringLiteral(QY_XLS_HELPER);
    return helper;
}
} // namespace qy::test
