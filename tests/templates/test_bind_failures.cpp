// Templates that cannot be bound to the model say why: the message the run
// shows names the template, the parameter and the file. The templates are the
// example project's own files, each spoiled in one way the readiness checks
// do not catch, linked to a simulation on the example's climate record.

#include "TemplateTestSupport.h"
#include "engine/EngineTestSupport.h"

#include "core/DayMonthTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "engine/SimulationEngine.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/OverrideParameter.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TillageDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// The templates belong to the project's folders, so these pointers are valid only until the
// folders are emptied. Templates() fills the members by position, so their order must match its
// return statement.
struct TLinked
{
    TTimeSeriesDataTemplate* climate;
    TSoilDataTemplate* soil;
    TLAIVegDataTemplate* crop;
    TTillageDataTemplate* tillage;
    TPesticideDataTemplate* pesticide;
};

class BindFailureTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;

    // The example's file `name`, copied into the project's folder and read.
    template <class T> T* FromExample(TDataContainerTreeObject* folder, const char* name)
    {
        const QString target = project.Path(QString::fromLatin1(name));
        // QFile::copy does not overwrite, and the same project loads the same file again for each
        // case, so an earlier copy has to go first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(QY_EXAMPLE_DATA "/") + QString::fromLatin1(name), target));
        auto* t = new T(&project, folder);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(t->LoadXMLTemplate(target)) << name;
        t->UpdateParameterLists();
        return t;
    }

    TLinked Templates()
    {
        // Created without a name and pointed straight at the example's record, which is read where
        // it lies and not copied.
        auto* climate = NewTemplate<TTimeSeriesDataTemplate>(project, project.climate, QString());
        climate->SetDataFilePath(ChampionPath());
        return {climate, FromExample<TSoilDataTemplate>(project.soils, "Clay.soil"),
                FromExample<TLAIVegDataTemplate>(project.crops, "Maize.vege"),
                FromExample<TTillageDataTemplate>(project.options, "SpringChisel.till"),
                FromExample<TPesticideDataTemplate>(project.pesticides, "Atrazine.pest")};
    }
};

// An active override of `node` under `pointer` holding `values`.
void Override(TDataTemplatePointerTreeObject* pointer, TCustomFormatTreeObject* node,
              const QStringList& values)
{
    // The values are strings, one per layer or per field of the parameter, which lets a test pass
    // text that is no number at all. The override is checked last, once it has its node and
    // values, because it has to be active to reach the model.
    TOverrideParameter* o = pointer->AddOverrideParameter();
    o->SetParameterNode(node);
    o->SetValues(values);
    o->SetCheckState(kCheckStateChecked);
}

