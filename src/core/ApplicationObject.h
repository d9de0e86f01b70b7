#pragma once
// The one application object of the process.
//
// The program manager (a later subsystem) derives from IApplicationObject and
// installs a factory at start-up. GetApplicationObject creates the object on
// first use under a process-wide lock; main() (or a test) destroys it
// explicitly with DestroyApplicationObject after every thread that may call it
// has ended, so it never outlives the application.

#include <functional>
#include <memory>

namespace qy {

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

} // namespace qy
