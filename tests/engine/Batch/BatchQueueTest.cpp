#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "Engine/Batch/BatchQueue.h"
#include "FakeDrawers.h"

namespace kivotest {
namespace {

using KIVO::SpriteSortMode;
using Ids = std::vector<int>;

constexpr unsigned int LOW = 3; // texture names
constexpr unsigned int HIGH = 7;
constexpr unsigned int OTHER = 9;

class BatchQueueTest : public testing::Test {
protected:
  // A sprite request, drawn with the program current unless told otherwise.
  void sprite(unsigned int texture, int id, float z = 0.0f, bool program_current = true) {
    FakeSprite request{device, texture, id};
    queue.submit(request, program_current, z);
  }
  void shape(int id, float z = 0.0f) {
    FakeSprite request{device, 1, id, true};
    queue.submit(request, true, z);
  }
  void text(int quads, int id, float z = 0.0f, glm::vec3 colour = glm::vec3(1.0f)) {
    FakeText request{device, quads, id, colour};
    queue.submit(request, true, z);
  }
  void mode(SpriteSortMode m) {
    ASSERT_TRUE(queue.setMode(m));
    device.clearLog();
  }
  size_t draws() const { return device.draws.size(); }
  const Draw& draw(size_t i) const { return device.draws[i]; }
  Ids ids(size_t i) const { return device.idsOf(i); }

