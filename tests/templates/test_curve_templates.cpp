// The cover and crop-factor vegetation templates: lists, files, data-file
// links and binding into the engine.

#include "TemplateTestSupport.h"

#include "core/FileTreeObject.h"
#include "core/InputDataTreeObject.h"
#include "data/DataFileTreeObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "engine/CurveVegetation.h"
#include "engine/VeldranSimulation.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

class CurveTemplateTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;

    // An empty name is passed on purpose in some tests, to see the placeholder title or to prove
    // that a name came from a file.
    TCoverVegDataTemplate* NewCover(const QString& name = QStringLiteral("Pasture"))
    {
        return NewTemplate<TCoverVegDataTemplate>(project, project.crops, name);
    }
    TCropFactorVegDataTemplate* NewCropFactor(const QString& name = QStringLiteral("Lucerne"))
    {
        return NewTemplate<TCropFactorVegDataTemplate>(project, project.crops, name);
    }
    // Fills a day table. X is the day in both kinds of template. A cover table holds green cover
    // in Y, residue cover in Z and root depth in W; a crop-factor table holds the factor in Y and
    // root depth in Z, and its W is passed as 0.
    static void SetRows(TInputDataTreeObject* table, const std::vector<std::array<double, 4>>& rows)
    {
        // The count is set first so that the rows exist before their cells are written, and so
        // that rows beyond the new count do not remain.
        table->SetCount(static_cast<int>(rows.size()));
        for (int i = 0; i < table->GetCount(); ++i) {
            table->SetX(i, rows[i][0]);
            table->SetY(i, rows[i][1]);
            table->SetZ(i, rows[i][2]);
            table->SetW(i, rows[i][3]);
        }
    }
    QString ReadFile(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // Champion's record as a data file of the project's imported data.
    TTimeSeriesDataTemplate* ImportChampion()
    {
        auto* data = new TTimeSeriesDataTemplate(&project, project.imported);
        // A fatal ASSERT can be used only in a function returning void, so a failed load is
        // recorded here and the caller still receives the template.
        EXPECT_TRUE(data->LoadXMLTemplate(ChampionPath()));
        return data;
    }
};

} // namespace

TEST_F(CurveTemplateTest, NewTemplatesListWhatTheyLack)
{
    TCoverVegDataTemplate* cover = NewCover(QString());
    // A template without a name shows a placeholder built for its kind.
    EXPECT_EQ(cover->GetColumnText(0), QStringLiteral("Unknown Cover Model Template"));
    EXPECT_EQ(cover->GetRootName(), QStringLiteral("CoverVegTemplate"));
    EXPECT_EQ(cover->GetBadgeText(), QStringLiteral("Cover"));
    EXPECT_EQ(cover->GetKindImageIndex(), 28);
    // Before a data file is linked, the series list holds just this one entry, not "undefined"
    // followed by series names.
    EXPECT_EQ(cover->GetSeriesNameList(), QStringList{QStringLiteral("Repopulate List from Datafile")});
    EXPECT_FALSE(cover->GetChartFileNode()->GetVisible());
    // In table mode the list names the missing table as Green Cover. The maximum root depth and
    // the links are hidden in this mode and are not listed as missing.
    EXPECT_EQ(cover->GetNoDataList(),
              (QStringList{QStringLiteral("   * Plant day"), QStringLiteral("   * Days from planting to harvest"),
                           QStringLiteral("   * Green Cover"), QStringLiteral("   * Transpiration efficiency"),
                           QStringLiteral("   * Harvest index")}));
    EXPECT_TRUE(cover->GetTable()->GetVisible());
    EXPECT_FALSE(cover->GetMaxRootDepthNode()->GetVisible());
    EXPECT_FALSE(cover->GetLink(0)->GetVisible());

    // From a data file: the links, the data-file choice and the maximum root
    // depth are examined; each unset link is listed twice.
    cover->GetInputOptionNode()->SetSelectedIndex(1);
    // The test sends the change notice itself after selecting the option. The checks that follow
    // on visibility and on missing data rely on the template having handled it.
    cover->OnParameterChange(cover->GetInputOptionNode());
    EXPECT_FALSE(cover->GetTable()->GetVisible());
    EXPECT_TRUE(cover->GetMaxRootDepthNode()->GetVisible());
    // With no imported files the list has only its two fixed entries. Names of imported files go
    // between them, so the position of "From Data-file..." is not constant.
    EXPECT_EQ(cover->GetDataFileList(),
              (QStringList{QStringLiteral("undefined"), QStringLiteral("From Data-file...")}));
    const QStringList noData = cover->GetNoDataList();
    EXPECT_EQ(noData.count(QStringLiteral("   * Green Biomass Time-series")), 2);
    EXPECT_EQ(noData.count(QStringLiteral("   * Source Data")), 2);
    EXPECT_TRUE(noData.contains(QStringLiteral("   * Maximum root depth")));
    // The table is hidden in data-file mode, so its emptiness no longer counts as missing data.
    EXPECT_FALSE(noData.contains(QStringLiteral("   * Green Cover")));

    TCropFactorVegDataTemplate* factor = NewCropFactor(QString());
    // The crop-factor template shows the same placeholder as the cover template, so this text
    // cannot tell the two kinds apart. The root name and the image index can.
    EXPECT_EQ(factor->GetColumnText(0), QStringLiteral("Unknown Cover Model Template"));
    EXPECT_EQ(factor->GetRootName(), QStringLiteral("CropFactorVegDataTemplate"));
    EXPECT_EQ(factor->GetKindImageIndex(), 6);
    EXPECT_EQ(factor->GetNoDataList(), QStringList{QStringLiteral("   * Crop Factors")});
}

