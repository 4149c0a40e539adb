// KSArray: an ordered list of retained KSObjects.
#pragma once

#include <cstdint>

#include "KSFoundation/KSMemory.h"
#include "KSFoundation/KSObject.h"

// Storage grows by doubling (8, 16, 32, ...) and, after removals with shrink set, gives
// back half of its slots when at least half are free. A capacity beyond kMaxCapacity ends
// the process with "Bogus memory allocation size" (see KSMemory.h).
class KSArray : public KSObject
{
public:
    // The largest number of slots an array allocates: 268,435,454 with 8-byte pointers.
    static constexpr int64_t kMaxCapacity = ksMaxSlotCount(sizeof(KSObject*));

    // Count 0, capacity 8.
    KSArray();
    // Takes the other's capacity and elements, retaining each; null or empty gives an
    // empty array.
    explicit KSArray(const KSArray* other);
    ~KSArray() override;

    // Autoreleased empty array.
    static KSArray* array();

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }

    // Appends the object, retained; null is ignored.
    void addObject(KSObject* object);
    // Appends a new KSString with the text; null or empty text is ignored.
    void addCString(const char* text);
    // Append a new KSNumber of that kind.
    void addInteger(int32_t value);
    void addBoolean(bool value);
    // Appends every element of the other array, each retained; null does nothing.
    void addObjectsFromArray(const KSArray* other);

    // The element (borrowed). Outside 0..count-1: writes "KSArray: Outof range" to stderr
    // and returns null.
    KSObject* objectAtIndex(int32_t index) const;
    // As objectAtIndex, but silently null outside the range.
    KSObject* objectAtIndexOrNull(int32_t index) const;
    KSObject* firstObject() const;
    KSObject* lastObject() const;
    // Typed access for callers that know what the array holds.
    template <class T> T* objectAtIndexAs(int32_t index) const
    {
        return static_cast<T*>(objectAtIndex(index));
    }

    // Releases the element and closes the gap; false when empty or out of range. With
    // shrink, the storage may shrink.
    bool removeObjectAtIndex(int32_t index, bool shrink = true);
    // Removes every element that is this very object.
    void removeObject(KSObject* object);
    // For each element of other, removes the first identical element of the receiver;
    // false when either array is empty.
    bool removeObjectsInArray(const KSArray* other);
    // Releases everything and starts again at capacity 8; false when already empty.
    bool removeAllObjects();

    // A new array (count 1) holding the same elements, each retained once more.
    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSArray"; }

private:
    void growToFit(int64_t needed);
    void resizeStorage(int64_t capacity);
    void shrinkIfSparse();
    // Takes the element out of its slot without releasing it; the caller releases.
    KSObject* takeObjectAtIndex(int32_t index);

    int32_t count_ = 0;
    int32_t capacity_ = 0;
    KSObject** elements_ = nullptr;
    int32_t growthStep_ = 0;
};
