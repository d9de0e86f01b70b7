/*
 * Checks how a project document is created, read, changed and written, working on real files in a
 * temporary folder. Tests build projects on a fake services object, feed them hand-written XML or
 * files they saved themselves, and then look at the tree of nodes, the XML on disk and the
 * captured messages. The round-trip tests load, save, load again and save again, so that two saved
 * files can be compared byte by byte. Toolbox lists and creator functions belong to the services
 * and not to a project, so what a test changes there reaches each project it makes from them.
 */
#include "FullDisk.h"
#include "ProjectTestSupport.h"
#include "templates/VegetationDataTemplate.h"

#include "core/DateArrayTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "project/ElementKeeperTreeObject.h"
#include "project/QuillabyProject.h"
#include "templates/IrrigationDataTemplate.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/SimulationObject.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace qy;
using namespace qy::test;

namespace {

// Holds the temporary folder and the services for one test. Projects get a raw pointer to the
// services, so they must not outlive the fixture; as locals of a test body they are destroyed
// first. The folder is declared before the services and is therefore removed after they are gone.
class ProjectFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // usable folder.
        ASSERT_TRUE(dir.isValid());
        services = std::make_unique<FakeProjectServices>(dir.path());
    }
    // Only joins the name to the folder; nothing is created, which is why a test can also use it
    // to name a file that is absent.
    QString Path(const QString& name) const { return dir.filePath(name); }
    std::unique_ptr<TQuillabyProject> NewProject()
    {
        return std::make_unique<TQuillabyProject>(services.get());
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeProjectServices> services;
};

// The caller owns the document because pugixml nodes are mere handles into it: the returned node
// is usable only while doc lives. A file that is missing gives a null node, on which further
// lookups yield empty names and values instead of crashing. EXPECT is used since ASSERT cannot
// return from a function with a result.
pugi::xml_node Root(pugi::xml_document& doc, const QString& path)
{
    EXPECT_TRUE(doc.load_file(path.toStdString().c_str()));
    return doc.document_element();
}

// Lists direct children only, in document order. The default pugixml parsing drops whitespace
// between elements, so the indentation of a saved file adds no empty names.
QStringList ChildNames(const pugi::xml_node& element)
{
    QStringList names;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        names << QString::fromUtf8(c.name());
    return names;
}

} // namespace

// Pins the fixed layout of the tree: 5 detail nodes followed by 17 folders make the 22 children.
// The order matters as well as the set, because the keys are compared as a list.
TEST_F(ProjectFileTest, NewProjectHasSeventeenEmptyFoldersAfterTheDetails)
{
    auto project = NewProject();
    ASSERT_EQ(project->GetChildCount(), 22);
    QStringList keys;
    // The static_cast is unchecked, so this relies on each direct child of a project being a
    // TCustomFormatTreeObject.
    for (TCustomTreeObject* c : project->GetChildList())
        keys << static_cast<TCustomFormatTreeObject*>(c)->GetKey();
    EXPECT_EQ(keys, (QStringList{"Name",
                                 "CompanyName",
                                 "CompanyDetails",
                                 "MapURI",
                                 "LogoURI",
                                 "ClimateData",
                                 "ImportedData",
                                 "Maps",
                                 "SoilTemplates",
                                 "CropTemplates",
                                 "PesticideTemplates",
                                 "PhosphorusTemplates",
                                 "NitratesTemplates",
                                 "SolutesTemplates",
                                 "ModelOptions",
                                 "RingTankTemplates",
                                 "ClimateChangeScenario",
                                 "TillageTemplates",
                                 "IrrigationTemplates",
                                 "Simulations",
                                 "SensitivityAnalyses",
                                 "BatchConfigurations"}));
    // Entries are what the folders contain; the 22 fixed children themselves do not count.
    EXPECT_EQ(project->GetTotalEntryCount(), 0);
    // The default name lies in the folder handed to the services and has no extension.
    EXPECT_EQ(project->GetFileName(), dir.path() + "/NewProject");
    EXPECT_EQ(project->GetStationBoxWidth(), 200);
    EXPECT_EQ(project->GetStationBoxHeight(), 120);
    EXPECT_EQ(project->GetCropTemplatesFolder()->GetCategoryName(), "Vegetation");
    EXPECT_EQ(project->GetClimateDataFolder()->GetCategoryName(), "");
    EXPECT_EQ(project->GetMapsFolder()->GetDefaultExtension(), ".geojson");
    EXPECT_EQ(project->GetSoilTemplatesFolder()->GetNodeImage(), 5);
    EXPECT_EQ(project->GetClimateDataFolder()->GetNodeImage(), 3);
    EXPECT_EQ(project->GetIrrigationTemplatesFolder()->GetFileFilter(),
              "Irrigation templates (*.irri)|*.irri|All Files (*.*)|*.*");
}