TEST_F(BindFailureTest, TheRunNamesTheTemplateTheParameterAndTheFile)
{
    struct Case
    {
        // Shown by SCOPED_TRACE, so a failing check says which case it belongs to.
        const char* name;
        // Spoils one template of the simulation; answers the template and its parameter.
        std::function<std::pair<TCustomDataTemplate*, TCustomFormatTreeObject*>(TSimulationObject&, TLinked&)>
            spoil;
        // The end of the expected message, after the parameter's name and without the closing full
        // stop.
        const char* problem;
    };
    const Case cases[] = {
        {"a soil layer with no value",
         [](TSimulationObject& sim, TLinked& t) {
             // Two values for a soil of three layers: layers 1 and 2 get 1.3 and 1.4, and layer 3
             // is left with none.
             Override(sim.GetSoilPointer(), t.soil->GetBulkDensityNode(), {"1.3", "1.4"});
             return std::pair<TCustomDataTemplate*, TCustomFormatTreeObject*>{t.soil,
                                                                              t.soil->GetBulkDensityNode()};
         },
         "has no value for layer 3 of 3"},
        {"a soil override that is not a number",
         [](TSimulationObject& sim, TLinked& t) {
             Override(sim.GetSoilPointer(), t.soil->GetUSLE_KNode(), {"soft"});
             return std::pair<TCustomDataTemplate*, TCustomFormatTreeObject*>{t.soil,
                                                                              t.soil->GetUSLE_KNode()};
         },
         "has an override that cannot be read: 'soft' is not a valid floating point value"},
        {"a crop override that is not a number",
         [](TSimulationObject& sim, TLinked& t) {
             Override(sim.GetVegetationOption(0), t.crop->GetHarvestIndexNode(), {"high"});
             return std::pair<TCustomDataTemplate*, TCustomFormatTreeObject*>{t.crop,
                                                                              t.crop->GetHarvestIndexNode()};
         },
         "has an override that cannot be read: 'high' is not a valid floating point value"},
        {"a tillage day that is not a day",
         [](TSimulationObject& sim, TLinked& t) {
             TCustomFormatTreeObject* day = t.tillage->GetStartTillWindowNode();
             // A day and a month, in that order. The month 9 is readable, so the message must
             // quote only '1st', and it speaks of an integer where the other overrides expect a
             // floating point value.
             Override(sim.GetTillageOption(0), day, {"1st", "9"});
             return std::pair<TCustomDataTemplate*, TCustomFormatTreeObject*>{t.tillage, day};
         },
         "has an override that cannot be read: '1st' is not a valid integer value"},
        {"a pesticide override that is not a number",
         [](TSimulationObject& sim, TLinked& t) {
             TCustomFormatTreeObject* node = t.pesticide->GetHalfLifeNode();
             // A lone minus sign looks like the start of a number but has no digits, so it must be
             // refused as well.
             Override(sim.GetPesticideOption(0), node, {"-"});
             return std::pair<TCustomDataTemplate*, TCustomFormatTreeObject*>{t.pesticide, node};
         },
         "has an override that cannot be read: '-' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded afresh for each case, so an override or a changed template cannot carry over into
        // the next one.
        TLinked t = Templates();
        TSimulationObject sim(&project, nullptr);
        sim.GetStationPointer()->SetDataTemplate(t.climate);
        sim.GetSoilPointer()->SetDataTemplate(t.soil);
        sim.GetVegetationOption(0)->SetDataTemplate(t.crop);
        sim.GetTillageOption(0)->SetDataTemplate(t.tillage);
        sim.GetPesticideOption(0)->SetDataTemplate(t.pesticide);
        // Comes after the linking, because the overrides are added to the simulation's own
        // pointers. The returned pair tells which template and parameter the message has to name.
        const auto [spoilt, parameter] = c.spoil(sim, t);
        // The readiness check must still pass, otherwise the run would stop before the binding
        // that this test is about.
        ASSERT_TRUE(sim.CanRun()) << sim.GetRunProblem().toStdString();

        TSimulationEngine engine;
        engine.Run().NoGUI = true;
        // Collects what the engine shows during the run, apart from the recorder that `services`
        // installs for the global reports.
        auto reporter = std::make_shared<TCollectingReporter>();
        engine.SetReporter(reporter);
        engine.SetSimulationList({&sim});
        engine.RunSimulations();
        EXPECT_FALSE(sim.GetConnected());
        // An ASSERT, since front() below needs at least one message. It also holds the run to a
        // single message per failure.
        ASSERT_EQ(reporter->Messages().size(), 1);
        const QString shown = reporter->Messages().front();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("The simulation 1.  champion_daily.txt, Clay")))
            << shown.toStdString();
        // For the first case this gives: The template "..." (file .../Clay.soil) cannot be bound
        // to the model: its parameter "..." has no value for layer 3 of 3. The names are taken
        // from the objects, so a renamed parameter does not break the test.
        const QString expected = QStringLiteral(" cannot be run: The template \"") + spoilt->GetName() +
                                 QStringLiteral("\" (file ") + spoilt->GetExpandedFileName() +
                                 QStringLiteral(") cannot be bound to the model: its parameter \"") +
                                 parameter->GetName() + QStringLiteral("\" ") +
                                 QString::fromLatin1(c.problem) + QLatin1Char('.');
        EXPECT_TRUE(shown.contains(expected))
            << shown.toStdString() << "\nexpected: " << expected.toStdString();

        // Empties the folders used by Templates() before the next case fills them again. If an
        // ASSERT leaves the test early, the project's destructor does this instead.
        for (TDataContainerTreeObject* folder :
             {project.soils, project.crops, project.options, project.pesticides, project.climate})
            folder->DeleteChildren();
    }
}

