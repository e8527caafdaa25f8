// The render list's run storage with tiny blocks, so that block ends, runs
// larger than a block and freed blocks come up after a few runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vorn_render_runs.h"

namespace {

struct model_run {
  std::string text;
  int red, green, blue, flags, code;
  bool operator==(const model_run& o) const
  {
    return text == o.text && red == o.red && green == o.green && blue == o.blue && flags == o.flags &&
           code == o.code;
  }
};

std::ostream& operator<<(std::ostream& os, const model_run& r)
{
  return os << "{\"" << r.text << "\" " << r.red << "," << r.green << "," << r.blue << " flags " << r.flags
            << " code " << r.code << "}";
}

std::vector<model_run> walk(const vorn_render_runs& runs)
{
  std::vector<model_run> out;
  for (const vorn_render_run run : runs) {
    // The text is NUL-terminated right at its length.
    EXPECT_EQ(0, run.text[run.length]);
    out.push_back({std::string(run.text, run.length), run.red, run.green, run.blue, run.flags, run.color_code});
  }
  return out;
}

void add(vorn_render_runs& runs, std::vector<model_run>& model, const model_run& r)
{
  runs.append(r.text.data(), r.text.size(), r.red, r.green, r.blue, r.flags, r.code);
  model.push_back(r);
}

// An emptied list holds no block and takes new runs as a fresh one does.
void expect_empty_and_reusable(vorn_render_runs& runs)
{
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(0u, runs.size());
  EXPECT_EQ(0u, runs.block_count());
  EXPECT_TRUE(runs.begin() == runs.end());
  std::vector<model_run> model;
  add(runs, model, {"after", 1, 2, 3, 4, '5'});
  EXPECT_EQ(model, walk(runs));
}

// Room in a 64-byte block for two runs of 20 letters but not for three.
constexpr size_t BLOCK = 64;

TEST(RenderRuns, RunsFillBlocksInOrderAndALargeRunGetsABlockOfItsOwn)
{
  vorn_render_runs runs(BLOCK);
  std::vector<model_run> model;
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(runs.begin() == runs.end());
  add(runs, model, {std::string(20, 'a'), 255, 0, 1, 4, '1'});
  add(runs, model, {std::string(20, 'b'), 0, 128, 0, 0, '2'});
  EXPECT_EQ(1u, runs.block_count());
  add(runs, model, {std::string(20, 'c'), 1, 2, 3, 8, '3'});
  EXPECT_EQ(2u, runs.block_count()) << "a run that does not fit starts the next block";
  add(runs, model, {std::string(300, 'L'), 9, 9, 9, 16, '4'});
  EXPECT_EQ(3u, runs.block_count());
  add(runs, model, {"", 7, 7, 7, 2, 0});
  add(runs, model, {"d<&>\n", 64, 64, 64, 0, '7'});
  EXPECT_EQ(4u, runs.block_count()) << "nothing goes after the large run in its block";
  EXPECT_EQ(6u, runs.size());
  EXPECT_EQ(model, walk(runs));
}

TEST(RenderRuns, DroppingTheOldestRunsFreesTheirBlocks)
{
  vorn_render_runs runs(BLOCK);
  std::vector<model_run> model;
  for (int i = 0; i < 6; ++i)
    add(runs, model, {std::string(20, char('a' + i)), i, 2 * i, 3 * i, i, '0' + i});
  ASSERT_EQ(3u, runs.block_count());
  runs.drop_front();
  model.erase(model.begin());
  EXPECT_EQ(3u, runs.block_count()) << "the block still holds a run";
  runs.drop_front();
  model.erase(model.begin());
  EXPECT_EQ(2u, runs.block_count());
  EXPECT_EQ(model, walk(runs));

  // The front of a run goes and its rest keeps the style: cuts shorter and
  // longer than a run's header, and one that takes all of it.
  runs.drop_front_text(1);
  model.front().text.erase(0, 1);
  EXPECT_EQ(model, walk(runs));
  runs.drop_front_text(15);
  model.front().text.erase(0, 15);
  EXPECT_EQ(model, walk(runs));
  EXPECT_EQ(model.front(), (model_run{"cccc", 2, 4, 6, 2, '2'}));
  runs.drop_front_text(4);
  model.erase(model.begin());
  EXPECT_EQ(model, walk(runs));
  EXPECT_EQ(3u, runs.size());

  while (!runs.empty())
    runs.drop_front();
  runs.drop_front();  // nothing left: nothing happens
  expect_empty_and_reusable(runs);
}

TEST(RenderRuns, ClearForgetsEverything)
{
  vorn_render_runs runs(BLOCK);
  std::vector<model_run> model;
  for (int i = 0; i < 10; ++i)
    add(runs, model, {std::string(size_t(10 * i), 'x'), i, i, i, 0, '7'});
  runs.drop_front_text(3);
  runs.clear();
  expect_empty_and_reusable(runs);
}

// A long mixed sequence against a plain list: whatever the order of
// appends, front cuts and drops, the runs read back as they went in.
TEST(RenderRuns, MatchesAPlainListThroughAnyMixOfChanges)
{
  vorn_render_runs runs(BLOCK);
  std::vector<model_run> model;
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % n);
  };
  for (int step = 0; step < 5000; ++step) {
    const int op = next(10);
    if (op < 6 || model.empty()) {
      // Mostly short runs, now and then one larger than a block.
      const size_t length = next(12) == 0 ? size_t(BLOCK + next(100)) : size_t(next(40));
      std::string text;
      for (size_t i = 0; i < length; ++i)
        text += char('a' + next(26));
      add(runs, model, {text, next(256), next(256), next(256), next(32), '0' + next(8)});
    } else if (op < 8) {
      runs.drop_front();
      model.erase(model.begin());
    } else {
      const size_t count = size_t(next(int(model.front().text.size()) + 2));
      runs.drop_front_text(count);
      if (count >= model.front().text.size() && count > 0)
        model.erase(model.begin());
      else
        model.front().text.erase(0, count);
    }
    ASSERT_EQ(model.size(), runs.size()) << "step " << step;
    if (step % 50 == 0 || model.size() < 3) {
      ASSERT_EQ(model, walk(runs)) << "step " << step;
    }
  }
  EXPECT_EQ(model, walk(runs));
}

