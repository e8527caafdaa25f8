/*
 * Tests the telnet and tag parser through a sink that records each call it gets. A table of single
 * blocks drives the tagged entry point. Separate tests cover run lengths, begin/end bracketing,
 * blocks cut at any byte, reset, the plain variant and the log lines for malformed tags. Most
 * parses use a fresh parser and sink, so nothing carries over between cases. The split and
 * byte-by-byte tests feed one parser several blocks, so a tag or telnet command cut across blocks
 * must be resumed.
 */
#include "telnet_protocol_parser.h"

#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "quoted_server_text.h"
#include "recording_parser_sink.h"
#include "vorn_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lines = std::vector<std::string>;

// Telnet bytes: IAC starts a command, DO/DONT/WILL/WONT are the negotiation verbs, and option 1 is
// echo.
const std::string IAC = "\xff";
const std::string DO = "\xfd";
const std::string DONT = "\xfe";
const std::string WILL = "\xfb";
const std::string WONT = "\xfc";
const std::string ECHO_OPTION = "\x01";

// Feeds the whole block once to a fresh parser and returns the recorded calls, without begin/end
// because the sink is built without brackets.
lines parse_tagged(const std::string& block)
{
  recording_parser_sink sink;
  telnet_protocol_parser parser(&sink);
  parser.process_tagged_rx_text(block.data(), static_cast<int>(block.size()));
  return sink.calls;
}

lines parse_plain(const std::string& block)
{
  recording_parser_sink sink;
  telnet_protocol_parser parser(&sink);
  parser.process_rx_text(block.data(), static_cast<int>(block.size()));
  return sink.calls;
}

// expected is compared unmerged, so each row also fixes where text runs are split, not only what
// they say.
struct parser_case {
  const char* name;
  std::string block;
  lines expected;
};

