// The command line: the input is the text after the program's path.

#include "FuzzSupport.h"

#include "app/CommandLine.h"
#include "core/Formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ParseCommandLine(text);
    // Arguments the system split, joined back into one text, read again.
    ParseCommandLine(JoinArguments(SplitCommaText(text)));
    return 0;
}
