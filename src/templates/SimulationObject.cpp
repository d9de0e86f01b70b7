#include "templates/SimulationObject.h"

#include "core/ErrorReport.h"
#include "templates/SimulationBinding.h"
#include "templates/TemplateServices.h"

namespace qy {

TSimulationObject::TSimulationObject(ITemplateProject* project, TCustomContainerTreeObject* parent)
    : TCustomContainerTreeObject(parent, QString(), QString()), m_project(project)
{
    SetKey(QStringLiteral("SimulationObject"));
    SetCheckType(kCheckTypeCheckBox);
    if (m_project)
        m_project->AddSimulation(this);
    SetExpandWithFilter(false);
    m_links = std::make_unique<TSimulationLinks>(
        *this, m_project, [this](TCustomFormatTreeObject* changed) { OnParameterChange(changed); });
    m_period = std::make_unique<TSimulationPeriod>(*this, *m_links);
    SetChangeHandler([this](TCustomFormatTreeObject* changed) { OnParameterChange(changed); });
    for (TCustomTreeObject* child : GetChildList())
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(child); f && !f->GetOnChange())
            InstallChangeHandler(f);
    SetModified(false);
}

TSimulationObject::~TSimulationObject()
{
    m_output.reset();
    m_links.reset();
    m_period.reset();
    if (m_project)
        m_project->RemoveSimulation(this);
}

void TSimulationObject::ReportSeriousError(const QString& function) const
{
    qy::ReportSeriousError(QStringLiteral("SimulationObject"), QStringLiteral("TSimulationObject"), function);
}

void TSimulationObject::InstallChangeHandler(TCustomFormatTreeObject* node)
{
    const TNodeHandler handler = [this](TCustomFormatTreeObject* changed) { OnParameterChange(changed); };
    node->SetOnChange(handler);
    node->SetChangeHandler(handler);
}

// ---- Binding -------------------------------------------------------------------------------------------

TResult TSimulationObject::ConnectParametersToModel(TSimulationInputs& inputs)
{
    m_connected = false;
    try {
        TResult bound = BindSimulationInputs(*m_links, *m_period, inputs);
        m_connected = bound.Ok;
        return bound;
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("ConnectParametersToModel"));
        return TResult::Failure(QString()); // told by the report
    }
}

} // namespace qy
