// Project > "Create Scenarios from Climate-Soil text File": the listing and
// the folders of its climate and soil files chosen in the file dialogs, and
// the new simulations under their folder in the simulations tree; and the
// progress box a project shows while it closes.

#include "MainWindowFixture.h"
#include "app/widgets/ProgressDialog.h"
#include "project/SimulationFolderTreeObject.h"
#include "templates/DataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"

#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>

namespace qy::test {
namespace {

// The progress boxes shown while the object lives: each one's caption, its
// steps and the percent it showed when it went.
class TProgressBoxWatch : public QObject
{
public:
    TProgressBoxWatch() { QApplication::instance()->installEventFilter(this); }
    ~TProgressBoxWatch() override { QApplication::instance()->removeEventFilter(this); }
    struct TBox
    {
        QString caption;
        int lastPercent = -1;
    };
    std::vector<TBox> boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<T_ProgressDialog*>(watched); box && event->type() == QEvent::Show)
            boxes.push_back({box->GetCaption(), box->GetShownPercent()});
        // The bar as it is painted, the box's child.
        auto* owner = watched->isWidgetType() ? qobject_cast<T_ProgressDialog*>(watched->parent()) : nullptr;
        if (owner && event->type() == QEvent::Paint && !boxes.empty())
            boxes.back().lastPercent = owner->GetShownPercent();
        return false;
    }
};

// Chooses an item of the Project menu with the mouse.
void ChooseFromProjectMenu(T_MainForm& window, const QString& objectName)
{
    QMenuBar* bar = window.menuBar();
    QMenu* menu = window.findChild<QMenu*>(QStringLiteral("ProjectMenu"));
    ASSERT_NE(menu, nullptr);
    QAction* entry = menu->menuAction();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
    QAction* item = menu->findChild<QAction*>(objectName);
    if (!item)
        for (QAction* a : menu->actions())
            if (a->objectName() == objectName)
                item = a;
    ASSERT_NE(item, nullptr) << objectName.toStdString();
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Picks the path in an open file or folder dialog, as typed into its name box, and accepts.
void Pick(QFileDialog& dialog, const QString& path)
{
    TypeFileName(dialog, path);
    static_cast<QDialog&>(dialog).done(QDialog::Accepted);
}

class ScenarioListingTest : public WindowedPromptTest
{
protected:
    void SetUp() override
    {
        WindowedPromptTest::SetUp();
        ASSERT_TRUE(CopyFolder(QStringLiteral(QY_TEST_DATA "/scenarios"), dir.filePath(QStringLiteral("sites"))));
        ASSERT_TRUE(CopyFolder(QStringLiteral(QY_TEST_DATA "/scenarios/climate"),
                               dir.filePath(QStringLiteral("sites/climate"))));
    }
    QString Listing() const { return dir.filePath(QStringLiteral("sites/champion_sites.csv")); }
    QString ClimateFolder() const { return dir.filePath(QStringLiteral("sites/climate")); }
    QString SoilFolder() const { return dir.filePath(QStringLiteral("champion")); }
};

TEST_F(ScenarioListingTest, TheListingBecomesAFolderOfSimulationsLinkedToTheFilesFoundByLocationAndName)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1366, 768);
    ASSERT_TRUE(ShowActive(*window));
    ClickInputTab(0);
    TDataContainerTreeObject* simulations = Project()->GetSimulationsFolder();
    const int before = simulations->GetChildCount();
    const int simulationsBefore = Project()->GetSimulationCount();

    // The listing, then the climate folder, then the soil folder; each dialog
    // says what it asks for and starts beside the listing.
    QStringList titles, startFolders;
    const auto note = [&](QFileDialog& dialog) {
        titles << dialog.windowTitle();
        startFolders << dialog.directory().absolutePath();
    };
    WhenModalShown<QFileDialog>([&](QFileDialog& listing) {
        note(listing);
        WhenModalShown<QFileDialog>([&](QFileDialog& climate) {
            note(climate);
            WhenModalShown<QFileDialog>([&](QFileDialog& soils) {
                note(soils);
                Pick(soils, SoilFolder());
            });
            Pick(climate, ClimateFolder());
        });
        Pick(listing, Listing());
    });
    TProgressBoxWatch progress;
    ASSERT_NO_FATAL_FAILURE(ChooseFromProjectMenu(*window, QStringLiteral("miCreateScenariosFromListing")));
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[1], QStringLiteral("Locate Climate Files (*.p51) Directory"));
    EXPECT_EQ(titles[2], QStringLiteral("Locate Soil Files (*.soil) Directory"));
    EXPECT_EQ(startFolders[1], QDir(dir.filePath(QStringLiteral("sites"))).absolutePath());
    EXPECT_EQ(startFolders[2], startFolders[1]);
    ASSERT_EQ(progress.boxes.size(), 1u);
    EXPECT_EQ(progress.boxes[0].caption, QStringLiteral("Creating Scenarios - Please wait..."));

    // One new folder at the end, with a simulation for each line that has a location.
    ASSERT_EQ(simulations->GetChildCount(), before + 1);
    auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(simulations->GetChild(before));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetName(), QStringLiteral("Generated From Climate/Soils Listing"));
    ASSERT_EQ(folder->GetChildCount(), 3);
    EXPECT_EQ(Project()->GetSimulationCount(), simulationsBefore + 3);

    // The user sees the folder's row and the three simulations' rows under it.
    TTreeView* tree = window->GetInputTree(0);
    const QModelIndex folderRow = ShownRow(*tree, folder);
    ASSERT_TRUE(folderRow.isValid());
    EXPECT_TRUE(folderRow.data().toString().startsWith(folder->GetName())) << folderRow.data().toString().toStdString();
    tree->expand(folderRow);
    QCoreApplication::processEvents();
    ASSERT_EQ(tree->model()->rowCount(folderRow), 3);

    const struct
    {
        const char* soil;
        bool climate;
    } expected[] = {{"Clay.soil", true}, {"Loam.soil", true}, {"Clay.soil", false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* simulation = dynamic_cast<TSimulationObject*>(tree->GetTreeModel()->ObjectAt(
            tree->model()->index(i, 0, folderRow)));
        ASSERT_NE(simulation, nullptr);
        TCustomDataTemplate* soil = simulation->GetTemplatePointer(kSlotSoil)->GetDataTemplate();
        ASSERT_NE(soil, nullptr);
        EXPECT_EQ(QFileInfo(soil->GetFileName()).fileName(), QLatin1String(expected[i].soil));
        TCustomDataTemplate* climate = simulation->GetTemplatePointer(kSlotStation)->GetDataTemplate();
        if (expected[i].climate) {
            ASSERT_NE(climate, nullptr);
            EXPECT_EQ(QFileInfo(climate->GetFileName()).fileName(), QStringLiteral("Champion_40.47_-101.75.p51"));
        } else {
            EXPECT_EQ(climate, nullptr);
            EXPECT_TRUE(simulation->GetComments().startsWith(
                QStringLiteral("Couldn't locate climate file for location (lat=-27.50 , long=151.95).")))
                << simulation->GetComments().toStdString();
        }
    }
    // The soils are the project's own templates of those files: none is added twice.
    int clays = 0;
    for (TCustomTreeObject* child : Project()->GetSoilTemplatesFolder()->GetChildList())
        if (auto* t = dynamic_cast<TCustomDataTemplate*>(child))
            clays += QFileInfo(t->GetFileName()).fileName() == QStringLiteral("Clay.soil");
    EXPECT_EQ(clays, 1);
    tree->scrollTo(tree->model()->index(2, 0, folderRow));
    QCoreApplication::processEvents();
    SaveScreenshot(*window, QStringLiteral("scenarios_from_listing"));
}