// Saves an untouched project to show what is written when nothing is set. None of the 5 details
// and 17 folders produces an element, so a file stays small and a reader must cope with their
// absence.
TEST_F(ProjectFileTest, NewProjectFileHoldsOnlyFilterSettingsAndSensitivitySetup)
{
    auto project = NewProject();
    project->SetCreationDetails(TUserDetails{QStringLiteral(" Ada "), QString(), QString()});
    // Three spaces count as blank, so neither the name nor a modification date may reach the file,
    // as checked below.
    project->SetModifiedBy(QStringLiteral("   "));
    project->SetFileName(Path("new.qyk"));
    ASSERT_TRUE(project->SaveToFile());

    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, Path("new.qyk"));
    EXPECT_STREQ(root.name(), "Project");
    EXPECT_EQ(ChildNames(root),
              (QStringList{"ParameterFilterSettings", "LastSensitivityAnalysisSetupConfig"}));
    // Blank values are skipped, values are written untrimmed; an organisation
    // and e-mail that are both empty leave the contact details unset.
    EXPECT_STREQ(root.attribute("CreatedBy").value(), " Ada ");
    // A pugixml attribute converts to true when it exists, so this tests presence and leaves the
    // value, which depends on the clock, open.
    EXPECT_TRUE(root.attribute("CreationDate"));
    EXPECT_FALSE(root.attribute("ContactDetails"));
    EXPECT_FALSE(root.attribute("ModifiedBy"));
    EXPECT_FALSE(root.attribute("ModifiedDate"));

    const pugi::xml_node filter = root.child("ParameterFilterSettings");
    EXPECT_EQ(ChildNames(filter),
              (QStringList{"SoilParameters", "VegetationParameters", "PlantingParameters",
                           "TillageParameters", "PesticideParameters", "PhosphorusParameters",
                           "NitratesParameters", "IrrigationParameters"}));
    // One element per descriptor, "visible" telling whether the input views show it.
    TToolboxList* soil = services->GetInputModule()->GetSoilParameters();
    int i = 0;
    // Elements and descriptors are walked in step, so the file must keep the order of the toolbox
    // list. The ASSERT stops the loop before at(i) would run past the list if the file had extra
    // elements.
    for (pugi::xml_node e : filter.child("SoilParameters").children()) {
        ASSERT_LT(i, soil->size());
        EXPECT_EQ(QString::fromUtf8(e.name()), soil->at(i)->GetKey());
        EXPECT_STREQ(e.attribute("visible").value(), soil->at(i)->GetHidden() ? "false" : "true");
        ++i;
    }
    // The loop alone would pass if trailing elements were lacking; the final count rules that out.
    EXPECT_EQ(i, soil->size());
    EXPECT_EQ(filter.child("SoilParameters").first_child().name(),
              services->GetInputModule()->GetSoilParameters()->first()->GetKey().toStdString());
}

// Covers how the user's details become the author, contact and date texts, including the
// placeholders for a user who gave none.
TEST_F(ProjectFileTest, CreationDetailsFromTheUser)
{
    auto project = NewProject();
    // No details at all differs from details with empty fields: the former gives the "Unknown"
    // texts, the latter leaves the contact details unset.
    project->SetCreationDetails(std::nullopt);
    EXPECT_EQ(project->GetCreatedBy(), "Unknown Author");
    EXPECT_EQ(project->GetContactDetails(), "Unknown Contact Details");
    // The pattern wants slashes in the second group too: "04/02/2025 10/30/00" matches, while
    // "04/02/2025 10:30:00" does not. The anchors refuse any text before or after.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d/\\d\\d/\\d\\d$")
                    .match(project->GetCreationDate())
                    .hasMatch());
    // The separator appears only when both parts are present; with one part empty the other stands
    // alone, with no stray " - ".
    project->SetCreationDetails(TUserDetails{"Ada", "Field Lab", "ada@example.org"});
    EXPECT_EQ(project->GetContactDetails(), "Field Lab - ada@example.org");
    project->SetCreationDetails(TUserDetails{"Ada", "Field Lab", ""});
    EXPECT_EQ(project->GetContactDetails(), "Field Lab");
    project->SetCreationDetails(TUserDetails{"Ada", "", "ada@example.org"});
    EXPECT_EQ(project->GetContactDetails(), "ada@example.org");
}

