// The parser reading received text a pass at a time within the pass's
// budget: what comes out over many passes is exactly what one whole read
// gives, no pass hands on more than its bounds (256 KB of text, 64 tags, 8 ms),
// and reaching a bound is said once per connection, not once per pass.
#include "intake_budget.h"
#include "telnet_protocol_parser.h"

#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "intake_test_clocks.h"
#include "recording_parser_sink.h"
#include "text_occurrences.h"
#include "vorn_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lines = std::vector<std::string>;

// A sink whose tags each take `tag_cost` and whose text runs each take
// `run_cost` microseconds of the test clock.
class costly_sink : public recording_parser_sink {
public:
  void process_tagged_data(const char* word, const char* data, int length) override
  {
    recording_parser_sink::process_tagged_data(word, data, length);
    test_clock_now += tag_cost;
    ++tags;
  }
  void route_socket_text(const char* text, int length) override
  {
    recording_parser_sink::route_socket_text(text, length);
    test_clock_now += run_cost;
  }
  int64_t tag_cost = 0;
  int64_t run_cost = 0;
  int tags = 0;
};

// Every construct of the stream many times over: text runs longer than a
// run, tags with data and bare ones, telnet commands and ";;".
std::string mixed_stream(int rounds, int tag_every)
{
  std::string stream;
  for (int i = 0; i < rounds; ++i) {
    stream += "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(60 + i % 90), 'x') + "\n";
    if (i % tag_every == 0)
      stream += ";shp;" + std::to_string(i) + " 9;ehp;";
    if (i % (tag_every * 2) == 1)
      stream += ";tbclear;";
    if (i % 11 == 0)
      stream += std::string("\xff\xfe\x01") + "pw;;" + "\xff\xfd\x01";
    if (i % 500 == 0)
      stream += std::string(25000, 'y');
  }
  return stream;
}

struct pass_case {
  const char* name;
  int rounds;
  int tag_every;      // a tag in every this many lines
  int64_t tag_cost;   // test-clock microseconds each tag takes
  int most_bytes;     // the most any pass may read
  int most_tags;      // the most tags any pass may dispatch
};

TEST(intake_budget, passes_within_the_bounds_read_what_one_whole_read_gives)
{
  const pass_case cases[] = {
      {"text bound: long text, few tags", 4000, 100, 0, 262144, 64},
      {"tag bound: a tag on every line", 4000, 1, 0, 262144, 64},
      {"time bound: each tag takes 3 ms, so the third ends the 8 ms pass", 600, 1, 3000, 262144, 3},
  };
  for (const pass_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stream = mixed_stream(c.rounds, c.tag_every);
    recording_parser_sink whole_sink;
    telnet_protocol_parser whole(&whole_sink);
    whole.process_tagged_rx_text(stream.data(), static_cast<int>(stream.size()));

    costly_sink sink;
    sink.tag_cost = c.tag_cost;
    telnet_protocol_parser parser(&sink);
    test_clock_now = 0;
    intake_budget budget(test_clock);
    size_t at = 0;
    int passes = 0;
    while (at < stream.size()) {
      budget.renew();
      const int tags_before = sink.tags;
      const int taken =
          parser.process_tagged_rx_text(stream.data() + at, static_cast<int>(stream.size() - at), budget);
      ASSERT_GE(taken, 1) << "every pass moves on";
      EXPECT_LE(taken, c.most_bytes);
      EXPECT_LE(sink.tags - tags_before, c.most_tags);
      at += static_cast<size_t>(taken);
      ++passes;
    }
    EXPECT_EQ(sink.merged(), whole_sink.merged()) << "text and tags in order, none lost or doubled";
    EXPECT_GT(passes, 1);
  }
}

