#pragma once
// SmartPointer: shared ownership of one object by several holders.
//
// Every holder of an object is known by address: the holders of one object
// share a heap set of their addresses. The last holder to let go deletes the
// set and then the object (through its virtual destructor). Assigning a
// holder to itself, or to another holder of the same object, changes
// nothing. Dereferencing an empty holder is a programming error and fails
// with "object_ptr != NULL".

#include <cstdlib>
#include <exception>
#include <set>
#include <stdexcept>
#include <type_traits>

namespace qy {

// Reports a failure raised while the last owner deletes its object. Defined
// in ErrorReport.cpp; it goes to the program's error reporter.
void ReportSmartPointerDestroyError() noexcept;

// Thrown (in every build) by operator-> and operator* on an empty holder.
class SmartPointerError : public std::logic_error
{
public:
    SmartPointerError() : std::logic_error("object_ptr != NULL") {}
};

template <class T> class SmartPointer
{
    template <class U> friend class SmartPointer;
    using OwnerSet = std::set<const void*>;

public:
    SmartPointer() = default;
    explicit SmartPointer(T* p) { Reset(p); }
    SmartPointer(std::nullptr_t) {}
    SmartPointer(const SmartPointer& other) { Join(other.object_ptr, other.owners); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SmartPointer(const SmartPointer<U>& other)
    {
        Join(other.object_ptr, other.owners);
    }
    ~SmartPointer() { Release(); }

    SmartPointer& operator=(const SmartPointer& other)
    {
        Assign(other.object_ptr, other.owners);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SmartPointer& operator=(const SmartPointer<U>& other)
    {
        Assign(other.object_ptr, other.owners);
        return *this;
    }

    // Takes sole ownership of p (p must not be held elsewhere). Resetting to
    // the object already held does nothing; Reset(nullptr) releases.
    void Reset(T* p = nullptr)
    {
        if (p == object_ptr)
            return;
        Release();
        if (p) {
            owners = new OwnerSet{this};
            object_ptr = p;
        }
    }

    // A holder is either empty (no object, no set) or holds both; the set
    // alone says which, so every path below it has a set.
    void Release()
    {
        if (!owners)
            return;
        T* obj = object_ptr;
        OwnerSet* set = owners;
        object_ptr = nullptr;
        owners = nullptr;
        if (set->size() < 2) {
            delete set;
            try {
                DeleteObject(obj);
            } catch (...) {
                ReportSmartPointerDestroyError();
            }
        } else {
            set->erase(this);
        }
    }

    T* operator->() const
    {
        if (!object_ptr)
            throw SmartPointerError();
        return object_ptr;
    }
    T& operator*() const { return *operator->(); }
    T* get() const { return object_ptr; }
    explicit operator bool() const { return object_ptr != nullptr; }
    bool operator==(const T* p) const { return object_ptr == p; }
    template <class U> bool operator==(const SmartPointer<U>& o) const { return object_ptr == o.object_ptr; }

    // Number of holders that own the object (0 when empty).
    std::size_t OwnerCount() const { return owners ? owners->size() : 0; }

    // Typed view of the object when it is of kind U; null otherwise.
    template <class U> U* As() const { return dynamic_cast<U*>(object_ptr); }

    // A holder of U that shares ownership, when the object is of kind U.
    template <class U> SmartPointer<U> DynamicCast() const
    {
        SmartPointer<U> r;
        if (U* u = dynamic_cast<U*>(object_ptr))
            r.Join(u, owners);
        return r;
    }

private:
    // Deleting may raise from a destructor declared noexcept(false).
    static void DeleteObject(T* obj) { delete obj; }

    template <class U> void Join(U* obj, OwnerSet* set)
    {
        if (!obj || !set)
            return;
        set->insert(this);
        owners = set;
        object_ptr = obj;
    }

    template <class U> void Assign(U* obj, OwnerSet* set)
    {
        if (static_cast<const void*>(set) == static_cast<const void*>(owners) && set)
            return; // same object, or same holder
        if (!obj && !object_ptr)
            return; // two empty holders
        Release();
        Join(obj, set);
    }

    T* object_ptr = nullptr;
    OwnerSet* owners = nullptr;
};

template <class T, class... Args> SmartPointer<T> MakeSmart(Args&&... args)
{
    return SmartPointer<T>(new T(std::forward<Args>(args)...));
}

} // namespace qy