// Loads a stored project, checks what was read, then saves it twice through two separate projects.
// Equal files show that reading loses nothing that writing produces.
TEST_F(ProjectFileTest, RoundTripKeepsEveryEntryByteForByte)
{
    // Must exist before the first load, since the check for no reports at the end covers both
    // loads and both saves.
    MessageCapture capture;
    auto first = NewProject();
    TProjectLoadStatus status;
    ASSERT_TRUE(first->LoadFromFile(&status, QString(QY_TEST_DATA) + "/project/round_trip.qyk", true));
    EXPECT_FALSE(first->IsPartlyLoaded());
    EXPECT_EQ(first->GetNameNode()->GetText(), "Catchment trial");
    EXPECT_FALSE(first->GetContactDetailsNode()->GetStored());
    EXPECT_EQ(first->GetMapNode()->GetMinY(), -27.5);
    EXPECT_EQ(first->GetMapsFolder()->GetChildCount(), 1);
    EXPECT_EQ(first->GetClimateDataFolder()->GetLastSourcePath(), "/data/climate");
    // The entry without "href" is skipped; the reader went through step 17.
    EXPECT_EQ(first->GetCropTemplatesFolder()->GetChildCount(), 2);
    // Two direct children but three simulations: one simulation lies beside the folder "Group",
    // which holds simulation 2, the folder "Inner" with simulation 3, and the folder "Empty".
    EXPECT_EQ(first->GetSimulationsFolder()->GetChildCount(), 2);
    // Simulations at every depth are simulations of the project.
    ASSERT_EQ(first->GetSimulationCount(), 3);
    ASSERT_NE(first->GetSimulationByID(3), nullptr);
    EXPECT_EQ(first->GetSimulationByID(3)->GetParent()->GetName(), "Inner");
    EXPECT_EQ(first->GetSimulationByID(2)->GetParent()->GetName(), "Group");
    EXPECT_EQ(status.GetCurrentStep(), 17);
    EXPECT_EQ(status.GetStepCount(4), 3);
    EXPECT_EQ(status.GetStepCount(12), 2);

    // Loading makes the source the project's file name, so without a new name the save would
    // overwrite the test data.
    first->SetFileName(Path("a.qyk"));
    ASSERT_TRUE(first->SaveToFile());
    auto second = NewProject();
    ASSERT_TRUE(second->LoadFromFile(Path("a.qyk")));
    second->SetFileName(Path("b.qyk"));
    ASSERT_TRUE(second->SaveToFile());
    const QByteArray a = ReadAll(Path("a.qyk"));
    // Two empty files would also be equal, so the comparison below means something only if the
    // first has content.
    EXPECT_FALSE(a.isEmpty());
    // The comparison is between the first and second save, not with the source file, whose
    // formatting or skipped entries may differ.
    EXPECT_EQ(a, ReadAll(Path("b.qyk")));
    EXPECT_TRUE(capture.Reports().empty());

    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, Path("a.qyk"));
    // Elements follow the order of the children in the tree, with the two setup elements last.
    // Details and folders with nothing to store leave gaps in the sequence.
    EXPECT_EQ(ChildNames(root),
              (QStringList{"Name", "CompanyName", "MapURI", "LogoURI", "ClimateData", "Maps", "CropTemplates",
                           "Simulations", "BatchConfigurations", "ParameterFilterSettings",
                           "LastSensitivityAnalysisSetupConfig"}));
    // The fixed date shows that saving carries the loaded value on and does not stamp the current
    // day; it is kept even without a name in ModifiedBy.
    EXPECT_STREQ(root.attribute("ModifiedDate").value(), "04/02/2025");
    EXPECT_FALSE(root.attribute("ModifiedBy"));
    EXPECT_STREQ(root.child("Simulations")
                     .child("Folder")
                     .child("Folder")
                     .child("SimulationObject")
                     .attribute("ID")
                     .value(),
                 "3");
    // An empty folder is kept, and read back as a folder.
    EXPECT_EQ(ChildNames(root.child("Simulations").child("Folder")),
              (QStringList{"SimulationObject", "Folder", "Folder"}));
    EXPECT_STREQ(root.child("Simulations").child("Folder").last_child().attribute("Name").value(), "Empty");
    // Index 1 is "Group", after the simulation at index 0. The cast also proves that it came back
    // as a container and not as a plain entry.
    auto* group = dynamic_cast<TCustomContainerTreeObject*>(second->GetSimulationsFolder()->GetChild(1));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 3);
    EXPECT_EQ(group->GetChild(2)->GetName(), "Empty");
    EXPECT_STREQ(root.child("Simulations").child("Folder").attribute("Expanded").value(), "true");
    EXPECT_STREQ(root.child("LastSensitivityAnalysisSetupConfig").attribute("ObjFnName").value(),
                 "Simulation");
}