TEST_F(CurveTemplateTest, TemplateFilesRoundTrip)
{
    TCoverVegDataTemplate* cover = NewCover();
    cover->SetComments(QStringLiteral("grazed"));
    cover->GetPanPlantDayNode()->SetValue(100);
    cover->GetDaysPlantingToHarvestNode()->SetValue(120.9);
    cover->GetWaterUseEfficNode()->SetValue(15);
    cover->GetPanHarvestIndexNode()->SetValue(0.4);
    cover->GetGreenFactorNode()->SetValue(0);        // read back as 1
    cover->GetMaxAllowTotalCoverNode()->SetValue(0); // kept
    // The first row has day 0. It is kept when the template is saved, as the count of 4 after
    // reading shows, although binding skips such rows.
    SetRows(cover->GetTable(), {{0, 5, 5, 5}, {1, 0, 30, 100}, {100, 80, 20, 600}, {200, 0, 40, 300}});
    const QString path = project.Path(QStringLiteral("pasture.vege"));
    ASSERT_TRUE(cover->SaveXMLTemplate(path));
    const QString text = ReadFile(path);
    EXPECT_TRUE(text.contains(QStringLiteral("<CoverVegTemplate>")));
    // The index tells the models apart in the file: 1 for a cover template and 2 for a crop-factor
    // template, which is checked further down.
    EXPECT_TRUE(text.contains(QStringLiteral("<ModelType index=\"1\"")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<TimeSeriesList>\"Repopulate List from Datafile\"</TimeSeriesList>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<CropCover"))); // the chart node holds no file
    EXPECT_FALSE(text.contains(QStringLiteral("<TimeSeries ")));
    // The order of the elements is part of the file format that is checked here: plant day before
    // the table, and the root-depth link before the harvest index.
    EXPECT_LT(text.indexOf(QStringLiteral("<PanPlantDay")), text.indexOf(QStringLiteral("<CropFactorMatrix")));
    EXPECT_LT(text.indexOf(QStringLiteral("<LinkToRootDepth")), text.indexOf(QStringLiteral("<PanHarvestIndex")));

    // The reader starts without a name, so "Pasture" can only have come from the file.
    TCoverVegDataTemplate* read = NewCover(QString());
    ASSERT_TRUE(read->LoadXMLTemplate(path));
    EXPECT_EQ(read->GetName(), QStringLiteral("Pasture"));
    EXPECT_EQ(read->GetComments(), QStringLiteral("grazed"));
    EXPECT_EQ(read->GetPanPlantDayNode()->GetValue(), 100);
    EXPECT_EQ(read->GetGreenFactorNode()->GetValue(), 1.0);
    EXPECT_EQ(read->GetMaxAllowTotalCoverNode()->GetValue(), 0.0);
    ASSERT_EQ(read->GetTable()->GetCount(), 4);
    // Row 2 is the day 100 row, {100, 80, 20, 600}, so its W is the root depth 600.
    EXPECT_EQ(read->GetTable()->GetW(2), 600.0);
    // Loading sets many nodes, but it must not leave the template marked as changed by the user.
    EXPECT_FALSE(read->GetModified());
    // All five things that a new cover template lacks were set before saving, so nothing may be
    // listed after reading. The list is printed if the check fails.
    EXPECT_TRUE(read->GetNoDataList().isEmpty()) << read->GetNoDataList().join('\n').toStdString();

    // A missing file, and a file without the template's element, fail.
    EXPECT_FALSE(read->LoadXMLTemplate(project.Path(QStringLiteral("absent.vege"))));
    project.WriteText(QStringLiteral("empty.vege"), QStringLiteral("<CoverVegTemplate><VegetationType/></CoverVegTemplate>"));
    EXPECT_FALSE(read->LoadXMLTemplate(project.Path(QStringLiteral("empty.vege"))));

    TCropFactorVegDataTemplate* factor = NewCropFactor();
    // A conversion factor of 0 comes back as 1, in the same way as the green factor of the cover
    // template.
    factor->GetConversionFactorNode()->SetValue(0);
    SetRows(factor->GetTable(), {{1, 0.3, 200, 0}, {180, 1.1, 900, 0}});
    const QString factorPath = project.Path(QStringLiteral("lucerne.vege"));
    ASSERT_TRUE(factor->SaveXMLTemplate(factorPath));
    EXPECT_TRUE(ReadFile(factorPath).contains(QStringLiteral("<ModelType index=\"2\"")));
    TCropFactorVegDataTemplate* factorRead = NewCropFactor(QString());
    ASSERT_TRUE(factorRead->LoadXMLTemplate(factorPath));
    EXPECT_EQ(factorRead->GetConversionFactorNode()->GetValue(), 1.0);
    EXPECT_EQ(factorRead->GetTable()->GetZ(1), 900.0);
}

