/*
 * Checks the reference-counted containers KSArray and KSDictionary, the value class KSNumber, and
 * the allocation-size guards behind the containers' storage. Tests keep objects in KSRef holders
 * made with ksMake and read retainCount to prove that a container retains an object once per slot
 * it occupies and releases it on removal, replacement or destruction. KSArray capacity starts at
 * 8, doubles when full, and after a removal halves while at least half the slots are free.
 * KSDictionary starts with no storage. The death tests run ksGuardedRealloc in a child process and
 * expect exit code 1 with a one-line message on stderr.
 */
#include "KSFoundation/KSArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSDictionary.h"
#include "KSFoundation/KSMemory.h"
#include "KSFoundation/KSNumber.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

namespace
{
// A few plain objects to put into containers; the shared main checks they all die.
struct Objects
{
    // Each KSRef holds one reference, so a fresh object reports retain count 1 and every container
    // slot holding it adds one more.
    std::vector<KSRef<KSObject>> items;
    explicit Objects(int n)
    {
        for (int i = 0; i < n; ++i) {
            items.push_back(ksMake<KSObject>());
        }
    }
    // Returns the raw pointer without touching its count, so the Objects keep ownership. The index
    // is not range-checked.
    KSObject* operator[](int i) const { return items[static_cast<size_t>(i)].get(); }
};

std::string stringAt(const KSArray* array, int32_t index)
{
    // objectAtIndexAs is used here only at indices the tests know hold strings.
    return array->objectAtIndexAs<KSString>(index)->stdString();
}

std::vector<std::string> keysOf(const KSDictionary* dictionary)
{
    std::vector<std::string> keys;
    // Keys come back in entry order, which removals rearrange, so tests compare the vector against
    // an exact sequence.
    for (int32_t i = 0; i < dictionary->count(); ++i) {
        keys.push_back(dictionary->keyAtIndex(i)->stdString());
    }
    return keys;
}
} // namespace

// --- KSArray ---

TEST(KSArray, CapacityDoublesFrom8To16To32)
{
    Objects objects(17);
    auto array = ksMake<KSArray>();
    EXPECT_EQ(array->count(), 0);
    // An empty array already reports the starting capacity of 8.
    EXPECT_EQ(array->capacity(), 8);
    for (int i = 0; i < 8; ++i) {
        array->addObject(objects[i]);
    }
    EXPECT_EQ(array->capacity(), 8);
    // The ninth element finds the 8 slots full and doubles capacity to 16. The seventeenth element
    // below doubles it again, to 32.
    array->addObject(objects[8]);
    EXPECT_EQ(array->capacity(), 16);
    for (int i = 9; i < 16; ++i) {
        array->addObject(objects[i]);
    }
    EXPECT_EQ(array->capacity(), 16);
    array->addObject(objects[16]);
    EXPECT_EQ(array->count(), 17);
    EXPECT_EQ(array->capacity(), 32);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(array->objectAtIndex(i), objects[i]);
        // Two references each: one from the Objects holder and one from the array.
        EXPECT_EQ(objects[i]->retainCount(), 2);
    }
    // A null object is ignored and leaves the count unchanged.
    array->addObject(nullptr);
    EXPECT_EQ(array->count(), 17);

    // Destroying the array releases each element once, dropping the counts back to the holders'
    // single reference.
    array.reset();
    EXPECT_EQ(objects[0]->retainCount(), 1);
}

