#include "KSFoundation/KSObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSString.h"

namespace
{
std::atomic<int64_t> gLiveObjects{0};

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
    gLiveObjects.fetch_add(1, std::memory_order_relaxed);
}

KSObject::~KSObject()
{
    retainCount_.store(0, std::memory_order_relaxed);
    inPool_.store(false, std::memory_order_relaxed);
    gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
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
    return gLiveObjects.load(std::memory_order_relaxed);
}
