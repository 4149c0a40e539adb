/*
 * Tests manual reference counting on KSObject, per-thread autorelease pools and the KSRef smart
 * pointer. Probe records each destruction in a counter owned by the test, so a test can tell
 * exactly when an object dies. Holder and AutoreleasingInDestructor run pool-affecting code inside
 * destructors, which is how these tests drain a pool while its own members release or autorelease
 * objects. KSAutoReleasePool::push and pop must pair up on one thread, and threadPoolDepth shows
 * how many pools that thread has open.
 */
#include "KSFoundation/KSObject.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

namespace
{
// Counts its own destructions so tests can see exactly when an object dies.
class Probe : public KSObject
{
public:
    // destroyed_ points to a counter on the test's stack, which must outlive the probe.
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }
    const char* staticClassName() const override { return "Probe"; }

private:
    int* destroyed_;
};

// Releases the object it holds when destroyed, as a container would.
class Holder : public KSObject
{
public:
    explicit Holder(KSObject* held) : held_(held) {}
    // held_ is not retained here; the holder takes over a reference its creator already owns.
    ~Holder() override { held_->release(); }
    const char* staticClassName() const override { return "Holder"; }

private:
    KSObject* held_;
};

// Autoreleases a new object from its destructor, as factory calls inside destructors do.
class AutoreleasingInDestructor : public KSObject
{
public:
    explicit AutoreleasingInDestructor(int* destroyed) : destroyed_(destroyed) {}
    // The new Probe goes into whatever pool is current while this destructor runs, which during a
    // drain is the pool being drained.
    ~AutoreleasingInDestructor() override { (new Probe(destroyed_))->autorelease(); }

private:
    int* destroyed_;
};
} // namespace

TEST(KSObject, RetainReleaseLifecycle)
{
    int destroyed = 0;
    Probe* probe = new Probe(&destroyed);
    // A new object starts with a count of 1 and in no pool.
    EXPECT_EQ(probe->retainCount(), 1);
    EXPECT_FALSE(probe->isInPool());

    EXPECT_EQ(probe->retain(), probe);
    EXPECT_EQ(probe->retainCount(), 2);
    probe->release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->retainCount(), 1);

    probe->decreaseRetainCount(); // never destroys, even at zero
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->retainCount(), 0);
    // From zero, retain brings the count to 1 and release takes it back to 0, which destroys the
    // probe: destroyed becomes 1.
    probe->retain();
    probe->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(KSObject, TypeInformation)
{
    KSAutoReleasePoolScope pool;
    int destroyed = 0;
    KSRef<Probe> probe = ksMake<Probe>(&destroyed);
    KSRef<KSObject> plain = ksMake<KSObject>();

    EXPECT_STREQ(plain->staticClassName(), "KSObject");
    EXPECT_STREQ(probe->staticClassName(), "Probe");
    // className gives the qualified type name, here including the anonymous namespace, while
    // staticClassName returns the fixed string each class overrides.
    EXPECT_STREQ(probe->className(), "(anonymous namespace)::Probe");
    EXPECT_TRUE(probe->isMemberOfClass(typeid(Probe)));
    EXPECT_FALSE(probe->isMemberOfClass(typeid(KSObject)));
    EXPECT_TRUE(plain->isMemberOfClass(typeid(KSObject)));
    EXPECT_TRUE(probe->classType() == typeid(Probe));
    EXPECT_TRUE(plain->description()->isEqualToCString("KSObject"));

    EXPECT_TRUE(probe->isEqual(probe.get()));
    EXPECT_FALSE(probe->isEqual(plain.get()));
    // The default hash is the object's address, and isEqual compares identity.
    EXPECT_EQ(probe->hash(), reinterpret_cast<size_t>(probe.get()));

    // adopt takes over the reference that copy() returned without retaining it again, so the count
    // stays at 1.
    KSRef<KSObject> copied = KSRef<KSObject>::adopt(plain->copy());
    EXPECT_NE(copied.get(), plain.get());
    EXPECT_EQ(copied->retainCount(), 1);
    EXPECT_FALSE(copied->isInPool());
}

TEST(KSAutoReleasePool, DrainReleasesOncePerObject)
{
    int destroyed = 0;
    KSAutoReleasePool::push();
    Probe* probe = new Probe(&destroyed);
    probe->retain(); // count 2: one for us, one handed to the pool twice
    probe->autorelease();
    probe->autorelease();
    EXPECT_TRUE(probe->isInPool());
    // The pool keeps one entry per object however often that object was autoreleased. pop releases
    // once, 2 → 1, so the probe lives on until the release below.
    KSAutoReleasePool::pop();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->retainCount(), 1);
    probe->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(KSAutoReleasePool, ReleasedToZeroLeavesThePool)
{
    int destroyed = 0;
    KSAutoReleasePool::push();
    Probe* probe = new Probe(&destroyed);
    probe->autorelease();
    probe->release(); // an owner gives up the pool's reference early
    // Releasing to zero destroys the probe at once, so the pool must already have dropped its
    // entry.
    EXPECT_EQ(destroyed, 1);
    KSAutoReleasePool::pop(); // must not touch the destroyed object
    EXPECT_EQ(destroyed, 1);
}

TEST(KSAutoReleasePool, ReleasedToZeroLeavesAnOuterPoolToo)
{
    int destroyed = 0;
    KSAutoReleasePool::push();
    Probe* probe = new Probe(&destroyed);
    probe->autorelease();
    KSAutoReleasePool::push();
    // The release happens while the inner pool is current, yet the entry in the outer pool must
    // also be dropped, or the second pop would release a dead object.
    probe->release();
    KSAutoReleasePool::pop();
    KSAutoReleasePool::pop();
    EXPECT_EQ(destroyed, 1);
}

