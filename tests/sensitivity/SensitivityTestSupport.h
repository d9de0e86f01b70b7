#pragma once
// Shared pieces of the sensitivity tests: a prompt that records what it is
// asked, and a project in a temporary program folder whose sensitivity
// folder makes analyses connected to a headless sensitivity manager.

#include "project/ProjectTestSupport.h"

#include "project/QuillabyProject.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityManager.h"
#include "sensitivity/SensitivityParameter.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace qy::test {

class TRecordingPrompt : public THeadlessProjectPrompt
{
public:
    void ShowError(const QString& text) override { errors.append(text); }
    bool AskYesNo(const QString& text) override
    {
        questions.append(text);
        return answerYes;
    }
    QStringList errors, questions;
    bool answerYes = false;
};

class SensitivityProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        prompt = std::make_shared<TRecordingPrompt>();
        services = std::make_unique<FakeProjectServices>(dir.path());
        services->prompt = prompt;
        services->sensitivityManager = true;
        // The project's analyses connect to this test's manager.
        auto link = std::make_shared<TSensitivityManagerLink>();
        services->creators.sensitivityAnalysis = SensitivityAnalysisMaker(link);
        services->creators.sensitivitySetupRecord = SensitivitySetupRecordMaker();
        manager = std::make_unique<TSensitivityAnalysisManager>(dir.path(), nullptr, 2);
        manager->SetLink(link);
        project = std::make_unique<TQuillabyProject>(services.get());
        manager->SetProject(project.get());
    }
    void TearDown() override
    {
        manager.reset();
        project.reset();
    }

    // A new analysis in the project's folder, as the set-up makes one.
    TSensitivityAnalysisObject* NewAnalysis(TQuillabyProject& p)
    {
        auto* a = dynamic_cast<TSensitivityAnalysisObject*>(
            p.GetTemplateLibrary().AddTemplateObject(p.GetSensitivityAnalysesFolder()));
        EXPECT_NE(a, nullptr);
        return a;
    }
    // A parameter without a bound node, over the values text.
    static TSensitivityAnalysisParameter* AddFreeParameter(TSensitivityAnalysisObject* a, const QString& name,
                                                         double model, const QString& values)
    {
        auto* p = new TSensitivityAnalysisParameter(a->GetParametersFolder());
        p->SetName(name);
        p->SetModelValue(model);
        p->SetValuesText(values);
        p->ResetParameter();
        return p;
    }

    QTemporaryDir dir;
    std::shared_ptr<TRecordingPrompt> prompt;
    std::unique_ptr<FakeProjectServices> services;
    std::unique_ptr<TSensitivityAnalysisManager> manager;
    std::unique_ptr<TQuillabyProject> project;
};

} // namespace qy::test
