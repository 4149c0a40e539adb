/*
 * Implements KSArray, a growable array of KSObject pointers that owns one retain on each element
 * it holds. Storage is a raw pointer block resized through ksGuardedRealloc up to kMaxCapacity.
 * growToFit adds growthStep_ when that is positive and doubles otherwise; shrinkIfSparse gives one
 * step back when at least that much room is unused. Removals first take elements out of the block
 * and release them only once count and storage agree again, so a destructor that reaches back into
 * the array sees a consistent state.
 */
#include "KSFoundation/KSArray.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "KSFoundation/KSNumber.h"
#include "KSFoundation/KSString.h"

namespace
{
constexpr int32_t kInitialCapacity = 8;
}

KSArray::KSArray()
{
    resizeStorage(kInitialCapacity);
}

KSArray::KSArray(const KSArray* other)
{
    // A null or empty source gives a fresh array with the default growth step.
    if (!other || other->count_ == 0) {
        resizeStorage(kInitialCapacity);
        return;
    }
    // The copy takes the source's capacity and growth step, so it grows and shrinks the same way.
    growthStep_ = other->growthStep_;
    resizeStorage(other->capacity_);
    for (int32_t i = 0; i < other->count_; ++i) {
        elements_[i] = other->elements_[i]->retain();
    }
    count_ = other->count_;
}

KSArray::~KSArray()
{
    for (int32_t i = 0; i < count_; ++i) {
        elements_[i]->release();
    }
    ksGuardedRealloc(elements_, 0, sizeof(KSObject*), kMaxCapacity);
}

KSArray* KSArray::array()
{
    KSArray* array = new KSArray();
    array->autorelease();
    return array;
}

// The capacity is 64-bit so that an oversized request reaches ksGuardedRealloc's guard before the
// cast to int32_t.
void KSArray::resizeStorage(int64_t capacity)
{
    elements_ = static_cast<KSObject**>(
        ksGuardedRealloc(elements_, capacity, sizeof(KSObject*), kMaxCapacity));
    capacity_ = static_cast<int32_t>(capacity);
}

void KSArray::growToFit(int64_t needed)
{
    if (needed <= capacity_) {
        return;
    }
    // 64-bit arithmetic: doubling a large capacity must reach the size guard, not wrap.
    int64_t capacity = capacity_;
    // Example: capacity 8 and needed 9 give 16 when doubling, or 13 with a growth step of 5.
    while (capacity < needed) {
        const int64_t grown = growthStep_ > 0 ? capacity + growthStep_ : capacity * 2;
        // A capacity of 0 cannot double; start again from the initial size.
        capacity = grown > capacity ? grown : kInitialCapacity;
        if (capacity > kMaxCapacity) {
            break; // resizeStorage reports the impossible size and exits
        }
    }
    resizeStorage(capacity);
}

void KSArray::shrinkIfSparse()
{
    // Example: capacity 16, count 7, doubling mode: the step is 8 and 9 unused slots are at least
    // 8, so the capacity drops to 8.
    const int32_t step = growthStep_ > 0 ? growthStep_ : capacity_ / 2;
    if (capacity_ - count_ >= step) {
        resizeStorage(capacity_ - step);
    }
}

void KSArray::addObject(KSObject* object)
{
    if (!object) {
        return;
    }
    growToFit(static_cast<int64_t>(count_) + 1);
    elements_[count_++] = object->retain();
}

void KSArray::addCString(const char* text)
{
    if (!text || text[0] == '\0') {
        return;
    }
    // The new string starts at count 1, and addObject adds the array's retain. The release below
    // leaves the array as the only owner.
    KSString* string = new KSString(text, -1);
    addObject(string);
    string->release();
}

void KSArray::addInteger(int32_t value)
{
    KSNumber* number = new KSNumber(value);
    addObject(number);
    number->release();
}

