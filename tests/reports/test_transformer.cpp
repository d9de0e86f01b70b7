// The XSL transformer: transformation to files, the one parsed style sheet
// kept until its name changes, parse failures, and untrusted sheets that try
// to reach the network, write files or expand external entities.

#include "NamedPipe.h"
#include "ReportTestSupport.h"

#include "reports/XMLTransformer.h"

#include <QDir>
#include <QFileInfo>
#include <thread>
#include <vector>

using namespace qy;
using namespace qy::test;

namespace {

// Wraps the body in a template for the document root, so paths in it start at "Report". The extra
// text lands inside the start tag of the style sheet and can therefore carry other attributes as
// well as namespaces. One test cuts off the XML declaration by its exact length, so that first
// line must stay as it is.
QByteArray Sheet(const QByteArray& body, const QByteArray& extraNamespaces = {})
{
    return "<?xml version=\"1.0\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" " +
           extraNamespaces +
           ">\n"
           "<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n"
           "<xsl:template match=\"/\">" +
           body + "</xsl:template>\n</xsl:stylesheet>\n";
}

// Each test gets its own folder and transformer. Members are destroyed in reverse order, so the
// transformer goes before the folder that holds its files.
class TransformerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The input is built in memory, without an XML file; a sheet that selects "Report/@Name"
        // prints "Clay wheat" until a test loads another input.
        t.CreateInputRootNode("Report").append_attribute("Name") = "Clay wheat";
    }
    // Replaces a file that already exists and returns the full path, ready to be handed to the
    // transformer.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        WriteAll(dir.filePath(name), bytes);
        return dir.filePath(name);
    }

    QTemporaryDir dir;
    TXMLTransformer t;
};

} // namespace

TEST_F(TransformerTest, TransformsToAFileAndKeepsTheParsedSheetUntilTheNameChanges)
{
    const QString first = Write("first.xslt", Sheet("<p>one <xsl:value-of select=\"Report/@Name\"/></p>"));
    t.SetXSLFilename(first);
    const QString out = dir.filePath("out.html");
    t.TransformToFile(out);
    EXPECT_TRUE(ReadAll(out).contains("<p>one Clay wheat</p>")) << ReadAll(out).constData();

    // The same name in other letters does not reload, even though the file changed.
    Write("first.xslt", Sheet("<p>changed</p>"));
    // The whole path is put in capitals and the folder part is then restored, so just the file
    // name differs, as "FIRST.XSLT". Where file names are case-sensitive no such file exists, and
    // a reload would fail instead of giving the old text.
    t.SetXSLFilename(first.toUpper().replace(dir.path().toUpper(), dir.path()));
    EXPECT_TRUE(t.Transform().contains("one Clay wheat"));

    const QString second = Write("second.xslt", Sheet("<p>two</p>"));
    t.SetXSLFilename(second);
    EXPECT_TRUE(t.Transform().contains("<p>two</p>"));
    // One parsed sheet is kept, not one for each name, so going back to the first reads the file
    // again and finds the text written meanwhile.
    t.SetXSLFilename(first); // a different name again: parsed anew
    EXPECT_TRUE(t.Transform().contains("<p>changed</p>"));

    // Loading an input file replaces the built document.
    const QString input = Write("in.xml", "<Report Name=\"Loam maize\"/>");
    t.SetXMLFilename(input);
    // The sheet is set after the input, and its output shows which document was used: the loaded
    // one says "Loam maize", the one from SetUp "Clay wheat".
    t.SetXSLFilename(Write("name.xslt", Sheet("<xsl:value-of select=\"Report/@Name\"/>")));
    EXPECT_EQ(t.GetXMLFilename(), input);
    EXPECT_TRUE(t.Transform().contains("Loam maize"));
}

