// KSDictionary: a small map from KSString keys to retained KSObjects, searched linearly.
#pragma once

#include <cstdint>

#include "KSFoundation/KSMemory.h"
#include "KSFoundation/KSObject.h"

class KSArray;
class KSString;

// Entries keep insertion order until a removal moves the last entry into the gap. Storage
// starts at 8 entries on the first insertion and doubles when full.
class KSDictionary : public KSObject
{
public:
    // The largest number of entries a dictionary allocates (see KSMemory.h).
    static constexpr int64_t kMaxCapacity = ksMaxSlotCount(2 * sizeof(void*));

    KSDictionary();
    ~KSDictionary() override;

    int32_t count() const { return count_; }
    // Entries allocated: 0 before the first insertion.
    int32_t capacity() const { return capacity_; }

    // The value (borrowed) of the entry whose key is this object or has the same bytes,
    // searching from the last entry; null when absent.
    KSObject* objectForKey(const KSString* key) const;
    KSObject* objectForKey(const char* key) const;
    // A null value removes the key; an existing entry gets the new key and value (both
    // retained, the old ones released); otherwise a new entry is appended. A null key does
    // nothing. The C-string form stores a new KSString as the key.
    void setObject(KSObject* value, KSString* key);
    void setObject(KSObject* value, const char* key);
    // setObject with a new KSString of the value text (null text gives an empty string).
    void setStringForKey(const char* value, const char* key);
    // Searches from the first entry; the last entry moves into the removed one's place.
    // Nothing happens when no key matches.
    void removeObjectForKey(const KSString* key);
    void removeObjectForKey(const char* key);
    // Autoreleased array of the values in entry order.
    KSArray* allValues() const;
    // The key / value of entry i (borrowed), for walking entries in order; null outside
    // 0..count-1.
    KSString* keyAtIndex(int32_t index) const;
    KSObject* valueAtIndex(int32_t index) const;

    // A new dictionary (count 1) with the same keys and values, each retained, and a
    // capacity equal to the count.
    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSDictionary"; }

private:
    struct Entry
    {
        KSString* key;
        KSObject* value;
    };
    int32_t findFromLast(const char* key, int32_t length, const KSString* object) const;
    int32_t findFromFirst(const char* key, int32_t length, const KSString* object) const;
    bool keyMatches(int32_t index, const char* key, int32_t length, const KSString* object) const;
    void removeEntryAtIndex(int32_t index);

    Entry* entries_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};
