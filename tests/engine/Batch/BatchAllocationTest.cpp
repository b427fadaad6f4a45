// The batch's policy allocates nothing per request once its lists have grown,
// counted by the support library's replacement of operator new.
#include <gtest/gtest.h>

#include "Engine/Batch/BatchQueue.h"
#include "FakeDrawers.h"
#include "support/AllocationCounter.h"

namespace kivotest {
namespace {

class BatchAllocationTest : public testing::TestWithParam<KIVO::SpriteSortMode> {};

TEST_P(BatchAllocationTest, AFrameOfThousandsOfRequestsAllocatesNothingOnceWarm) {
  constexpr int REQUESTS = 5000; // more than the default reserve of held requests
  FakeDevice device;
  KIVO::BatchQueue<FakeDrawers> queue{FakeDrawers(device)};
  ASSERT_TRUE(queue.setMode(GetParam()));
  auto frame = [&] {
    device.clearLog();
    for (int i = 0; i < REQUESTS; ++i) {
      FakeSprite request{device, (i / 100) % 2 ? 3u : 7u, i, i % 5 == 0}; // shapes among them
      queue.submit(request, i % 1000 != 0, static_cast<float>(i % 7)); // now and then drawn at once
    }
    queue.flush();
    queue.resetDrawCount();
  };
  frame(); // warm-up: the lists grow to what a frame needs
  const long before = allocationCount();
  frame();
  const long during = allocationCount() - before;
  EXPECT_EQ(during, 0) << "allocations in one frame of " << REQUESTS << " requests";
  EXPECT_EQ(device.allDrawn().size(), static_cast<size_t>(REQUESTS));
}

INSTANTIATE_TEST_SUITE_P(Modes, BatchAllocationTest,
                         testing::Values(KIVO::DEFERRED, KIVO::IMMEDIATE, KIVO::TEXTURE,
                                         KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK));

} // namespace
} // namespace kivotest
