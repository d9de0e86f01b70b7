// The analysis-file reader: the input is a ".sen" file, read into an
// analysis of its own; every kept array is then read at its corners and
// outside them, and a small one written back, as saving the analysis does.

#include "FuzzSupport.h"

#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    const QString path = fuzz::WriteInput(QStringLiteral("fuzz.sen"), data, size);
    TSensitivityAnalysisObject analysis(nullptr, nullptr);
    if (!analysis.ReadAnalysisFile(path))
        return 0;
    for (int i = 0; i < analysis.GetOutputCount(); ++i) {
        TSensitivityAnalysisDataArray* array = analysis.GetOutputArray(i);
        const int x = array->GetXCount(), y = array->GetYCount(), z = array->GetZCount();
        for (int order = 0; order < 6; ++order) {
            array->SetAxisOrder(order);
            (void)array->GetValue(x, y, z);
            (void)array->GetValue(x + 1, 0, 0);
            (void)array->GetValue(-1, y, z);
        }
        array->SetAxisOrder(0);
        if (array->GetCellCount() <= 4096) {
            pugi::xml_document document;
            array->WriteToXML(document, pugi::xml_node());
        }
    }
    return 0;
}