// The capacity doubles as many times as needed for the whole appended batch, not once per call.
TEST(KSArray, AddObjectsFromArrayGrowsUntilEverythingFits)
{
    Objects objects(20);
    auto source = ksMake<KSArray>();
    for (int i = 0; i < 20; ++i) {
        source->addObject(objects[i]);
    }
    auto array = ksMake<KSArray>();
    array->addObject(objects[0]);
    // One element plus 20 gives 21, which needs two doublings, from 8 to 16 to 32.
    array->addObjectsFromArray(source.get());
    // 21 elements: 8 -> 16 -> 32.
    EXPECT_EQ(array->count(), 21);
    EXPECT_EQ(array->capacity(), 32);
    EXPECT_EQ(array->objectAtIndex(20), objects[19]);
    // objects[0] is held by the Objects holder, the source, and two array slots: its first add and
    // its copy from source.
    EXPECT_EQ(objects[0]->retainCount(), 4);

    // Appending an array to itself doubles its contents.
    array->addObjectsFromArray(array.get());
    // Appending copies only the 21 elements present at the start of the call, giving 42, which
    // overflows 32 and doubles capacity to 64.
    EXPECT_EQ(array->count(), 42);
    EXPECT_EQ(array->capacity(), 64);
    EXPECT_EQ(array->objectAtIndex(41), objects[19]);
    // objects[19] is held by the holder, the source, and the array's two copies.
    EXPECT_EQ(objects[19]->retainCount(), 4);

    // A null source appends nothing.
    array->addObjectsFromArray(nullptr);
    EXPECT_EQ(array->count(), 42);
}

TEST(KSArray, ShrinksByHalfWhenHalfTheSlotsAreFree)
{
    Objects objects(9);
    auto array = ksMake<KSArray>();
    for (int i = 0; i < 9; ++i) {
        array->addObject(objects[i]);
    }
    // Nine elements forced one doubling.
    ASSERT_EQ(array->capacity(), 16);

    // Without shrink the storage stays.
    KSRef<KSArray> unshrunk = KSRef<KSArray>::adopt(static_cast<KSArray*>(array->copy()));
    // The copy keeps the source's capacity rather than fitting its count.
    EXPECT_EQ(unshrunk->capacity(), 16);
    // Passing false turns off the shrink step. The one-argument calls below use the default, which
    // shrinks.
    EXPECT_TRUE(unshrunk->removeObjectAtIndex(0, false));
    EXPECT_EQ(unshrunk->capacity(), 16);

    // 16 - 8 >= 8: capacity 8.
    EXPECT_TRUE(array->removeObjectAtIndex(4));
    // After removing index 4 from 9 elements, 8 remain and the capacity halves from 16.
    EXPECT_EQ(array->count(), 8);
    EXPECT_EQ(array->capacity(), 8);
    // Later elements shift down by one and keep their order.
    EXPECT_EQ(array->objectAtIndex(3), objects[3]);
    EXPECT_EQ(array->objectAtIndex(4), objects[5]);
    EXPECT_EQ(array->lastObject(), objects[8]);
    EXPECT_EQ(objects[4]->retainCount(), 2); // still held by `unshrunk`
    // 8 - 7 < 4: no change.
    EXPECT_TRUE(array->removeObjectAtIndex(7));
    // The earlier step left 7 elements in 8 slots; with only 1 free, below half of 8, the capacity
    // does not change.
    EXPECT_EQ(array->capacity(), 8);
    // 8 - 4 >= 4: capacity 4; then 4 - 2 >= 2: capacity 2.
    for (int i = 0; i < 3; ++i) {
        // The first removal leaves 6 in 8 slots, which does not shrink. The second leaves 5, still
        // no change. The third leaves 4 in 8, which halves capacity to 4.
        array->removeObjectAtIndex(0);
    }
    EXPECT_EQ(array->count(), 4);
    EXPECT_EQ(array->capacity(), 4);
    array->removeObjectAtIndex(0);
    array->removeObjectAtIndex(0);
    // The first of these two removals leaves 3 in 4, so the capacity stays at 4. The second leaves
    // 2 in 4, which halves it to 2.
    EXPECT_EQ(array->capacity(), 2);
    // Growing again from a shrunk array doubles from there.
    array->addObject(objects[0]);
    // The third element finds the 2 slots full and doubles capacity to 4.
    array->addObject(objects[1]);
    EXPECT_EQ(array->capacity(), 4);
}