  FakeDevice device;
  KIVO::BatchQueue<FakeDrawers> queue{FakeDrawers(device)};
};

TEST_F(BatchQueueTest, DeferredMergesOneTextureAndDrawsAtEachChange) {
  for (int i = 0; i < 3; ++i) {
    sprite(HIGH, i);
  }
  EXPECT_EQ(draws(), 0u) << "collected until the flush";
  ASSERT_EQ(queue.pending().size(), 1u);
  EXPECT_EQ(queue.pending()[0].count, 3);
  queue.flush();
  ASSERT_EQ(draws(), 1u);
  EXPECT_EQ(ids(0), (Ids{0, 1, 2}));

  device.clearLog();
  sprite(HIGH, 0);
  sprite(LOW, 1);
  EXPECT_EQ(draws(), 1u) << "the change of texture draws what was collected";
  sprite(HIGH, 2);
  queue.flush();
  ASSERT_EQ(draws(), 3u);
  EXPECT_EQ(draw(0).texture, HIGH);
  EXPECT_EQ(draw(1).texture, LOW);
  EXPECT_EQ(draw(2).texture, HIGH);
  EXPECT_EQ(queue.drawCount(), 4u);
}

TEST_F(BatchQueueTest, DeferredDrawsWhenADrawerIsFull) {
  for (int i = 0; i < FakeDevice::SLOTS + 1; ++i) {
    sprite(HIGH, i);
  }
  queue.flush();
  ASSERT_EQ(draws(), 2u);
  EXPECT_EQ(draw(0).count, static_cast<size_t>(FakeDevice::SLOTS));
  EXPECT_EQ(ids(1), (Ids{FakeDevice::SLOTS}));

  device.clearLog();
  text(5, 0);
  text(5, 1); // 10 quads: more than the text buffer holds
  queue.flush();
  ASSERT_EQ(draws(), 2u);
  EXPECT_EQ(ids(0), (Ids{0}));
  EXPECT_EQ(ids(1), (Ids{1}));
}

TEST_F(BatchQueueTest, DeferredTextOfOneColourSharesADraw) {
  const glm::vec3 red(1.0f, 0.0f, 0.0f);
  text(1, 0, 0.0f, red);
  text(1, 1, 0.0f, red);
  text(1, 2, 0.0f, glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(queue.pending().size(), 2u);
  queue.flush();
  ASSERT_EQ(draws(), 2u);
  EXPECT_EQ(ids(0), (Ids{0, 1}));
  EXPECT_EQ(ids(1), (Ids{2}));
}

TEST_F(BatchQueueTest, DeferredShapesJoinTheSpritesAroundThem) {
  shape(0);
  sprite(HIGH, 1);
  shape(2);
  sprite(HIGH, 3);
  queue.flush();
  ASSERT_EQ(draws(), 1u);
  EXPECT_EQ(draw(0).texture, HIGH) << "the run of shapes took the sprite's texture";
  EXPECT_EQ(ids(0), (Ids{0, 1, 2, 3}));
}

TEST_F(BatchQueueTest, ImmediateDrawsEachRequestAtOnce) {
  mode(KIVO::IMMEDIATE);
  const struct {
    bool is_text;
    unsigned int texture;
  } requests[] = {{false, HIGH}, {false, HIGH}, {true, 0}, {false, LOW}, {true, 0}};
  int id = 0;
  for (const auto& r : requests) {
    if (r.is_text) {
      text(2, id);
    } else {
      sprite(r.texture, id);
    }
    ASSERT_EQ(draws(), static_cast<size_t>(id + 1)) << "request " << id;
    EXPECT_EQ(ids(static_cast<size_t>(id)), (Ids{id}));
    EXPECT_TRUE(queue.pending().empty());
    ++id;
  }
  EXPECT_EQ(queue.drawCount(), 5u);
}

TEST_F(BatchQueueTest, WithoutItsProgramARequestIsDrawnAtOnceInEveryMode) {
  // Drawn with whatever the mode collected or held before it, which a
  // sorting mode puts after it.
  const struct {
    SpriteSortMode mode;
    Ids order;
  } cases[] = {{KIVO::DEFERRED, {0, 1}},
               {KIVO::TEXTURE, {1, 0}},
               {KIVO::BACK_TO_FRONT, {1, 0}},
               {KIVO::IMMEDIATE, {0, 1}}};
  for (const auto& c : cases) {
    mode(c.mode);
    sprite(HIGH, 0);
    sprite(LOW, 1, 0.0f, false);
    EXPECT_EQ(device.allDrawn(), c.order) << "mode " << c.mode;
    EXPECT_EQ(queue.heldRequests().size(), 0u) << "mode " << c.mode;
    EXPECT_TRUE(queue.pending().empty()) << "mode " << c.mode;
  }
}

TEST_F(BatchQueueTest, TextureSortGroupsTexturesAndKeepsTheOrderWithinOne) {
  mode(KIVO::TEXTURE);
  const unsigned int textures[] = {HIGH, LOW, HIGH, LOW, OTHER, LOW};
  for (int i = 0; i < 6; ++i) {
    sprite(textures[i], i, static_cast<float>(-i)); // depth plays no part
  }
  EXPECT_EQ(draws(), 0u) << "held until the flush";
  EXPECT_EQ(queue.heldRequests().size(), 6u);
  queue.flush();
  ASSERT_EQ(draws(), 3u);
  EXPECT_EQ(draw(0).texture, LOW);
  EXPECT_EQ(ids(0), (Ids{1, 3, 5}));
  EXPECT_EQ(draw(1).texture, HIGH);
  EXPECT_EQ(ids(1), (Ids{0, 2}));
  EXPECT_EQ(ids(2), (Ids{4}));
}

TEST_F(BatchQueueTest, DepthModesOrderByDepthThenTextureThenSubmission) {
  // (texture, depth) per request, and the ids in the order drawn.
  struct Request {
    unsigned int texture;
    float z;
  };
  const struct {
    SpriteSortMode mode;
    std::vector<Request> requests;
    Ids order;
  } cases[] = {
      {KIVO::BACK_TO_FRONT, {{LOW, 1.0f}, {HIGH, 5.0f}}, {1, 0}},
      {KIVO::FRONT_TO_BACK, {{LOW, 1.0f}, {HIGH, 5.0f}}, {0, 1}},
      {KIVO::BACK_TO_FRONT, {{HIGH, 2.0f}, {LOW, 2.0f}}, {1, 0}}, // equal depth: lower texture
      {KIVO::FRONT_TO_BACK, {{HIGH, 2.0f}, {LOW, 2.0f}}, {1, 0}},
      {KIVO::BACK_TO_FRONT, {{HIGH, -0.0f}, {LOW, 0.0f}}, {1, 0}}, // -0 is 0
      {KIVO::FRONT_TO_BACK, {{LOW, -5.0f}, {LOW, -1.0f}, {LOW, 0.25f}}, {0, 1, 2}},
      {KIVO::BACK_TO_FRONT, {{LOW, -1e30f}, {LOW, 1e30f}, {LOW, -0.5f}}, {1, 2, 0}},
      // Equal keys keep the order they were submitted in.
      {KIVO::BACK_TO_FRONT, {{LOW, 1.0f}, {HIGH, 3.0f}, {LOW, 1.0f}, {LOW, 1.0f}}, {1, 0, 2, 3}},
      {KIVO::FRONT_TO_BACK, {{HIGH, 1.0f}, {HIGH, 1.0f}, {LOW, 4.0f}, {HIGH, 1.0f}}, {0, 1, 3, 2}},
  };
  for (const auto& c : cases) {
    mode(c.mode);
    for (size_t i = 0; i < c.requests.size(); ++i) {
      sprite(c.requests[i].texture, static_cast<int>(i), c.requests[i].z);
    }
    queue.flush();
    EXPECT_EQ(device.allDrawn(), c.order) << "mode " << c.mode << ", case of " << c.requests.size();
  }
}

TEST_F(BatchQueueTest, SortedNeighboursShareADrawButNeverAcrossTextSortedBetween) {
  mode(KIVO::FRONT_TO_BACK);
  sprite(HIGH, 0, 1.0f);
  sprite(HIGH, 1, 1.0f);
  text(1, 2, 2.0f);
  sprite(HIGH, 3, 3.0f);
  sprite(HIGH, 4, 3.0f);
  queue.flush();
  ASSERT_EQ(draws(), 3u);
  EXPECT_EQ(ids(0), (Ids{0, 1}));
  EXPECT_EQ(ids(1), (Ids{2}));
  EXPECT_EQ(ids(2), (Ids{3, 4}));
}

TEST_F(BatchQueueTest, ShapesSortBeforeTexturesAndSpritesOfTheirDepth) {
  for (SpriteSortMode m : {KIVO::TEXTURE, KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK}) {
    mode(m);
    sprite(LOW, 0, 1.0f);
    shape(1, 1.0f);
    queue.flush();
    EXPECT_EQ(device.allDrawn(), (Ids{1, 0})) << "mode " << m;
    EXPECT_EQ(draws(), 1u) << "mode " << m << ": the shape joined the sprite's draw";
  }
}

TEST_F(BatchQueueTest, AFullDrawerMidwayDrawsItsOwnBatchesFirst) {
  mode(KIVO::FRONT_TO_BACK);
  text(1, 100, 0.0f);
  for (int i = 0; i < FakeDevice::SLOTS + 2; ++i) {
    sprite(i % 2 ? HIGH : LOW, i, static_cast<float>(1 + i));
  }
  queue.flush();
  // The first SLOTS sprites, drawn when the slots ran out; then the text
  // sorted before them and the rest.
  Ids expected;
  for (int i = 0; i < FakeDevice::SLOTS; ++i) {
    expected.push_back(i);
  }
  expected.push_back(100);
  expected.push_back(FakeDevice::SLOTS);
  expected.push_back(FakeDevice::SLOTS + 1);
  EXPECT_EQ(device.allDrawn(), expected);
}

TEST_F(BatchQueueTest, ModeChangeDrawsWhatTheOldModeHeldInItsOrder) {
  const struct {
    SpriteSortMode from;
    SpriteSortMode to;
    Ids order;
  } cases[] = {
      {KIVO::TEXTURE, KIVO::DEFERRED, {1, 0, 2}},
      {KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK, {2, 1, 0}},
      {KIVO::FRONT_TO_BACK, KIVO::BACK_TO_FRONT, {0, 1, 2}},
      {KIVO::FRONT_TO_BACK, KIVO::IMMEDIATE, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    mode(c.from);
    sprite(HIGH, 0, 1.0f);
    sprite(LOW, 1, 2.0f);
    text(1, 2, 3.0f);
    EXPECT_EQ(queue.heldRequests().size(), 3u);
    EXPECT_EQ(draws(), 0u);
    ASSERT_TRUE(queue.setMode(c.to));
    EXPECT_EQ(queue.heldRequests().size(), 0u);
    EXPECT_EQ(device.allDrawn(), c.order) << c.from << " to " << c.to;
    EXPECT_EQ(queue.mode(), c.to);
  }
}

TEST_F(BatchQueueTest, AValueThatIsNoModeChangesNothing) {
  mode(KIVO::TEXTURE);
  sprite(HIGH, 0);
  for (int value : {-1, 5, 99}) {
    EXPECT_FALSE(queue.setMode(static_cast<SpriteSortMode>(value))) << value;
    EXPECT_EQ(queue.mode(), KIVO::TEXTURE) << value;
  }
  EXPECT_EQ(queue.heldRequests().size(), 1u) << "nothing flushed";
  queue.flush();
  EXPECT_EQ(device.allDrawn(), (Ids{0}));
}

TEST_F(BatchQueueTest, DrawCountCountsDrawCallsUntilReset) {
  sprite(HIGH, 0);
  sprite(LOW, 1);
  text(1, 2);
  queue.flush();
  EXPECT_EQ(queue.drawCount(), 3u);
  EXPECT_EQ(queue.drawCount(), draws());
  queue.resetDrawCount();
  EXPECT_EQ(queue.drawCount(), 0u);
}

TEST_F(BatchQueueTest, ABatchOfNoDrawerIsRefused) {
  sprite(HIGH, 0);
  queue.add(RenderBatch{0, 1, HIGH, glm::vec3(1.0f), RenderBatch::INVALID});
  try {
    queue.flush();
    FAIL() << "flushed a batch of no drawer";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "unsupported render type");
  }
}

TEST_F(BatchQueueTest, FlushedRequestsStayAsSparesForTheNextOnes) {
  for (SpriteSortMode m : {KIVO::TEXTURE, KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK}) {
    mode(m);
    std::vector<const KIVO::FutureRenderBatch*> first;
    for (int frame = 0; frame < 3; ++frame) {
      for (int i = 0; i < 10; ++i) {
        sprite(i % 2 ? HIGH : LOW, i, static_cast<float>(i % 3));
      }
      text(1, 10, 1.0f);
      const KIVO::HeldRequests& held = queue.heldRequests();
      std::vector<const KIVO::FutureRenderBatch*> addresses;
      for (size_t i = 0; i < held.size(); ++i) {
        addresses.push_back(&held[i]);
      }
      std::sort(addresses.begin(), addresses.end());
      if (frame == 0) {
        first = addresses;
      }
      EXPECT_EQ(addresses, first) << "mode " << m << ", frame " << frame;
      queue.flush();
      EXPECT_EQ(held.built(), 11u) << "mode " << m << ", frame " << frame;
      EXPECT_EQ(device.allDrawn().size(), 11u * static_cast<size_t>(frame + 1));
    }
    // The spare that held the string keeps no vertices.
    size_t with_heap = 0;
    for (const KIVO::FutureRenderBatch* spare : first) {
      with_heap += spare->render_type == KIVO::FutureRenderBatch::TEXT && spare->vertex_data;
    }
    EXPECT_EQ(with_heap, 0u) << "mode " << m;
  }
}

} // namespace
} // namespace kivotest
