/*
 * Pins the behaviour of vorn_random: the fixed first values for each way of seeding, the range and
 * dice helpers, the random text appenders, and use of the global generator from several threads.
 * Generators are seeded, stirred or mixed before drawing. restart goes back to the state the last
 * seeding left, so the sequence repeats. Some tests count how many raw 32-bit draws a call
 * consumes by checking whether two generators end up in step.
 */
#include "vorn_random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Random, DefaultStateGivesKnownValues)
{
  // A default-constructed generator starts from a fixed state, so its first draws are known; reset
  // returns to that state.
  vorn_random r;
  EXPECT_EQ(3206204568u, r.next_u32());
  EXPECT_EQ(4161915722u, r.next_u32());
  EXPECT_EQ(2486896948u, r.next_u32());
  r.reset();
  // 1-to-6 draws taken from the reset state.
  int expected[] = {5, 6, 4, 6, 3};
  for (int e : expected)
    EXPECT_EQ(e, r.next_1_to_n(6));
}

// Values worked out apart from this code, by following the generator's
// definition step by step (the painted background patterns depend on them).
TEST(Random, SeedingsGiveTheirKnownValues)
{
  struct row {
    const char* name;
    void (*prepare)(vorn_random& r);
    // The first three next_u32 values after prepare runs on a fresh generator.
    uint32_t first[3];
  } rows[] = {
      {"alternate default", [](vorn_random& r) { r.seed_default_alt(); }, {3206204568u, 3917071026u, 1524314850u}},
      {"seed 42", [](vorn_random& r) { r.seed(42); }, {8593038u, 2411340753u, 3367827164u}},
      {"seed -7", [](vorn_random& r) { r.seed(-7); }, {3521557209u, 4159864113u, 424072387u}},
      {"seed 1, 2", [](vorn_random& r) { r.seed(1, 2); }, {1176981550u, 2392429319u, 1571048270u}},
      {"seed 1, 2, 3", [](vorn_random& r) { r.seed(1, 2, 3); }, {962998189u, 3656411881u, 2225634190u}},
      {"stir 5", [](vorn_random& r) { r.stir(5); }, {3178613111u, 670981864u, 1775224413u}},
      {"seed 42, stir -1", [](vorn_random& r) { r.seed(42); r.stir(-1); }, {2014954561u, 1787651367u, 2013949447u}},
      // A painted row: back to the default state, then the row's y mixed in.
      {"restart, mix 35",
       [](vorn_random& r) {
         // These two draws show that restart undoes them rather than carrying on from the advanced
         // state.
         r.next_u32();
         r.next_u32();
         r.restart();
         r.mix(35);
       },
       {1709453697u, 3464433408u, 4193699210u}},
      {"mix 169135679", [](vorn_random& r) { r.mix(169135679); }, {839518529u, 3239353901u, 595521319u}},
  };
  for (const row& r : rows) {
    vorn_random generator;
    r.prepare(generator);
    for (uint32_t value : r.first)
      EXPECT_EQ(value, generator.next_u32()) << r.name;
  }
}

TEST(Random, RestartRepeatsTheSequenceOfTheLastSeeding)
{
  vorn_random r;
  r.seed(42);
  std::vector<uint32_t> first;
  for (int i = 0; i < 20; ++i)
    first.push_back(r.next_u32());
  // restart returns to the state seed(42) left, so the same 20 draws come again.
  r.restart();
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(first[i], r.next_u32());
  vorn_random other;
  other.seed(43);
  EXPECT_NE(first[0], other.next_u32());
  // Seeding again with the same three values gives the same first draw.
  other.seed(1, 2, 3);
  uint32_t a = other.next_u32();
  other.seed(1, 2, 3);
  EXPECT_EQ(a, other.next_u32());
}