TEST(KSArray, RemovalFailuresChangeNothing)
{
    Objects objects(2);
    auto array = ksMake<KSArray>();
    // A removal that removes nothing returns false.
    EXPECT_FALSE(array->removeObjectAtIndex(0));
    EXPECT_FALSE(array->removeAllObjects());
    // A failed removeAllObjects on an empty array keeps the starting capacity.
    EXPECT_EQ(array->capacity(), 8);

    array->addObject(objects[0]);
    // Negative indices and indices at or past count are rejected without change.
    EXPECT_FALSE(array->removeObjectAtIndex(-1));
    EXPECT_FALSE(array->removeObjectAtIndex(1));
    EXPECT_EQ(array->count(), 1);
    EXPECT_EQ(objects[0]->retainCount(), 2);

    auto empty = ksMake<KSArray>();
    // The call reports false when nothing is removed: an empty list, an empty receiver, or a null
    // list.
    EXPECT_FALSE(array->removeObjectsInArray(empty.get()));
    EXPECT_FALSE(empty->removeObjectsInArray(array.get()));
    EXPECT_FALSE(array->removeObjectsInArray(nullptr));
    // Removing an object that is not present is a silent no-op.
    array->removeObject(objects[1]);
    EXPECT_EQ(array->count(), 1);
}

TEST(KSArray, RemoveObjectRemovesEveryOccurrence)
{
    Objects objects(3);
    auto array = ksMake<KSArray>();
    array->addObject(objects[0]);
    array->addObject(objects[1]);
    array->addObject(objects[0]);
    array->addObject(objects[2]);
    array->addObject(objects[0]);
    // objects[0] sits in three slots plus its holder.
    ASSERT_EQ(objects[0]->retainCount(), 4);

    array->removeObject(objects[0]);
    // All three slots are released in one call.
    EXPECT_EQ(objects[0]->retainCount(), 1);
    ASSERT_EQ(array->count(), 2);
    EXPECT_EQ(array->objectAtIndex(0), objects[1]);
    EXPECT_EQ(array->objectAtIndex(1), objects[2]);
    // Each removal shrinks: 4 left in 8 -> 4 slots; 3 left in 4 stays; 2 left in 4 -> 2.
    EXPECT_EQ(array->capacity(), 2);
}

TEST(KSArray, RemoveObjectDestroysAnObjectOnlyTheArrayHeld)
{
    auto array = ksMake<KSArray>();
    // A raw new starts at count 1. The two adds raise it to 3, and the release drops it to 2, so
    // after that only the array's slots keep it alive.
    KSObject* object = new KSObject();
    array->addObject(object);
    array->addObject(object);
    object->release();
    const int64_t alive = KSObject::liveObjectCount();
    array->removeObject(object);
    // The live count drops by one, so the object is destroyed by the release of its last slot, and
    // the call still removes both entries.
    EXPECT_EQ(KSObject::liveObjectCount(), alive - 1);
    EXPECT_EQ(array->count(), 0);
}

TEST(KSArray, RemoveObjectsInArrayRemovesFirstOccurrencesThenShrinksOnce)
{
    Objects objects(10);
    auto array = ksMake<KSArray>();
    for (int i = 0; i < 10; ++i) {
        array->addObject(objects[i]);
    }
    // The second objects[3] is the eleventh element, so capacity is 16.
    array->addObject(objects[3]);
    ASSERT_EQ(array->capacity(), 16);
    auto targets = ksMake<KSArray>();
    // Targets are listed out of array order, and each removes only its first match, so the later
    // objects[3] survives.
    for (int i : {3, 0, 1, 2, 4, 5, 6, 7, 8}) {
        targets->addObject(objects[i]);
    }
    // A target missing from the array is skipped without failing the call.
    auto stranger = ksMake<KSObject>();
    targets->addObject(stranger.get());

    EXPECT_TRUE(array->removeObjectsInArray(targets.get()));
    // Left: 9 and the second 3.
    ASSERT_EQ(array->count(), 2);
    EXPECT_EQ(array->objectAtIndex(0), objects[9]);
    EXPECT_EQ(array->objectAtIndex(1), objects[3]);
    // objects[3] is held by its holder, the targets array, and the surviving slot.
    EXPECT_EQ(objects[3]->retainCount(), 3);
    // objects[0] is held only by its holder and the targets array.
    EXPECT_EQ(objects[0]->retainCount(), 2);
    // One shrink step, 16 -> 8, although 2 elements would also fit in 4.
    EXPECT_EQ(array->capacity(), 8);

    // An array emptied by its own elements.
    EXPECT_TRUE(array->removeObjectsInArray(array.get()));
    // The array is emptied even though it is both receiver and list.
    EXPECT_EQ(array->count(), 0);
    // The remaining counts are only the holder's reference plus, for objects[3], the targets
    // array's.
    EXPECT_EQ(objects[3]->retainCount(), 2);
    EXPECT_EQ(objects[9]->retainCount(), 1);
}

