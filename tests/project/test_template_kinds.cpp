// The table of template kinds, walked row by row: every kind a simulation
// links is offered by the simulation's menu, links through its slot, travels
// through a project file and a package, and switches its submodel on in the
// binding; the folder a slot names is the folder of the slot's pointer.

#include "ProjectTestSupport.h"

#include "core/DataContainerTreeObject.h"
#include "core/MenuModel.h"
#include "engine/SimulationInputs.h"
#include "project/ProgramManager.h"
#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"
#include "project/SimulationMenu.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateKinds.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExample = QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk");
const QString kDailyFile = QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt");

const TMenuItem* Find(const std::vector<TMenuItem>& items, const QString& caption)
{
    for (const TMenuItem& item : items) {
        if (item.caption == caption)
            return &item;
        if (const TMenuItem* inner = Find(item.items, caption))
            return inner;
    }
    return nullptr;
}

class TemplateKindsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        TProgramManagerOptions options = Headless();
        options.engineThreads = false;
        pm = std::make_unique<TProgramManager>(options);
        ASSERT_TRUE(pm->LoadFromFile(kExample, false));
        project = pm->GetCurrentProject();
    }
    // A template of the kind in the example: its first, else a new one (model
    // options, saved) or the example's daily file (imported data).
    TCustomDataTemplate* TemplateOf(const TTemplateKindRow& row)
    {
        TDataContainerTreeObject* folder = project->GetFolder(row.folder);
        if (folder->GetChildCount() > 0)
            return dynamic_cast<TCustomDataTemplate*>(folder->GetChild(0));
        if (row.kind == TTemplateKind::AttachedFile)
            return project->FindOrAddImportedDataTemplate(kDailyFile);
        auto* made = dynamic_cast<TCustomDataTemplate*>(project->GetTemplateLibrary().AddNewTemplate(folder));
        // Saved, so that the project file can name it.
        if (made &&
            !made->SaveXMLTemplate(dir.filePath(QStringLiteral("new") + QString::fromLatin1(row.extension))))
            return nullptr;
        return made;
    }
    std::unique_ptr<TProgramManager> pm;
    TQuillabyProject* project = nullptr;
};

} // namespace

TEST(TemplateKindTable, IsSoundAndAKindIsOneRow)
{
    EXPECT_TRUE(CheckTemplateKinds(TemplateKinds()).empty());
    // Slots 0-46, each of one kind; the engine's slot numbers are the rows'.
    for (int slot = 0; slot <= 46; ++slot)
        EXPECT_NE(TemplateKindOfSlot(slot), nullptr) << slot;
    EXPECT_EQ(TemplateKindOfSlot(47), nullptr);
    EXPECT_EQ(TemplateKindOfSlot(-1), nullptr);
    EXPECT_EQ(TemplateKindOfSlot(kSlotIrrigation)->kind, TTemplateKind::Irrigation);
    EXPECT_EQ(TemplateKindOfSlot(kSlotFirstTillage + 9)->kind, TTemplateKind::Tillage);

    // A kind added in a fixture: one row, and every look-up knows it, the
    // parameters a sensitivity analysis offers included.
    static constexpr TCategoryId kManureGroups[] = {TCategoryId::NitratesParameters};
    std::vector<TTemplateKindRow> rows(TemplateKinds().begin(), TemplateKinds().end());
    const auto manure = static_cast<TTemplateKind>(kTemplateKindCount);
    rows.push_back({manure,
                    TProjectFolder::Maps,
                    "ManureTemplates",
                    "Manure Templates",
                    "Manure",
                    5,
                    ".manu",
                    "Manure templates (*.manu)|*.manu",
                    TFileSection::Templates,
                    12,
                    true,
                    nullptr,
                    false,
                    kSlotFirstAttachedFile + kOptionsPerKind,
                    kOptionsPerKind,
                    1,
                    "ptrManureOption",
                    "Manure Option ",
                    kPointerNone,
                    kPointerNone,
                    "Manure Option ",
                    false,
                    "Manure Option ",
                    std::nullopt,
                    kManureGroups,
                    nullptr,
                    "Manure",
                    "Manure",
                    11});
    EXPECT_TRUE(CheckTemplateKinds(rows).empty());
    ASSERT_NE(TemplateKindOfSlot(48, rows), nullptr);
    EXPECT_EQ(TemplateKindOfSlot(48, rows)->kind, manure);
    EXPECT_EQ(PointerKey(*TemplateKindOfSlot(48, rows), 48 - 47), "ptrManureOption2");
    EXPECT_EQ(TemplateKindOfFolder(TProjectFolder::Maps, rows)->kind, manure);
    EXPECT_EQ(TemplateKindsBySlot(rows).back()->kind, manure);
    EXPECT_EQ(PackagedTemplateKinds(rows).back()->kind, manure);
    std::vector<TCategoryId> groups = TemplateParameterGroups();
    groups.push_back(TCategoryId::NitratesParameters);
    EXPECT_EQ(TemplateParameterGroups(rows), groups);

    // A row that overlaps another's slots, or takes a package place twice, is refused.
    rows.back().firstSlot = kSlotFirstAttachedFile + 5;
    rows.back().packageOrder = 2;
    EXPECT_EQ(CheckTemplateKinds(rows).size(), 2u);
}