TEST_F(TransformerTest, ASheetThatCannotBeLoadedIsReportedAndNeverStandsInForTheOldOne)
{
    const QString good = Write("good.xslt", Sheet("<p>good</p>"));
    t.SetXSLFilename(good);
    struct Case
    {
        const char* what;
        QByteArray text;
        // A fragment of the message, compared without regard to case, that ties the failure to its
        // cause: for the broken expression it is the expression itself.
        const char* reason;
    } cases[] = {
        {"not XML", "<xsl:stylesheet", "line"},
        {"not a style sheet", "<html><p/></html>", "xsl"},
        {"broken expression", Sheet("<xsl:value-of select=\"Report/@\"/>"), "Report/@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index of the case goes into the file name, so each bad sheet has a name of its own
        // and is really loaded.
        const QString bad = Write(QString("bad-%1.xslt").arg(&c - cases), c.text);
        try {
            t.SetXSLFilename(bad);
            ADD_FAILURE() << "no failure";
        } catch (const TTransformError& e) {
            EXPECT_TRUE(e.Message().contains(c.reason, Qt::CaseInsensitive)) << e.Message().toStdString();
        }
        // The new name is taken over although loading failed, and the good sheet is dropped with
        // it. Otherwise a report could be made with the old sheet under the new name.
        EXPECT_EQ(t.GetXSLFilename(), bad);
        EXPECT_THROW(t.Transform(), TTransformError);
        const QString out = dir.filePath("kept.html");
        // An output file from an earlier run must survive: the failure has to come before the file
        // is opened for writing.
        WriteAll(out, "old");
        EXPECT_THROW(t.TransformToFile(out), TTransformError);
        EXPECT_EQ(ReadAll(out), "old");
        // A failed load does not block the next one. This also puts the good sheet back, so that
        // every case starts with a loaded sheet that could wrongly stand in.
        t.SetXSLFilename(good);
        EXPECT_TRUE(t.Transform().contains("good"));
    }
}

TEST_F(TransformerTest, UntrustedSheetsReachNoNetworkWriteNoFilesAndExpandNoExternalEntities)
{
    WriteAll(dir.filePath("secret.txt"), "top secret");
    // The folder "written" does not exist beforehand, so creating it would already count as a
    // write; the checks below look for the folder and the file.
    const QString written = dir.filePath("written/escape.html");
    struct Case
    {
        const char* what;
        // In the entity case the DOCTYPE has to stand between the XML declaration and the root
        // element, so the declaration made by Sheet() is cut off and written again in front of it.
        QByteArray sheet;
        const char* message; // empty: the transformation succeeds without the secret
    } cases[] = {
        {"document() of a web address", Sheet("<p><xsl:value-of select=\"document('http://127.0.0.1:9/x.xml')\"/></p>"),
         "network"},
        {"exsl:document writes a file",
         Sheet("<exsl:document href=\"" + written.toUtf8() + "\"><p>x</p></exsl:document><p>done</p>",
               "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""),
         "write the file"},
        {"exsl:document into the sheet's own folder",
         Sheet("<exsl:document href=\"escape.html\"><p>x</p></exsl:document>",
               "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""),
         "write the file"},
        {"external entity in the sheet",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE xsl:stylesheet [<!ENTITY secret SYSTEM \"secret.txt\">]>\n" +
             Sheet("<p>&secret;</p>").mid(int(strlen("<?xml version=\"1.0\"?>\n"))),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sheet = Write(QString("untrusted-%1.xslt").arg(&c - cases), c.sheet);
        const QString out = dir.filePath("out.html");
        // Output left by an earlier case would defeat the check that a failed transformation
        // leaves no file.
        QFile::remove(out);
        // A refusal may come while the sheet is parsed or while it runs, so both calls stand
        // inside the try.
        try {
            t.SetXSLFilename(sheet);
            t.TransformToFile(out);
            // A case that expects a message must not get this far; one with an empty message
            // passes here and is then searched for the secret.
            EXPECT_STREQ(c.message, "") << "the transformation should have failed";
            EXPECT_FALSE(ReadAll(out).contains("top secret"));
        } catch (const TTransformError& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
            EXPECT_FALSE(QFileInfo::exists(out));
        }
        EXPECT_FALSE(QFileInfo::exists(written));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("written")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.html")));
    }
}

TEST_F(TransformerTest, SheetsReadOnlyFromTheirOwnFolder)
{
    // The sheets live in "sheets/"; the secret beside that folder, and a
    // link inside it that points out.
    ASSERT_TRUE(QDir(dir.path()).mkpath("sheets/parts"));
    WriteAll(dir.filePath("secret.xml"), "<secret>top secret</secret>");
    WriteAll(dir.filePath("outside.xsl"),
             "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
             "<xsl:template name=\"leak\"><p>outside sheet</p></xsl:template></xsl:stylesheet>");
    WriteAll(dir.filePath("sheets/common.xsl"),
             "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
             "<xsl:template name=\"common\"><p>common part</p></xsl:template></xsl:stylesheet>");
    WriteAll(dir.filePath("sheets/parts/names.xml"), "<names><name>beside the sheet</name></names>");
    // The name of the link lies inside the allowed folder and its target outside, so comparing the
    // path as written is not enough: the link has to be followed.
    ASSERT_TRUE(QFile::link(dir.filePath("secret.xml"), dir.filePath("sheets/link.xml")));
    const QByteArray secret = dir.filePath("secret.xml").toUtf8();
    // XSLT wants xsl:import before all other children of the style sheet. Sheet() puts xsl:output
    // first, so these sheets are built separately.
    const auto importing = [](const QByteArray& element, const QByteArray& href, const QByteArray& body) {
        return "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
               "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n<" +
               element + " href=\"" + href + "\"/>\n<xsl:template match=\"/\">" + body +
               "</xsl:template>\n</xsl:stylesheet>\n";
    };
    struct Case
    {
        const char* what;
        QByteArray sheet;
        // Null for the refused cases, which have no report to look into.
        const char* shows;   // in the report when the sheet is allowed
        const char* refused; // the file named in the refusal; empty: allowed
    } cases[] = {
        {"xsl:import of a sibling", importing("xsl:import", "common.xsl", "<xsl:call-template name=\"common\"/>"),
         "common part", ""},
        {"xsl:include of a sibling", importing("xsl:include", "common.xsl", "<xsl:call-template name=\"common\"/>"),
         "common part", ""},
        {"document() of a file below the folder",
         Sheet("<p><xsl:value-of select=\"document('parts/names.xml')/names/name\"/></p>"), "beside the sheet", ""},
        {"document() of a file above the folder",
         Sheet("<p><xsl:value-of select=\"document('../secret.xml')\"/></p>"), nullptr, "secret.xml"},
        {"document() of an absolute path", Sheet("<p><xsl:value-of select=\"document('" + secret + "')\"/></p>"),
         nullptr, "secret.xml"},
        {"document() of a file: address",
         Sheet("<p><xsl:value-of select=\"document('file://" + secret + "')\"/></p>"), nullptr, "secret.xml"},
        {"document() through a link that points out",
         Sheet("<p><xsl:value-of select=\"document('link.xml')\"/></p>"), nullptr, "link.xml"},
        {"xsl:import from above the folder",
         importing("xsl:import", "../outside.xsl", "<xsl:call-template name=\"leak\"/>"), nullptr, "outside.xsl"},
        {"xsl:include from above the folder",
         importing("xsl:include", "../outside.xsl", "<xsl:call-template name=\"leak\"/>"), nullptr, "outside.xsl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sheet = Write(QString("sheets/sheet-%1.xslt").arg(&c - cases), c.sheet);
        try {
            // Imported and included sheets are read here, during parsing, while document() reads
            // its file in Transform(); the same folder rule has to hold in both steps.
            t.SetXSLFilename(sheet);
            const QByteArray report = t.Transform();
            EXPECT_STREQ(c.refused, "") << "should have been refused; the report is " << report.toStdString();
            if (c.shows) {
                EXPECT_TRUE(report.contains(c.shows)) << report.toStdString();
            }
            EXPECT_FALSE(report.contains("top secret"));
            EXPECT_FALSE(report.contains("outside sheet"));
        } catch (const TTransformError& e) {
            // An exception in a case that names no refused file means that an allowed read was
            // blocked.
            EXPECT_STRNE(c.refused, "") << e.Message().toStdString();
            // The message has to say what was tried, which file it was and that sheets may not do
            // it. For the link it names "link.xml", the path the sheet used.
            EXPECT_TRUE(e.Message().contains(QLatin1String("The style sheet tried to read the file")) &&
                        e.Message().contains(QLatin1String(c.refused)) &&
                        e.Message().contains(QLatin1String("report style sheets may not do that")))
                << e.Message().toStdString();
            // The refusal must not quote the content of the file it refuses.
            EXPECT_FALSE(e.Message().contains("top secret"));
        }
    }
}

// A prepared transformation runs on other threads while the transformer goes
// on in the main thread: it keeps the sheet it was prepared with after the
// transformer has moved to another, a refusal on one thread stays in that
// thread's outcome, and a job without a sheet fails with the reason.
TEST_F(TransformerTest, PreparedTransformationsRunOnOtherThreadsWithTheirOwnSheet)
{
    TXMLTransformer empty;
    // Run() needs no transformer and reports failure in the outcome instead of throwing, since an
    // exception that leaves a thread's function would end the program.
    const TTransformOutcome none = TXMLTransformer::Run(empty.Prepare());
    EXPECT_TRUE(none.failed);
    EXPECT_EQ(none.error, QStringLiteral("No style sheet has been loaded."));

    t.SetXSLFilename(Write("first.xslt", Sheet("<p>one <xsl:value-of select=\"Report/@Name\"/></p>")));
    const TPreparedTransform first = t.Prepare();
    // A second transformer with its own input supplies the job that fails, so that good and
    // refused jobs can run side by side.
    TXMLTransformer writer;
    writer.CreateInputRootNode("Report");
    writer.SetXSLFilename(Write("writer.xslt",
                                Sheet("<exsl:document href=\"" + dir.filePath("escape.html").toUtf8() +
                                          "\"><p>x</p></exsl:document><p>done</p>",
                                      "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"")));
    const TPreparedTransform refused = writer.Prepare();
    // The transformer gives up the first sheet; the job keeps it.
    t.SetXSLFilename(Write("second.xslt", Sheet("<p>two</p>")));

    // The vector has its full size before the first thread starts and does not grow afterwards.
    // Each thread writes one element of its own, so no lock is needed.
    std::vector<TTransformOutcome> outcomes(6);
    std::vector<std::thread> threads;
    // Threads 2 and 5 run the refused job, threads 0, 1, 3 and 4 the good one, so one prepared job
    // is also shared by several threads. The index is captured by value because the loop goes on
    // changing it.
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        threads.emplace_back([&, i] { outcomes[i] = TXMLTransformer::Run(i % 3 == 2 ? refused : first); });
    // Meanwhile the transformer works with its second sheet here; a result from the first would
    // mean that the jobs and the transformer share state that changes.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(t.Transform().contains("<p>two</p>"));
    // The outcomes may be read only after all threads have ended.
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(i);
        // A refusal that leaked into another thread would show up as a failure among the good
        // jobs, or as a missing one here.
        if (i % 3 == 2) {
            EXPECT_TRUE(outcomes[i].failed);
            EXPECT_TRUE(outcomes[i].error.contains("write the file")) << outcomes[i].error.toStdString();
        } else {
            EXPECT_FALSE(outcomes[i].failed) << outcomes[i].error.toStdString();
            EXPECT_TRUE(outcomes[i].output.contains("<p>one Clay wheat</p>")) << outcomes[i].output.constData();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.html")));
}

// A named pipe as the style sheet, as the sheet it includes and as the
// document it reads: each is refused with its name, none is waited on.
TEST_F(TransformerTest, NamedPipesAreRefusedAsSheetsIncludesAndDocuments)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("sheets"));
    const QString sheetPipe = dir.filePath("sheets/pipe.xsl");
    const QString dataPipe = dir.filePath("sheets/pipe.xml");
    // Opening a pipe for reading normally blocks until something opens it for writing, so a
    // transformer that simply opened one would hang rather than fail. Both pipes must exist before
    // the first case runs.
    TNamedPipe sheetGuard(sheetPipe), dataGuard(dataPipe);
    ASSERT_TRUE(sheetGuard.Made() && dataGuard.Made());
    // The include is relative and leads to the pipe beside the sheet. It lies in the folder the
    // sheet may read, so the folder rule alone would not refuse it.
    const QByteArray including =
        "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
        "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "<xsl:include href=\"pipe.xsl\"/>\n<xsl:template match=\"/\"><p/></xsl:template>\n"
        "</xsl:stylesheet>\n";
    struct Case
    {
        const char* what;
        QString sheet;
        // The first case expects the whole sentence with the reason; the other two expect just the
        // path of the pipe, somewhere in the message.
        QString named; // in the refusal
    } cases[] = {
        {"the sheet itself", sheetPipe, "The file \"" + sheetPipe + "\" is a named pipe, not a regular file"},
        {"an included sheet", Write("sheets/including.xsl", including), sheetPipe},
        {"a document the sheet reads",
         Write("sheets/reading.xsl", Sheet("<p><xsl:value-of select=\"document('pipe.xml')\"/></p>")),
         dataPipe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            t.SetXSLFilename(c.sheet);
            const QByteArray report = t.Transform();
            ADD_FAILURE() << "not refused: " << report.toStdString();
        } catch (const TTransformError& e) {
            EXPECT_TRUE(e.Message().contains(c.named)) << e.Message().toStdString();
        }
        // Both pipes are checked after each case, because being refused in the end does not prove
        // that nothing waited on a pipe before.
        EXPECT_FALSE(sheetGuard.WaitedOn());
        EXPECT_FALSE(dataGuard.WaitedOn());
    }
}
