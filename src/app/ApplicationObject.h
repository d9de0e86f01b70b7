#pragma once
// The one application object of the process: the program manager that the
// running program (the main window or the command-line batch) assembled.
// Only the program's entry and its main window reach it; the objects below
// them are handed what they use.
//
// InstallProgramAssembly installs the factory; GetApplicationObject creates
// the object on first use under a process-wide lock; main() (or a test)
// destroys it explicitly with DestroyApplicationObject after every thread
// that may call it has ended, so it never outlives the application.

#include <functional>
#include <memory>

namespace qy {

class TProgramManager;

class IApplicationObject
{
public:
    virtual ~IApplicationObject() = default;
};

using ApplicationObjectFactory = std::function<std::unique_ptr<IApplicationObject>()>;

// Installs the factory used by the first GetApplicationObject call.
void SetApplicationObjectFactory(ApplicationObjectFactory factory);

// The application object, created on first use; null when no factory is set.
IApplicationObject* GetApplicationObject();

// Destroys the object (when there is one); the next call creates a new one.
void DestroyApplicationObject();

// A program manager as the application object, which owns it.
class TProgramApplicationObject : public IApplicationObject
{
public:
    explicit TProgramApplicationObject(std::unique_ptr<TProgramManager> program);
    ~TProgramApplicationObject() override;
    TProgramManager* GetProgramManager() const { return m_program.get(); }

private:
    std::unique_ptr<TProgramManager> m_program;
};

// The application object's program manager; with no factory installed, one
// with the default options is made.
TProgramManager* GetProgramManager();

} // namespace qy