// The climate record's reader says which line it could not read and why:
// the run shows that reason with the file, and so does the simulation's
// problem afterwards (as the batch road names it).
TEST_F(BindFailureTest, AClimateLineThatCannotBeReadKeepsItsReason)
{
    QFile example(ChampionPath());
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray bytes = example.readAll();
    // A day out of order before the record's 39th line: the record cannot go back in time.
    const qsizetype at = bytes.indexOf("\n19820124 ");
    // indexOf gives -1 when the date is not found; stopping here keeps the edit below from working
    // on a wrong position.
    ASSERT_GT(at, 0);
    const qsizetype end = bytes.indexOf('\n', at + 1);
    // The date found starts at `at + 1` and takes 8 digits and a space, so its values start at `at
    // + 10` and run up to `end`. The new line repeats those values under 1 January and goes in
    // front of 24 January, so it directly follows 23 January.
    bytes.insert(at + 1, "19820101 " + bytes.mid(at + 10, end - at - 10) + "\n");
    project.WriteText(QStringLiteral("spoilt_daily.txt"), QString::fromLatin1(bytes));
    const QString file = project.Path(QStringLiteral("spoilt_daily.txt"));

    TLinked t = Templates();
    // Replaces the example's record set by Templates(); the soil and crop stay unspoilt, so the
    // climate file is the only cause of failure.
    t.climate->SetDataFilePath(file);
    TSimulationObject sim(&project, nullptr);
    sim.GetStationPointer()->SetDataTemplate(t.climate);
    sim.GetSoilPointer()->SetDataTemplate(t.soil);
    sim.GetVegetationOption(0)->SetDataTemplate(t.crop);

    TSimulationEngine engine;
    engine.Run().NoGUI = true;
    auto reporter = std::make_shared<TCollectingReporter>();
    engine.SetReporter(reporter);
    engine.SetSimulationList({&sim});
    engine.RunSimulations();
    EXPECT_FALSE(sim.GetConnected());
    ASSERT_EQ(reporter->Messages().size(), 1);
    const QString shown = reporter->Messages().front();
    // The message has to carry the file's path, the line number and the start of the line itself,
    // which is the inserted date.
    EXPECT_TRUE(shown.contains(
        QStringLiteral(" cannot be run: An error has occurred accessing the climate data file ") + file +
        QStringLiteral(": There was an error reading the line 39 19820101 ")))
        << shown.toStdString();
    // The reader compares 19820101 with the 19820123 before it and gives both dates as
    // day/month/year.
    EXPECT_TRUE(shown.contains(QStringLiteral("The date 01/01/1982 does not come after the date 23/01/1982 "
                                              "of the line before. Data import is cancelled")))
        << shown.toStdString();

    // Asked after the run, so the reason must have outlasted it. The wording differs from the
    // shown message: it starts with the file and does not name the simulation.
    const QString problem = sim.GetRunProblem();
    EXPECT_TRUE(
        problem.startsWith(QStringLiteral("the climate data file ") + file +
                           QStringLiteral(" could not be read: There was an error reading the line 39 ")))
        << problem.toStdString();
    // The whole problem has to fit on one line, including the reason taken from the reader.
    EXPECT_FALSE(problem.contains(QLatin1Char('\n'))) << problem.toStdString();
}

} // namespace
