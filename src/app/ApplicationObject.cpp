/*
 * Creates the process's application object on demand and hands out plain pointers to it, while
 * g_object keeps ownership. One lock guards both the factory and the object. A returned pointer is
 * valid only until DestroyApplicationObject runs.
 */
#include "ApplicationObject.h"

#include "core/CritSection.h"
#include "project/ProgramManager.h"

namespace qy {

namespace {
CritSection& Section()
{
    // Built on first use, so it is ready even for calls made during static initialisation.
    static CritSection cs;
    return cs;
}
ApplicationObjectFactory g_factory;
std::unique_ptr<IApplicationObject> g_object;
} // namespace

void SetApplicationObjectFactory(ApplicationObjectFactory factory)
{
    CritSectionLock lock(Section());
    g_factory = std::move(factory);
}

IApplicationObject* GetApplicationObject()
{
    CritSectionLock lock(Section());
    // The factory runs under the lock, so two threads cannot each make an object.
    if (!g_object && g_factory)
        g_object = g_factory();
    return g_object.get();
}

void DestroyApplicationObject()
{
    std::unique_ptr<IApplicationObject> doomed;
    {
        CritSectionLock lock(Section());
        doomed = std::move(g_object);
    }
    // Destroyed outside the lock: its destructor may stop threads that call
    // GetApplicationObject.
}

TProgramApplicationObject::TProgramApplicationObject(std::unique_ptr<TProgramManager> program)
    : m_program(std::move(program))
{
}

TProgramApplicationObject::~TProgramApplicationObject() = default;

TProgramManager* GetProgramManager()
{
    IApplicationObject* object = GetApplicationObject();
    if (!object) {
        SetApplicationObjectFactory(
            [] { return std::make_unique<TProgramApplicationObject>(std::make_unique<TProgramManager>()); });
        object = GetApplicationObject();
    }
    // Null when an installed factory made another kind of object.
    auto* program = dynamic_cast<TProgramApplicationObject*>(object);
    return program ? program->GetProgramManager() : nullptr;
}

} // namespace qy