std::string repeated(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// Built with a count because a NUL inside a string literal would end the std::string at zero
// bytes.
const std::string NUL(1, '\0');

std::vector<parser_case> tagged_cases()
{
  // Limits shown by the rows: a tag word of 63 bytes passes and one of 64 is refused. Data of
  // 14999 bytes is dispatched, while at 15000 it is discarded and the following bytes read as
  // text. ";;" ends the current run, and the next run starts with the single ";". A carriage
  // return is dropped only from tag data; in text it is kept, along with escapes.
  return {
      {"plain text", "hello\n", {"text:hello\n"}},
      {"double semicolon is one semicolon of text", "a;;b", {"text:a", "text:;b"}},
      {"bare tag", ";tbclear;", {"tag:bclear||0"}},
      {"tag with data", ";shp;10 20 30;ehp;", {"tag:hp|10 20 30|8"}},
      {"tag between text", "x;sa;1;ea;y", {"text:x", "tag:a|1|1", "text:y"}},
      {"empty data", ";sa;;ea;", {"tag:a||0"}},
      {"carriage return dropped from data, newline kept", ";sa;1\r\n2;ea;", {"tag:a|1\n2|3"}},
      {"carriage return and escape kept in text", "a\r\n\x1b[1mb", {"text:a\r\n\x1b[1mb"}},
      {"mismatched end tag still dispatches", ";sa;x;eb;", {"tag:a|x|1"}},
      {"semicolon before another letter is text", "a;xb", {"text:a", "text:;xb"}},
      {"tag word of 63 characters", ";s" + repeated('w', 63) + ";d;e" + repeated('w', 63) + ";",
       {"tag:" + repeated('w', 63) + "|d|1"}},
      {"start word of 64 characters refused, rest is text", ";s" + repeated('w', 64) + "zz",
       {"text:zz"}},
      {"bare word of 64 characters refused", ";t" + repeated('w', 64) + "q;", {"text:q"}},
      {"end word of 64 characters refused", ";sa;d;e" + repeated('w', 64) + "q", {"tag:a|d|1", "text:q"}},
      {"data of 14999 characters dispatched", ";sa;" + repeated('d', 14999) + ";ea;",
       {"tag:a|" + repeated('d', 14999) + "|14999"}},
      {"data of 15000 characters discarded, rest is text", ";sa;" + repeated('d', 15000) + "rest;;x",
       {"text:rest", "text:;x"}},
      {"NUL dropped from text", std::string("a\0b", 3), {"text:ab"}},
      // A tag is judged on all its bytes: a NUL anywhere in its word or
      // data drops it whole, and the stream goes on after its end tag.
      {"NUL inside data drops the tag", ";suuid;SRVCUT0123" + NUL + repeated('X', 32) + ";euuid;after",
       {"text:after"}},
      {"NUL first in data drops the tag", ";suuid;" + NUL + "SRVR0123;euuid;", {}},
      {"NUL last in data drops the tag", ";sa;abc" + NUL + ";ea;", {}},
      {"NUL alone as data drops the tag", ";sa;" + NUL + ";ea;", {}},
      {"NUL inside the start word drops the tag", ";suuid" + NUL + "x;SRVR0123;euuid" + NUL + "x;", {}},
      {"NUL first in the start word drops the tag", ";s" + NUL + "uuid;SRVR0123;e" + NUL + "uuid;", {}},
      {"NUL in a bare word drops the tag", ";tbclear" + NUL + ";", {}},
      {"NUL in the end word still dispatches", ";sa;x;ea" + NUL + ";", {"tag:a|x|1"}},
      {"tags after a dropped one dispatch", ";sa;1" + NUL + ";ea;;sb;2;eb;;tc;", {"tag:b|2|1", "tag:c||0"}},
      {"bell rings and is not text", "a\x07" "b", {"bell", "text:ab"}},
      {"IAC DONT ECHO hides the input", "pw:" + IAC + DONT + ECHO_OPTION, {"text:pw:", "echo_off"}},
      {"IAC DO ECHO shows the input", IAC + DO + ECHO_OPTION + "ok", {"echo_on", "text:ok"}},
      {"IAC WILL and WONT ECHO do nothing", IAC + WILL + ECHO_OPTION + IAC + WONT + ECHO_OPTION + "x", {"text:x"}},
      {"IAC DO of another option does nothing", IAC + DO + "\x18" + "x", {"text:x"}},
      {"IAC IAC is dropped entirely", "a" + IAC + IAC + "b", {"text:a", "text:b"}},
      // Sub-negotiation is not understood: IAC SB and IAC SE each consume
      // two bytes, and whatever lies between reads as text.
      {"sub-negotiation bytes", "a" + IAC + "\xfa" + "\x18\x01" + IAC + "\xf0" + "b",
       {"text:a", "text:\x18\x01", "text:b"}},
      {"IAC NOP consumes two bytes", IAC + "\xf1" + "x", {"text:x"}},
      {"empty block", "", {}},
  };
}

class tagged_parser_case : public testing::TestWithParam<parser_case> {};

TEST_P(tagged_parser_case, gives_the_expected_calls) { EXPECT_EQ(parse_tagged(GetParam().block), GetParam().expected); }

// gtest allows only letters, digits and '_' in test names, so every other byte becomes '_'; rows
// must stay distinct after that.
INSTANTIATE_TEST_SUITE_P(table, tagged_parser_case, testing::ValuesIn(tagged_cases()),
                         [](const testing::TestParamInfo<parser_case>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// 25000 bytes of text come out as runs of 10000, 10000 and 5000, each recorded with the five-byte
// "text:" prefix.
TEST(telnet_parser, long_text_arrives_in_runs_of_ten_thousand_bytes)
{
  const lines calls = parse_tagged(repeated('x', 25000));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].size(), 5u + 10000);
  EXPECT_EQ(calls[1].size(), 5u + 10000);
  EXPECT_EQ(calls[2].size(), 5u + 5000);
}

// Every call, even an empty block or a null pointer with length zero, is framed by begin and end
// in either variant.
TEST(telnet_parser, brackets_every_block_even_an_empty_one)
{
  recording_parser_sink sink(true);
  telnet_protocol_parser parser(&sink);
  parser.process_tagged_rx_text("ab", 2);
  parser.process_tagged_rx_text("", 0);
  parser.process_rx_text(nullptr, 0);
  EXPECT_EQ(sink.calls, (lines{"begin", "text:ab", "end", "begin", "end", "begin", "end"}));
}

// A stream holding every construct, cut into two blocks at each byte: the
// text (runs joined) and the tags come out as from one block.
TEST(telnet_parser, split_at_every_byte_reads_as_one_block)
{
  // Holds ";;", tag data with CR LF, both echo commands, a bare tag, IAC IAC, a bell, tags dropped
  // for a NUL in data and in a bare word, and closing text. Cutting at every byte therefore splits
  // each construct somewhere.
  const std::string stream = "room;;x;sa;1\r\n2;ea;" + IAC + DONT + ECHO_OPTION + "pw;tbclear;" + IAC + IAC +
                             "\x07" + "q;sbf3;look;ebf3;" + IAC + DO + ECHO_OPTION + ";suuid;cut" + NUL +
                             "tail;euuid;;tb" + NUL + ";end;zz";
  recording_parser_sink whole;
  telnet_protocol_parser whole_parser(&whole);
  whole_parser.process_tagged_rx_text(stream.data(), static_cast<int>(stream.size()));
  // cut runs from 0 to the full size, so an empty first or last block is tried; merged() hides
  // where a cut splits a text run.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    recording_parser_sink split;
    telnet_protocol_parser parser(&split);
    parser.process_tagged_rx_text(stream.data(), static_cast<int>(cut));
    parser.process_tagged_rx_text(stream.data() + cut, static_cast<int>(stream.size() - cut));
    EXPECT_EQ(split.merged(), whole.merged()) << "cut at " << cut;
  }
  // Expectations: "room;;x" reads "room;x", the CR goes from the tag data, and both NUL tags leave
  // nothing.
  EXPECT_EQ(whole.merged(), (lines{"text:room;x", "tag:a|1\n2|3", "echo_off", "text:pw", "tag:bclear||0", "text:q", "tag:bf3|look|4", "echo_on", "text:end;zz"}));
}