TEST(KSArray, RemoveAllObjectsStartsAgainAtCapacity8)
{
    Objects objects(20);
    auto array = ksMake<KSArray>();
    for (int i = 0; i < 20; ++i) {
        array->addObject(objects[i]);
    }
    EXPECT_TRUE(array->removeAllObjects());
    EXPECT_EQ(array->count(), 0);
    // Capacity returns straight to 8 instead of halving step by step from 32.
    EXPECT_EQ(array->capacity(), 8);
    EXPECT_EQ(array->firstObject(), nullptr);
    EXPECT_EQ(array->lastObject(), nullptr);
    // Every element is released back to its holder's single reference.
    EXPECT_EQ(objects[5]->retainCount(), 1);
}

TEST(KSArray, OutOfRangeAccess)
{
    Objects objects(2);
    auto array = ksMake<KSArray>();
    array->addObject(objects[0]);
    array->addObject(objects[1]);

    // INT32_MAX is included to show large indices are rejected like any other out-of-range index.
    for (int32_t index : {-1, 2, INT32_MAX}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(array->objectAtIndex(index), nullptr);
        // objectAtIndex prints a diagnostic to stderr and returns null, while objectAtIndexOrNull
        // returns null silently. The message is compared byte for byte, including its trailing
        // newline.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "KSArray: Outof range\n") << index;

        testing::internal::CaptureStderr();
        EXPECT_EQ(array->objectAtIndexOrNull(index), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << index;
    }
    // In-range reads print nothing through either accessor.
    testing::internal::CaptureStderr();
    EXPECT_EQ(array->objectAtIndex(1), objects[1]);
    EXPECT_EQ(array->objectAtIndexOrNull(0), objects[0]);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(array->firstObject(), objects[0]);
    EXPECT_EQ(array->lastObject(), objects[1]);

    auto empty = ksMake<KSArray>();
    EXPECT_EQ(empty->objectAtIndexOrNull(0), nullptr);
}

TEST(KSArray, TypedAppendsAndCopies)
{
    auto array = ksMake<KSArray>();
    // The empty string and null both add nothing, so only three of these five calls add elements,
    // and the integer lands at index 1.
    array->addCString("alpha");
    array->addCString("");
    array->addCString(nullptr);
    array->addInteger(-42);
    array->addBoolean(true);
    ASSERT_EQ(array->count(), 3);
    EXPECT_EQ(stringAt(array.get(), 0), "alpha");
    auto* integer = array->objectAtIndexAs<KSNumber>(1);
    EXPECT_EQ(integer->kind(), KSNumber::Integer);
    EXPECT_EQ(integer->intValue(), -42);
    auto* boolean = array->objectAtIndexAs<KSNumber>(2);
    EXPECT_EQ(boolean->kind(), KSNumber::Boolean);
    EXPECT_TRUE(boolean->boolValue());
    // The array holds the only reference to what it created.
    EXPECT_EQ(integer->retainCount(), 1);

    for (int i = 0; i < 6; ++i) {
        array->addInteger(i);
    }
    // Three elements plus six gives 9, which doubled capacity to 16.
    ASSERT_EQ(array->capacity(), 16);
    // Building from another array copies its capacity and element pointers and retains each
    // element, raising the integer's count to 2.
    auto copied = ksMake<KSArray>(array.get());
    EXPECT_EQ(copied->count(), 9);
    EXPECT_EQ(copied->capacity(), 16);
    EXPECT_EQ(copied->objectAtIndex(0), array->objectAtIndex(0));
    EXPECT_EQ(integer->retainCount(), 2);

    // copy() returns an owned reference, taken over by adopt. Its elements are shared and retained
    // once more, giving the integer a third holder.
    auto cloned = KSRef<KSObject>::adopt(array->copy());
    EXPECT_STREQ(cloned->staticClassName(), "KSArray");
    EXPECT_EQ(cloned->retainCount(), 1);
    EXPECT_EQ(static_cast<KSArray*>(cloned.get())->objectAtIndex(8), array->objectAtIndex(8));
    EXPECT_EQ(integer->retainCount(), 3);

    // A null source gives an empty array at the default capacity 8, as an empty source does.
    auto fromNull = ksMake<KSArray>(nullptr);
    EXPECT_EQ(fromNull->capacity(), 8);
    auto emptySource = ksMake<KSArray>();
    auto fromEmpty = ksMake<KSArray>(emptySource.get());
    EXPECT_EQ(fromEmpty->count(), 0);
    EXPECT_EQ(fromEmpty->capacity(), 8);
}

TEST(KSArray, FactoryArrayIsAutoreleased)
{
    KSAutoReleasePoolScope pool;
    // array() returns an autoreleased object, which needs the pool scope above.
    KSArray* array = KSArray::array();
    EXPECT_TRUE(array->isInPool());
    EXPECT_EQ(array->count(), 0);
    EXPECT_EQ(array->capacity(), 8);
}

// --- KSDictionary ---

TEST(KSDictionary, RemovalMovesTheLastEntryIntoTheGap)
{
    auto dictionary = ksMake<KSDictionary>();
    for (const char* key : {"a", "b", "c", "d"}) {
        dictionary->setStringForKey(key, key);
    }
    // Removing "b" from index 1 moves the last entry, "d", into that slot, so the order becomes a,
    // d, c instead of a, c, d.
    dictionary->removeObjectForKey("b");
    EXPECT_EQ(keysOf(dictionary.get()), (std::vector<std::string>{"a", "d", "c"}));
    EXPECT_EQ(dictionary->objectForKey("b"), nullptr);
    EXPECT_EQ(static_cast<KSString*>(dictionary->objectForKey("d"))->stdString(), "d");

    // Removing the last entry and an absent key.
    auto c = ksMake<KSString>("c", -1);
    // Removing the last entry needs no move. A key given as a KSString is matched by its bytes.
    dictionary->removeObjectForKey(c.get());
    // An absent key is ignored.
    dictionary->removeObjectForKey("zz");
    EXPECT_EQ(keysOf(dictionary.get()), (std::vector<std::string>{"a", "d"}));
    // A null value removes as well.
    dictionary->setObject(nullptr, "a");
    // In setObject and setStringForKey, the value comes first and the key second.
    EXPECT_EQ(keysOf(dictionary.get()), (std::vector<std::string>{"d"}));
}

TEST(KSDictionary, LookupMatchesEqualBytesOrTheSameKeyObject)
{
    auto dictionary = ksMake<KSDictionary>();
    auto key = ksMake<KSString>("prefix", -1);
    auto value = ksMake<KSObject>();
    dictionary->setObject(value.get(), key.get());
    // The dictionary retains both the key and the value once.
    EXPECT_EQ(key->retainCount(), 2);
    EXPECT_EQ(value->retainCount(), 2);

    auto sameBytes = ksMake<KSString>("prefix", -1);
    auto longer = ksMake<KSString>("prefixes", -1);
    auto shorter = ksMake<KSString>("pre", -1);
    EXPECT_EQ(dictionary->objectForKey(key.get()), value.get());
    // Lookup compares key bytes and length, so another object with the same bytes matches. A
    // longer or shorter key does not match, nor do empty or null C strings.
    EXPECT_EQ(dictionary->objectForKey(sameBytes.get()), value.get());
    EXPECT_EQ(dictionary->objectForKey("prefix"), value.get());
    EXPECT_EQ(dictionary->objectForKey(longer.get()), nullptr);
    EXPECT_EQ(dictionary->objectForKey(shorter.get()), nullptr);
    EXPECT_EQ(dictionary->objectForKey(""), nullptr);
    EXPECT_EQ(dictionary->objectForKey(static_cast<const char*>(nullptr)), nullptr);

    // The empty key is a key like any other.
    auto empty = ksMake<KSString>();
    dictionary->setObject(value.get(), empty.get());
    EXPECT_EQ(dictionary->objectForKey(""), value.get());
    // The same value stored under two keys makes two entries, each retaining it.
    EXPECT_EQ(dictionary->count(), 2);
}

TEST(KSDictionary, SetObjectReplacesValueAndKeyObject)
{
    auto dictionary = ksMake<KSDictionary>();
    auto oldKey = ksMake<KSString>("k", -1);
    auto newKey = ksMake<KSString>("k", -1);
    auto oldValue = ksMake<KSObject>();
    auto newValue = ksMake<KSObject>();
    // This fills index 0, so the "k" entry below sits at index 1.
    dictionary->setStringForKey("x", "first");
    dictionary->setObject(oldValue.get(), oldKey.get());
    // A key with equal bytes replaces the entry in place: both the stored key object and the value
    // are swapped, and the old ones are released back to their holders.
    dictionary->setObject(newValue.get(), newKey.get());

    EXPECT_EQ(dictionary->count(), 2);
    EXPECT_EQ(dictionary->keyAtIndex(1), newKey.get());
    EXPECT_EQ(dictionary->valueAtIndex(1), newValue.get());
    EXPECT_EQ(oldKey->retainCount(), 1);
    EXPECT_EQ(oldValue->retainCount(), 1);
    EXPECT_EQ(newKey->retainCount(), 2);
    EXPECT_EQ(dictionary->objectForKey("k"), newValue.get());

    // Setting the very same pair again keeps both alive.
    dictionary->setObject(newValue.get(), newKey.get());
    // Re-setting an identical pair leaves the counts unchanged, so neither object is released
    // before being stored again.
    EXPECT_EQ(newKey->retainCount(), 2);
    EXPECT_EQ(newValue->retainCount(), 2);
    // Out-of-range indices on either side return null.
    EXPECT_EQ(dictionary->keyAtIndex(2), nullptr);
    EXPECT_EQ(dictionary->valueAtIndex(-1), nullptr);
}

TEST(KSDictionary, CapacityStartsAtZeroThen8ThenDoubles)
{
    auto dictionary = ksMake<KSDictionary>();
    // No storage is allocated until the first insertion.
    EXPECT_EQ(dictionary->capacity(), 0);
    for (int i = 0; i < 9; ++i) {
        // The keys "0" to "8" are distinct, so each call adds an entry. The first entry allocates
        // 8 slots, and the ninth doubles them to 16.
        dictionary->setStringForKey("v", std::to_string(i).c_str());
        EXPECT_EQ(dictionary->capacity(), i < 8 ? 8 : 16) << i;
    }
    EXPECT_EQ(dictionary->count(), 9);

    auto copied = KSRef<KSDictionary>::adopt(static_cast<KSDictionary*>(dictionary->copy()));
    EXPECT_EQ(copied->count(), 9);
    // A copy allocates exactly as many slots as entries: 9, not 16.
    EXPECT_EQ(copied->capacity(), 9);
    EXPECT_EQ(keysOf(copied.get()), keysOf(dictionary.get()));
    EXPECT_EQ(copied->keyAtIndex(0), dictionary->keyAtIndex(0));
    // The copy shares the key objects and retains them.
    EXPECT_EQ(dictionary->keyAtIndex(0)->retainCount(), 2);
    copied->setStringForKey("w", "extra");
    // Growth doubles from the copy's own capacity: 9 full slots become 18. The original is
    // untouched.
    EXPECT_EQ(copied->capacity(), 18);
    EXPECT_EQ(dictionary->count(), 9);
}

TEST(KSDictionary, AllValuesInEntryOrder)
{
    KSAutoReleasePoolScope pool;
    auto dictionary = ksMake<KSDictionary>();
    // An empty dictionary yields an autoreleased empty array, not null.
    KSArray* none = dictionary->allValues();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0);
    EXPECT_TRUE(none->isInPool());

    dictionary->setStringForKey("1", "one");
    dictionary->setStringForKey("2", "two");
    dictionary->setStringForKey("3", "three");
    // Removing key "one" moves the last entry, "three", into slot 0, so the values come out as "3"
    // then "2".
    dictionary->removeObjectForKey("one");
    KSArray* values = dictionary->allValues();
    ASSERT_EQ(values->count(), 2);
    EXPECT_EQ(stringAt(values, 0), "3");
    EXPECT_EQ(stringAt(values, 1), "2");
    // Each value is retained by both the dictionary and the returned array.
    EXPECT_EQ(values->objectAtIndex(0)->retainCount(), 2);

    auto emptyCopy = KSRef<KSObject>::adopt(ksMake<KSDictionary>()->copy());
    // Copying an empty dictionary allocates nothing.
    EXPECT_EQ(static_cast<KSDictionary*>(emptyCopy.get())->capacity(), 0);
}

