// A soil imported from a soil-database workbook is a template a simulation
// can use: every parameter the engine reads holds a value, and binding it
// fills the simulation's soil inputs with the workbook's layers.

#include "TemplateTestSupport.h"
#include "engine/SimulationInputs.h"
#include "templates/SoilDataTemplate.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Picks the workbook's second soil ("Clay A").
class TChoosingPrompt : public TScriptedPrompt
{
public:
    std::optional<int> ChooseSoilRecord(const QStringList& names) override
    {
        offered = names;
        return 1;
    }
    QStringList offered;
};

} // namespace

TEST(ImportedSoil, IsCompleteAndBindsItsLayers)
{
    TServicesScope services;
    auto prompt = std::make_shared<TChoosingPrompt>();
    TTestProject project;
    project.prompt = prompt;
    auto* soil = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("New Soil"));
    ASSERT_TRUE(soil->OpenTemplateFile(QStringLiteral(QY_TEST_DATA "/datafiles/soils.xlsx")));
    ASSERT_EQ(prompt->offered.size(), 3);
    EXPECT_EQ(soil->GetName(), QStringLiteral("Clay A"));
    EXPECT_TRUE(soil->GetNoDataList().isEmpty()) << soil->GetNoDataList().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(soil->IsComplete()) << soil->GetProblemText().toStdString();
    EXPECT_EQ(soil->GetFileState(), TTemplateFileState::New) << "tied to no file until saved";

    TSimulationInputs inputs;
    ASSERT_TRUE(soil->ConnectToModel(inputs, 0, nullptr));
    EXPECT_EQ(inputs.LayerCount, 2);
    ASSERT_EQ(inputs.LayerDepth.count, 2);
    EXPECT_GT(inputs.LayerDepth.v[1], inputs.LayerDepth.v[0]);
    EXPECT_GT(inputs.FieldCapacity.v[0], inputs.WiltingPoint.v[0]);

    // Saved, it reads back as the same complete soil.
    const QString file = project.dir.filePath(QStringLiteral("Clay A.soil"));
    ASSERT_TRUE(soil->SaveXMLTemplate(file));
    auto* again = NewTemplate<TSoilDataTemplate>(project, project.soils, QString());
    ASSERT_TRUE(again->LoadXMLTemplate(file));
    EXPECT_TRUE(again->IsComplete()) << again->GetProblemText().toStdString();
    EXPECT_EQ(again->GetName(), QStringLiteral("Clay A"));
}

// A workbook that gives no soil leaves the template unread, and its problem
// text says why, naming the workbook.
TEST(ImportedSoil, AWorkbookWithoutSoilsKeepsItsReason)
{
    TServicesScope services;
    TTestProject project;
    const QString workbook = QStringLiteral(QY_TEST_DATA "/datafiles/soils_noheader.xlsx");
    auto* soil = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("New Soil"));
    EXPECT_FALSE(soil->OpenTemplateFile(workbook));
    EXPECT_TRUE(soil->GetFileUnread());
    const QString problem = soil->GetProblemText();
    EXPECT_TRUE(problem.contains(workbook)) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("holds no soils"))) << problem.toStdString();
}