TEST(KSAutoReleasePool, DrainSurvivesDestructorsThatReleasePoolMembers)
{
    int destroyed = 0;
    KSAutoReleasePool::push();
    // The pool holds both; the holder's destructor gives up the probe's only reference,
    // which also belongs to the pool: the drain must not release the probe again.
    Probe* probe = new Probe(&destroyed);
    Holder* holder = new Holder(probe);
    probe->autorelease();
    holder->autorelease();
    // Whatever order the drain takes, the probe is destroyed exactly once.
    KSAutoReleasePool::pop();
    EXPECT_EQ(destroyed, 1);
}

TEST(KSAutoReleasePool, ObjectsAutoreleasedDuringDrainAreReleased)
{
    int destroyed = 0;
    KSAutoReleasePool::push();
    (new AutoreleasingInDestructor(&destroyed))->autorelease();
    // The Probe autoreleased by the destructor during the drain must be released by this same pop.
    KSAutoReleasePool::pop();
    EXPECT_EQ(destroyed, 1);
}

TEST(KSAutoReleasePool, NestedPoolsDrainInnermostOnly)
{
    int outerDestroyed = 0;
    int innerDestroyed = 0;
    KSAutoReleasePool::push();
    (new Probe(&outerDestroyed))->autorelease();
    EXPECT_EQ(KSAutoReleasePool::threadPoolDepth(), 1);

    KSAutoReleasePool::push();
    (new Probe(&innerDestroyed))->autorelease();
    EXPECT_EQ(KSAutoReleasePool::threadPoolDepth(), 2);
    KSAutoReleasePool::pop();
    EXPECT_EQ(innerDestroyed, 1);
    EXPECT_EQ(outerDestroyed, 0);

    KSAutoReleasePool::pop();
    EXPECT_EQ(outerDestroyed, 1);
    // Both pops together bring the depth back to 0.
    EXPECT_EQ(KSAutoReleasePool::threadPoolDepth(), 0);
}

TEST(KSAutoReleasePool, PopWithoutPoolIsHarmless)
{
    EXPECT_EQ(KSAutoReleasePool::threadPoolDepth(), 0);
    KSAutoReleasePool::pop();
    EXPECT_EQ(KSAutoReleasePool::threadPoolDepth(), 0);
}

TEST(KSAutoReleasePool, AutoreleaseWithoutPoolCreatesOne)
{
    int destroyed = 0;
    ASSERT_EQ(KSAutoReleasePool::threadPoolDepth(), 0);
    (new Probe(&destroyed))->autorelease();
    EXPECT_EQ(KSAutoReleasePool::threadPoolDepth(), 1);
    EXPECT_EQ(destroyed, 0);
    KSAutoReleasePool::pop();
    EXPECT_EQ(destroyed, 1);
}

TEST(KSAutoReleasePool, PoolsBelongToTheirThread)
{
    int mainDestroyed = 0;
    int workerDestroyed = 0;
    KSAutoReleasePool::push();
    (new Probe(&mainDestroyed))->autorelease();

    // Each thread has its own pool stack, so the worker starts at depth 0.
    std::thread worker([&] {
        EXPECT_EQ(KSAutoReleasePool::threadPoolDepth(), 0);
        KSAutoReleasePool::pop(); // the main thread's pool is not this thread's
        KSAutoReleasePool::push();
        (new Probe(&workerDestroyed))->autorelease();
        KSAutoReleasePool::pop();
    });
    worker.join();
    EXPECT_EQ(workerDestroyed, 1);
    EXPECT_EQ(mainDestroyed, 0);
    KSAutoReleasePool::pop();
    EXPECT_EQ(mainDestroyed, 1);
}

TEST(KSAutoReleasePool, SharedObjectAcrossManyThreads)
{
    // Workers retain, autorelease into their own pools and drain concurrently; the
    // shared object survives until its creator lets go.
    int destroyed = 0;
    Probe* shared = new Probe(&destroyed);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([shared] {
            for (int round = 0; round < 1000; ++round) {
                KSAutoReleasePoolScope pool;
                // Each round adds one retain handed to the pool and one held by the KSRef. held is
                // released at the closing brace, before the pool scope drains, so every round ends
                // back at the creator's count of 1.
                shared->retain()->autorelease();
                KSRef<KSObject> held = KSRef<KSObject>::retain(shared);
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(shared->retainCount(), 1);
    EXPECT_EQ(destroyed, 0);
    shared->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(KSRef, OwnershipTransfers)
{
    int destroyed = 0;
    {
        KSRef<Probe> a = ksMake<Probe>(&destroyed);
        KSRef<Probe> b = a; // retains
        EXPECT_EQ(a->retainCount(), 2);
        KSRef<Probe> c = std::move(a); // transfers
        // A moved-from KSRef is empty and tests false.
        EXPECT_FALSE(a);
        EXPECT_EQ(c->retainCount(), 2);
        b.reset();
        EXPECT_EQ(c->retainCount(), 1);
        KSRef<KSObject> base = std::move(c); // converts, still one reference
        EXPECT_EQ(base->retainCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);

    // detach hands the single reference to the caller without releasing it, so raw has to be
    // released by hand.
    Probe* raw = ksMake<Probe>(&destroyed).detach();
    EXPECT_EQ(raw->retainCount(), 1);
    raw->release();
    EXPECT_EQ(destroyed, 2);
}