// A used-up pass reads nothing until renewed. The blocks of one pass (a
// link's held rest, then fresh packets) share its allowance: each reads only
// what the earlier ones left.
TEST(intake_budget, a_used_up_pass_reads_nothing_until_renewed_and_its_blocks_share_the_allowance)
{
  recording_parser_sink sink;
  telnet_protocol_parser parser(&sink);
  test_clock_now = 0;
  intake_budget budget(test_clock);
  const std::string text(270000, 'a');
  EXPECT_EQ(parser.process_tagged_rx_text(text.data(), 270000, budget), 262144);
  EXPECT_TRUE(budget.exhausted());
  EXPECT_EQ(budget.byte_allowance(), 0);
  EXPECT_EQ(parser.process_tagged_rx_text(text.data() + 262144, 270000 - 262144, budget), 0);
  budget.renew();
  EXPECT_EQ(parser.process_tagged_rx_text(text.data() + 262144, 270000 - 262144, budget), 270000 - 262144);
  EXPECT_FALSE(budget.exhausted());
  EXPECT_EQ(budget.byte_allowance(), 262144 - 7856);
  EXPECT_EQ(parser.process_tagged_rx_text(text.data(), 270000, budget), 262144 - 7856);
  EXPECT_TRUE(budget.exhausted());
}

// A tag dropped for a NUL in it was still read and logged: a flood of them
// is cut into passes like any flood of tags, each pass ending on its 64th,
// and the stream goes on whole in the next pass.
TEST(intake_budget, a_tag_dropped_for_a_nul_counts_against_the_tag_bound)
{
  debug_log_capture log;  // each dropped tag is logged at the starting level
  recording_parser_sink sink;
  telnet_protocol_parser parser(&sink);
  test_clock_now = 0;
  intake_budget budget(test_clock);
  const std::string up_to_data_end = std::string(";sa;") + '\0' + ";";
  const std::string dropped = up_to_data_end + "ea;";
  std::string flood;
  for (int i = 0; i < INTAKE_TAGS_PER_PASS + 36; ++i)
    flood += dropped;
  flood += ";sb;kept;eb;";

  budget.renew();
  const int first = parser.process_tagged_rx_text(flood.data(), static_cast<int>(flood.size()), budget);
  EXPECT_EQ(first, static_cast<int>((INTAKE_TAGS_PER_PASS - 1) * dropped.size() + up_to_data_end.size()))
      << "the pass ends right after its 64th tag";
  EXPECT_TRUE(budget.exhausted());
  EXPECT_EQ(budget.kept_record().most_tags, INTAKE_TAGS_PER_PASS);
  EXPECT_TRUE(sink.calls.empty());

  budget.renew();
  EXPECT_EQ(parser.process_tagged_rx_text(flood.data() + first, static_cast<int>(flood.size()) - first, budget),
            static_cast<int>(flood.size()) - first);
  EXPECT_EQ(sink.calls, lines{"tag:b|kept|4"});
}

// Each text run takes 1 ms, so every pass ends on its eighth run (8 ms
// after the pass began), however late the pass begins: 80 000 bytes in
// runs of 10 000.
TEST(intake_budget, every_pass_times_itself_from_its_own_start)
{
  costly_sink sink;
  sink.run_cost = 1000;
  telnet_protocol_parser parser(&sink);
  test_clock_now = 0;
  intake_budget budget(test_clock);
  const std::string text(1000000, 'a');
  const int64_t pause_before[] = {0, 0, 500000, 3000};
  size_t at = 0;
  for (int64_t pause : pause_before) {
    SCOPED_TRACE("pass after a pause of " + std::to_string(pause) + " us");
    test_clock_now += pause;
    budget.renew();
    EXPECT_EQ(parser.process_tagged_rx_text(text.data() + at, static_cast<int>(text.size() - at), budget), 80000);
    at += 80000;
  }
}

TEST(intake_budget, reaching_a_bound_is_said_once_per_connection)
{
  const debug_level_guard debug_level(1);
  debug_log_capture log;
  recording_parser_sink sink;
  telnet_protocol_parser parser(&sink);
  intake_budget budget(test_clock);
  const std::string text(262144, 'a');
  auto passes = [&](int n) {
    for (int i = 0; i < n; ++i) {
      budget.renew();
      parser.process_tagged_rx_text(text.data(), static_cast<int>(text.size()), budget);
    }
  };
  auto said = [&] { return occurrences(log.text(), "bound of 262144 bytes"); };
  passes(50);
  EXPECT_EQ(said(), 1) << log.text();
  EXPECT_EQ(budget.kept_record().passes_at_bound, 50);
  budget.new_connection();
  passes(50);
  EXPECT_EQ(said(), 2) << log.text();
}

}  // namespace