// --- KSNumber ---

TEST(KSNumber, KeepsKindDoubleAndRawValue)
{
    struct Case
    {
        KSRef<KSNumber> number;
        KSNumber::Kind kind;
        double value;
        bool boolean;
        int32_t integer;
        float real;
    };
    // boolValue is true for any nonzero value. intValue truncates toward zero (-2.75 gives -2, 0.1
    // gives 0) and saturates at INT32_MAX for 1e20. INT32_MAX converted to float rounds up to
    // 2147483648.
    Case cases[] = {
        {ksMake<KSNumber>(true), KSNumber::Boolean, 1.0, true, 1, 1.0f},
        {ksMake<KSNumber>(false), KSNumber::Boolean, 0.0, false, 0, 0.0f},
        {ksMake<KSNumber>(int32_t{-7}), KSNumber::Integer, -7.0, true, -7, -7.0f},
        {ksMake<KSNumber>(INT32_MAX), KSNumber::Integer, 2147483647.0, true, INT32_MAX,
         2147483648.0f},
        // The double is the float widened, not the decimal 0.1.
        {ksMake<KSNumber>(0.1f), KSNumber::Float, static_cast<double>(0.1f), true, 0, 0.1f},
        {ksMake<KSNumber>(-2.75f), KSNumber::Float, -2.75, true, -2, -2.75f},
        {ksMake<KSNumber>(1e20f), KSNumber::Float, static_cast<double>(1e20f), true, INT32_MAX,
         1e20f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.number->kind(), c.kind);
        EXPECT_EQ(c.number->doubleValue(), c.value);
        EXPECT_EQ(c.number->boolValue(), c.boolean);
        EXPECT_EQ(c.number->intValue(), c.integer);
        EXPECT_EQ(c.number->floatValue(), c.real);

        // A copy keeps the kind and the stored value.
        auto copied = KSRef<KSNumber>::adopt(static_cast<KSNumber*>(c.number->copy()));
        EXPECT_STREQ(copied->staticClassName(), "KSNumber");
        EXPECT_EQ(copied->kind(), c.kind);
        EXPECT_EQ(copied->doubleValue(), c.value);
        EXPECT_EQ(copied->intValue(), c.integer);
    }
}