// Each byte arrives alone, so the tag word, the data and the ";;" pair must all be carried between
// calls.
TEST(telnet_parser, every_byte_in_its_own_block)
{
  const std::string stream = ";shp;10 20;ehp;a;;b";
  recording_parser_sink sink;
  telnet_protocol_parser parser(&sink);
  for (char c : stream)
    parser.process_tagged_rx_text(&c, 1);
  EXPECT_EQ(sink.merged(), (lines{"tag:hp|10 20|5", "text:a;b"}));
}

// Eight bytes leave the parser inside tag data. After reset no tag call appears, and "text" reads
// as plain text.
TEST(telnet_parser, reset_forgets_a_half_read_tag)
{
  recording_parser_sink sink;
  telnet_protocol_parser parser(&sink);
  parser.process_tagged_rx_text(";sa;half", 8);
  parser.reset();
  EXPECT_EQ(parser.get_state(), TELNET_STATE_TEXT);
  parser.process_tagged_rx_text("text", 4);
  EXPECT_EQ(sink.calls, (lines{"text:text"}));
}

// The plain entry point passes ";shp;1;ehp;" through as text, while telnet echo commands and the
// bell still act.
TEST(telnet_parser, plain_variant_reads_tags_as_text_but_keeps_telnet)
{
  EXPECT_EQ(parse_plain(";shp;1;ehp;"), (lines{"text:;shp;1;ehp;"}));
  EXPECT_EQ(parse_plain("pw" + IAC + DONT + ECHO_OPTION + "\x07" + "x"), (lines{"text:pw", "echo_off", "bell", "text:x"}));
  // 10001 semicolons give two calls, 10000 and 1: ";;" is not collapsed here, and the run limit
  // still applies.
  EXPECT_EQ(parse_plain(repeated(';', 10001)).size(), 2u);
}

struct warning_case {
  std::string block;
  std::string expected;
};

