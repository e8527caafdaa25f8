// A display's scrollback at its bound: the oldest lines go in blocks, while
// the newest text, a selection, the scroll position in scrollback, a later
// re-wrap and the saved logs stay right.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display_fixture.h"
#include "temp_dir.h"
#include "vorn_ansi_display.h"

namespace {

class ScrollbackBound : public display_test {
protected:
  // A display 60 columns wide and 10 rows high that keeps about 50 lines,
  // dropping them 10 at a time.
  vorn_ansi_display* make()
  {
    auto* d = new vorn_ansi_display(frame, wxID_ANY, "display");
    const int h = d->text_control().line_height;
    d->set_size(0, 0, 60 * char_width() + 4 + d->scrollbar_width() + 2, 10 * h + 4);
    d->text_control().set_line_limit(50, 10);
    return d;
  }
  static std::string numbered(int from, int to)
  {
    std::string text;
    for (int i = from; i < to; ++i)
      text += "\x1b[3" + std::to_string(1 + i % 7) + "mline " + std::to_string(i) + "\n";
    return text;
  }
  static void feed(vorn_ansi_display* d, const std::string& bytes)
  {
    d->display_socket_data(bytes.data(), int(bytes.size()));
  }
  static std::string saved_text(vorn_ansi_display* d)
  {
    temp_dir dir;
    const std::string path = dir.path() + "/log";
    FILE* f = std::fopen(path.c_str(), "w");
    d->save_text_log(f);
    std::fclose(f);
    return read_file(path);
  }
};

TEST_F(ScrollbackBound, OldestLinesGoInBlocksAndTheNewestStay)
{
  auto* d = make();
  vorn_textctrl& t = d->text_control();
  feed(d, numbered(0, 59));
  EXPECT_EQ("line 0", lines_of(t).front()) << "under the bound plus a block nothing goes";
  feed(d, numbered(59, 200));
  const std::vector<std::string> lines = lines_of(t);
  // Between the bound and one block more are kept, ending with the newest.
  EXPECT_GE(t.line_count(), 50);
  EXPECT_LE(t.line_count(), 61);
  EXPECT_EQ("line 199", lines[lines.size() - 2]);
  const int first = std::stoi(lines.front().substr(5));
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ("line " + std::to_string(first + int(i)), lines[i]) << "whole lines, in order";

  // The saved log holds the same lines the display holds.
  std::string expected;
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    expected += lines[i] + "\n";
  EXPECT_EQ(expected, saved_text(d));

  // A re-wrap (a narrower window) lays out only the kept text.
  d->set_size(0, 0, 5 * char_width() + 4 + d->scrollbar_width() + 2, 200);
  const std::vector<std::string> wrapped = lines_of(t);
  EXPECT_EQ("line ", wrapped.front());
  EXPECT_EQ(std::to_string(first), wrapped[1]);
}

TEST_F(ScrollbackBound, ASelectionAndTheScrollPositionMoveWithTheirText)
{
  auto* d = make();
  vorn_textctrl& t = d->text_control();
  feed(d, numbered(0, 55));
  // Select from inside "line 30" to inside "line 32" and look at line 40
  // in scrollback.
  t.drag_anchor_line = 30;
  t.drag_anchor_offset = 2;
  t.drag_current_line = 32;
  t.drag_current_offset = 3;
  t.selection_active = 1;
  t.finish_selection();
  EXPECT_EQ("ne 30\nline 31\nline", hooks.clipboard);
  d->pause_follow();
  d->scroll_to_line(31);
  const int anchor_line_before = t.anchor;
  std::string anchored_before;
  t.line_text(anchor_line_before, &anchored_before);

  feed(d, numbered(55, 70));
  ASSERT_LT(t.line_count(), 70) << "the bound was reached";
  const int dropped = 70 - (t.line_count() - 1);
  EXPECT_TRUE(t.has_selection());
  EXPECT_EQ(30 - dropped, t.selection_start_line);
  EXPECT_EQ(32 - dropped, t.selection_end_line);
  hooks.clipboard.clear();
  t.copy_selection_to_clipboard();
  EXPECT_EQ("ne 30\nline 31\nline", hooks.clipboard);
  std::string anchored_after;
  t.line_text(t.anchor, &anchored_after);
  EXPECT_EQ(anchored_before, anchored_after) << "the view stays on the same text";
  EXPECT_FALSE(d->following);

  // A selection wholly inside the lines that go is gone with them.
  t.drag_anchor_line = 0;
  t.drag_anchor_offset = 0;
  t.drag_current_line = 1;
  t.drag_current_offset = 2;
  t.finish_selection();
  feed(d, numbered(70, 90));
  EXPECT_FALSE(t.has_selection());
}

}  // namespace
