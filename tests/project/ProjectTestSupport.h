#pragma once
// Shared helpers of the project tests: a program-manager stand-in that owns a
// parameter registry, and file helpers.

#include "core/TreeTestHelpers.h"
#include "project/ProgramManager.h"
#include "project/ProjectInterfaces.h"
#include "registry/ParameterRegistry.h"
#include "project/SwitchedPrompts.h"
#include "templates/TemplateServices.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace qy::test {

// The files below a folder, relative to it and sorted.
inline QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class FakeProjectServices : public IProjectServices
{
public:
    explicit FakeProjectServices(const QString& directory)
        : m_directory(directory), m_registry(std::make_unique<TVeldranInputModule>(nullptr, directory))
    {
    }
    QString GetProgramDirectory() const override { return m_directory; }
    QString GetProgramDirectoryMacro() const override { return QStringLiteral("$(QUILLABY)"); }
    TVeldranInputModule* GetInputModule() const override { return m_registry.get(); }
    bool HasSensitivityManager() const override { return sensitivityManager; }
    void UpdateOutput() override { ++updates; }
    bool QuiesceEngines() override
    {
        ++quiesced;
        return !refuseEdits;
    }
    void ClearOutputSelections() override
    {
        ++selectionsCleared;
        if (onClearOutputSelections)
            onClearOutputSelections();
    }
    IProjectPrompt& GetPrompt() const override { return prompt ? *prompt : HeadlessProjectPrompt(); }
    ITemplatePrompt& GetTemplatePrompt() const override
    {
        return templatePrompt ? *templatePrompt : IProjectServices::GetTemplatePrompt();
    }
    const TProjectCreators& GetCreators() const override { return creators; }

    // What the project's program asks through and makes its entries with;
    // null or empty: the headless prompts, no entries.
    std::shared_ptr<IProjectPrompt> prompt;
    std::shared_ptr<ITemplatePrompt> templatePrompt;
    TProjectCreators creators;
    bool sensitivityManager = false;
    bool refuseEdits = false;
    int updates = 0;
    int quiesced = 0;
    int selectionsCleared = 0;
    std::function<void()> onClearOutputSelections;

private:
    QString m_directory;
    std::unique_ptr<TVeldranInputModule> m_registry;
};

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A program folder in a temporary directory with its own user settings file,
// and the options of a headless program manager working in it.
class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath("user.ini"), QSettings::IniFormat);
    }
    TProgramManagerOptions Headless()
    {
        TProgramManagerOptions o;
        o.programDirectory = dir.path();
        o.settings = settings.get();
        o.prompt = programPrompt;
        o.templatePrompt = programTemplatePrompt;
        return o;
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    // What the headless programs ask through: a test puts its own prompt
    // in as the target, even after a program was made.
    std::shared_ptr<TSwitchedProjectPrompt> programPrompt = std::make_shared<TSwitchedProjectPrompt>();
    std::shared_ptr<TSwitchedTemplatePrompt> programTemplatePrompt = std::make_shared<TSwitchedTemplatePrompt>();
};

} // namespace qy::test
