// KSRef<T>: a strong reference to a KSObject that releases itself.
//
//   KSRef<KSString> owned = KSRef<KSString>::adopt(new KSString("x"));   // takes the +1
//   KSRef<KSString> kept = KSRef<KSString>::retain(array->objectAtIndex(0)); // adds a +1
//   auto made = ksMake<KSArray>();                                        // new + adopt
//
// Copying retains, moving transfers, destruction releases. detach() hands the reference
// back to manual management (for APIs that return a +1 object).
#pragma once

#include <utility>

#include "KSFoundation/KSObject.h"

template <class T>
class KSRef
{
public:
    KSRef() = default;
    KSRef(std::nullptr_t) {}
    ~KSRef() { reset(); }

    // Takes over a reference the caller owns (count already includes it).
    static KSRef adopt(T* object)
    {
        KSRef ref;
        ref.object_ = object;
        return ref;
    }
    // Adds a reference to a borrowed or autoreleased object.
    static KSRef retain(T* object)
    {
        if (object) {
            object->retain();
        }
        return adopt(object);
    }

    KSRef(const KSRef& other) : object_(other.object_)
    {
        if (object_) {
            object_->retain();
        }
    }
    KSRef(KSRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    template <class U>
    KSRef(KSRef<U>&& other) noexcept : object_(other.detach())
    {
    }
    KSRef& operator=(const KSRef& other)
    {
        KSRef copy(other);
        std::swap(object_, copy.object_);
        return *this;
    }
    KSRef& operator=(KSRef&& other) noexcept
    {
        if (this != &other) {
            reset();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }

    // Releases the held reference, if any.
    void reset()
    {
        T* object = object_;
        object_ = nullptr;
        if (object) {
            object->release(true);
        }
    }
    // Gives up ownership without releasing; the caller now owns the reference.
    T* detach()
    {
        T* object = object_;
        object_ = nullptr;
        return object;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// Constructs a T with count 1 and adopts it.
template <class T, class... Args>
KSRef<T> ksMake(Args&&... args)
{
    return KSRef<T>::adopt(new T(std::forward<Args>(args)...));
}