// Slots 37-46 are the attached-file options, whose folder is the imported
// data: the pointer of such a slot answers, so the "Attached File" submenus
// link what they offer.
TEST_F(TemplateKindsTest, EverySlotsFolderIsItsPointersFolder)
{
    TSimulationObject* sim = project->GetSimulation(0);
    for (const TTemplateKindRow* row : TemplateKindsBySlot())
        sim->GetLinks().SetOptionCount(row->kind, row->options);
    for (int slot = 0; slot <= 46; ++slot) {
        SCOPED_TRACE(slot);
        TDataTemplatePointerTreeObject* pointer = sim->GetTemplatePointer(slot);
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(pointer->GetTypeIndex(), slot);
        EXPECT_EQ(pointer->GetContainer(), project->GetTemplateFolder(slot));
        EXPECT_EQ(pointer->GetKey(),
                  PointerKey(*TemplateKindOfSlot(slot), slot - TemplateKindOfSlot(slot)->firstSlot));
    }
    EXPECT_EQ(project->GetTemplateFolder(kSlotFirstAttachedFile), project->GetImportedDataFolder());
    EXPECT_EQ(sim->GetTemplatePointer(47), nullptr);
    EXPECT_EQ(project->GetTemplateFolder(47), nullptr);
}

TEST_F(TemplateKindsTest, EveryKindGoesThroughMenuProjectFilePackageAndBinding)
{
    TSimulationObject* sim = project->GetTemplateLibrary().AddSimulationTo(project->GetSimulationsFolder());
    ASSERT_NE(sim, nullptr);
    std::map<TTemplateKind, TCustomDataTemplate*> linked;

    // The menu offers the kind's templates under its submenu; a click links one.
    for (const TTemplateKindRow* row : TemplateKindsBySlot()) {
        SCOPED_TRACE(row->folderKey);
        TCustomDataTemplate* chosen = TemplateOf(*row);
        ASSERT_NE(chosen, nullptr);
        TSimulationMenuContext c;
        c.project = project;
        c.simulation = sim;
        c.area = kAreaLink;
        const std::vector<TMenuItem> menu = BuildSimulationMenu(c);
        const TMenuItem* sub = Find(menu, NumberedText(*row, row->menuCaption, 0));
        ASSERT_NE(sub, nullptr);
        const TMenuItem* item = Find(sub->items, chosen->GetName() + QStringLiteral("   < ") +
                                                     chosen->GetFileName() + QStringLiteral(" >"));
        ASSERT_NE(item, nullptr);
        item->Click();
        ASSERT_EQ(sim->GetTemplatePointer(row->firstSlot)->GetDataTemplate(), chosen);
        linked[row->kind] = chosen;
    }

    // The binding turns on the submodel of every kind that has one.
    TSimulationInputs inputs;
    ASSERT_TRUE(sim->ConnectParametersToModel(inputs));
    for (const TTemplateKindRow& row : TemplateKinds()) {
        if (row.useFlag) {
            EXPECT_TRUE(inputs.*row.useFlag) << row.folderKey;
        }
    }
    TSimulationObject* plain = project->GetSimulation(0);
    plain->GetIrrigationPointer()->SetDataTemplate(nullptr);
    TSimulationInputs plainInputs;
    ASSERT_TRUE(plain->ConnectParametersToModel(plainInputs));
    EXPECT_FALSE(plainInputs.UseIrrigation);

    // The project file keeps every link.
    const QString saved = dir.filePath("kinds.qyk");
    project->SetFileName(saved);
    ASSERT_TRUE(project->SaveToFile());
    TProgramManagerOptions options = Headless();
    options.engineThreads = false;
    TProgramManager other(options);
    ASSERT_TRUE(other.LoadFromFile(saved, false));
    TQuillabyProject* read = other.GetCurrentProject();
    TSimulationObject* again = read->GetSimulation(read->GetSimulationCount() - 1);
    for (const TTemplateKindRow* row : TemplateKindsBySlot()) {
        SCOPED_TRACE(row->folderKey);
        const TCustomDataTemplate* t = again->GetTemplatePointer(row->firstSlot)->GetDataTemplate();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetName(), linked[row->kind]->GetName());
        EXPECT_EQ(t->GetParent(), read->GetFolder(row->folder));
    }

    // A package carries each kind's file under its category, and its import
    // points the kind's template there.
    ASSERT_TRUE(project->GetPackager().ExportPackageData(dir.filePath("kinds.quillabypkg")));
    FakeProjectServices services(dir.path());
    auto imported = std::make_unique<TQuillabyProject>(&services);
    const QString target = dir.filePath("in");
    ASSERT_TRUE(imported->GetPackager().ImportPackageData(dir.filePath("kinds.quillabypkg"),
                                                          FolderImportLocations(target)))
        << imported->GetLastError().toStdString();
    for (const TTemplateKindRow* row : PackagedTemplateKinds()) {
        SCOPED_TRACE(row->folderKey);
        const TCustomDataTemplate* original = linked[row->kind];
        bool found = false;
        TDataContainerTreeObject* folder = imported->GetFolder(row->folder);
        for (TCustomTreeObject* child : folder->GetChildList())
            if (auto* t = dynamic_cast<TCustomDataTemplate*>(child); t && t->GetName() == original->GetName())
                found = QFileInfo(t->GetFileName()).absolutePath() ==
                        QFileInfo(target + QLatin1Char('/') + QString::fromLatin1(row->packageCategory))
                            .absoluteFilePath();
        EXPECT_TRUE(found);
    }
}
