// A display's scrollback held to its memory bound: however long the lines a
// server sends, a display keeps no more than its bound in bytes (the main
// display 96 MiB, a popup or channel tab 3 MiB), dropping its oldest text
// first, while the saved logs keep what the display keeps and a line too
// long for one display line goes on in the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ansi_display_text.h"
#include "display_fixture.h"
#include "heap_in_use.h"
#include "log_capture.h"
#include "vorn_ansi_display.h"
#include "vorn_channel_display.h"
#include "vorn_main_display.h"

namespace {

const size_t MiB = size_t(1) << 20;

// Each kind of display with the bound in bytes it keeps to.
struct display_kind {
  const char* name;
  size_t bound;
  vorn_ansi_display* (*make)(wxWindow*);
};
const display_kind display_kinds[] = {
    {"popup", 3 * MiB, [](wxWindow* p) { return new vorn_ansi_display(p, wxID_ANY, "popup"); }},
    {"channel tab", 3 * MiB,
     [](wxWindow* p) -> vorn_ansi_display* { return new vorn_channel_display(p, wxID_ANY, "channel"); }},
    {"main display", 96 * MiB,
     [](wxWindow* p) -> vorn_ansi_display* { return new vorn_main_display(p, wxID_ANY, "main"); }},
};

// What a measurement of the heap may be off by: a few of the 64 KiB blocks
// a display keeps its text and chunks in, and the allocator's own records.
const size_t HEAP_MEASURE_SLACK = 4 * VORN_TEXT_BLOCK_BYTES;

class ScrollbackMemory : public display_test {
protected:
  // Sizes the display to 60 columns and 10 rows.
  void size_up(vorn_ansi_display* d) { size_ansi_display(d, 60, 10); }
  // Feeds the bytes as a server's packets would come; the most the display
  // held after any packet.
  static size_t feed(vorn_ansi_display* d, const std::string& bytes, size_t packet = 4000)
  {
    size_t most = 0;
    for (size_t at = 0; at < bytes.size(); at += packet) {
      const std::string piece = bytes.substr(at, packet);
      d->display_socket_data(piece.data(), int(piece.size()));
      most = std::max(most, d->bytes_held());
    }
    return most;
  }
  // The text of the bytes, without their colour codes.
  static std::string plain_of(const std::string& bytes)
  {
    std::string plain;
    for (size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] == '\x1b')
        at = bytes.find('m', at);
      else
        plain += bytes[at];
    }
    return plain;
  }
  // Numbered lines whose every character comes in a colour of its own (a
  // render-list record and a text-control chunk each), `bytes` of them:
  // the costliest text a server can send.
  static std::string single_coloured_characters(size_t bytes)
  {
    std::string worst;
    const char colours[] = "1234567";
    for (int line = 0; worst.size() < bytes; ++line) {
      const std::string text = "line " + std::to_string(line) + " of single coloured characters";
      for (size_t i = 0; i < text.size(); ++i)
        worst += std::string("\x1b[3") + colours[(line + i) % 7] + "m" + text[i];
      worst += "\n";
    }
    return worst;
  }
  // Numbered lines of `length` characters in changing colours.
  static std::string long_lines(int from, int to, size_t length)
  {
    std::string bytes;
    for (int i = from; i < to; ++i) {
      std::string line = "line " + std::to_string(i) + " ";
      while (line.size() < length)
        line += "\x1b[3" + std::to_string(1 + line.size() % 7) + "mwords and more words ";
      bytes += line.substr(0, line.rfind("\x1b[", length)) + "\n";
    }
    return bytes;
  }

  // The test of the displays' memory once they are destroyed (below).
  void destroyed_displays_memory_goes_with_it()
  {
    for (const display_kind& k : {display_kinds[0], display_kinds[1]}) {
      SCOPED_TRACE(k.name);
      const std::string worst = single_coloured_characters(k.bound / 4);
      const int lines = int(k.bound / 1000);
      const std::string ordinary = long_lines(0, lines, 1000);
      // From the first display made: the next one's window costs what the
      // first one's gave back.
      vorn_ansi_display* gone = k.make(frame);
      size_up(gone);
      const long long before = (long long)heap_in_use();
      // The most the heap held for the text, through both displays and
      // through the next one alone, and the most the next one counted.
      long long most_taken = 0, next_taken = 0;
      size_t most_counted = 0;
      auto fill = [&](vorn_ansi_display* d, const std::string& bytes, bool next) {
        for (size_t at = 0; at < bytes.size(); at += 64000) {
          const std::string piece = bytes.substr(at, 64000);
          d->display_socket_data(piece.data(), int(piece.size()));
          const long long taken = (long long)heap_in_use() - before;
          most_taken = std::max(most_taken, taken);
          if (next) {
            next_taken = std::max(next_taken, taken);
            most_counted = std::max(most_counted, d->bytes_held());
          }
        }
      };
      fill(gone, worst, false);
      ASSERT_GE(gone->bytes_held(), k.bound * 15 / 16) << "the text filled the display";
      gone->Destroy();
      EXPECT_LT((long long)heap_in_use() - before, (long long)HEAP_MEASURE_SLACK) << "the display's memory went with it";

      vorn_ansi_display* next = k.make(frame);
      size_up(next);
      fill(next, ordinary, true);
      EXPECT_GE(most_counted, k.bound * 15 / 16) << "the text filled the next display";
      EXPECT_LE(most_counted, k.bound);
      EXPECT_LE(most_taken, (long long)(k.bound + HEAP_MEASURE_SLACK)) << "across both displays";
      EXPECT_GE((long long)(most_counted + HEAP_MEASURE_SLACK), next_taken) << "the heap holds what the next one counts";
      next->Destroy();
    }
  }
};