TEST(telnet_parser, malformed_tags_are_logged_at_debug_level_two)
{
  // Each expected string is matched as a substring, so a row need not hold the whole warning. The
  // long-block row builds its expectation with log_quoted, so the row never restates the quote's
  // bound.
  const std::vector<warning_case> cases = {
      {";sa;x;eb;", "Warning telnet_protocol_parser::process_tagged_rx_text(), tve tag 'b' does not match tvs tag "
                    "'a'.\n"},
      {";sa;x;sb;", "double start tags?  Previous was 'a'.\n"},
      {";ea;", "end tag '' without start tag.\n"},
      {"a;xb", "semicolon found?\nCurrent string data ->a;xb<-\n"},
      // The block is the server's: 200 bytes of it and its length.
      {numbered_text(5000) + ";x", "Current string data ->" + log_quoted(numbered_text(5000) + ";x") + "<-\n"},
      {";s" + repeated('w', 64), "tvs tag '" + repeated('w', 64) + "' too long?\n"},
      {";t" + repeated('w', 64), "tvt tag '" + repeated('w', 64) + "' too long?\n"},
      {";sa;1;e" + repeated('w', 64), "tve tag '" + repeated('w', 64) + "' too long?\n"},
      {";sa;" + repeated('d', 15000), "tagged data was too long, discarding.\n"},
      // Tag words are the server's too: bytes outside printable ASCII show
      // escaped.
      {";s\x1b[2J\nforged;x;sb;", "double start tags?  Previous was '\\x1b[2J\\x0aforged'.\n"},
      {";s\x1b;x;e\t;", "tve tag '\\x09' does not match tvs tag '\\x1b'.\n"},
      {";s\x07" + repeated('w', 63), "tvs tag '\\x07" + repeated('w', 63) + "' too long?\n"},
      // Words are compared, and quoted, on all their bytes.
      {";sa;x;ea" + NUL + "b;", "tve tag 'a\\x00b' does not match tvs tag 'a'.\n"},
      {";sa" + NUL + ";x;sb;", "double start tags?  Previous was 'a\\x00'.\n"},
  };
  // Raised to two for every case; the guard restores the previous level when the test ends.
  const debug_level_guard debug_level(2);
  for (const warning_case& c : cases) {
    // A fresh capture per case, so text left by an earlier case cannot satisfy a later one.
    debug_log_capture log;
    parse_tagged(c.block);
    EXPECT_NE(log.text().find(c.expected), std::string::npos) << c.expected << "\nlog:\n" << log.text();
  }
}

// A tag dropped for a NUL is named at the starting debug level, its word
// and data quoted on all their bytes up to the quote's bound, the NUL shown
// where it was.
TEST(telnet_parser, a_tag_holding_a_nul_is_logged_quoted_at_the_starting_level)
{
  const std::string lead = "Warning in telnet_protocol_parser::process_tagged_rx_text(), tag '";
  const std::string tail = "' holds a NUL byte; the tag is dropped.\n";
  // The 300-byte row passes its data through log_quoted, so the expected quote follows the same
  // bound the parser's message uses.
  const std::vector<warning_case> cases = {
      {";suuid;SRVCUT0123" + NUL + repeated('X', 32) + ";euuid;",
       lead + "uuid' with data 'SRVCUT0123\\x00" + repeated('X', 32) + tail},
      {";suuid;" + NUL + "SRVR;euuid;", lead + "uuid' with data '\\x00SRVR" + tail},
      {";suu" + NUL + "id;x\x1b[2J\nFORGED;euu" + NUL + "id;",
       lead + "uu\\x00id' with data 'x\\x1b[2J\\x0aFORGED" + tail},
      {";tbclear" + NUL + ";", lead + "bclear\\x00' with data '" + tail},
      {";sareaname;" + repeated('d', 300) + NUL + ";eareaname;",
       lead + "areaname' with data '" + log_quoted(repeated('d', 300) + NUL) + tail},
  };
  const debug_level_guard debug_level(1);
  for (const warning_case& c : cases) {
    debug_log_capture log;
    parse_tagged(c.block);
    // The whole log must equal the one line: at level one a dropped NUL tag logs exactly this and
    // nothing else.
    EXPECT_EQ(log.text(), c.expected);
  }
}

}  // namespace
