#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace qy;

TEST(CommandLine, RoadsAndItems)
{
    struct Case
    {
        const char* text;
        bool batch;
        int index;
        const char* project;
        bool skipNotice;
    } cases[] = {
        {"-b2 -pC:\\Projects\\Farm.qyk", true, 2, "C:\\Projects\\Farm.qyk", false},
        {"-pC:\\Projects\\Farm.qyk -b2", true, 2, "C:\\Projects\\Farm.qyk", false},
        {"-b", true, -1, "", false},
        {"-bx -pa.qyk", true, -1, "a.qyk", false},
        {"-b0", true, 0, "", false},
        // The first item holds "-b" too; the later -b1 replaces it.
        {"-pC:\\runs-b\\Farm.qyk -b1", true, 1, "", false},
        // Not a switch: letter case counts.
        {"-B2 -pa.qyk", false, -1, "", false},
        {"-m", false, -1, "", true},
        {"-m -b1", true, 1, "", true},
        // A path with blanks is one item only when quoted as a whole.
        {"-b3 \"-p/home/me/My Projects/f.qyk\"", true, 3, "/home/me/My Projects/f.qyk", false},
        {"-b3,-pa.qyk", true, 3, "a.qyk", false},
        // An item holding both switches is the batch item only.
        {"-b1-pa.qyk", true, -1, "", false},
        {"", false, -1, "", false},
    };
    for (const auto& c : cases) {
        const TCommandLine cl = ParseCommandLine(c.text);
        EXPECT_EQ(cl.Batch, c.batch) << c.text;
        EXPECT_EQ(cl.BatchIndex, c.index) << c.text;
        EXPECT_EQ(cl.ProjectPath, QString(c.project)) << c.text;
        EXPECT_EQ(cl.SkipNotice, c.skipNotice) << c.text;
    }
}

TEST(CommandLine, ArgumentsFromTheSystemKeepTheirBlanks)
{
    const QStringList args = {"-b1", "-p/data/My Farm/f.qyk"};
    const TCommandLine cl = ParseCommandLine(JoinArguments(args));
    EXPECT_EQ(cl.BatchIndex, 1);
    EXPECT_EQ(cl.ProjectPath, "/data/My Farm/f.qyk");
}
