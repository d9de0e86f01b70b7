// The style-sheet transformer: the input is a report style sheet, compiled
// and run over a small report document: the loading, the refusals of reads
// outside the sheet's folder and of writes, and the freeing of sheets that
// fail. The sheet lives in a folder of its own with a sibling it may import
// and a file beside the folder that it may not read; nothing may be written.

#include "FuzzSupport.h"

#include "reports/XMLTransformer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    static const QString folder = [] {
        const QString sheets = fuzz::Scratch().filePath(QStringLiteral("sheets"));
        QDir().mkpath(sheets);
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(bytes);
        };
        write(sheets + QStringLiteral("/common.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template name=\"common\"><p>common</p></xsl:template></xsl:stylesheet>");
        write(fuzz::Scratch().filePath(QStringLiteral("secret.xml")), "<secret>outside the sheets</secret>");
        return sheets;
    }();
    const QString path = folder + QStringLiteral("/fuzz.xslt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    TXMLTransformer transformer;
    pugi::xml_node report = transformer.CreateInputRootNode(QStringLiteral("Report"));
    report.append_attribute("Name") = "Fuzz";
    pugi::xml_node row = report.append_child("Row");
    row.append_attribute("Value") = "1.5";
    row.append_child(pugi::node_pcdata).set_value("Clay wheat");
    try {
        transformer.SetXSLFilename(path);
        (void)transformer.Transform();
    } catch (const TTransformError&) {
    }
    // Nothing is written: the folder holds only what was put there.
    if (QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size() != 2)
        std::abort();
    return 0;
}