// --- Allocation guards ---

TEST(KSMemory, SizeGuards)
{
    const size_t pointer = sizeof(void*);
    // Each limit is the largest element count whose byte size fits in INT32_MAX, minus one. With
    // 8-byte pointers, 2147483647 / 8 - 1 = 268435454 for arrays, and 2147483647 / 16 - 1 =
    // 134217726 for dictionaries, whose slots hold a key and a value.
    EXPECT_EQ(KSArray::kMaxCapacity, INT32_MAX / static_cast<int64_t>(pointer) - 1);
    EXPECT_EQ(KSDictionary::kMaxCapacity, INT32_MAX / static_cast<int64_t>(2 * pointer) - 1);
    struct Case
    {
        int64_t count;
        size_t slotSize;
        int64_t maxCount;
        const char* error;
    };
    // Counts from 0 to maxCount pass with no error. Counts above the limit report "Bogus";
    // negative counts report "Invalid".
    const Case cases[] = {
        {0, pointer, KSArray::kMaxCapacity, nullptr},
        {KSArray::kMaxCapacity, pointer, KSArray::kMaxCapacity, nullptr},
        {KSArray::kMaxCapacity + 1, pointer, KSArray::kMaxCapacity, "Bogus memory allocation size"},
        {KSDictionary::kMaxCapacity + 1, 2 * pointer, KSDictionary::kMaxCapacity,
         "Bogus memory allocation size"},
        {-1, pointer, KSArray::kMaxCapacity, "Invalid memory allocation size"},
        {INT64_MIN, pointer, KSArray::kMaxCapacity, "Invalid memory allocation size"},
        // A limit that does not fit in bytes does not let the product wrap.
        {INT64_MAX / 4, 16, INT64_MAX, "Bogus memory allocation size"},
    };
    for (const Case& c : cases) {
        const char* error = ksAllocationSizeError(c.count, c.slotSize, c.maxCount);
        if (c.error) {
            EXPECT_STREQ(error, c.error) << c.count;
        } else {
            EXPECT_EQ(error, nullptr) << c.count;
        }
    }

    // Starting from null, the guard allocates fresh storage as realloc does, then grows it.
    void* storage = ksGuardedRealloc(nullptr, 4, pointer, KSArray::kMaxCapacity);
    ASSERT_NE(storage, nullptr);
    storage = ksGuardedRealloc(storage, 400, pointer, KSArray::kMaxCapacity);
    ASSERT_NE(storage, nullptr);
    // A count of 0 yields null, and the storage pointer is not used after this.
    EXPECT_EQ(ksGuardedRealloc(storage, 0, pointer, KSArray::kMaxCapacity), nullptr);
}

