// quillaby-xls: reads one ".xls" workbook and writes its cells to standard
// output (see XlsDump.h). The program starts it for every ".xls" file it
// reads, under memory and time limits, and reads its output strictly.
//   quillaby-xls -- <workbook>
// Exit status 0 when the whole workbook was written, 1 when the workbook
// could not be read (the reason on standard error), 2 on a wrong call.

#include "XlsDump.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--") != 0) {
        std::fputs("usage: quillaby-xls -- <workbook>\n", stderr);
        return 2;
    }
    std::string error;
    if (qy::xls::DumpWorkbook(argv[2], STDOUT_FILENO, error) != 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