// Follows the hidden flags from XML into the shared toolbox list and out again into a new file.
TEST_F(ProjectFileTest, FilterSettingsHideOnAnyFalseAndTravelThroughTheFile)
{
    TVeldranInputModule* registry = services->GetInputModule();
    TToolboxList* soil = registry->GetSoilParameters();
    ASSERT_GE(soil->size(), 5);
    // A descriptor is hidden when the text contains "false" in any case, anywhere: "FALSE" and
    // "isFalseish" hide it. Other text, even "no", and a missing attribute leave it visible.
    const struct
    {
        const char* visible; // null: no attribute
        bool hidden;
    } cases[] = {{"FALSE", true}, {"isFalseish", true}, {"true", false}, {"no", false}, {nullptr, false}};
    QByteArray xml = "<Project><Name>x</Name><ParameterFilterSettings><SoilParameters>";
    // Case i is written under the key of descriptor i, which lets the checks after loading use the
    // same index for both.
    for (int i = 0; i < 5; ++i) {
        xml += "<" + soil->at(i)->GetKey().toUtf8();
        if (cases[i].visible)
            xml += QByteArray(" visible=\"") + cases[i].visible + "\"";
        xml += "/>";
    }
    xml += "</SoilParameters></ParameterFilterSettings></Project>";
    WriteAll(Path("filter.qyk"), xml);

    // Starting with all descriptors hidden makes the visible cases meaningful: a load that left
    // the flags alone would fail on them.
    for (TCustomToolbox* t : *soil)
        t->SetHidden(true); // a missing element makes a descriptor visible again
    auto project = NewProject();
    ASSERT_TRUE(project->LoadFromFile(Path("filter.qyk")));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(soil->at(i)->GetHidden(), cases[i].hidden) << i;
    EXPECT_FALSE(soil->at(5)->GetHidden());

    project->SetFileName(Path("filter_out.qyk"));
    ASSERT_TRUE(project->SaveToFile());
    pugi::xml_document doc;
    const pugi::xml_node category =
        Root(doc, Path("filter_out.qyk")).child("ParameterFilterSettings").child("SoilParameters");
    // The output is normalised: descriptor 1 was read from "isFalseish" and is written as "false",
    // descriptor 3 was read from "no" and is written as "true".
    EXPECT_STREQ(category.child(soil->at(1)->GetKey().toUtf8().constData()).attribute("visible").value(),
                 "false");
    EXPECT_STREQ(category.child(soil->at(3)->GetKey().toUtf8().constData()).attribute("visible").value(),
                 "true");
}

// Shows the two sources of the model number, the entry's own element and the template file, and
// then which numbers lead to an object.
TEST_F(ProjectFileTest, VegetationEntryClassFromTheElementOrTheTemplateFile)
{
    // The index counts when ModelType is the only child: index 1 alone gives 1, but the same
    // element with a sibling gives 0. Text that is not a number gives 0, whereas 5 is passed on
    // although no template exists for it.
    const struct
    {
        const char* xml;
        int model;
    } elements[] = {
        {"<VegetationType href=\"a\"><ModelType index=\"1\"/></VegetationType>", 1},
        {"<VegetationType href=\"a\"><ModelType index=\"2\"/></VegetationType>", 2},
        {"<VegetationType href=\"a\"><ModelType index=\"x\"/></VegetationType>", 0},
        {"<VegetationType href=\"a\"><ModelType index=\"5\"/></VegetationType>", 5},
        {"<VegetationType href=\"a\"/>", 0},
        {"<VegetationType href=\"a\"><ModelType index=\"1\"/><Other/></VegetationType>", 0},
    };
    // The path is empty, so the result can come only from the element.
    for (const auto& c : elements) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        EXPECT_EQ(VegetationModelNumber(QString(), doc.first_child()), c.model) << c.xml;
    }

    // Without a usable index the matrix elements decide: CropFactorMatrix with count 12 gives 1,
    // UseDefinedCropFactors with count 3 gives 2, and an empty count gives 0. The name of the root
    // element does not matter, as the rows with X show.
    const struct
    {
        const char* file;
        int model;
    } files[] = {
        {"<CoverVegTemplate><VegetationType><ModelType index=\"2\"/></VegetationType></CoverVegTemplate>", 2},
        {"<CoverVegTemplate><VegetationType><ModelType/><CropFactorMatrix Count=\"12\"/></VegetationType>"
         "</CoverVegTemplate>",
         1},
        {"<X><VegetationType><UseDefinedCropFactors Count=\"3\"/></VegetationType></X>", 2},
        {"<X><VegetationType><CropFactorMatrix Count=\"\"/></VegetationType></X>", 0},
    };
    int i = 0;
    for (const auto& c : files) {
        // The counter gives each case its own file, veg0.vege to veg3.vege, so that no case reads
        // another's content.
        const QString path = Path(QStringLiteral("veg%1.vege").arg(i++));
        WriteAll(path, c.file);
        EXPECT_EQ(VegetationModelNumber(path, pugi::xml_node()), c.model) << c.file;
    }
    EXPECT_EQ(VegetationModelNumber(Path("missing.vege"), pugi::xml_node()), 0);

    // Models 1 and 2 make the cover and crop-factor templates; model 5 makes no entry.
    auto project = NewProject();
    // Picks the first two rows of the element table, whose model numbers are 1 and 2.
    for (int i : {0, 1}) {
        pugi::xml_document d;
        ASSERT_TRUE(d.load_string(elements[i].xml));
        auto* veg = dynamic_cast<TVegetationDataTemplate*>(project->GetTemplateLibrary().AddTemplateObject(
            project->GetCropTemplatesFolder(), QString(), d.first_child()));
        ASSERT_NE(veg, nullptr);
        EXPECT_EQ(veg->GetBadgeText(), i == 0 ? QStringLiteral("Cover") : QStringLiteral("CropFactor"));
        delete veg;
    }
    pugi::xml_document doc;
    // Row 3 carries index 5: the number is recognised above, yet the library answers with null and
    // not with a default template.
    ASSERT_TRUE(doc.load_string(elements[3].xml));
    EXPECT_EQ(project->GetTemplateLibrary().AddTemplateObject(project->GetCropTemplatesFolder(), QString(),
                                                              doc.first_child()),
              nullptr);
}

