/*
 * Checks the descriptors that hold the caption, key, limits, units and options of a parameter.
 * Constructors set the values and defaults, setters change them one by one, and nothing here is
 * bound to a model, so value and variable pointers stay null. Code that has only a base pointer
 * tells the kinds apart by dynamic_cast, which is why the class relations are tested as well.
 */
#include "core/Toolbox.h"

#include <gtest/gtest.h>

using namespace qy;

TEST(Toolbox, CustomDefaults)
{
    TCustomToolbox t("Caption");
    EXPECT_EQ(t.GetCaption(), "Caption");
    EXPECT_EQ(t.GetKey(), "");
    EXPECT_EQ(t.GetIndex(), 0);
    EXPECT_FALSE(t.GetHidden());
    EXPECT_FALSE(t.GetExcludedFromFilter());
    EXPECT_TRUE(t.GetSensitivityEnabled());
    EXPECT_EQ(t.GetDescription(), "");
    EXPECT_EQ(t.GetSuggestedValues(), "");
    EXPECT_EQ(t.GetCodeName(), "");

    t.SetKey("K");
    t.SetIndex(4);
    t.SetHidden(true);
    t.SetSensitivityEnabled(false);
    t.SetDescription("d");
    t.SetCodeName("a,b");
    EXPECT_EQ(t.GetKey(), "K");
    EXPECT_EQ(t.GetIndex(), 4);
    EXPECT_TRUE(t.GetHidden());
    EXPECT_FALSE(t.GetSensitivityEnabled());
    EXPECT_EQ(t.GetDescription(), "d");
    EXPECT_EQ(t.GetCodeName(), "a,b");
}

TEST(Toolbox, IncrementIsATenthOfTheRangeIntegersTruncated)
{
    struct IntCase
    {
        int upper, lower, increment;
    };
    for (const IntCase& c :
         {IntCase{10, 2, 0}, IntCase{100, 0, 10}, IntCase{-5, -25, 2}, IntCase{19, 0, 1}}) {
        TValueToolbox<int> t("i", c.upper, c.lower);
        // The integer division drops the remainder: 10 and 2 give 8 / 10 = 0, -5 and -25 give 20 /
        // 10 = 2, and 19 and 0 give 1. A narrow integer range therefore has an increment of 0.
        EXPECT_EQ(t.GetIncrement(), c.increment) << c.upper << " " << c.lower;
        EXPECT_EQ(t.GetUpperLimit(), c.upper);
        EXPECT_EQ(t.GetLowerLimit(), c.lower);
    }
    TValueToolbox<double> d("d", 20, 0);
    EXPECT_DOUBLE_EQ(d.GetIncrement(), 2.0);
    TValueToolbox<double> d2("d", 1, 0.5, "mm");
    EXPECT_DOUBLE_EQ(d2.GetIncrement(), 0.05);
}

TEST(Toolbox, LimitsAreStoredInConstructorOrderUpperFirstAndDoNotChangeIncrement)
{
    TValueToolbox<double> t("Runoff", 100, 0, "mm");
    EXPECT_EQ(t.GetUpperLimit(), 100);
    EXPECT_EQ(t.GetLowerLimit(), 0);
    EXPECT_EQ(t.GetUnits(), "mm");
    EXPECT_EQ(t.GetValuePointer(), nullptr);
    t.SetUpperLimit(500);
    t.SetLowerLimit(-500);
    EXPECT_EQ(t.GetUpperLimit(), 500);
    EXPECT_EQ(t.GetLowerLimit(), -500);
    // The range is now 1000, but the increment keeps the tenth of the 100 given to the
    // constructor. Only SetIncrement changes it afterwards.
    EXPECT_DOUBLE_EQ(t.GetIncrement(), 10.0);
    t.SetIncrement(3);
    EXPECT_DOUBLE_EQ(t.GetIncrement(), 3.0);

    TValueToolbox<int> noUnits("n", 3, 1);
    EXPECT_TRUE(noUnits.GetUnits().isEmpty());
}

TEST(Toolbox, KindsAreDistinguishableByClass)
{
    TVectorToolbox<double> layers("Layers", 1, 0, "mm");
    TVectorToolbox<TDateTimeValue> dates("Dates", 9999999, -9999999, "");
    TValueToolbox<TDateTimeValue> date("Date", 50000, 0, "");
    // Base pointers make the casts below depend on the class of the object and not on the declared
    // type.
    TCustomToolbox* a = &layers;
    TCustomToolbox* b = &dates;
    TCustomToolbox* c = &date;
    EXPECT_NE(dynamic_cast<TValueToolbox<double>*>(a), nullptr);
    // Holds only because TDateTimeValue is a type of its own; as another name for double, both
    // templates would be the same class.
    EXPECT_EQ(dynamic_cast<TValueToolbox<double>*>(b), nullptr);
    EXPECT_EQ(dynamic_cast<TValueToolbox<double>*>(c), nullptr);
    // A vector descriptor is also a value descriptor of its element type, but not the other way
    // round. Code that tests for both must ask for the vector first.
    EXPECT_NE(dynamic_cast<TValueToolbox<TDateTimeValue>*>(b), nullptr);
    EXPECT_EQ(dynamic_cast<TVectorToolbox<TDateTimeValue>*>(c), nullptr);
    EXPECT_EQ(dynamic_cast<TValueToolbox<int>*>(a), nullptr);
    EXPECT_EQ(layers.GetModelVariable(), nullptr);
    EXPECT_EQ(dates.GetModelVariable(), nullptr);
    EXPECT_DOUBLE_EQ(dates.GetUpperLimit(), 9999999.0);
    EXPECT_DOUBLE_EQ(dates.GetLowerLimit(), -9999999.0);
}

TEST(Toolbox, OptionsAndYesNo)
{
    QStringList list{"Low", "Medium", "High"};
    TOptionsToolbox o("Choice", &list);
    // The same address comes back, so the descriptor refers to the caller's list, which has to
    // outlive it.
    EXPECT_EQ(o.GetOptions(), &list);
    TOptionsToolbox none("None", nullptr);
    EXPECT_EQ(none.GetOptions(), nullptr);

    TBooleanOptionsToolbox yn("Flag");
    ASSERT_NE(yn.GetOptions(), nullptr);
    EXPECT_EQ(*yn.GetOptions(), QStringList({"No", "Yes"}));
    TCustomToolbox* base = &yn;
    EXPECT_NE(dynamic_cast<TOptionsToolbox*>(base), nullptr);
}

TEST(Toolbox, OutputDescriptorsTakeTheirKey)
{
    // The order is caption, units, key. All three are texts, so the compiler would not notice a
    // swap.
    TOutputParameterToolbox out("Runoff", "mm", "TotalRunoff");
    EXPECT_EQ(out.GetKey(), "TotalRunoff");
    EXPECT_EQ(out.GetUnits(), "mm");
    EXPECT_EQ(out.GetCaption(), "Runoff");

    TTimeSeriesToolbox ts(7, "Soil water", "mm", "SoilWater");
    EXPECT_EQ(ts.OutputCode, 7);
    EXPECT_EQ(ts.Units, "mm");
    EXPECT_EQ(ts.GetKey(), "SoilWater");
    EXPECT_FALSE(ts.CanAccumulate);

    TDateToolbox d("Day");
    TInputDataToolbox data("Table");
    EXPECT_EQ(d.GetCaption(), "Day");
    EXPECT_EQ(data.GetIndex(), 0);
}