// Text added to the open run is in place at once, where its spans say, and
// the run grows there; a block's end cuts it into a piece that continues it.
TEST(RenderRuns, TheOpenRunTakesTextInPlaceAndGoesOnInTheNextBlock)
{
  vorn_render_runs runs(BLOCK);
  vorn_text_span spans[2];
  ASSERT_EQ(1, runs.append_open("abc", 3, 1, 2, 3, 4, '5', spans));
  EXPECT_EQ("abc", std::string(spans[0].text, spans[0].length));
  ASSERT_EQ(1, runs.append_open("defg", 4, 9, 9, 9, 9, '9', spans));
  EXPECT_EQ("defg", std::string(spans[0].text, spans[0].length));
  EXPECT_EQ(std::vector<model_run>({{"abcdefg", 1, 2, 3, 4, '5'}}), walk(runs))
      << "the open run keeps its own style";

  // 64 bytes of block: 9 of header, 7 of text and a NUL are taken.
  const std::string long_text(60, 'L');
  ASSERT_EQ(2, runs.append_open(long_text.data(), long_text.size(), 1, 2, 3, 4, '5', spans));
  EXPECT_EQ(47u, spans[0].length);
  EXPECT_EQ(13u, spans[1].length);
  EXPECT_EQ(long_text, std::string(spans[0].text, spans[0].length) + std::string(spans[1].text, spans[1].length));
  EXPECT_EQ(2u, runs.block_count());
  std::vector<bool> continues;
  for (const vorn_render_run run : runs)
    continues.push_back(run.continues);
  EXPECT_EQ(std::vector<bool>({false, true}), continues);
  EXPECT_EQ(std::vector<model_run>({{"abcdefg" + long_text.substr(0, 47), 1, 2, 3, 4, '5'},
                                    {long_text.substr(47), 1, 2, 3, 4, '5'}}),
            walk(runs));

  runs.close_run();
  ASSERT_EQ(1, runs.append_open("new", 3, 7, 7, 7, 0, '7', spans));
  EXPECT_EQ(3u, runs.size());
  EXPECT_FALSE((*++ ++runs.begin()).continues);

  // Once the run it continued is gone, a piece continues nothing.
  runs.drop_front();
  EXPECT_FALSE(runs.front().continues);
  EXPECT_EQ(long_text.substr(47), std::string(runs.front().text, runs.front().length));
}

// Blocks leave the list at once but are freed only when released, and then
// only those before the block still in use.
TEST(RenderRuns, DroppedBlocksAreFreedOnlyWhenReleased)
{
  vorn_render_runs runs(BLOCK);
  std::vector<model_run> model;
  for (int i = 0; i < 6; ++i)
    add(runs, model, {std::string(20, char('a' + i)), i, i, i, 0, '1'});
  ASSERT_EQ(3u, runs.block_count());
  EXPECT_EQ(3 * BLOCK, runs.bytes_held());
  const char* second_block = nullptr;
  int index = 0;
  for (const vorn_render_run run : runs)
    if (index++ == 2)
      second_block = run.text;
  for (int i = 0; i < 4; ++i)
    runs.drop_front();
  EXPECT_EQ(1u, runs.block_count());
  EXPECT_TRUE(runs.has_retired());
  EXPECT_EQ(3 * BLOCK, runs.bytes_held()) << "retired, not freed";
  runs.release_retired(second_block);
  EXPECT_EQ(2 * BLOCK, runs.bytes_held()) << "the block in use stays";
  runs.release_retired(nullptr);
  EXPECT_EQ(BLOCK, runs.bytes_held());
  EXPECT_FALSE(runs.has_retired());
  runs.clear();
  EXPECT_EQ(BLOCK, runs.bytes_held());
  runs.release_retired(nullptr);
  EXPECT_EQ(0u, runs.bytes_held());
}

}  // namespace
