// The style-sheet list in "Quillaby.ini", the tabs of the report window and
// their mapping to the list (also while the verification project is
// current), and what reaches the window: HTML, an empty report, or, for a
// sheet that writes rich text, plain text under a notice.

#include "ReportTestSupport.h"
#include "reports/ReportPictures.h"

#include "core/IniFile.h"

using namespace qy;
using namespace qy::test;

namespace {

class StyleSheetTest : public ReportFolderTest
{
protected:
    void SetUp() override
    {
        ReportFolderTest::SetUp();
        pm = std::make_unique<TProgramManager>(Headless());
        pm->InitialiseNormalProject();
    }
    void TearDown() override
    {
        pm.reset();
        ReportFolderTest::TearDown();
    }
    // Sheets whose output names them.
    QString MakeSheet(const QString& name)
    {
        const QString path = dir.filePath(name);
        WriteAll(path, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                       "<xsl:output method=\"html\"/><xsl:template match=\"/\"><p>" +
                           name.toUtf8() + "</p></xsl:template></xsl:stylesheet>");
        return path;
    }
    // An empty list is an empty section: without one the shipped sheets are listed.
    void WriteList(const QStringList& entries)
    {
        if (entries.isEmpty()) {
            QFile file(dir.filePath("Quillaby.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[Reports]\r\n");
            return;
        }
        TIniFile ini(dir.filePath("Quillaby.ini"));
        for (int i = 0; i < entries.size(); ++i)
            ini.WriteString("Reports", "StyleSheet" + QString::number(i + 1), entries[i]);
        ASSERT_TRUE(ini.Save());
    }

    std::unique_ptr<TProgramManager> pm;
};

} // namespace

TEST_F(StyleSheetTest, ListIsReadWithoutMissingFilesAndWrittenBackWithExactlyItsKeys)
{
    QStringList entries;
    for (int i = 1; i <= 12; ++i)
        entries << MakeSheet(QString("sheet%1.xslt").arg(i));
    entries.insert(3, dir.filePath("deleted.xslt"));
    entries << "$(QUILLABY)\\Reports\\Current Report.xslt";
    WriteList(entries);
    {
        TIniFile ini(dir.filePath("Quillaby.ini"));
        ini.WriteString("Main", "Keep", "me");
        ASSERT_TRUE(ini.Save());
    }

    auto manager = std::make_unique<TReportManager>(dir.path(), pm.get());
    QStringList expected = entries;
    expected.removeAt(3);
    expected.last() = dir.path() + "\\\\Reports\\Current Report.xslt";
    EXPECT_EQ(manager->GetStyleSheets(), expected);

    // Two entries written into a section of fourteen keys leave exactly two.
    manager->CloseReport(0); // list down to eleven...
    while (manager->GetStyleSheets().size() > 2)
        manager->CloseReport(1);
    const QStringList kept = manager->GetStyleSheets();
    manager.reset();
    TIniFile ini(dir.filePath("Quillaby.ini"));
    EXPECT_EQ(ini.Keys("Reports"), QStringList({"StyleSheet1", "StyleSheet2"}));
    EXPECT_EQ(ini.ReadString("Reports", "StyleSheet1"), kept[0]);
    EXPECT_EQ(ini.ReadString("Reports", "StyleSheet2"), kept[1]);
    EXPECT_EQ(ini.ReadString("Main", "Keep"), "me");

    EXPECT_EQ(TReportManager::ExtractFilenameFromIniText("stylesheet12=/a/b.xslt"), "/a/b.xslt");
    EXPECT_EQ(TReportManager::ExtractFilenameFromIniText("/a/StyleSheet1=b.xslt"), "/a/StyleSheet1=b.xslt");
}

// The program writes the style-sheet list as it shuts down and the report
// manager, destroyed then, does not write it again: a list changed since it
// was read reaches the file, and a settings file that cannot be written is
// reported once.
TEST_F(ReportFolderTest, ShutDownWritesTheListOnceWithItsChanges)
{
    const QString folder = dir.path();
    TProgramManagerOptions options = Headless();
    options.reportManager = [folder] { return std::unique_ptr<IReportManager>(new TReportManager(folder)); };
    const auto writeFailures = [this] {
        return errors->reports.filter(QStringLiteral("WriteToIniFile")).size();
    };
    {
        WriteAll(dir.filePath("Quillaby.ini"), "[Reports]\r\nStyleSheet1=" +
                                                   Sheet("Current Report.xslt").toUtf8() + "\r\n");
        auto pm = std::make_unique<TProgramManager>(options);
        auto* reports = dynamic_cast<TReportManager*>(pm->GetReportManager());
        ASSERT_NE(reports, nullptr);
        reports->SetProgramManager(pm.get());
        TRecordingView view;
        reports->SetView(&view);
        reports->AddNewReportTemplate(Sheet("Parameters Help.xslt"));
        reports->SetView(nullptr);
        pm.reset();
        TIniFile ini(dir.filePath("Quillaby.ini"));
        EXPECT_EQ(ini.Keys("Reports"), QStringList({"StyleSheet1", "StyleSheet2"}));
        EXPECT_EQ(writeFailures(), 0);
    }
    {
        // A folder where the settings file should be: it can be neither read nor written.
        ASSERT_TRUE(QFile::remove(dir.filePath("Quillaby.ini")));
        ASSERT_TRUE(QDir(folder).mkdir("Quillaby.ini"));
        auto pm = std::make_unique<TProgramManager>(options);
        errors->reports.clear();
        pm.reset();
        EXPECT_EQ(writeFailures(), 1) << errors->reports.join("\n").toStdString();
    }
}

TEST_F(StyleSheetTest, AFirstStartListsTheShippedSheets)
{
    // No settings file: the shipped sheets present, in their order.
    QFile::remove(dir.filePath("Reports/Management Report.xslt"));
    TReportManager manager(dir.path(), pm.get());
    QStringList names;
    for (const QString& path : manager.GetStyleSheets())
        names << ReportTabCaption(path);
    EXPECT_EQ(names, (QStringList{"Current Report", "Parameters Help"}));
}

TEST_F(StyleSheetTest, TabsMapToTheListAlsoWithTheVerificationTabFirst)
{
    const QStringList sheets = {MakeSheet("a.xslt"), MakeSheet("b.xslt"), MakeSheet("c.xslt"), MakeSheet("d.xslt")};
    WriteList(sheets);
    TReportManager manager(dir.path(), pm.get());
    TRecordingView view;
    manager.SetView(&view);
    manager.Initialise();
    EXPECT_EQ(view.tabs, sheets);
    EXPECT_EQ(manager.GetXMLTransformer()->GetXSLFilename(), sheets[0]);

    manager.ChangeReport(2);
    EXPECT_TRUE(view.shown.contains("c.xslt"));
    manager.CloseReport(2); // closing tab 3 shows tab 2
    EXPECT_EQ(view.activeTab, 1);
    EXPECT_TRUE(view.shown.contains("b.xslt"));
    manager.CloseReport(0); // closing the first shows the new first
    EXPECT_EQ(view.activeTab, 0);
    EXPECT_TRUE(view.shown.contains("b.xslt"));
    EXPECT_EQ(view.tabs, QStringList({sheets[1], sheets[3]}));

    // The verification project: its report is tab 0, list entry k is tab k + 1.
    pm->InitialiseVerificationProject();
    ASSERT_TRUE(pm->IsVerificationProjectCurrent());
    manager.Initialise();
    EXPECT_EQ(view.tabs, QStringList({Sheet("Verification Report.xslt"), sheets[1], sheets[3]}));
    manager.ChangeReport(0);
    EXPECT_EQ(manager.GetXMLTransformer()->GetXSLFilename(), Sheet("Verification Report.xslt"));
    EXPECT_TRUE(view.shown.contains("Verification Report"));
    manager.ChangeReport(2);
    EXPECT_TRUE(view.shown.contains("d.xslt"));
    manager.AddNewReportTemplate(MakeSheet("e.xslt"));
    EXPECT_EQ(view.activeTab, 3);
    EXPECT_TRUE(view.shown.contains("e.xslt"));
    manager.CloseReport(1); // list entry 1 ("d"): entry 0 is shown, on tab 1
    EXPECT_EQ(view.activeTab, 1);
    EXPECT_TRUE(view.shown.contains("b.xslt"));
    manager.ChangeReport(7); // no such tab
    EXPECT_TRUE(view.shown.contains("b.xslt"));

    // One sheet always remains.
    manager.CloseReport(0);
    EXPECT_EQ(manager.GetStyleSheets().size(), 1);
    manager.CloseReport(0);
    EXPECT_EQ(manager.GetStyleSheets().size(), 1);
}

TEST_F(StyleSheetTest, WhatReachesTheReportWindow)
{
    const QString html = MakeSheet("plain.xslt");
    const QString rtf = dir.filePath("rich text.xslt");
    WriteAll(rtf, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                  "<xsl:output method=\"text\"/><xsl:template match=\"/\">{\\rtf1\\ansi Report}</xsl:template>"
                  "</xsl:stylesheet>");
    const QString gone = MakeSheet("gone.xslt");
    TRecordingView view;
    WriteList({});
    {
        // Without any listed sheet nothing is rebuilt or shown.
        TReportManager empty(dir.path(), pm.get());
        empty.SetView(&view);
        empty.GetXMLTransformer()->SetXSLFilename(html);
        empty.UpdateOutput();
        EXPECT_EQ(view.shows + view.clears, 0);
        EXPECT_TRUE(empty.GetXMLTransformer()->InputXML().document_element().first_child().empty());
    }
    WriteList({html, rtf, gone});
    TReportManager manager(dir.path(), pm.get());
    manager.SetView(&view);
    manager.Initialise();

    manager.ChangeReport(0);
    EXPECT_EQ(view.shows, 1);
    EXPECT_TRUE(view.shown.contains("<p>plain.xslt</p>"));

    // A sheet that writes rich text is shown as plain text under a notice,
    // never as HTML garbage, and is no error.
    manager.ChangeReport(1);
    EXPECT_EQ(view.shows, 1);
    EXPECT_EQ(view.plainShows, 1);
    EXPECT_TRUE(view.plain.startsWith("The style sheet \"rich text.xslt\" writes rich text (RTF), which is shown "
                                      "here as plain text.\n\n{\\rtf1\\ansi Report}"))
        << view.plain.toStdString();
    EXPECT_TRUE(errors->reports.isEmpty());

    manager.ChangeReport(2);
    QFile::remove(gone);
    manager.UpdateOutput();
    EXPECT_EQ(view.clears, 1);
    EXPECT_TRUE(view.shown.isEmpty());
}

TEST_F(StyleSheetTest, StartWithoutUsableSheetsWarnsOnce)
{
    struct Case
    {
        const char* what;
        bool listed;
        bool deleteAfterReading;
        const char* message;
    } cases[] = {
        {"nothing listed", false, false, "no stylesheets have been loaded"},
        {"listed files gone before start", true, false, "no stylesheets have been loaded"},
        {"listed files gone after reading", true, true, "None of the stylesheets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors->messages.clear();
        const QString sheet = MakeSheet("only.xslt");
        WriteList(c.listed ? QStringList{sheet} : QStringList{});
        if (c.listed && !c.deleteAfterReading)
            QFile::remove(sheet);
        TReportManager manager(dir.path(), pm.get());
        if (c.deleteAfterReading)
            QFile::remove(sheet);
        TRecordingView view;
        manager.SetView(&view);
        manager.Initialise();
        ASSERT_EQ(errors->messages.size(), 1) << errors->messages.join("\n").toStdString();
        EXPECT_TRUE(errors->messages[0].contains(c.message)) << errors->messages[0].toStdString();
    }
}