TEST_F(CurveTemplateTest, DayTablesBindIntoTheirEngineModelOnly)
{
    TCoverVegDataTemplate* cover = NewCover();
    cover->GetPanPlantDayNode()->SetValue(100);
    cover->GetDaysPlantingToHarvestNode()->SetValue(120.9);
    cover->GetMaxRootDepthNode()->SetValue(900);
    cover->GetRootFactorNode()->SetValue(0.5);
    // The row for day 0 sits between two valid rows, so skipping it must not end the copying. Its
    // value 99 must not appear in any curve.
    SetRows(cover->GetTable(), {{1, 0, 30, 100}, {0, 99, 99, 99}, {100, 80, 20, 600}});
    TSimulationInputs inputs;
    // The option has to exist and have its model set before a template can be bound to it, because
    // binding compares that model with the template's own.
    inputs.SetVegetationCount(1, TVegetationModel::Cover);
    ASSERT_TRUE(cover->ConnectToModel(inputs, 0, nullptr));
    auto* veg = inputs.GetVegetation(0);
    EXPECT_EQ(veg->CropName, "Pasture");
    // The fraction is cut off, not rounded: 120.9 days become 120, where rounding would give 121.
    EXPECT_EQ(veg->DaysFromPlaningToHarvest, 120);
    EXPECT_EQ(veg->PanPlantDay, 100);
    EXPECT_EQ(veg->MaxRootDepthInput, 0); // not copied in table mode
    // The remaining rows are those of days 1 and 100. The day is the X of each curve, while Y, Z
    // and W of the table become the Y values of green cover, residue cover and root depth.
    EXPECT_EQ(veg->GreenCoverCurve.XValues(), (std::vector<double>{1, 100}));
    EXPECT_EQ(veg->GreenCoverCurve.YValues(), (std::vector<double>{0, 80}));
    EXPECT_EQ(veg->ResidueCoverCurve.YValues(), (std::vector<double>{30, 20}));
    EXPECT_EQ(veg->RootDepthCurve.YValues(), (std::vector<double>{100, 600}));
    EXPECT_EQ(veg->RootBioMassToDepthFactor, 0.5);
    // Bound twice: the curves are refilled, not appended to.
    ASSERT_TRUE(cover->ConnectToModel(inputs, 0, nullptr));
    EXPECT_EQ(veg->GreenCoverCurve.GetCount(), 2);

    TCropFactorVegDataTemplate* factor = NewCropFactor();
    // Day 0 is skipped here as well, this time as the first row, so the curves start at day 1 with
    // factor 0.3 and root depth 200.
    SetRows(factor->GetTable(), {{0, 9, 9, 0}, {1, 0.3, 200, 0}, {180, 1.1, 900, 0}});
    TSimulationInputs cfInputs;
    cfInputs.SetVegetationCount(1, TVegetationModel::CropFactor);
    ASSERT_TRUE(factor->ConnectToModel(cfInputs, 0, nullptr));
    auto* cf = cfInputs.GetVegetation(0);
    EXPECT_EQ(cf->CropFactorCurve.YValues(), (std::vector<double>{0.3, 1.1}));
    EXPECT_EQ(cf->RootDepthCurve.YValues(), (std::vector<double>{200, 900}));

    // A template bound to an option of another model copies nothing and
    // fails with a warning naming it; so does an option the record lacks.
    EXPECT_FALSE(factor->ConnectToModel(inputs, 0, nullptr));
    // The cover curves from the earlier binding still have their two points, so a refused template
    // leaves the record as it was.
    EXPECT_EQ(veg->GreenCoverCurve.GetCount(), 2);
    // The warnings are searched for a part of the text, so other warnings or words around it do
    // not matter. Index 0 is shown to the user as option 1.
    bool warned = false;
    for (const std::string& line : inputs.Warnings)
        warned = warned || line.find(factor->GetName().toStdString() + " of vegetation option 1 is a "
                                                                       "crop-factor model, but the first "
                                                                       "vegetation option is a cover model") !=
                               std::string::npos;
    EXPECT_TRUE(warned);
    TSimulationInputs laiInputs;
    laiInputs.SetVegetationCount(1, TVegetationModel::LAI);
    EXPECT_FALSE(cover->ConnectToModel(laiInputs, 0, nullptr));
    // The record holds one option, so index 5 is out of range. The call reports failure instead of
    // reaching past the end.
    EXPECT_FALSE(cover->ConnectToModel(laiInputs, 5, nullptr)); // no such option
}

