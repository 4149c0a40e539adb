// KSAutoReleasePool: per-thread stack of pools that hold deferred releases.
//
// push() makes a new innermost pool for the calling thread; pop() drains it (one release
// per object it holds, however often the object was autoreleased into it) and destroys
// it. Pools are strictly per thread: only the thread that owns a pool touches it.
// Prefer KSAutoReleasePoolScope, which pops on every way out of a block.
#pragma once

#include <cstdint>
#include <unordered_set>

class KSObject;

class KSAutoReleasePool
{
public:
    // Creates an empty pool and makes it the calling thread's innermost pool.
    static void push();
    // Drains and destroys the calling thread's innermost pool; no-op without one.
    static void pop();

    // Number of pools the calling thread has open.
    static int threadPoolDepth();
    // Number of pools open in the whole process; tests use it to catch unbalanced pushes.
    static int64_t openPoolCount();

private:
    // Entry points for KSObject::autorelease and KSObject::release.
    static bool autoreleaseObject(KSObject* object);
    static void forgetObject(KSObject* object);

    KSAutoReleasePool();
    ~KSAutoReleasePool();

    bool add(KSObject* object);
    bool remove(KSObject* object);
    void drain();

    std::unordered_set<KSObject*> objects_;

    friend class KSObject;
};

// Pushes a pool for the lifetime of a scope.
class KSAutoReleasePoolScope
{
public:
    KSAutoReleasePoolScope() { KSAutoReleasePool::push(); }
    ~KSAutoReleasePoolScope() { KSAutoReleasePool::pop(); }
    KSAutoReleasePoolScope(const KSAutoReleasePoolScope&) = delete;
    KSAutoReleasePoolScope& operator=(const KSAutoReleasePoolScope&) = delete;
};