TEST(Random, RangesAndDice)
{
  vorn_random r;
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    // Odd iterations pass the bounds reversed, and both orders must stay within 3 to 5.
    int v = i % 2 ? r.next_in_range(5, 3) : r.next_in_range(3, 5);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 5);
    seen.insert(v);
    EXPECT_EQ(1, r.next_1_to_n(1));
    // Any n of 1 or less gives 1 rather than failing.
    EXPECT_EQ(1, r.next_1_to_n(0));
    EXPECT_EQ(1, r.next_1_to_n(-7));
    double u = r.next_unit();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
    int big = r.next_1_to_n(100000);
    EXPECT_GE(big, 1);
    EXPECT_LE(big, 100000);
  }
  // Over 300 draws, every value from 3 to 5 appears.
  EXPECT_EQ(3u, seen.size());
  // A count of 0, or one above 500, gives 0; 500 one-sided dice sum to exactly 500.
  EXPECT_EQ(0, r.dice(0, 6));
  EXPECT_EQ(0, r.dice(501, 6));
  EXPECT_EQ(500, r.dice(500, 1));
}

TEST(Random, LargeRangeUsesTwoSteps)
{
  vorn_random one, two;
  // A range of 100000 costs two raw draws, so the generators are back in step after this; a range
  // of 10000 costs one.
  one.next_1_to_n(100000);
  two.next_u32();
  two.next_u32();
  EXPECT_EQ(one.next_u32(), two.next_u32());
  one.reset();
  two.reset();
  one.next_1_to_n(10000);
  two.next_u32();
  EXPECT_EQ(one.next_u32(), two.next_u32());
}

TEST(Random, TextAppendsUseTheirAlphabets)
{
  struct row {
    void (*append)(vorn_fixed_string*, int);
    const char* alphabet;
  } rows[] = {
      {vorn_random_base32_append, "0123456789abcdefghijklmnopqrstuv"},
      {vorn_random_hex_append, "0123456789abcdef"},
      {vorn_random_alnum_append, "0123456789abcdefgiklmnopqrtuvwxyz"},
      {vorn_random_base64_append,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"},
  };
  for (const row& r : rows) {
    vorn_fixed_string out;
    r.append(&out, 4000);
    ASSERT_EQ(4000, out.length);
    // The characters seen must equal the alphabet exactly: none comes from outside it, and over
    // 4000 draws each member turns up.
    std::set<char> seen(out.text, out.text + out.length);
    EXPECT_EQ(std::set<char>(r.alphabet, r.alphabet + std::string(r.alphabet).size()), seen)
        << r.alphabet;
  }
}

TEST(Random, AppendIntoAlmostFullTextAddsOneCharacter)
{
  vorn_fixed_string out;
  // 5998 characters leave room for only one more, so the append of 6 stops after one.
  out.append(std::string(5998, 'a').c_str());
  vorn_random r;
  r.append_base32(&out, 6);
  EXPECT_EQ(5999, out.length);
}

TEST(Random, AlternateDefaultDiffersAndSystemSeedingVaries)
{
  vorn_random a, b;
  b.seed_default_alt();
  a.next_u32();  // the first lag is the same in both
  b.next_u32();
  // The second draw is where the default and alternate states part.
  EXPECT_NE(a.next_u32(), b.next_u32());
  vorn_random c, d;
  c.reseed_from_system();
  d.reseed_from_system();
  // Two system seedings give different first draws.
  EXPECT_NE(c.next_u32(), d.next_u32());
  vorn_random e;
  e.stir(5);
  vorn_random f;
  // stir(5) moves a default generator off the default sequence.
  EXPECT_NE(e.next_u32(), f.next_u32());
}

// Threads drawing from the global generator at once each see whole draws:
// the texts they append are well formed and differ from each other.
TEST(Random, GlobalGeneratorServesSeveralThreads)
{
  std::vector<std::string> texts(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&texts, t] {
      for (int i = 0; i < 2000; ++i) {
        vorn_fixed_string s;
        // Each pass interleaves a text append with a raw draw on the shared generator; only each
        // thread's last text is kept.
        vorn_random_base32_append(&s, 12);
        vorn_random_u32();
        if (i == 1999)
          texts[t] = s.text;
      }
    });
  for (auto& t : threads)
    t.join();
  std::set<std::string> distinct(texts.begin(), texts.end());
  // All four last texts differ, and each has its full 12 characters.
  EXPECT_EQ(4u, distinct.size());
  for (const std::string& s : texts)
    EXPECT_EQ(12u, s.size());
}

}  // namespace