TEST_F(ScenarioListingTest, AListingWithoutItsColumnsOrACancelledFolderAddsNothing)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    const int before = Project()->GetSimulationsFolder()->GetChildCount();

    // No "SoilName" column: no folder is asked for.
    const QString noSoil = dir.filePath(QStringLiteral("sites/no_soil.csv"));
    QFile file(noSoil);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Site,lat,long\nChampion,40.47,-101.75\n");
    file.close();
    int dialogs = 0;
    WhenModalShown<QFileDialog>([&](QFileDialog& listing) {
        ++dialogs;
        Pick(listing, noSoil);
    });
    ASSERT_NO_FATAL_FAILURE(ChooseFromProjectMenu(*window, QStringLiteral("miCreateScenariosFromListing")));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Project()->GetSimulationsFolder()->GetChildCount(), before);

    // The climate folder's dialog cancelled: nothing is made.
    WhenModalShown<QFileDialog>([&](QFileDialog& listing) {
        WhenModalShown<QFileDialog>([&](QFileDialog& climate) { climate.reject(); });
        Pick(listing, Listing());
    });
    ASSERT_NO_FATAL_FAILURE(ChooseFromProjectMenu(*window, QStringLiteral("miCreateScenariosFromListing")));
    EXPECT_EQ(Project()->GetSimulationsFolder()->GetChildCount(), before);
}

// Opening another project closes the open one behind its "Closing Project"
// box, which steps through every entry of the project to the end.
TEST_F(ScenarioListingTest, ClosingAProjectShowsItsClosingProgress)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    TProgressBoxWatch progress;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
        Pick(dialog, ProjectPath());
    });
    window->GetAction(QStringLiteral("aOpenProject"))->trigger();
    // (The new project may take the old one's address: it is told by the box and the opening's end.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.boxes.empty() && Project() && !Program().IsLoading(); }, 10000));
    std::vector<QString> captions;
    for (const auto& box : progress.boxes)
        captions.push_back(box.caption);
    ASSERT_EQ(captions, std::vector<QString>{QStringLiteral("Closing Project - Please wait...")});
    EXPECT_EQ(progress.boxes[0].lastPercent, 100) << "every entry is a step";
}

} // namespace
} // namespace qy::test
