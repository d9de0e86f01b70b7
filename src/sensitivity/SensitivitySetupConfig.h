#pragma once
// TSensitivityAnalysisSetupConfig: the choices of the last sensitivity
// set-up of a project (objective function, analysis type, simulation,
// parameters and outputs), kept in the project file as
// "LastSensitivityAnalysisSetupConfig" so that the next set-up opens with
// them. Its analysis type is 1 for combined effects and 0 for individual
// ones: the reverse of the analysis object's own coding, as stored files have it.

#include "project/ProjectInterfaces.h"

#include <QStringList>

namespace qy {

class TSensitivityAnalysisSetupConfig : public ISensitivitySetupRecord
{
public:
    int ObjectiveFunctionType = 0;
    QString SimulationName;
    int AnalysisType = 0;
    QStringList SelectedParameterNames;
    QStringList SelectedOutputNames;

    void WriteToXML(pugi::xml_document& document, pugi::xml_node projectElement) override;
    // A missing child keeps its field; a type that is not a number reads -1.
    void ReadFromXML(pugi::xml_document& document, pugi::xml_node projectElement) override;
};

} // namespace qy
