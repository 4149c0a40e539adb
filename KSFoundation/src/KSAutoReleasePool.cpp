#include "KSFoundation/KSAutoReleasePool.h"

#include <atomic>
#include <deque>

#include "KSFoundation/KSLog.h"
#include "KSFoundation/KSObject.h"

namespace
{
// Each thread keeps its own pool stack in thread-local storage, so first use by many
// workers at once needs no lock and no thread ever touches another's pools.
thread_local std::deque<KSAutoReleasePool*> tPoolStack;
std::atomic<int64_t> gOpenPools{0};
} // namespace

KSAutoReleasePool::KSAutoReleasePool()
{
    gOpenPools.fetch_add(1, std::memory_order_relaxed);
    if (isLoggingEnabled()) {
        logPrint("KSAutoReleasePool created");
    }
}

KSAutoReleasePool::~KSAutoReleasePool()
{
    gOpenPools.fetch_sub(1, std::memory_order_relaxed);
    if (isLoggingEnabled()) {
        logPrint("KSAutoReleasePool destroyed");
    }
}

void KSAutoReleasePool::push()
{
    tPoolStack.push_back(new KSAutoReleasePool());
}

void KSAutoReleasePool::pop()
{
    if (tPoolStack.empty()) {
        return;
    }
    KSAutoReleasePool* pool = tPoolStack.back();
    pool->drain();
    tPoolStack.pop_back();
    delete pool;
}

int KSAutoReleasePool::threadPoolDepth()
{
    return static_cast<int>(tPoolStack.size());
}

int64_t KSAutoReleasePool::openPoolCount()
{
    return gOpenPools.load(std::memory_order_relaxed);
}

bool KSAutoReleasePool::autoreleaseObject(KSObject* object)
{
    if (tPoolStack.empty()) {
        if (isLoggingEnabled()) {
            logPrint("autoreleasepool: no active pool, creating default pool");
        }
        push();
    }
    object->inPool_.store(true, std::memory_order_relaxed);
    if (!tPoolStack.back()->add(object) && isLoggingEnabled()) {
        logPrint("Attempted to autorelease an object that is already in the pool.");
    }
    return true;
}

void KSAutoReleasePool::forgetObject(KSObject* object)
{
    // The object is being destroyed while a pool may still hold it. Searching every pool
    // of this thread (innermost first), not only the innermost, keeps an outer pool from
    // releasing a destroyed object later.
    for (auto it = tPoolStack.rbegin(); it != tPoolStack.rend(); ++it) {
        if ((*it)->remove(object)) {
            return;
        }
    }
}

bool KSAutoReleasePool::add(KSObject* object)
{
    return objects_.insert(object).second;
}

bool KSAutoReleasePool::remove(KSObject* object)
{
    return objects_.erase(object) > 0;
}

void KSAutoReleasePool::drain()
{
    // Each object leaves the set before it is released. A destructor that releases
    // another object of this pool to zero removes it from the set (forgetObject), so it is
    // never released twice; one that autoreleases a new object adds it here, and this
    // drain releases it as well.
    while (!objects_.empty()) {
        auto it = objects_.begin();
        KSObject* object = *it;
        objects_.erase(it);
        object->release(false);
    }
}
