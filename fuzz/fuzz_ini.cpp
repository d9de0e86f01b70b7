// The ordered INI reader ("Quillaby.ini", the limits file): text in, text
// out, and a value read back.

#include "FuzzSupport.h"

#include "core/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    const QString path = fuzz::WriteInput(QStringLiteral("fuzz.ini"), data, size);
    TIniFile ini(path);
    const QString text = ini.ToText();
    TIniFile again;
    again.FromText(text);
    again.ReadString(QStringLiteral("LayerDepth"), QStringLiteral("UpperValue"), QString());
    again.ReadFloat(QStringLiteral("LayerDepth"), QStringLiteral("LowerValue"), 0);
    return 0;
}
