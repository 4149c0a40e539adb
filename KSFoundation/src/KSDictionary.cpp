/*
 * Maps string keys to objects with an unsorted array of key/value pairs, searched linearly. Keys
 * match by pointer identity or by equal length and bytes. Because setObject replaces a matching
 * entry in place, each key text appears at most once. The dictionary retains every key and value
 * it stores and releases them on replacement, removal and destruction. copy makes a shallow copy
 * that retains the same keys and values. Removal moves the last entry into the gap, so the
 * positions seen through keyAtIndex and valueAtIndex change after any removal.
 */
#include "KSFoundation/KSDictionary.h"

#include <cstring>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"

namespace
{
constexpr int32_t kInitialCapacity = 8;

int32_t cStringLength(const char* text)
{
    return static_cast<int32_t>(std::strlen(text));
}
} // namespace

KSDictionary::KSDictionary() = default;

KSDictionary::~KSDictionary()
{
    static_assert(sizeof(Entry) == 2 * sizeof(void*), "kMaxCapacity assumes two pointers");
    for (int32_t i = 0; i < count_; ++i) {
        entries_[i].key->release();
        entries_[i].value->release();
    }
    ksGuardedRealloc(entries_, 0, sizeof(Entry), kMaxCapacity);
}

// Lengths are compared before bytes, so keys of different lengths cost no memcmp. object is null
// for C-string lookups, which skips the identity test.
bool KSDictionary::keyMatches(int32_t index, const char* key, int32_t length,
                              const KSString* object) const
{
    const KSString* stored = entries_[index].key;
    if (object && stored == object) {
        return true;
    }
    if (stored->length() != length) {
        return false;
    }
    // An empty string may have no buffer at all.
    return length == 0 || std::memcmp(stored->cString(), key, static_cast<size_t>(length)) == 0;
}

int32_t KSDictionary::findFromLast(const char* key, int32_t length, const KSString* object) const
{
    for (int32_t i = count_ - 1; i >= 0; --i) {
        if (keyMatches(i, key, length, object)) {
            return i;
        }
    }
    return -1;
}

// Because keys are unique, this and findFromLast find the same entry; only the direction of the
// scan differs.
int32_t KSDictionary::findFromFirst(const char* key, int32_t length, const KSString* object) const
{
    for (int32_t i = 0; i < count_; ++i) {
        if (keyMatches(i, key, length, object)) {
            return i;
        }
    }
    return -1;
}

KSObject* KSDictionary::objectForKey(const KSString* key) const
{
    if (!key) {
        return nullptr;
    }
    const int32_t index = findFromLast(key->cString(), key->length(), key);
    return index >= 0 ? entries_[index].value : nullptr;
}

KSObject* KSDictionary::objectForKey(const char* key) const
{
    if (!key) {
        return nullptr;
    }
    const int32_t index = findFromLast(key, cStringLength(key), nullptr);
    return index >= 0 ? entries_[index].value : nullptr;
}

void KSDictionary::setObject(KSObject* value, KSString* key)
{
    if (!key) {
        return;
    }
    if (!value) {
        removeObjectForKey(key);
        return;
    }
    // Retain before releasing: the new key or value may be the old one.
    key->retain();
    value->retain();
    const int32_t index = findFromLast(key->cString(), key->length(), key);
    if (index >= 0) {
        // The old pair is saved and released only after the new pair is stored, so the table never
        // lists an object that has just been released.
        Entry old = entries_[index];
        entries_[index] = Entry{key, value};
        old.key->release();
        old.value->release();
        return;
    }
    if (count_ == capacity_) {
        // Capacity grows 0, 8, 16, 32 and so on. The doubling is done in 64 bits, so it cannot
        // wrap around even for a capacity near the int32 limit.
        const int64_t capacity = capacity_ == 0 ? kInitialCapacity : int64_t{capacity_} * 2;
        entries_ =
            static_cast<Entry*>(ksGuardedRealloc(entries_, capacity, sizeof(Entry), kMaxCapacity));
        capacity_ = static_cast<int32_t>(capacity);
    }
    entries_[count_++] = Entry{key, value};
}

void KSDictionary::setObject(KSObject* value, const char* key)
{
    if (!key) {
        return;
    }
    if (!value) {
        removeObjectForKey(key);
        return;
    }
    // The dictionary's own retain keeps the key string alive. This release drops the reference
    // held since the string was created.
    KSString* keyString = new KSString(key, -1);
    setObject(value, keyString);
    keyString->release();
}

void KSDictionary::setStringForKey(const char* value, const char* key)
{
    if (!key) {
        return;
    }
    KSString* valueString = new KSString(value, -1);
    setObject(valueString, key);
    valueString->release();
}

void KSDictionary::removeEntryAtIndex(int32_t index)
{
    // For entries [A, B, C], removing index 0 leaves [C, B] with a count of 2. Removing the last
    // entry copies it onto itself. The releases run only after the table has been updated.
    const Entry removed = entries_[index];
    entries_[index] = entries_[count_ - 1];
    --count_;
    removed.key->release();
    removed.value->release();
}

void KSDictionary::removeObjectForKey(const KSString* key)
{
    if (!key) {
        return;
    }
    const int32_t index = findFromFirst(key->cString(), key->length(), key);
    if (index >= 0) {
        removeEntryAtIndex(index);
    }
}

void KSDictionary::removeObjectForKey(const char* key)
{
    if (!key) {
        return;
    }
    const int32_t index = findFromFirst(key, cStringLength(key), nullptr);
    if (index >= 0) {
        removeEntryAtIndex(index);
    }
}

KSArray* KSDictionary::allValues() const
{
    KSArray* values = KSArray::array();
    for (int32_t i = 0; i < count_; ++i) {
        values->addObject(entries_[i].value);
    }
    return values;
}

KSString* KSDictionary::keyAtIndex(int32_t index) const
{
    // Out-of-range indexes, negative ones included, give null instead of reading past the table.
    return index >= 0 && index < count_ ? entries_[index].key : nullptr;
}

KSObject* KSDictionary::valueAtIndex(int32_t index) const
{
    return index >= 0 && index < count_ ? entries_[index].value : nullptr;
}

KSObject* KSDictionary::copy() const
{
    KSDictionary* copy = new KSDictionary();
    // An empty source gives a dictionary with no storage. Otherwise the copy's capacity is exactly
    // count_, so its first insertion grows it.
    if (count_ == 0) {
        return copy;
    }
    copy->entries_ =
        static_cast<Entry*>(ksGuardedRealloc(nullptr, count_, sizeof(Entry), kMaxCapacity));
    copy->capacity_ = count_;
    for (int32_t i = 0; i < count_; ++i) {
        copy->entries_[i] =
            Entry{static_cast<KSString*>(entries_[i].key->retain()), entries_[i].value->retain()};
    }
    copy->count_ = count_;
    return copy;
}