// Unwrapped lines of 59 000 characters, the kind that took one popup to
// gigabytes under the line bound alone: every kind of display stays under
// its bound in bytes, and still keeps most of what the bound allows.
TEST_F(ScrollbackMemory, EachKindOfDisplayStaysUnderItsBoundGivenHugeUnwrappedLines)
{
  for (const display_kind& k : display_kinds) {
    SCOPED_TRACE(k.name);
    log_capture log;
    vorn_ansi_display* d = k.make(frame);
    size_up(d);
    d->set_wrap(0);
    const size_t line_length = 59000;
    const int lines = int(k.bound * 5 / 4 / line_length);
    const std::string bytes = long_lines(0, lines, line_length);
    const size_t most = feed(d, bytes, 64000);
    EXPECT_LE(most, k.bound);
    EXPECT_GE(d->bytes_held(), k.bound / 2) << "most of what the bound allows is kept";
    // The newest line is whole, and the saved log starts where a line does.
    std::string newest;
    vorn_textctrl& t = d->text_control();
    for (int row = 0; row < t.line_count() - 1; ++row) {
      std::string text;
      t.line_text(row, &text);
      newest = text.rfind("line ", 0) == 0 ? text : newest + text;
    }
    EXPECT_EQ(0u, newest.rfind("line " + std::to_string(lines - 1) + " ", 0));
    const std::string log_text = ansi_display_text(*d);
    ASSERT_EQ(0u, log_text.rfind("line ", 0));
    EXPECT_LT(log_text.size(), bytes.size());
    const std::string plain = plain_of(bytes);
    EXPECT_TRUE(plain.substr(plain.size() - log_text.size()) == log_text) << "the kept text ends with the newest";
    // Reaching the bound is logged once, not for every line dropped.
    const std::string logged = log.text();
    const size_t first = logged.find("reached its bound of " + std::to_string(k.bound) + " bytes");
    EXPECT_NE(std::string::npos, first) << logged;
    EXPECT_EQ(std::string::npos, logged.find("reached its bound", first + 1));
    d->Destroy();
  }
}

// The costliest text a server can send, a colour change before every
// character (a render-list record and a text-control chunk for each), in
// numbered lines, and then ordinary lines past the bound again: what each
// kind of display counts is what its text really takes on the heap, so the
// bound it claims is the memory it holds. The chunks the worst case took
// stay in the display's pool when the ordinary text replaces it (for its
// next text), so they go on counting against the bound.
TEST_F(ScrollbackMemory, WhatADisplayCountsIsWhatItsTextTakesOnTheHeap)
{
  for (const display_kind& k : display_kinds) {
    SCOPED_TRACE(k.name);
    vorn_ansi_display* d = k.make(frame);
    size_up(d);
    const std::string worst = single_coloured_characters(k.bound / 4);
    const int ordinary_lines = int(k.bound / 1000);
    const std::string ordinary = long_lines(0, ordinary_lines, 1000);
    const size_t before = heap_in_use();
    size_t most_counted = 0, most_taken = 0;
    auto fill = [&](const std::string& bytes) {
      for (size_t at = 0; at < bytes.size(); at += 64000) {
        const std::string piece = bytes.substr(at, 64000);
        d->display_socket_data(piece.data(), int(piece.size()));
        most_counted = std::max(most_counted, d->bytes_held());
        most_taken = std::max(most_taken, heap_in_use() - before);
      }
    };
    fill(worst);
    EXPECT_GE(most_counted, k.bound * 15 / 16) << "the text filled the display";
    fill(ordinary);
    EXPECT_LE(most_counted, k.bound);
    EXPECT_LE(most_taken, k.bound + HEAP_MEASURE_SLACK);
    EXPECT_GE(most_counted + HEAP_MEASURE_SLACK, most_taken) << "the count leaves out what the heap holds";
    const std::string shown = all_text(d->text_control());
    EXPECT_NE(std::string::npos, shown.rfind("line " + std::to_string(ordinary_lines - 1) + " "))
        << "the newest ordinary line is shown";
    d->Destroy();
  }
}