// Goes through the ways opening can fail, and the message for each, with one capture so that the
// counts add up across the steps.
TEST_F(ProjectFileTest, OpeningFailuresAndOddDocuments)
{
    MessageCapture capture;
    auto project = NewProject();
    EXPECT_FALSE(project->LoadFromFile(Path("absent.qyk")));
    // A missing file shows up in Texts but not in Reports: the report count reaches 1 only with
    // the broken file that follows.
    ASSERT_EQ(capture.Texts().size(), 1);
    EXPECT_EQ(capture.Texts()[0], "There was an error reading in the file \"" + Path("absent.qyk") +
                                      "\". The file could not be found!");

    // Both elements are left open, so the file exists but cannot be parsed, which must give
    // another message than a missing file.
    WriteAll(Path("broken.qyk"), "<Project><Name>");
    EXPECT_FALSE(project->LoadFromFile(Path("broken.qyk")));
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_TRUE(capture.Reports()[0].GetMessage().endsWith(
        "The file seems to exist, but the data could not be read."));

    // Another document element is refused with the reason and reads nothing;
    // an empty project reads nothing.
    WriteAll(Path("other.qyk"),
             "<Something><Name>Other</Name><RingTankTemplates><X href=\"a\"/></RingTankTemplates>"
             "</Something>");
    EXPECT_FALSE(project->LoadFromFile(Path("other.qyk")));
    EXPECT_EQ(project->GetLastError(), "The file \"" + Path("other.qyk") +
                                           "\" is not a project: its root element is <Something>, where a "
                                           "project's is <Project>.");
    // The second report is the refusal; its text equals GetLastError, so callers can show the
    // reason without the capture.
    ASSERT_EQ(capture.Reports().size(), 2u);
    EXPECT_EQ(capture.Reports()[1].GetMessage(), project->GetLastError());
    // The refused document has a Name of "Other"; the empty text proves that the root element is
    // checked before any child is read.
    EXPECT_EQ(project->GetNameNode()->GetText(), "");
    WriteAll(Path("empty.qyk"), "<Project/>");
    // A new project keeps this check free of what the failed loads left behind. A bare root
    // element is enough to succeed and to take over the file name.
    auto fresh = NewProject();
    EXPECT_TRUE(fresh->LoadFromFile(Path("empty.qyk")));
    EXPECT_EQ(fresh->GetFileName(), Path("empty.qyk"));
}

