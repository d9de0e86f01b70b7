#include "TemplateTestSupport.h"

#include "core/DayMonthTreeObject.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/OverrideParameter.h"
#include "templates/SoilDataTemplate.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

class DataTemplateTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;

    // Returns a crop that has a name but no file, so its state is New until it is saved or loaded.
    TLAIVegDataTemplate* NewCrop(const QString& name = QStringLiteral("Wheat"))
    {
        auto* t = new TLAIVegDataTemplate(&project, project.crops);
        t->SetName(name);
        return t;
    }

    QString ReadFile(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(DataTemplateTest, NewTemplateStatesAndNoDataList)
{
    TLAIVegDataTemplate* crop = NewCrop(QString());
    EXPECT_EQ(crop->GetFileState(), TTemplateFileState::New);
    // The empty name is what brings up the placeholder title.
    EXPECT_EQ(crop->GetColumnText(0), QStringLiteral("Unknown LAI Model Template"));
    EXPECT_EQ(crop->GetKey(), QStringLiteral("VegetationType"));
    EXPECT_EQ(crop->GetRootName(), QStringLiteral("LAIVegDataTemplate"));
    EXPECT_EQ(crop->GetKindImageIndex(), 4);
    // Nodes with an initial value are not listed; PropGGDEnd has only a default.
    const QStringList& noData = crop->GetNoDataList();
    EXPECT_TRUE(noData.contains(QStringLiteral("   * Prop. GGD to end irrigation")))
        << noData.join('\n').toStdString();
    EXPECT_FALSE(noData.contains(QStringLiteral("   * SW prop for no crop stress")));
    EXPECT_TRUE(noData.contains(QStringLiteral("   * Potential max LAI")));
    // A template is complete only when nothing is missing, so one that has just been made is not.
    EXPECT_FALSE(crop->IsComplete());
}

TEST_F(DataTemplateTest, SaveAndLoadRoundTrip)
{
    TLAIVegDataTemplate* crop = NewCrop();
    crop->GetPotMaxLaiNode()->SetValue(4.5);
    // A choice other than the first is selected, so that finding index 1 after loading proves it
    // was read and not left at its start value. The day and month serve the same purpose.
    crop->GetPlantingFormatNode()->SetSelectedIndex(1);
    crop->GetPlantDateNode()->SetDay(15);
    crop->GetPlantDateNode()->SetMonth(3);
    crop->SetComments(QStringLiteral("a test crop"));
    const QString path = project.Path(QStringLiteral("wheat.vege"));
    ASSERT_TRUE(crop->SaveXMLTemplate(path));
    // Saving moves the state from New to OnDisk and clears the modified mark. The failed save in a
    // later test must do neither.
    EXPECT_EQ(crop->GetFileState(), TTemplateFileState::OnDisk);
    EXPECT_FALSE(crop->GetModified());

    const QString text = ReadFile(path);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<LAIVegDataTemplate>")));
    // The file repeats its own path and the template's name as attributes of the type element, the
    // same two that a project entry carries.
    EXPECT_TRUE(text.contains(QStringLiteral("<VegetationType href=\"") + path +
                              QStringLiteral("\" text=\"Wheat\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<PotMaxLai>4.5</PotMaxLai>")));
    // A node without a value writes no element.
    EXPECT_FALSE(text.contains(QStringLiteral("<HarvestIndex")));

    TLAIVegDataTemplate* copy = NewCrop(QString());
    ASSERT_TRUE(copy->LoadXMLTemplate(path));
    EXPECT_EQ(copy->GetName(), QStringLiteral("Wheat"));
    EXPECT_EQ(copy->GetComments(), QStringLiteral("a test crop"));
    EXPECT_EQ(copy->GetPotMaxLaiNode()->GetValue(), 4.5);
    EXPECT_EQ(copy->GetPlantingFormatNode()->GetSelectedIndex(), 1);
    EXPECT_EQ(copy->GetPlantDateNode()->GetDay(), 15);
    EXPECT_EQ(copy->GetPlantDateNode()->GetMonth(), 3);
    // An element that is absent from the file leaves its node without a value, so the parameter
    // still counts as missing after loading instead of turning into 0.
    EXPECT_FALSE(copy->GetHarvestIndexNode()->GetStored());
    EXPECT_TRUE(copy->GetNoDataList().contains(QStringLiteral("   * Harvest index")));
    // Rotations default to 1 and 999 when the file lacks them.
    EXPECT_EQ(copy->GetMinContinuousRotationsNode()->GetValue(), 1);
    EXPECT_EQ(copy->GetMaxContinuousRotationsNode()->GetValue(), 999);
    EXPECT_EQ(copy->GetMaxContinuousRotationsNode()->GetDefaultValue(), 999);
    // Filling in the rotation defaults during loading must not count as a change by the user.
    EXPECT_FALSE(copy->GetModified());
}

TEST_F(DataTemplateTest, FileOfAnotherKindKeepsParameters)
{
    auto* soil = new TSoilDataTemplate(&project, project.soils);
    soil->SetName(QStringLiteral("Clay"));
    soil->GetUSLE_KNode()->SetValue(0.3);
    const QString soilPath = project.Path(QStringLiteral("clay.soil"));
    ASSERT_TRUE(soil->SaveXMLTemplate(soilPath));

    TLAIVegDataTemplate* crop = NewCrop(QStringLiteral("Barley"));
    crop->GetPotMaxLaiNode()->SetValue(3);
    // The soil file is valid but holds no crop element, so loading fails. The crop's LAI value of
    // 3 survives, while its name is cleared.
    EXPECT_FALSE(crop->LoadXMLTemplate(soilPath));
    EXPECT_EQ(crop->GetName(), QString());
    EXPECT_EQ(crop->GetPotMaxLaiNode()->GetValue(), 3);
    // The state tells whether the file exists, not whether it could be used, so it is OnDisk even
    // though the load failed.
    EXPECT_EQ(crop->GetFileState(), TTemplateFileState::OnDisk);
}

TEST_F(DataTemplateTest, ProjectEntry)
{
    TLAIVegDataTemplate* crop = NewCrop(QStringLiteral("File name"));
    const QString path = project.Path(QStringLiteral("crop.vege"));
    ASSERT_TRUE(crop->SaveXMLTemplate(path));

    // The entry carries the attributes only; the name in the file wins.
    pugi::xml_document doc;
    pugi::xml_node folder = doc.append_child("CropTemplates");
    // The template is renamed after saving, so the file and the project entry now carry different
    // names and the test can tell which one is used.
    crop->SetName(QStringLiteral("Entry name"));
    pugi::xml_node entry = crop->WriteToXML(doc, folder);
    EXPECT_EQ(ReadXMLAttribute(entry, QStringLiteral("href")), path);
    EXPECT_EQ(ReadXMLAttribute(entry, QStringLiteral("text")), QStringLiteral("Entry name"));
    EXPECT_FALSE(entry.first_child());

    TLAIVegDataTemplate* read = NewCrop(QString());
    // With true as the last argument the file is loaded as well, and its name then replaces the
    // one from the entry.
    read->ReadProjectEntry(doc, entry, true);
    EXPECT_EQ(read->GetName(), QStringLiteral("File name"));

    // An empty "href" gives a template without file, Missing after loading.
    pugi::xml_document doc2;
    pugi::xml_node empty = doc2.append_child("VegetationType");
    empty.append_attribute("href") = "";
    // The comment is given to show that an entry without a file reference does not pass its other
    // attributes on to the template.
    empty.append_attribute("Comments") = "dropped";
    TLAIVegDataTemplate* missing = NewCrop(QString());
    missing->ReadProjectEntry(doc2, empty, true);
    EXPECT_EQ(missing->GetFileName(), QString());
    EXPECT_EQ(missing->GetComments(), QString());
    // A template made in the program starts as New, but one read from a project without a usable
    // file is Missing. The status text reports that as an error.
    EXPECT_EQ(missing->GetFileState(), TTemplateFileState::Missing);
    EXPECT_FALSE(missing->IsComplete());
    EXPECT_TRUE(missing->GetStatusText(false).contains(QStringLiteral("ERROR!!! Datafile is missing")));

    // No file reference: no entry.
    pugi::xml_document doc3;
    pugi::xml_node parent = doc3.append_child("CropTemplates");
    // The template was never saved, so there is no file to refer to and the folder stays empty.
    NewCrop(QStringLiteral("unsaved"))->WriteToXML(doc3, parent);
    EXPECT_FALSE(parent.first_child());

    // A stored reference with the program-folder macro is read from the program folder.
    TLAIVegDataTemplate* macro = NewCrop(QString());
    EXPECT_TRUE(macro->LoadXMLTemplate(QStringLiteral("$(QUILLABY)/crop.vege")));
    // Canonical paths are compared because the macro may expand to another spelling of the same
    // folder, for instance through a symbolic link.
    EXPECT_EQ(QFileInfo(macro->GetFileName()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
}

TEST_F(DataTemplateTest, SaveTemplateAsAppendsExtensionAndAsksBeforeOverwriting)
{
    TLAIVegDataTemplate* crop = NewCrop(QStringLiteral("Maize"));
    // The chosen name has no extension, so finding maize.vege afterwards shows that the template
    // added it. The proposed name is made from the template's name in the same way.
    project.scripted->chosenName = project.Path(QStringLiteral("maize"));
    ASSERT_TRUE(crop->SaveTemplate(true));
    EXPECT_EQ(project.scripted->titles.value(0), QStringLiteral("Type a VegetationData file name..."));
    EXPECT_EQ(project.scripted->proposals.value(0), QStringLiteral("Maize.vege"));
    EXPECT_TRUE(QFileInfo::exists(project.Path(QStringLiteral("maize.vege"))));
    EXPECT_EQ(project.scripted->notices, QStringList{QStringLiteral("Template has been saved!")});

    // An existing file: "No" keeps the template's reference.
    TLAIVegDataTemplate* other = NewCrop(QStringLiteral("Other"));
    // The scripted dialog still answers "maize". Only maize.vege exists, so the question appears
    // only if the extension is added before the check for an existing file.
    project.scripted->answerYes = false;
    EXPECT_FALSE(other->SaveTemplateAs(true));
    EXPECT_EQ(project.scripted->questions.value(0),
              QStringLiteral("Are you sure you want to overwrite this file with your data?"));
    EXPECT_EQ(other->GetFileName(), QStringLiteral("Other.vege"));
    // After the refusal the template counts as never saved, and the file written by the first
    // template is not replaced.
    EXPECT_EQ(other->GetFileState(), TTemplateFileState::New);
}

TEST_F(DataTemplateTest, FailedSaveIsReportedAndNotAnnounced)
{
    TLAIVegDataTemplate* crop = NewCrop(QStringLiteral("Lost"));
    // The folder in this path does not exist, so the file cannot be created.
    const QString path = project.Path(QStringLiteral("no_such_folder/lost.vege"));
    EXPECT_FALSE(crop->SaveXMLTemplate(path));
    // A failed save leaves the template New and still modified, so the program knows that its data
    // is not on disk yet.
    EXPECT_EQ(crop->GetFileState(), TTemplateFileState::New);
    EXPECT_TRUE(crop->GetModified());
    // A save the file system refuses is a plain message naming the file, not a program error.
    EXPECT_TRUE(services.recorder->reports.isEmpty());
    ASSERT_FALSE(services.recorder->messages.isEmpty());
    EXPECT_TRUE(services.recorder->messages.last().startsWith("The template file "))
        << services.recorder->messages.last().toStdString();
    // The notice that the template has been saved must not appear after a failure.
    EXPECT_TRUE(project.scripted->notices.isEmpty());
}

TEST_F(DataTemplateTest, FilterMatching)
{
    TLAIVegDataTemplate* crop = NewCrop(QStringLiteral("Winter Wheat"));
    EXPECT_TRUE(crop->CanConnectFilteredToTree(QString()));
    // Blanks around the filter and differences in case are ignored, and a part of the name is
    // enough.
    EXPECT_TRUE(crop->CanConnectFilteredToTree(QStringLiteral("  WHEAT ")));
    // An empty filter matches everything, but one made only of blanks matches nothing, so the two
    // must not be treated alike.
    EXPECT_FALSE(crop->CanConnectFilteredToTree(QStringLiteral("   ")));
    EXPECT_FALSE(crop->CanConnectFilteredToTree(QStringLiteral("barley")));
}

TEST_F(DataTemplateTest, UsageHintCutsLongLists)
{
    struct Case
    {
        int active, inactive;
        QStringList expected; // lines that must appear
        QStringList absent;
    };
    // The lists are cut by size. With 16 active and 3 inactive all names appear. With 30 and 10
    // the first 15 and 5 are shown, leaving 15 and 5 others. With 25 active alone 20 are shown,
    // leaving 5.
    const Case cases[] = {
        {1, 0, {"This data is connected to 1 ACTIVE simulation:", "   a0"}, {"...and"}},
        {16, 3, {"This data is connected to 19 simulations.", "   a15", "   i2"}, {"...and"}},
        {30, 10, {"   a14", "   ...and 15 others", "   i4", "   ...and 5 others"}, {"   a15", "   i5"}},
        {25,
         0,
         {"This data is connected to 25 ACTIVE simulations:", "   a19", "   ...and 5 others"},
         {"   a20"}},
        {0, 2, {"This data is connected to 2 INACTIVE simulations:", "   i1"}, {}},
    };
    for (const Case& c : cases) {
        TLAIVegDataTemplate* crop = NewCrop();
        // Names are numbered from 0, so "a14" is the fifteenth active simulation and the last one
        // shown when the limit is 15.
        for (int k = 0; k < c.active; ++k)
            crop->RegisterSimulation(QStringLiteral("a%1").arg(k), true);
        for (int k = 0; k < c.inactive; ++k)
            crop->RegisterSimulation(QStringLiteral("i%1").arg(k), false);
        const QStringList lines = crop->GetUsageHint().split(QStringLiteral("\r\n"));
        // Expected texts must equal a whole line, whereas the texts that must be absent are
        // searched for anywhere in the hint.
        for (const QString& e : c.expected)
            EXPECT_TRUE(lines.contains(e)) << c.active << "/" << c.inactive << ": " << e.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(lines.join('\n').contains(a))
                << c.active << "/" << c.inactive << ": " << a.toStdString();
    }
    EXPECT_EQ(NewCrop()->GetUsageHint(), QString());
}

TEST_F(DataTemplateTest, ChangedParametersHintAndDefaults)
{
    TLAIVegDataTemplate* crop = NewCrop();
    crop->GetPotMaxLaiNode()->SetValue(4);
    // The same node is set twice but may count only once in the list of changed parameters.
    crop->GetPotMaxLaiNode()->SetValue(5);
    // The lists are brought up to date explicitly before they are read.
    crop->UpdateParameterLists();
    ASSERT_EQ(crop->GetChangedList().size(), 1);
    EXPECT_TRUE(crop->GetChangedParametersHint().startsWith(
        QStringLiteral("Warning! 1 parameter has been modified from its default value:\r\n")));
    project.scripted->answerYes = true;
    // The current value 5 becomes the default, so the node no longer differs from it and leaves
    // the list of changed parameters.
    ASSERT_TRUE(crop->UseValuesAsDefaults());
    EXPECT_TRUE(crop->GetChangedList().isEmpty());
    EXPECT_EQ(crop->GetPotMaxLaiNode()->GetDefaultValue(), 5);
}

TEST_F(DataTemplateTest, EditNotifiesProjectAndMarksSimulations)
{
    TLAIVegDataTemplate* crop = NewCrop();
    const int before = project.notifications;
    // The text goes in the way an edit in the tree does, as a string that still has to be
    // converted, and not through SetValue.
    crop->GetPotMaxLaiNode()->AcceptEditedText(QStringLiteral("3.5"), 1);
    // Only an increase is required, because one edit may send more than one notice.
    EXPECT_GT(project.notifications, before);
    ASSERT_FALSE(project.marked.empty());
    EXPECT_EQ(project.marked.back(), crop);
}

// Precedence of the value getters: trial value, then the first ticked
// override of the node, then the node; unticked overrides are ignored.
TEST_F(DataTemplateTest, GetterPrecedence)
{
    TSimulationObject simulation(&project, nullptr);
    TLAIVegDataTemplate* crop = NewCrop();
    crop->GetPotMaxLaiNode()->SetValue(4);
    crop->GetStartPlantWindowNode()->SetDay(1);
    crop->GetStartPlantWindowNode()->SetMonth(10);
    TDataTemplatePointerTreeObject* pointer = simulation.GetVegetationOption(0);
    pointer->SetDataTemplate(crop);
    // This points at the pointer's own list of children, so overrides added further down are seen
    // without fetching the list again.
    const TOverrideList* list = &pointer->GetChildList();
    TOptValueTreeObject<double>* lai = crop->GetPotMaxLaiNode();
    EXPECT_EQ(TCustomDataTemplate::GetDoubleValue(lai, list), 4);

    // No check state is set on this override, so its 9 must not be used although it comes first in
    // the list.
    TOverrideParameter* unticked = pointer->AddOverrideParameter();
    unticked->SetParameterNode(lai);
    unticked->SetValues({QStringLiteral("9")});
    EXPECT_EQ(TCustomDataTemplate::GetDoubleValue(lai, list), 4);

    TOverrideParameter* first = pointer->AddOverrideParameter();
    first->SetParameterNode(lai);
    first->SetValues({QStringLiteral("5.5")});
    first->SetCheckState(kCheckStateChecked);
    // Both this override and the one before it are ticked. The getter has to return 5.5, so the
    // order in the list decides and not the latest addition.
    TOverrideParameter* second = pointer->AddOverrideParameter();
    second->SetParameterNode(lai);
    second->SetValues({QStringLiteral("6")});
    second->SetCheckState(kCheckStateChecked);
    EXPECT_EQ(TCustomDataTemplate::GetDoubleValue(lai, list), 5.5);
    // Without a list there are no overrides to look at, and the node's own 4 is returned.
    EXPECT_EQ(TCustomDataTemplate::GetDoubleValue(lai, nullptr), 4);

    TOverrideParameter* window = pointer->AddOverrideParameter();
    window->SetParameterNode(crop->GetStartPlantWindowNode());
    // A new override starts with the node's current values. A date needs two texts, the day first
    // and then the month, so this one holds 1 and 10 until it is changed.
    EXPECT_EQ(window->GetValues(), (QStringList{QStringLiteral("1"), QStringLiteral("10")}));
    window->SetValues({QStringLiteral("15"), QStringLiteral("3")});
    window->SetCheckState(kCheckStateChecked);
    EXPECT_EQ(TCustomDataTemplate::GetDayValue(crop->GetStartPlantWindowNode(), list), 15);
    EXPECT_EQ(TCustomDataTemplate::GetMonthValue(crop->GetStartPlantWindowNode(), list), 3);

    // A sensitivity trial value of the calling thread comes first.
    {
        // The last member is the layer index, and -1 goes with a value that has no layers. The
        // vector is declared before the scope object, so it outlives it, and the trial ends at the
        // closing brace.
        const std::vector<TSensitivityTrialValue> trials{{lai, 7.25, -1}};
        TSensitivityTrialScope scope(trials);
        EXPECT_EQ(TCustomDataTemplate::GetDoubleValue(lai, list), 7.25);
    }

    // A value text that is not a number fails the getter.
    first->SetValues({QStringLiteral("abc")});
    // The second ticked override still holds a valid 6, but the getter does not move on to it. The
    // first ticked one decides, even when its text cannot be converted.
    EXPECT_THROW(TCustomDataTemplate::GetDoubleValue(lai, list), EConvertError);
}

TEST_F(DataTemplateTest, LayerGetterTakesOverrideLayersAndTrialLayer)
{
    TSimulationObject simulation(&project, nullptr);
    auto* soil = new TSoilDataTemplate(&project, project.soils);
    TOptVectorTreeObject<double>* fc = soil->GetFieldCapacityNode();
    // The node gets three layers, 30, 31 and 32, so each layer can be recognised by its value.
    for (int i = 0; i < 3; ++i)
        fc->SetDisplayElement(i, 30 + i);
    simulation.GetSoilPointer()->SetDataTemplate(soil);
    const TOverrideList* list = &simulation.GetSoilPointer()->GetChildList();

    {
        // A trial for one layer changes that layer alone: with index 1 the middle value 31 becomes
        // 99 and its neighbours stay.
        const std::vector<TSensitivityTrialValue> trials{{fc, 99, 1}};
        TSensitivityTrialScope scope(trials);
        EXPECT_EQ(TCustomDataTemplate::GetLayerValues(fc, list), (std::vector<double>{30, 99, 32}));
    }

    TOverrideParameter* o = simulation.GetSoilPointer()->AddOverrideParameter();
    o->SetParameterNode(fc);
    o->SetValues({QStringLiteral("40"), QStringLiteral("41")});
    o->SetCheckState(kCheckStateChecked);
    // The override replaces the whole set of layers. It has two values, so two come back, and the
    // node's third layer, 32, is not added to them.
    EXPECT_EQ(TCustomDataTemplate::GetLayerValues(fc, list), (std::vector<double>{40, 41}));
}

} // namespace

namespace {

TEST_F(DataTemplateTest, AreaHintsAndStatusText)
{
    TLAIVegDataTemplate* crop = NewCrop(QStringLiteral("Oats"));
    const QString path = project.Path(QStringLiteral("oats.vege"));
    ASSERT_TRUE(crop->SaveXMLTemplate(path));
    // A hint has a short and a long part with a bar between them. Here the short part is empty.
    EXPECT_EQ(crop->GetAreaHint(TCustomDataTemplate::AreaName), QStringLiteral("|Oats"));
    EXPECT_EQ(crop->GetAreaHint(TCustomDataTemplate::AreaFile),
              QStringLiteral("oats.vege\r\nPath: ") + project.dir.path() +
                  QStringLiteral("/\r\nDOUBLE-CLICK to explore this \"Path\" in the file manager"));
    // Only the name was set, so many parameters are still missing and the hint lists them,
    // although the file was saved without trouble.
    EXPECT_TRUE(
        crop->GetAreaHint(TCustomDataTemplate::AreaStatus)
            .startsWith(QStringLiteral("The following parameters have no data (or are in error):\r\n   * ")));
    EXPECT_TRUE(crop->GetAreaHint(TCustomDataTemplate::AreaStatus)
                    .endsWith(QStringLiteral("|Some parameters could be missing from their data-file")));

    // Status text: name, file, dashes, the no-data block, then visible nodes' summaries.
    const QString status = crop->GetStatusText(true);
    const QStringList lines = status.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("Oats"));
    EXPECT_EQ(lines.value(1), path);
    // The line of dashes is as long as the path above it, so its length changes with the temporary
    // folder and has to be computed.
    EXPECT_EQ(lines.value(2), QString(path.size(), QLatin1Char('-')));
    EXPECT_EQ(lines.value(3),
              QStringLiteral("ERROR!!! The following parameters have no data (or are in error):"));
    EXPECT_TRUE(status.endsWith(QStringLiteral("DOUBLE-CLICK to view this data template|Oats - ") + path));

    // The file disappears: Missing after loading, every hint says so.
    QFile::remove(path);
    // The template was loaded with data before. The failed load changes the state to Missing, and
    // the hints then show the path instead of the name.
    EXPECT_FALSE(crop->LoadXMLTemplate(path));
    EXPECT_EQ(crop->GetFileState(), TTemplateFileState::Missing);
    EXPECT_EQ(crop->GetAreaHint(TCustomDataTemplate::AreaName),
              QStringLiteral("Data Template is Missing: ") + path);
}

} // namespace

namespace {

TEST_F(DataTemplateTest, AssignCopiesValuesNameAndFile)
{
    // The values chosen differ from those of an empty template, so finding them in the copy proves
    // that they were carried over.
    TLAIVegDataTemplate* crop = NewCrop(QStringLiteral("Sorghum"));
    crop->GetPotMaxLaiNode()->SetValue(3.25);
    crop->GetRotationOptionsNode()->SetSelectedIndex(2);
    ASSERT_TRUE(crop->SaveXMLTemplate(project.Path(QStringLiteral("sorghum.vege"))));
    TLAIVegDataTemplate* copy = NewCrop(QString());
    copy->Assign(crop);
    EXPECT_EQ(copy->GetName(), QStringLiteral("Sorghum"));
    // The file reference is copied along with the values, so both templates now refer to the same
    // file on disk.
    EXPECT_EQ(copy->GetFileName(), crop->GetFileName());
    EXPECT_EQ(copy->GetPotMaxLaiNode()->GetValue(), 3.25);
    EXPECT_EQ(copy->GetRotationOptionsNode()->GetSelectedIndex(), 2);
    // The list of the source is refreshed first, so that the comparison uses its state after the
    // values were set.
    crop->UpdateParameterLists();
    EXPECT_EQ(copy->GetNoDataList(), crop->GetNoDataList()); // no data stays no data
}

} // namespace