// The popups and channel tabs of a closed connection go, and the next
// connection's fill new ones. The memory the first display's text took,
// its chunks too, goes with it: the heap holds no more across both
// displays than one display's bound, and what the new display counts is
// still all the heap holds. A pool that kept the chunks of displays that
// were gone would hold them where no display counts them.
//
// Such a pool shows only in a process where no display has been before:
// after the earlier tests of this program it would already hold their
// chunks and hand them out again without the heap growing. So the test runs
// in a fresh copy of this program of its own (a death test of the
// re-executing style), which ends with the test's outcome.
TEST_F(ScrollbackMemory, ADestroyedDisplaysTextMemoryGoesWithIt)
{
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        destroyed_displays_memory_goes_with_it();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

// Clearing a display ("//clear", "//chanclear") gives its text memory back
// to the heap at once, the blocks of its text control's chunks too: the
// display that is left empty counts nothing, so blocks it kept would be
// held where no bound sees them.
TEST_F(ScrollbackMemory, AClearedDisplayGivesItsTextMemoryBack)
{
  for (const display_kind& k : display_kinds) {
    SCOPED_TRACE(k.name);
    vorn_ansi_display* d = k.make(frame);
    size_up(d);
    const long long before = (long long)heap_in_use();
    feed(d, single_coloured_characters(k.bound / 4), 64000);
    ASSERT_GE(d->bytes_held(), k.bound * 15 / 16) << "the text filled the display";
    d->clear();
    EXPECT_LT((long long)heap_in_use() - before, (long long)HEAP_MEASURE_SLACK);
    EXPECT_LT(d->bytes_held(), HEAP_MEASURE_SLACK);
    d->Destroy();
  }
}

// The saved logs of a display that dropped its oldest text for its byte
// bound are byte for byte those of a display that only ever received the
// text it kept, and a selection moves with its text.
TEST_F(ScrollbackMemory, ASelectionMovesWithItsText)
{
  // Room for a few dozen of the 64 KB blocks the text is kept in.
  const size_t bound = 2 * MiB;
  auto* d = new vorn_ansi_display(frame, wxID_ANY, "popup");
  size_up(d);
  d->text_control().set_line_limit(0, 1);
  d->set_byte_limit(bound);
  vorn_textctrl& t = d->text_control();
  // Lines up to near the bound, none dropped yet.
  int next = 0;
  while (d->bytes_held() < bound * 3 / 4)
    feed(d, long_lines(next, next + 1, 300)), ++next;
  auto row_of = [&](int number) {
    for (int row = 0; row < t.line_count(); ++row) {
      std::string text;
      t.line_text(row, &text);
      if (text.rfind("line " + std::to_string(number) + " ", 0) == 0)
        return row;
    }
    return -1;
  };
  ASSERT_EQ(0, row_of(0));
  // Select from inside the newest line but four to inside the next.
  const int chosen = next - 4;
  t.drag_anchor_line = row_of(chosen);
  t.drag_anchor_offset = 2;
  t.drag_current_line = row_of(chosen + 1);
  t.drag_current_offset = 6;
  t.selection_active = 1;
  t.finish_selection();
  const std::string selected = hooks.clipboard;
  ASSERT_EQ(0u, selected.rfind("ne " + std::to_string(chosen) + " ", 0));

  // Lines until the oldest went, and a few more.
  while (row_of(0) == 0)
    feed(d, long_lines(next, next + 1, 300)), ++next;
  feed(d, long_lines(next, next + 5, 300));
  EXPECT_LE(d->bytes_held(), bound);
  ASSERT_TRUE(t.has_selection());
  EXPECT_EQ(row_of(chosen), t.selection_start_line);
  hooks.clipboard.clear();
  t.copy_selection_to_clipboard();
  EXPECT_EQ(selected, hooks.clipboard);
  d->Destroy();
}

TEST_F(ScrollbackMemory, SavedLogsAreThoseOfTheKeptTextAlone)
{
  const std::string all = long_lines(0, 2000, 700);
  auto* d = new vorn_ansi_display(frame, wxID_ANY, "popup");
  size_up(d);
  d->text_control().set_line_limit(0, 1);
  d->set_byte_limit(512 * 1024);
  EXPECT_LE(feed(d, all), 512u * 1024u);
  const std::string text_log = ansi_display_log(*d, false);
  ASSERT_EQ(0u, text_log.rfind("line ", 0));
  const int first = std::stoi(text_log.substr(5));
  ASSERT_GT(first, 100) << "the bound dropped the oldest lines";
  // The kept text begins in the colour in force there: the escape before
  // the line's first word is the previous line's last.
  const size_t kept_from = all.find("line " + std::to_string(first) + " ");
  const size_t colour = all.rfind("\x1b[", kept_from);
  auto* kept_only = new vorn_ansi_display(frame, wxID_ANY, "popup");
  size_up(kept_only);
  kept_only->text_control().set_line_limit(0, 1);
  kept_only->set_byte_limit(0);
  feed(kept_only, all.substr(colour, 5) + all.substr(kept_from));
  EXPECT_TRUE(ansi_display_log(*kept_only, false) == text_log);
  std::string html = ansi_display_log(*d, true), kept_html = ansi_display_log(*kept_only, true);
  // The time of saving may differ by a second.
  html.erase(html.find("Logfile - "), html.find("</title>") - html.find("Logfile - "));
  kept_html.erase(kept_html.find("Logfile - "), kept_html.find("</title>") - kept_html.find("Logfile - "));
  EXPECT_TRUE(kept_html == html);
  // What the display still shows is what the log keeps.
  EXPECT_TRUE(all_text(kept_only->text_control()) == all_text(d->text_control()));
}

// Text that never ends a line: the display keeps its bound all the same,
// and its log keeps the same end of the line the display shows.
TEST_F(ScrollbackMemory, ALineThatNeverEndsIsHeldToTheBoundToo)
{
  for (const int wrap : {1, 0}) {
    SCOPED_TRACE(wrap ? "wrapped" : "unwrapped");
    auto* d = new vorn_ansi_display(frame, wxID_ANY, "popup");
    size_up(d);
    d->set_wrap(wrap);
    d->set_byte_limit(MiB);
    std::string bytes;
    for (int i = 0; bytes.size() < 3000000; ++i)
      bytes += "\x1b[3" + std::to_string(1 + i % 7) + "mword" + std::to_string(i) + " ";
    EXPECT_LE(feed(d, bytes), MiB);
    const std::string shown = all_text(d->text_control());
    const std::string logged = ansi_display_log(*d, false);
    EXPECT_GT(logged.size(), 10000u);
    EXPECT_TRUE(shown == logged) << shown.size() << " characters shown, " << logged.size() << " logged";
    const std::string plain = plain_of(bytes);
    ASSERT_LE(logged.size(), plain.size());
    EXPECT_TRUE(plain.substr(plain.size() - logged.size()) == logged) << "the newest text, whole";
    d->Destroy();
  }
}

// One display line holds at most 16 384 characters; a longer text line goes
// on in the next display line (which the bounds may drop once it is not the
// newest), and a re-wrap lays it out the same way.
TEST_F(ScrollbackMemory, ADisplayLineHoldsAtMost16384Characters)
{
  auto* d = new vorn_ansi_display(frame, wxID_ANY, "popup");
  size_up(d);
  d->set_wrap(0);
  std::string line;
  size_t characters = 0;
  for (int i = 0; characters < 40000; ++i, characters += 97)
    line += "\x1b[3" + std::to_string(1 + i % 7) + "m" + std::string(97, char('a' + i % 26));
  feed(d, line + "\nnext\n");
  vorn_textctrl& t = d->text_control();
  std::vector<size_t> lengths;
  for (const std::string& row : lines_of(t))
    lengths.push_back(row.size());
  const std::vector<size_t> expected = {16384, 16384, characters - 2 * 16384, 4, 0};
  EXPECT_EQ(expected, lengths);
  EXPECT_EQ(0, t.get_line(1)->ends_with_newline);
  EXPECT_EQ(1, t.get_line(2)->ends_with_newline);
  const std::string before = all_text(t);
  d->set_wrap(0);
  EXPECT_EQ(before, all_text(t)) << "a re-render lays it out the same way";
  d->set_size(0, 0, 600, 200);
  d->set_size(0, 0, 500, 200);
  d->set_wrap(0);
  EXPECT_EQ(lengths, [&] {
    std::vector<size_t> again;
    for (const std::string& row : lines_of(t))
      again.push_back(row.size());
    return again;
  }()) << "so does a re-wrap";
}

}  // namespace
