// Shared main of every test program: each test must end with no live KSObject and no
// open autorelease pool, so leaks and unbalanced pushes fail the test that caused them.
#include <gtest/gtest.h>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSObject.h"

namespace
{
class ObjectLeakCheck : public testing::EmptyTestEventListener
{
    int64_t objectsAtStart_ = 0;
    int64_t poolsAtStart_ = 0;

    void OnTestStart(const testing::TestInfo&) override
    {
        objectsAtStart_ = KSObject::liveObjectCount();
        poolsAtStart_ = KSAutoReleasePool::openPoolCount();
    }
    void OnTestEnd(const testing::TestInfo& info) override
    {
        if (info.result()->Skipped()) {
            return;
        }
        // Reported as a failure of the test that just ended.
        EXPECT_EQ(KSObject::liveObjectCount(), objectsAtStart_)
            << "KSObjects left alive by " << info.test_suite_name() << "." << info.name();
        EXPECT_EQ(KSAutoReleasePool::openPoolCount(), poolsAtStart_)
            << "autorelease pools left open by " << info.test_suite_name() << "."
            << info.name();
    }
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ObjectLeakCheck);
    return RUN_ALL_TESTS();
}
