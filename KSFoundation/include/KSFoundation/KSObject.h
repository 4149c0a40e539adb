// KSObject: root of every reference-counted data object of the conversion core.
//
// Ownership follows the retain/release/autorelease discipline:
//  - `new` gives a count of 1, owned by the creating code, in no pool;
//  - factory operations (stringWithFormat, substrings, allValues, ...) return autoreleased
//    objects: valid until the calling thread's innermost KSAutoReleasePool drains;
//  - copy() returns count 1, not autoreleased;
//  - collections retain what they hold; setters retain the new value, release the old.
// Code that holds references should use KSRef (KSRef.h) rather than calling retain/release
// by hand.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

class KSString;

class KSObject
{
public:
    KSObject();
    KSObject(const KSObject&) = delete;
    KSObject& operator=(const KSObject&) = delete;

    // Sets count and inPool to 0; the memory is freed by the releasing `delete`.
    virtual ~KSObject();
    // A new, independent object of the same kind with count 1, not autoreleased.
    virtual KSObject* copy() const;
    // Adds 1 to the count; returns this.
    virtual KSObject* retain();
    // Subtracts 1 from the count and never destroys the object.
    virtual void decreaseRetainCount();
    // Places the object in the calling thread's innermost pool (creating one when the
    // thread has none). An object already in that pool stays there once. Returns true.
    virtual bool autorelease();
    // Subtracts 1; at zero or below the object is destroyed. With removeFromPool (the
    // only form callers outside the pool use) a pool of the calling thread that still
    // holds the object forgets it first, so its drain does not release it again.
    virtual void release(bool removeFromPool = true);
    // The current count.
    virtual int32_t retainCount() const;
    // The run-time type name of the dynamic type, as the platform's type information
    // gives it (demangled).
    virtual const char* className() const;
    // The run-time type identity of the dynamic type.
    virtual const std::type_info& classType() const;
    // The plain class name: "KSObject" here; every subclass returns its own.
    virtual const char* staticClassName() const;
    // True when the dynamic type is exactly `type`.
    virtual bool isMemberOfClass(const std::type_info& type) const;
    // descriptionWithLevel(0), autoreleased.
    virtual KSString* description() const;
    // className() as an autoreleased string; the level is for nested descriptions.
    virtual KSString* descriptionWithLevel(int level) const;
    // Identity.
    virtual bool isEqual(const KSObject* other) const;
    // The object's address.
    virtual size_t hash() const;

    bool isInPool() const { return inPool_.load(std::memory_order_relaxed); }

    // Number of KSObjects alive in the process; tests use it to catch leaks.
    static int64_t liveObjectCount();

private:
    std::atomic<int32_t> retainCount_{1};
    std::atomic<bool> inPool_{false};

    friend class KSAutoReleasePool;
};
