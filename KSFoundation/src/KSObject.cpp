#include "KSFoundation/KSObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSString.h"

namespace
{
// The count of live objects is kept per thread: one process-wide counter, bumped by every
// worker for every object made or freed, bounced between the processors' caches and cost
// more than the objects themselves. Only its own thread writes a counter; the total is
// read while threads are quiet (tests, between jobs).
struct alignas(64) LiveCounter
{
    std::atomic<int64_t> count{0};
};

struct LiveCounters
{
    std::mutex lock;
    std::vector<LiveCounter*> all;   // every counter ever handed out, reused, never freed
    std::vector<LiveCounter*> spare; // counters of threads that have ended
    std::atomic<int64_t> shared{0};  // ended threads' counts, and objects seen at thread end
};

LiveCounters& liveCounters()
{
    // Never destroyed: objects freed during the process's own exit still count.
    static LiveCounters* counters = new LiveCounters();
    return *counters;
}

enum class CounterState : unsigned char
{
    None,
    Active,
    Ended
};

thread_local CounterState tCounterState = CounterState::None;
thread_local LiveCounter* tCounter = nullptr;

// Gives the thread a counter when it makes its first object and hands it back at thread
// end, folding its count into the shared one.
struct ThreadCounterHolder
{
    ThreadCounterHolder()
    {
        LiveCounters& counters = liveCounters();
        std::lock_guard<std::mutex> guard(counters.lock);
        if (counters.spare.empty()) {
            counters.all.push_back(new LiveCounter());
            tCounter = counters.all.back();
        } else {
            tCounter = counters.spare.back();
            counters.spare.pop_back();
        }
        tCounterState = CounterState::Active;
    }

    ~ThreadCounterHolder()
    {
        LiveCounters& counters = liveCounters();
        std::lock_guard<std::mutex> guard(counters.lock);
        counters.shared.fetch_add(tCounter->count.exchange(0, std::memory_order_relaxed),
                                  std::memory_order_relaxed);
        counters.spare.push_back(tCounter);
        tCounter = nullptr;
        tCounterState = CounterState::Ended;
    }
};

void countObjects(int64_t delta)
{
    if (tCounterState == CounterState::None) {
        // Made once per thread, when control first passes here; destroyed at thread end.
        thread_local ThreadCounterHolder holder;
    }
    if (tCounterState == CounterState::Active) {
        // Only this thread writes its counter: a plain load and store suffice.
        std::atomic<int64_t>& count = tCounter->count;
        count.store(count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    } else {
        // The thread is ending: its own counter is gone.
        liveCounters().shared.fetch_add(delta, std::memory_order_relaxed);
    }
}

// Demangled names are computed once per type and kept for the process's lifetime, so
// className() can hand out a stable C string.
const char* demangledName(const std::type_info& type)
{
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::unique_ptr<std::string>> names;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = names[std::type_index(type)];
    if (!slot) {
        int status = 0;
        char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        slot = std::make_unique<std::string>(status == 0 && plain ? plain : type.name());
        std::free(plain);
    }
    return slot->c_str();
}
} // namespace

KSObject::KSObject()
{
    countObjects(1);
}

KSObject::~KSObject()
{
    retainCount_.store(0, std::memory_order_relaxed);
    inPool_.store(false, std::memory_order_relaxed);
    countObjects(-1);
}

KSObject* KSObject::copy() const
{
    return new KSObject();
}

KSObject* KSObject::retain()
{
    retainCount_.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void KSObject::decreaseRetainCount()
{
    retainCount_.fetch_sub(1, std::memory_order_acq_rel);
}

bool KSObject::autorelease()
{
    return KSAutoReleasePool::autoreleaseObject(this);
}

void KSObject::release(bool removeFromPool)
{
    // acq_rel: the destroying thread must see every write other owners made before
    // they released.
    const int32_t remaining = retainCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining > 0) {
        return;
    }
    if (removeFromPool && inPool_.load(std::memory_order_relaxed)) {
        KSAutoReleasePool::forgetObject(this);
    }
    delete this;
}

int32_t KSObject::retainCount() const
{
    return retainCount_.load(std::memory_order_relaxed);
}

const char* KSObject::className() const
{
    return demangledName(typeid(*this));
}

const std::type_info& KSObject::classType() const
{
    return typeid(*this);
}

const char* KSObject::staticClassName() const
{
    return "KSObject";
}

bool KSObject::isMemberOfClass(const std::type_info& type) const
{
    return typeid(*this).hash_code() == type.hash_code();
}

KSString* KSObject::description() const
{
    return descriptionWithLevel(0);
}

KSString* KSObject::descriptionWithLevel(int /*level*/) const
{
    return KSString::stringWithBytes(className(), -1);
}

bool KSObject::isEqual(const KSObject* other) const
{
    return other == this;
}

size_t KSObject::hash() const
{
    return reinterpret_cast<size_t>(this);
}

int64_t KSObject::liveObjectCount()
{
    LiveCounters& counters = liveCounters();
    std::lock_guard<std::mutex> guard(counters.lock);
    int64_t total = counters.shared.load(std::memory_order_relaxed);
    for (const LiveCounter* counter : counters.all) {
        total += counter->count.load(std::memory_order_relaxed);
    }
    return total;
}
