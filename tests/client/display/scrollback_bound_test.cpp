// A display's scrollback at its bound: the oldest lines go in blocks, while
// the newest text, a selection, the scroll position in scrollback, a later
// re-wrap and the saved logs stay right.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ansi_display_text.h"
#include "display_fixture.h"
#include "vorn_ansi_display.h"

namespace {

class ScrollbackBound : public display_test {
protected:
  // A display 60 columns wide and 10 rows high that keeps about 50 lines,
  // dropping them 10 at a time.
  vorn_ansi_display* make()
  {
    auto* d = new vorn_ansi_display(frame, wxID_ANY, "display");
    size_ansi_display(d, 60, 10);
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
  static std::string saved_text(vorn_ansi_display* d) { return saved(d, false); }
  // The saved log; the HTML log's time of saving is written as DATE.
  static std::string saved(vorn_ansi_display* d, bool html)
  {
    std::string log = ansi_display_log(*d, html);
    const size_t date = log.find("Logfile - ");
    const size_t title_end = log.find("</title>");
    if (html && date != std::string::npos && title_end != std::string::npos && date < title_end)
      log.replace(date + 10, title_end - date - 10, "DATE");
    return log;
  }
};

// Numbered lines of very different lengths (up to a few thousand
// characters, with characters the HTML log escapes), whose style changes
// every 1237 characters, mostly inside a line.
struct styled_lines {
  std::string text;
  std::vector<size_t> line_starts;
  std::vector<std::pair<size_t, std::string>> changes;  // position, escapes

  explicit styled_lines(int count)
  {
    static const char filler[] = "ab<c&d>e ";
    for (int i = 0; i < count; ++i) {
      line_starts.push_back(text.size());
      text += "line " + std::to_string(i) + " ";
      const int length = (i * 739) % 3000;
      for (int k = 0; k < length; ++k)
        text += filler[k % 9];
      text += "\n";
    }
    for (size_t at = 0, j = 0; at < text.size(); at += 1237, ++j)
      changes.push_back({at, std::string(j % 3 == 0 ? "\x1b[1m" : "\x1b[22m") + "\x1b[3" + std::to_string(1 + j % 7) + "m"});
  }
  // The bytes a server sends for the text from `from` on, starting in the
  // style in force there.
  std::string from(size_t from) const
  {
    std::string bytes;
    size_t next = 0;
    while (next + 1 < changes.size() && changes[next + 1].first <= from)
      ++next;
    bytes += changes[next].second;
    ++next;
    for (size_t at = from; at < text.size(); ++at) {
      if (next < changes.size() && changes[next].first == at)
        bytes += changes[next++].second;
      bytes += text[at];
    }
    return bytes;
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

// The saved logs of a display that dropped its oldest lines are byte for
// byte those of a display that only ever received the lines it kept, though
// the cut falls inside a style run and the runs span several storage
// blocks, some of which the drop freed. Both ways the render list is held
// to the bound: through the text control, and by itself while updates are
// suspended.
TEST_F(ScrollbackBound, SavedLogsAfterADropAreThoseOfTheKeptTextAlone)
{
  const styled_lines stream(400);
  for (const bool suspended : {false, true}) {
    SCOPED_TRACE(suspended ? "suspended" : "shown");
    auto* d = make();
    d->set_wrap(0);  // one display line per text line
    if (suspended)
      d->suspend_updates();
    const std::string bytes = stream.from(0);
    for (size_t at = 0; at < bytes.size(); at += 4000)
      feed(d, bytes.substr(at, 4000));

    const std::string text_log = saved(d, false);
    ASSERT_EQ(0u, text_log.rfind("line ", 0)) << text_log.substr(0, 80) << " / " << text_log.size();
    const int first = std::stoi(text_log.substr(5));
    ASSERT_GT(first, 300) << "the bound dropped the oldest lines";
    const size_t kept_from = stream.line_starts[size_t(first)];
    EXPECT_NE(0u, kept_from % 1237) << "the cut falls inside a run";
    EXPECT_EQ(stream.text.substr(kept_from), text_log);
    // The blocks that held only dropped runs are gone.
    EXPECT_LE(d->render_list().block_count(), text_log.size() / VORN_TEXT_BLOCK_BYTES + 2);
    EXPECT_GE(d->render_list().block_count(), 2u);

    auto* kept_only = make();
    kept_only->text_control().set_line_limit(0, 1);
    kept_only->set_wrap(0);
    if (suspended)
      kept_only->suspend_updates();
    const std::string kept_bytes = stream.from(kept_from);
    for (size_t at = 0; at < kept_bytes.size(); at += 4000)
      feed(kept_only, kept_bytes.substr(at, 4000));
    EXPECT_EQ(saved(kept_only, true), saved(d, true));
    EXPECT_EQ(saved(kept_only, false), text_log);
    d->Destroy();
    kept_only->Destroy();
  }
}

}  // namespace