TEST(KSMemoryDeathTest, ImpossibleSizesEndTheProcess)
{
    // Sizes the guard rejects end the process with exit code 1 after printing the same messages
    // ksAllocationSizeError returns. The anchors require that message to be all of stderr.
    EXPECT_EXIT(
        ksGuardedRealloc(nullptr, KSArray::kMaxCapacity + 1, sizeof(void*), KSArray::kMaxCapacity),
        testing::ExitedWithCode(1), "^Bogus memory allocation size\n$");
    EXPECT_EXIT(ksGuardedRealloc(nullptr, -8, sizeof(void*), KSArray::kMaxCapacity),
                testing::ExitedWithCode(1), "^Invalid memory allocation size\n$");
}

// Under AddressSanitizer the test is skipped. Otherwise a size of 1 << 62 bytes, with a slot size
// of 1 and limit INT64_MAX, passes the checks, so the failure comes from the allocator and is
// reported as "Out of memory" with exit code 1.
TEST(KSMemoryDeathTest, ExhaustedHeapEndsTheProcess)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reports an impossible allocation itself instead of returning null.
    GTEST_SKIP() << "allocation failure cannot be observed under AddressSanitizer";
#else
    // 4 EiB passes the size checks but no allocator can provide it.
    EXPECT_EXIT(ksGuardedRealloc(nullptr, int64_t{1} << 62, 1, INT64_MAX),
                testing::ExitedWithCode(1), "^Out of memory\n$");
#endif
}