void KSArray::addBoolean(bool value)
{
    KSNumber* number = new KSNumber(value);
    addObject(number);
    number->release();
}

void KSArray::addObjectsFromArray(const KSArray* other)
{
    if (!other || other->count_ == 0) {
        return;
    }
    // Read the count first: `other` may be this array.
    const int32_t added = other->count_;
    growToFit(static_cast<int64_t>(count_) + added);
    for (int32_t i = 0; i < added; ++i) {
        elements_[count_ + i] = other->elements_[i]->retain();
    }
    count_ += added;
}

KSObject* KSArray::objectAtIndex(int32_t index) const
{
    // Unlike objectAtIndexOrNull, an out-of-range index is also reported on stderr.
    if (index < 0 || index >= count_) {
        std::fputs("KSArray: Outof range\n", stderr);
        return nullptr;
    }
    return elements_[index];
}

KSObject* KSArray::objectAtIndexOrNull(int32_t index) const
{
    if (index < 0 || index >= count_) {
        return nullptr;
    }
    return elements_[index];
}

KSObject* KSArray::firstObject() const
{
    return count_ > 0 ? elements_[0] : nullptr;
}

KSObject* KSArray::lastObject() const
{
    return count_ > 0 ? elements_[count_ - 1] : nullptr;
}

// There is no bounds check, so callers pass a valid index. The returned object still carries the
// array's retain, which the caller must release.
KSObject* KSArray::takeObjectAtIndex(int32_t index)
{
    KSObject* object = elements_[index];
    std::memmove(elements_ + index, elements_ + index + 1,
                 sizeof(KSObject*) * static_cast<size_t>(count_ - index - 1));
    --count_;
    return object;
}

bool KSArray::removeObjectAtIndex(int32_t index, bool shrink)
{
    if (index < 0 || index >= count_) {
        return false;
    }
    // The array is consistent before the release runs, in case the element's destructor
    // looks at it.
    KSObject* object = takeObjectAtIndex(index);
    if (shrink) {
        shrinkIfSparse();
    }
    object->release();
    return true;
}

void KSArray::removeObject(KSObject* object)
{
    if (!object) {
        return;
    }
    // Pointers are only compared, never followed, so it does not matter that the last
    // release may destroy the object.
    for (int32_t i = count_ - 1; i >= 0; --i) {
        if (elements_[i] == object) {
            removeObjectAtIndex(i, true);
        }
    }
}

bool KSArray::removeObjectsInArray(const KSArray* other)
{
    if (!other || other->count_ == 0 || count_ == 0) {
        return false;
    }
    // A snapshot, so that removing the elements of an array from itself works too.
    const std::vector<KSObject*> targets(other->elements_, other->elements_ + other->count_);
    std::vector<KSObject*> removed;
    // Each entry of `other` removes at most one matching element, the first one. An object listed
    // twice in `other` removes two copies.
    for (KSObject* target : targets) {
        for (int32_t i = 0; i < count_; ++i) {
            if (elements_[i] == target) {
                removed.push_back(takeObjectAtIndex(i));
                break;
            }
        }
    }
    shrinkIfSparse();
    for (KSObject* object : removed) {
        object->release();
    }
    return true;
}

bool KSArray::removeAllObjects()
{
    if (count_ == 0) {
        return false;
    }
    // The old block is detached and fresh storage installed before any release runs, so
    // destructors see an empty, valid array.
    KSObject** old = elements_;
    const int32_t oldCount = count_;
    elements_ = nullptr;
    count_ = 0;
    capacity_ = 0;
    resizeStorage(kInitialCapacity);
    for (int32_t i = 0; i < oldCount; ++i) {
        old[i]->release();
    }
    ksGuardedRealloc(old, 0, sizeof(KSObject*), kMaxCapacity);
    return true;
}

// The copy shares the elements, retaining each of them once more.
KSObject* KSArray::copy() const
{
    return new KSArray(this);
}
