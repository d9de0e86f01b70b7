/*
 * Holds one lazily created object and its factory behind a single lock. The factory runs while
 * that lock is held, so concurrent first callers get the same object.
 */
#include "ApplicationObject.h"

#include "CritSection.h"

namespace qy {

namespace {
CritSection& Section()
{
    static CritSection cs;
    return cs;
}
ApplicationObjectFactory g_factory;
std::unique_ptr<IApplicationObject> g_object;
} // namespace

void SetApplicationObjectFactory(ApplicationObjectFactory factory)
{
    CritSectionLock lock(Section());
    // An object already made stays; the new factory serves the next creation.
    g_factory = std::move(factory);
}

IApplicationObject* GetApplicationObject()
{
    CritSectionLock lock(Section());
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

} // namespace qy