// "From Data-file..." opens the project's file dialog over the imported
// data: the one file loaded there is linked and chosen; a cancelled dialog,
// or one that loads several files, links nothing. The links start again.
TEST_F(CurveTemplateTest, FromDataFileLinksTheFileTheUserLoads)
{
    // The dialog callback stores the file it loaded here, so that the checks after the dialog can
    // compare the link with it. With two files it keeps the last one.
    TTimeSeriesDataTemplate* loaded = nullptr;
    struct Case
    {
        const char* name;
        int filesLoaded;
    };
    for (const Case c : {Case{"cancelled", 0}, Case{"one file", 1}, Case{"two files", 2}}) {
        SCOPED_TRACE(c.name);
        // Files imported by the case before are removed, since the number of files loaded in this
        // round decides whether anything is linked.
        project.imported->DeleteChildren();
        // The callback stands in for the user at the dialog. It refers to this round's `c`, so it
        // may run only within the round, and the next round replaces it.
        project.onOpenDialog = [&](TDataContainerTreeObject* folder) {
            EXPECT_EQ(folder, project.imported);
            for (int i = 0; i < c.filesLoaded; ++i)
                loaded = ImportChampion();
        };
        TCropFactorVegDataTemplate* factor = NewCropFactor();
        factor->GetInputOptionNode()->SetSelectedIndex(1);
        factor->OnParameterChange(factor->GetInputOptionNode());
        // The count is taken after the switch to data-file mode, so only the choice of "From
        // Data-file..." can raise it by one.
        const int dialogs = project.openDialogs;
        TOptionsMenuTreeObject* source = factor->GetSourceDataNode();
        // The entry is looked up by its text because its index grows with the number of imported
        // files: 1 with none, 2 with one.
        source->SetSelectedIndex(static_cast<int>(factor->GetDataFileList().indexOf("From Data-file...")));
        factor->OnParameterChange(source);
        EXPECT_EQ(project.openDialogs, dialogs + 1);
        for (int i = 0; i < factor->GetLinkCount(); ++i)
            EXPECT_EQ(factor->GetLink(i)->GetSelectedIndex(), 0) << i;
        if (c.filesLoaded == 1) {
            const QString file = loaded->GetDataFileNode()->GetFileName();
            EXPECT_EQ(factor->GetLinkedDataFile(), loaded->GetDataFileNode());
            EXPECT_EQ(source->GetSelectedText(), file);
            // The new file takes index 1 and pushes "From Data-file..." to index 2. The selection
            // has to end on the file and not on the entry the user clicked.
            EXPECT_EQ(factor->GetDataFileList(),
                      (QStringList{QStringLiteral("undefined"), file, QStringLiteral("From Data-file...")}));
            // The file's series are offered at once.
            EXPECT_EQ(factor->GetSeriesNameList().size(), 8);
            EXPECT_FALSE(factor->GetNoDataList().contains(QStringLiteral("   * Source Data")));
        } else {
            EXPECT_EQ(factor->GetLinkedDataFile(), nullptr);
            // When nothing is linked the choice falls back to "undefined". Staying on the dialog
            // entry would look like a selected file.
            EXPECT_EQ(source->GetSelectedIndex(), 0);
            EXPECT_TRUE(factor->GetNoDataList().contains(QStringLiteral("   * Source Data")));
        }
    }
}

