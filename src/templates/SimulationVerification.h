#pragma once
// TSimulationVerification: a simulation's part in the self-verification,
// held by whoever verifies it (the program manager before the run, the
// project after it, the simulation's own end of a run). It prepares the
// simulation's outputs, writes the versioned output file after a run, and
// compares the outputs with the simulation's stored reference.

#include <QString>
#include <memory>

namespace qy {

class TSimulationObject;
class TVerificationSimulationStatus;

class TSimulationVerification
{
public:
    explicit TSimulationVerification(TSimulationObject& simulation) : m_simulation(simulation) {}

    // Before a verification run: every output series selected, the output object made when missing.
    void SelectAllOutputSeries();
    // After a run of the verification project (main thread): all series to
    // "<program>/Verification/outputs/V5-49-03_(dd-mm-yyyy)_<stem>.usr", dated
    // by the program file, and that file added to the imported data once.
    // Nothing without the program file.
    void WriteVerificationOutput();
    // Compares the outputs with the simulation's reference file, writing the
    // reference when there is none (a status without series then). None
    // without an output object or on a failure (reported).
    std::unique_ptr<TVerificationSimulationStatus> Validate();
    // The folder of the verification outputs, and the reference file of the simulation.
    QString GetOutputsFolder() const;
    QString GetReferenceFile() const;

private:
    TSimulationObject& m_simulation;
};

} // namespace qy