// A save that cannot write fails, says so and leaves what was there. The
// folder that is a plain file stops the superuser too (CI runs as root);
// permissions bind everyone else.
TEST_F(ProjectFileTest, SaveThatCannotWriteFailsAndKeepsWhatWasThere)
{
    // One obstacle per row. The file to be kept is named apart from the target, because in the
    // first row the target cannot exist and the file in its way is what must survive.
    struct Case
    {
        const char* name;
        bool rootOverrides;                 // permissions do not bind the superuser
        std::function<QString()> prepare;   // the target, with what is in its way
        QString kept;                       // the file whose contents must stay
    };
    // The prepare functions run inside the loop, not when the table is built, so a skipped row
    // creates nothing.
    const Case cases[] = {
        {"the folder is a file", false,
         [&] {
             WriteAll(Path("plain"), "old contents");
             return Path("plain/p.qyk");
         },
         Path("plain")},
        {"read-only folder", true,
         [&] {
             QDir(dir.path()).mkdir("locked");
             WriteAll(Path("locked/p.qyk"), "old contents");
             // Write permission goes last; taken away earlier, the old contents could not be put
             // into the folder.
             QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             return Path("locked/p.qyk");
         },
         Path("locked/p.qyk")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The superuser could write into the read-only folder, so the save would succeed and the
        // row would fail for no reason.
        if (c.rootOverrides && geteuid() == 0)
            continue;
        // A capture for each row keeps the reports of one case from satisfying the check of the
        // next.
        MessageCapture capture;
        const QString target = c.prepare();
        auto project = NewProject();
        project->SetFileName(target);
        project->GetNameNode()->SetText(QStringLiteral("Changed"));
        // The flag must be set before the save, or its being set afterwards would prove nothing.
        // After a failed save it has to stay, since the change is still not on disk.
        ASSERT_TRUE(project->GetModified());
        EXPECT_FALSE(project->SaveToFile());
        EXPECT_TRUE(project->GetModified());
        EXPECT_EQ(ReadAll(c.kept), "old contents");
        ASSERT_FALSE(capture.Reports().empty());
        EXPECT_EQ(capture.Reports().back().GetCallingFunction(), "SaveToFile");
    }
    // Gives write permission back so that the temporary folder can delete its contents. If the row
    // was skipped the folder does not exist and the call merely returns false.
    QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Here the target can be opened but the data cannot be stored, so the old file must survive a
// failure that comes later than a refused folder.
TEST_F(ProjectFileTest, SaveOnAFullDiskFailsKeepsTheOldFileAndSaysWhy)
{
    MessageCapture capture;
    const QString target = Path("full.qyk");
    WriteAll(target, "old contents");
    auto project = NewProject();
    project->SetFileName(target);
    project->GetNameNode()->SetText(QStringLiteral("Changed"));
    // Starts as true so that only a result really returned by the save can make the check pass.
    bool saved = true;
    {
        // The inner block ends the object's life before the checks, which read files again.
        TFullDisk full;
        saved = project->SaveToFile();
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(project->GetModified());
    EXPECT_EQ(ReadAll(target), "old contents");
    // The wildcard would also find a leftover such as "full.qyk.tmp", so a failed save must clean
    // up whatever it wrote beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList({"full*"}, QDir::Files), QStringList{"full.qyk"});
    ASSERT_FALSE(capture.Reports().empty());
    // The message ends with the file and the system's reason.
    EXPECT_TRUE(capture.Reports().back().GetMessage().contains(QStringLiteral("\"") + target + "\": "))
        << capture.Reports().back().GetMessage().toStdString();
}

// A project that was read only in part must not replace its source, or the entries that failed to
// load would be lost from the file.
TEST_F(ProjectFileTest, PartlyLoadedProjectIsNotSavedOverItsSourceHeadless)
{
    MessageCapture capture;
    // A folder whose entries cannot be made ends the reading of that folder.
    const QByteArray original =
        "<Project><Name>Part</Name><BatchConfigurations><B/></BatchConfigurations></Project>";
    WriteAll(Path("part.qyk"), original);
    // Throwing from the creator simulates an entry that cannot be built while the XML itself is
    // well formed.
    services->creators.batchConfiguration =
        [](TDataContainerTreeObject*, TVeldranInputModule*, int) -> TCustomContainerTreeObject* {
            throw std::runtime_error("broken");
        };
    auto project = NewProject();
    // Loading still counts as a success; the loss is visible only through IsPartlyLoaded and the
    // reports, so callers have to ask for it.
    EXPECT_TRUE(project->LoadFromFile(Path("part.qyk")));
    // The failing creator is needed only during the load; clearing it keeps it out of the saves
    // that follow.
    services->creators.batchConfiguration = {};
    EXPECT_TRUE(project->IsPartlyLoaded());
    EXPECT_FALSE(capture.Reports().empty());

    // The file name is still that of the source, which is what blocks this save. The same project
    // is written once the name differs.
    EXPECT_FALSE(project->SaveToFile());
    EXPECT_EQ(ReadAll(Path("part.qyk")), original);
    // Saved under another name it is written.
    project->SetFileName(Path("copy.qyk"));
    EXPECT_TRUE(project->SaveToFile());
    EXPECT_TRUE(QFileInfo::exists(Path("copy.qyk")));
}

// A project with an irrigation template linked to a simulation saves and
// opens again with the template, its values and the link.
TEST_F(ProjectFileTest, IrrigationTemplatesSaveOpenAndStayLinked)
{
    MessageCapture capture;
    auto first = NewProject();
    auto* made = dynamic_cast<TIrrigationDataTemplate*>(
        first->GetTemplateLibrary().AddNewTemplate(first->GetIrrigationTemplatesFolder()));
    // The cast gives null for an entry of another class, so this check covers both the creation
    // and its type.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "New Irrigation");
    made->SetName("Pivot");
    made->GetSWDToIrrigateNode()->SetValue(35);
    made->GetUseRingTankNode()->SetSelectedIndex(1);
    made->GetRingTankDepthNode()->SetValue(2.5);
    // All values are set before this call, so the template's own file holds them by the time the
    // project is saved and opened again.
    ASSERT_TRUE(made->SaveXMLTemplate(Path("pivot.irri")));
    TSimulationObject* sim = first->GetTemplateLibrary().AddSimulationTo(first->GetSimulationsFolder());
    ASSERT_NE(sim, nullptr);
    sim->GetIrrigationPointer()->SetDataTemplate(made);
    first->SetFileName(Path("irrigated.qyk"));
    ASSERT_TRUE(first->SaveToFile());

    auto second = NewProject();
    ASSERT_TRUE(second->LoadFromFile(Path("irrigated.qyk")));
    ASSERT_EQ(second->GetIrrigationTemplatesFolder()->GetChildCount(), 1);
    auto* read = dynamic_cast<TIrrigationDataTemplate*>(second->GetIrrigationTemplatesFolder()->GetChild(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Pivot");
    EXPECT_EQ(read->GetSWDToIrrigateNode()->GetValue(), 35);
    EXPECT_EQ(read->GetRingTankDepthNode()->GetValue(), 2.5);
    // Index 1, selected before saving, is read back as the state true.
    EXPECT_TRUE(read->GetUseRingTankNode()->GetState());
    ASSERT_EQ(second->GetSimulationCount(), 1);
    // Compares addresses: the link must lead to the very entry in the second project's folder, not
    // to a separate copy with equal values.
    EXPECT_EQ(second->GetSimulation(0)->GetIrrigationPointer()->GetDataTemplate(), read);
    second->SetFileName(Path("again.qyk"));
    ASSERT_TRUE(second->SaveToFile());
    EXPECT_EQ(ReadAll(Path("again.qyk")), ReadAll(Path("irrigated.qyk")));
    EXPECT_TRUE(capture.Reports().empty());
}

// A project with a pesticide template linked to a simulation's second
// pesticide option saves and opens again with the template, its values and
// the link.
TEST_F(ProjectFileTest, PesticideTemplatesSaveOpenAndStayLinked)
{
    MessageCapture capture;
    auto first = NewProject();
    auto* made = dynamic_cast<TPesticideDataTemplate*>(
        first->GetTemplateLibrary().AddNewTemplate(first->GetPesticideTemplatesFolder()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "New Pesticide");
    made->SetName("Atrazine");
    made->GetPestApplicationTimingNode()->SetSelectedIndex(1);
    // The quotes are part of the text and enclose one pair of date and rate; after loading, the
    // pair "01/11/2000,2.5" gives the single value 2.5.
    made->GetPesticideDatesAndRatesNode()->SetText(QStringLiteral("\"01/11/2000,2.5\""));
    made->GetHalfLifeNode()->SetValue(60);
    made->GetMixLayerThicknessNode()->SetValue(25);
    ASSERT_TRUE(made->SaveXMLTemplate(Path("atrazine.pest")));
    TSimulationObject* sim = first->GetTemplateLibrary().AddSimulationTo(first->GetSimulationsFolder());
    ASSERT_NE(sim, nullptr);
    // Linking the first option is what brings the second into being, so the order cannot be
    // swapped: option 1 is available only after this line.
    sim->GetPesticideOption(0)->SetDataTemplate(made);
    ASSERT_NE(sim->GetPesticideOption(1), nullptr); // a new empty option follows a linked one
    sim->GetPesticideOption(1)->SetDataTemplate(made);
    first->SetFileName(Path("sprayed.qyk"));
    ASSERT_TRUE(first->SaveToFile());

    auto second = NewProject();
    ASSERT_TRUE(second->LoadFromFile(Path("sprayed.qyk")));
    ASSERT_EQ(second->GetPesticideTemplatesFolder()->GetChildCount(), 1);
    auto* read = dynamic_cast<TPesticideDataTemplate*>(second->GetPesticideTemplatesFolder()->GetChild(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Atrazine");
    EXPECT_EQ(read->GetPestApplicationTimingNode()->GetSelectedIndex(), 1);
    EXPECT_EQ(read->GetPesticideDatesAndRatesNode()->Values, (std::vector<double>{2.5}));
    EXPECT_EQ(read->GetHalfLifeNode()->GetValue(), 60);
    EXPECT_EQ(read->GetMixLayerThicknessNode()->GetValue(), 25);
    ASSERT_EQ(second->GetSimulationCount(), 1);
    EXPECT_EQ(second->GetSimulation(0)->GetPesticideOption(0)->GetDataTemplate(), read);
    // Both options resolve to one object, so sharing a template between options survives the file
    // and does not duplicate the entry.
    EXPECT_EQ(second->GetSimulation(0)->GetPesticideOption(1)->GetDataTemplate(), read);
    // The count is by linked option, not by distinct template: one template used twice gives 2.
    EXPECT_EQ(second->GetSimulation(0)->GetActivePesticideCount(), 2);
    second->SetFileName(Path("again.qyk"));
    ASSERT_TRUE(second->SaveToFile());
    EXPECT_EQ(ReadAll(Path("again.qyk")), ReadAll(Path("sprayed.qyk")));
    EXPECT_TRUE(capture.Reports().empty());
}

// Checks which folders can produce entries, what happens when the conditions for one are not met,
// and that closing empties the folders.
TEST_F(ProjectFileTest, FactoriesOfTheFolders)
{
    auto project = NewProject();
    // A folder for which no template can be made gives null, as does a null folder below, so
    // callers must check the result.
    EXPECT_EQ(project->GetTemplateLibrary().AddTemplateObject(project->GetRingTankTemplatesFolder()),
              nullptr);
    EXPECT_EQ(project->GetTemplateLibrary().AddTemplateObject(project->GetClimateChangeScenarioFolder()),
              nullptr);
    EXPECT_EQ(project->GetTemplateLibrary().AddTemplateObject(nullptr), nullptr);
    auto* map =
        dynamic_cast<TMapTreeObject*>(project->GetTemplateLibrary().AddMapObject(project->GetMapsFolder()));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetKey(), "Map");
    EXPECT_EQ(map->GetName(), "Map");
    EXPECT_EQ(map->GetParent(), project->GetMapsFolder());

    // With the sensitivity subsystem present, analyses are made only when a manager exists.
    int made = 0;
    // The lambda holds a reference to the local counter while the services outlive the test body,
    // which is why the creator is cleared again further down.
    services->creators.sensitivityAnalysis = [&](TDataContainerTreeObject* f) -> TCustomContainerTreeObject* {
        ++made;
        return new TElementKeeperTreeObject(f);
    };
    // The creator is installed but no manager exists yet, so it must not even be called; the count
    // of 1 after the second attempt confirms that.
    EXPECT_EQ(project->GetTemplateLibrary().AddTemplateObject(project->GetSensitivityAnalysesFolder()),
              nullptr);
    services->sensitivityManager = true;
    EXPECT_NE(project->GetTemplateLibrary().AddTemplateObject(project->GetSensitivityAnalysesFolder()),
              nullptr);
    services->creators.sensitivityAnalysis = {};
    EXPECT_EQ(made, 1);

    project->CloseProject();
    // The map and the analysis are gone, but the 22 fixed children stay, so a closed project keeps
    // its layout.
    EXPECT_EQ(project->GetTotalEntryCount(), 0);
    EXPECT_EQ(project->GetChildCount(), 22);

    project->NotifyProjectChanged();
    // The count runs from the start of the test, so adding entries and closing the project have
    // caused no update of their own.
    EXPECT_EQ(services->updates, 1);
}

// Complements the table of failing saves by fixing the number of reports and the full wording of
// the message.
TEST_F(ProjectFileTest, SaveToAnUnwritablePlaceFailsAndKeepsTheModifiedFlag)
{
    MessageCapture capture;
    WriteAll(Path("plainfile"), "x");
    auto project = NewProject();
    project->SetFileName(Path("plainfile/p.qyk")); // the folder is a file
    project->GetNameNode()->SetText(QStringLiteral("Changed"));
    EXPECT_FALSE(project->SaveToFile());
    EXPECT_TRUE(project->GetModified());
    EXPECT_EQ(ReadAll(Path("plainfile")), "x");
    ASSERT_EQ(capture.Reports().size(), 1u);
    // The message, then the file and the system's reason on a line of their own.
    EXPECT_EQ(capture.Reports()[0].GetMessage(),
              "An error has been found while saving the current project.\nThis "
              "occurred in the project module, when writing the XML to file.\n\"" +
                  Path("plainfile/p.qyk") + "\": Not a directory");
}
