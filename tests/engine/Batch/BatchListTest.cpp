#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "Engine/Batch/BatchList.h"

namespace kivotest {
namespace {

using KIVO::BatchList;
using KIVO::RenderBatch;

constexpr unsigned int A = 7;
constexpr unsigned int B = 3;
constexpr unsigned int WHITE = 1;
const glm::vec3 RED(1.0f, 0.0f, 0.0f);
const glm::vec3 BLUE(0.0f, 0.0f, 1.0f);

RenderBatch sprites(int start, int count, unsigned int texture) {
  return RenderBatch{start, count, texture, glm::vec3(1.0f), RenderBatch::SPRITE};
}
RenderBatch shapes(int start, int count, bool any_texture) {
  return RenderBatch{start, count, WHITE, glm::vec3(1.0f), RenderBatch::SPRITE, any_texture};
}
RenderBatch text(int start, int count, glm::vec3 colour, float opacity = 1.0f) {
  RenderBatch batch{start, count, A, colour, RenderBatch::TEXT};
  batch.opacity = opacity;
  return batch;
}

TEST(BatchList, ABatchJoinsTheLastWhenItContinuesItWithATextureThatFits) {
  const struct {
    const char* name;
    RenderBatch last;
    RenderBatch next;
    bool joins;
    unsigned int texture_after; // of the last batch
  } cases[] = {
      {"same texture, next slot", sprites(0, 3, A), sprites(3, 1, A), true, A},
      {"another texture", sprites(0, 3, A), sprites(3, 1, B), false, B},
      {"a gap in the slots", sprites(0, 3, A), sprites(4, 1, A), false, A},
      {"slots before the batch", sprites(2, 3, A), sprites(1, 1, A), false, A},
      {"another drawer", sprites(0, 3, A), text(3, 4, glm::vec3(1.0f)), false, A},
      {"sprites ignore the batch colour", sprites(0, 1, A),
       RenderBatch{1, 1, A, RED, RenderBatch::SPRITE}, true, A},
      {"text of one colour", text(0, 8, RED), text(8, 4, RED), true, A},
      {"text of another colour", text(0, 8, RED), text(8, 4, BLUE), false, A},
      {"text of another opacity", text(0, 8, RED), text(8, 4, RED, 0.5f), false, A},
      {"a sprite takes over a run of shapes", shapes(0, 2, true), sprites(2, 1, A), true, A},
      {"a shape joins a run of sprites", sprites(0, 2, A), shapes(2, 1, true), true, A},
      {"shapes join shapes", shapes(0, 2, true), shapes(2, 1, true), true, WHITE},
      {"a shape that needs white", sprites(0, 2, A), shapes(2, 1, false), false, WHITE},
      {"white shapes and a sprite", shapes(0, 2, false), sprites(2, 1, A), false, A},
      {"white shapes join", shapes(0, 2, false), shapes(2, 1, false), true, WHITE},
  };
  for (const auto& c : cases) {
    BatchList list;
    list.add(c.last);
    list.add(c.next);
    ASSERT_EQ(list.size(), c.joins ? 1u : 2u) << c.name;
    EXPECT_EQ(BatchList::joins(c.last, c.next), c.joins) << c.name;
    const RenderBatch& back = list[list.size() - 1];
    EXPECT_EQ(back.texture_id, c.texture_after) << c.name;
    if (c.joins) {
      EXPECT_EQ(back.count, c.last.count + c.next.count) << c.name;
      EXPECT_EQ(back.start_idx, c.last.start_idx) << c.name;
    }
  }
}

TEST(BatchList, ARunOfShapesTakenOverBySpritesNoLongerJoinsAnyTexture) {
  BatchList list;
  list.add(shapes(0, 2, true));
  list.add(sprites(2, 1, A));
  EXPECT_FALSE(list[0].any_texture);
  list.add(sprites(3, 1, B));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].texture_id, A);
  EXPECT_EQ(list[0].count, 3);
}

TEST(BatchList, OnlyTheLastBatchIsContinued) {
  // Sprites 0..2, then text, then a sprite in slot 3: continuing the first
  // batch would draw it before the text submitted ahead of it.
  BatchList list;
  list.add(sprites(0, 3, A));
  list.add(text(0, 4, RED));
  list.add(sprites(3, 1, A));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].count, 3);
  EXPECT_EQ(list[2].start_idx, 3);
}

TEST(BatchList, TextureFitsWhatTheLastBatchCanShare) {
  const struct {
    const char* name;
    bool has_last;
    RenderBatch last;
    unsigned int texture;
    bool any_texture;
    bool fits;
  } cases[] = {
      {"empty list", false, {}, B, false, true},
      {"same texture", true, sprites(0, 1, A), A, false, true},
      {"another texture", true, sprites(0, 1, A), B, false, false},
      {"a shape fits anything", true, sprites(0, 1, A), WHITE, true, true},
      {"anything fits a run of shapes", true, shapes(0, 1, true), B, false, true},
      {"white shapes take only white", true, shapes(0, 1, false), B, false, false},
      {"the atlas after sprites", true, sprites(0, 1, B), A, false, false},
  };
  for (const auto& c : cases) {
    BatchList list;
    if (c.has_last) {
      list.add(c.last);
    }
    EXPECT_EQ(list.textureFits(c.texture, c.any_texture), c.fits) << c.name;
  }
}

TEST(BatchList, RemoveDropsOneDrawersBatchesAndKeepsTheOrderOfTheRest) {
  BatchList list;
  list.add(sprites(0, 2, A));
  list.add(text(0, 4, RED));
  list.add(sprites(2, 1, B));
  list.add(text(4, 4, BLUE));
  list.remove(RenderBatch::SPRITE);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].colour, RED);
  EXPECT_EQ(list[1].colour, BLUE);
  list.remove(RenderBatch::TEXT);
  EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace kivotest
