/*
 * Checks shared ownership by counting destructor calls, and checks how failures reach an installed
 * error reporter. Counted objects add to an int owned by the test, so each case can compare the
 * owner count with the number of deletions. The capturing reporter keeps composed reports and
 * plain messages in two separate lists. It is installed with SetErrorReporter before the failing
 * call, and null is set afterwards so that later tests do not report into it.
 */
#include "core/ErrorReport.h"
#include "core/SmartPointer.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace qy;

namespace {
// Borrows its counter, so the int must outlive every holder. A count of 2 would mean the object
// was deleted twice.
struct Counted
{
    explicit Counted(int* deaths) : deaths(deaths) {}
    virtual ~Counted() { ++*deaths; }
    int* deaths;
};

struct Throwing
{
    // Destructors are noexcept by default; without noexcept(false) this throw would end the
    // program instead of reaching the holder.
    virtual ~Throwing() noexcept(false) { throw std::runtime_error("boom"); }
};

class CapturingReporter : public IErrorReporter
{
public:
    TErrorChoice Report(const TErrorReport& r) override
    {
        reports.push_back(r.ComposeText());
        return TErrorChoice::Continue;
    }
    void Message(const QString& text) override { messages.push_back(text); }
    std::vector<QString> reports;
    std::vector<QString> messages;
};
} // namespace

TEST(SmartPointer, OwnershipTable)
{
    int deaths = 0;
    {
        SmartPointer<Counted> a(new Counted(&deaths));
        SmartPointer<Counted> b = a;
        SmartPointer<Counted> c;
        // The third owner comes by assignment to an empty holder, the second by copy construction,
        // so both ways of sharing are counted.
        c = b;
        EXPECT_EQ(a.OwnerCount(), 3u);

        // Self-assignment and assignment from a co-owner change nothing.
        a = a;
        b = c;
        EXPECT_EQ(a.OwnerCount(), 3u);

        // Reset with the object already held is a no-op.
        Counted* raw = a.get();
        // Taking the same raw pointer as a new object would delete it or start a second count, and
        // the holders would later delete it twice.
        a.Reset(raw);
        EXPECT_EQ(a.OwnerCount(), 3u);

        // Releasing two of three leaves the object alive.
        b.Reset();
        c.Release();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(a.OwnerCount(), 1u);
        EXPECT_FALSE(b);
        EXPECT_TRUE(a == raw);
    }
    EXPECT_EQ(deaths, 1); // the last holder deleted it exactly once
}

TEST(SmartPointer, AssigningEmptyToLastOwnerDeletes)
{
    int deaths = 0;
    SmartPointer<Counted> a(new Counted(&deaths));
    SmartPointer<Counted> empty;
    // The only owner lets go here, so the deletion must show at once and not at the end of the
    // scope.
    a = empty;
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(empty);
    // Two empty holders: nothing happens.
    a = empty;
    EXPECT_EQ(deaths, 1);
}

TEST(SmartPointer, EmptyDereferenceFailsWithCheckText)
{
    SmartPointer<Counted> p;
    EXPECT_EQ(p.get(), nullptr);
    try {
        (void)p->deaths;
        FAIL() << "dereferencing an empty holder must fail";
    } catch (const SmartPointerError& e) {
        EXPECT_STREQ(e.what(), "object_ptr != NULL");
    }
}

TEST(SmartPointer, DestructorFailureIsReportedAndHolderEmpty)
{
    auto reporter = std::make_shared<CapturingReporter>();
    SetErrorReporter(reporter);
    SmartPointer<Throwing> p(new Throwing);
    // The exception must not leave Release: it arrives as one plain message, and the holder is
    // empty all the same.
    p.Release();
    EXPECT_FALSE(p);
    ASSERT_EQ(reporter->messages.size(), 1u);
    EXPECT_EQ(reporter->messages[0], QStringLiteral("There was an error destorying a smartpointer"));
    SetErrorReporter(nullptr);
}

TEST(SmartPointer, UpcastSharesOwnership)
{
    struct Derived : Counted
    {
        using Counted::Counted;
    };
    int deaths = 0;
    SmartPointer<Derived> d(new Derived(&deaths));
    SmartPointer<Counted> base = d;
    EXPECT_EQ(d.OwnerCount(), 2u);
    d.Reset();
    EXPECT_EQ(deaths, 0);
    // The count goes from 2 to 1 when d lets go and back to 2 with this cast, so two more resets
    // are needed before the object dies.
    SmartPointer<Derived> back = base.DynamicCast<Derived>();
    EXPECT_EQ(base.OwnerCount(), 2u);
    base.Reset();
    back.Reset();
    EXPECT_EQ(deaths, 1);
}

TEST(ErrorReport, ComposedTextIsExact)
{
    TErrorReport r;
    r.SetMessage("There was an error SetCheckState.");
    r.SetCallingUnit("TCustomTreeObject");
    r.SetCallingClass("TCustomTreeObject");
    r.SetCallingFunction("SetCheckState");
    r.SetCallingLine("0");
    const QString stars(47, '*');
    EXPECT_EQ(r.ComposeText(), "There was an error SetCheckState.\n" + stars +
                                   "\nCalling Unit:TCustomTreeObject\nCalling Class:TCustomTreeObject\n"
                                   "Calling Function:SetCheckState\nCalling Line:0\n" +
                                   stars);

    // Nothing set: empty first line, and nothing after "Calling Line:".
    TErrorReport empty;
    // The message, a star line, four "Calling" lines and a star line make seven, which puts
    // "Calling Line:" at index 5.
    const QStringList lines = empty.ComposeLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[5], "Calling Line:");
}

TEST(ErrorReport, HelpersGoThroughInstalledReporter)
{
    auto reporter = std::make_shared<CapturingReporter>();
    SetErrorReporter(reporter);
    ReportError("Unit", "TClass", "Do", "There was an error doing it.");
    // Builds its message from the function name and leaves the line empty, whereas ReportError
    // fills in 0.
    ReportSeriousError("Unit", "TClass", "Load");
    SetErrorReporter(nullptr);
    ASSERT_EQ(reporter->reports.size(), 2u);
    EXPECT_TRUE(reporter->reports[0].endsWith("Calling Line:0\n" + QString(47, '*')));
    EXPECT_TRUE(reporter->reports[1].startsWith("There was a serious error in the function Load\n"));
    EXPECT_TRUE(reporter->reports[1].contains("Calling Line:\n"));
}