TEST_F(CurveTemplateTest, LinkedSeriesAreCopiedSavedAndBound)
{
    TTimeSeriesDataTemplate* data = ImportChampion();
    TCoverVegDataTemplate* cover = NewCover();
    cover->GetInputOptionNode()->SetSelectedIndex(1);
    cover->OnParameterChange(cover->GetInputOptionNode());
    const QString file = data->GetDataFileNode()->GetFileName();
    // Index 1 is the first imported file, after "undefined". This is asserted here because the
    // selection below depends on it.
    ASSERT_EQ(cover->GetDataFileList().value(1), file);

    cover->GetSourceDataNode()->SetSelectedIndex(1);
    cover->OnParameterChange(cover->GetSourceDataNode());
    ASSERT_EQ(cover->GetLinkedDataFile(), data->GetDataFileNode());
    const QStringList names = cover->GetSeriesNameList();
    ASSERT_EQ(names.size(), 8); // "undefined" and the record's seven series
    EXPECT_EQ(names[0], QStringLiteral("undefined"));
    for (int i = 0; i < 3; ++i) {
        // Entry 0 of the series list is "undefined", so link i takes entry i + 1: links 0, 1 and 2
        // get the first three series of the record.
        cover->GetLink(i)->SetSelectedIndex(i + 1);
        cover->OnParameterChange(cover->GetLink(i));
        // Choosing a link copies the whole series into the template. The record has one value a
        // day from 1982 to 2018: 37 x 365 = 13505, plus 9 leap days, makes 13514.
        ASSERT_EQ(cover->GetOwnSeries(i)->GetValueCount(), 13514) << i;
    }
    cover->GetMaxRootDepthNode()->SetValue(1000);
    EXPECT_FALSE(cover->GetNoDataList().join('\n').contains(QStringLiteral("Time-series")));
    // Changing the links must also mark the simulations that use the template.
    EXPECT_FALSE(project.marked.empty());

    // Saved with the series, read back without the data file.
    const QString path = project.Path(QStringLiteral("linked.vege"));
    ASSERT_TRUE(cover->SaveXMLTemplate(path));
    const QString text = ReadFile(path);
    EXPECT_TRUE(text.contains(QStringLiteral("<TimeSeries Name=\"Green Biomass\">01/01/1982,")));
    TCoverVegDataTemplate* read = NewCover(QString());
    ASSERT_TRUE(read->LoadXMLTemplate(path));
    EXPECT_EQ(read->GetSeriesNameList(), names);
    // The data file is still imported in the project, but reading the template does not link it
    // again. The series names and values come from the template's own file.
    EXPECT_EQ(read->GetLinkedDataFile(), nullptr);
    ASSERT_EQ(read->GetOwnSeries(0)->GetValueCount(), 13514);
    EXPECT_EQ(read->GetOwnSeries(0)->GetName(), QStringLiteral("Green Biomass"));
    // Comparing the texts covers the dates and values of the whole series, not just their number.
    EXPECT_EQ(read->GetOwnSeries(0)->ToText(), cover->GetOwnSeries(0)->ToText());

    // Duplicating keeps the series.
    TCoverVegDataTemplate* copy = NewCover(QString());
    // The source of the copy is the template read from the file, which has no linked data file, so
    // the values can only come from its own series.
    copy->Assign(read);
    EXPECT_EQ(copy->GetOwnSeries(2)->GetValueCount(), 13514);

    // Binding copies the series into the input record: later changes to the
    // template's series do not reach it.
    TSimulationInputs inputs;
    inputs.SetVegetationCount(1, TVegetationModel::Cover);
    ASSERT_TRUE(read->ConnectToModel(inputs, 0, nullptr));
    auto* veg = inputs.GetVegetation(0);
    // In data-file mode the option is 1 and the maximum root depth is copied. In table mode that
    // depth stays at 0, because the root curve supplies it.
    EXPECT_EQ(veg->CoverInputOptions, 1);
    EXPECT_EQ(veg->MaxRootDepthInput, 1000);
    // The curves stay empty in this mode, so the engine record holds either curves or series.
    EXPECT_TRUE(veg->GreenCoverCurve.XValues().empty());
    ASSERT_EQ(veg->GreenBiomassSeries.Values.size(), 13514u);
    EXPECT_EQ(veg->GreenBiomassSeries.FirstDate, CivilToDate(1982, 1, 1));
    const double first = veg->GreenBiomassSeries.Values[0];
    EXPECT_EQ(first, read->GetOwnSeries(0)->GetValues()->GetDefaultValue(0));
    // This replaces the 13514 values of the template's series by a single one. If the record
    // shared the series, its size and first value would change too.
    read->GetOwnSeries(0)->FromText(QStringLiteral("01/01/1982,1"));
    EXPECT_EQ(veg->GreenBiomassSeries.Values.size(), 13514u);
    EXPECT_EQ(veg->GreenBiomassSeries.Values[0], first);

    // A link set back to "undefined" holds no value.
    cover->GetLink(1)->SetSelectedIndex(0);
    cover->OnParameterChange(cover->GetLink(1));
    EXPECT_FALSE(cover->GetLink(1)->GetStored());
    // Clearing one link brings back both of its entries, just as in a template that was never
    // linked. The text has to match the template's wording letter by letter.
    EXPECT_EQ(cover->GetNoDataList().count(QStringLiteral("   * Reside Biomass Time-series")), 2);
}
