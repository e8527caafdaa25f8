/*
 * Tests vorn_ansi_display. Bytes fed through display_socket_data become text in the text control
 * and styled runs in the render list. The helper `runs` flushes pending rerendering and reduces
 * each run to its text, colour code, flags and colour packed as 0xRRGGBB. The tests cover the
 * escape parser, the text colour, the follow, lock and scroll states, the HTML and text logs
 * against golden files, the palettes, suspended updates, the completed-line hook, the frame flash,
 * drag scrolling and random input.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ansi_display_text.h"
#include "display_fixture.h"
#include "pixel_fixture.h"
#include "temp_dir.h"
#include "user_events.h"
#include "vorn_ansi_display.h"

namespace {

// One render run reduced to the fields the tests compare. operator== checks all four, so EXPECT_EQ
// on two vectors compares every field of every run.
struct run {
  std::string text;
  int code;
  int flags;
  int colour;
  bool operator==(const run& o) const
  {
    return text == o.text && code == o.code && flags == o.flags && colour == o.colour;
  }
};

std::ostream& operator<<(std::ostream& os, const run& r)
{
  // The colour prints in hex, so a failure shows aa0000 beside the expected literal. std::dec
  // restores the stream afterwards.
  return os << "{\"" << r.text << "\", code " << r.code << ", flags " << r.flags << ", " << std::hex << r.colour
            << std::dec << "}";
}

class AnsiDisplay : public display_test {
protected:
  // The height is text_rows lines plus 4 pixels; with a 15-pixel line, 20 rows give 304. line_h is
  // read before set_size, so the tests can size bitmaps and mouse positions from it.
  vorn_ansi_display* make(int text_rows = 20)
  {
    auto* d = new vorn_ansi_display(frame, wxID_ANY, "display");
    line_h = d->text_control().line_height;
    d->set_size(0, 0, 600, text_rows * line_h + 4);
    return d;
  }
  static void feed(vorn_ansi_display* d, const std::string& bytes)
  {
    d->display_socket_data(bytes.data(), int(bytes.size()));
  }
  static std::vector<run> runs(vorn_ansi_display* d)
  {
    // Flushing first puts pending rerenders into the list before it is read.
    d->rerender_flush();
    std::vector<run> out;
    for (const vorn_render_run e : d->render_list())
      out.push_back({e.text, e.color_code, e.flags, (e.red << 16) | (e.green << 8) | e.blue});
    return out;
  }
  static std::string saved(vorn_ansi_display* d, bool html) { return ansi_display_log(*d, html); }
  int line_h = 0;
};

}  // namespace

// Each case feeds its blocks in order to a fresh display. Cases four and five split an escape
// across blocks, so the parser must carry a partial sequence over from one call to the next. By
// these expectations, bold gives flag 4 and 55ff55, and ESC[2m gives flag 8 and 005500. ESC[22m
// returns to flag 0 and normal 00aa00. Background, underline, an overlong number and a combined
// "1;32" change no colour, and the "32m" of the combined one stays in the text.
TEST_F(AnsiDisplay, ParserTurnsByteSequencesIntoStyledRuns)
{
  struct {
    std::vector<std::string> blocks;
    std::vector<run> expected;
  } cases[] = {
      {{"\x1b[31mred\x1b[0mplain"}, {{"red", '1', 0, 0xaa0000}, {"plain", 0, 0, 0xa0a0a0}}},
      {{"\x1b[1m\x1b[32mG\x1b[2mg\x1b[22mn"},
       {{"G", '2', 4, 0x55ff55}, {"g", '2', 8, 0x005500}, {"n", '2', 0, 0x00aa00}}},
      {{"a\x1b[1;32mb"}, {{"a32mb", '7', 0, 0xa0a0a0}}},
      {{"x\x1b[3", "3my"}, {{"x", '7', 0, 0xa0a0a0}, {"y", '3', 0, 0xaa8800}}},
      {{"x\x1b", "[", "36", "m", "y"}, {{"x", '7', 0, 0xa0a0a0}, {"y", '6', 0, 0x0080aa}}},
      {{"\x1b[30mA\x1b[4mB\x1b[40mC\x1b[99999999999999mD"}, {{"ABCD", '7', 0, 0xa0a0a0}}},
      {{"\xe9t\r\x07" "e\x1c\x7f\x01\tz"}, {{".te\x1c\tz", '7', 0, 0xa0a0a0}}},
      {{"\x1b[5mb\x1b[7mr\x1b[1mB"}, {{"b", '7', 2, 0xa0a0a0}, {"r", '7', 16, 0xa0a0a0}, {"B", '7', 4, 0xffffff}}},
      {{"\x1b[34mb\x1b[35mm\x1b[37mw"}, {{"b", '4', 0, 0x0000cc}, {"m", '5', 0, 0xaa00cc}, {"w", '7', 0, 0xa0a0a0}}},
      {{"\x1bZx\x1b[5Hy"}, {{"xy", '7', 0, 0xa0a0a0}}},
      {{"one\ntwo\x1b[32m\nthree"}, {{"one\ntwo", '7', 0, 0xa0a0a0}, {"\nthree", '2', 0, 0x00aa00}}},
  };
  for (const auto& c : cases) {
    auto* d = make();
    for (const auto& block : c.blocks)
      feed(d, block);
    // Printing the blocks names the failing case.
    EXPECT_EQ(c.expected, runs(d)) << ::testing::PrintToString(c.blocks);
    // Each case's display is destroyed, so the next case starts from defaults.
    d->Destroy();
  }
}

TEST_F(AnsiDisplay, TextGoesToTheControlInItsColour)
{
  auto* d = make();
  feed(d, "plain \x1b[31mred\n");
  vorn_textctrl& t = d->text_control();
  EXPECT_EQ("plain red\n", all_text(t));
  // text_colour is the colour in force after the last escape, here the red of ESC[31m.
  EXPECT_EQ(vorn_rgb({0xaa, 0, 0}), t.text_colour);
  EXPECT_EQ(1, d->new_text);
}

TEST_F(AnsiDisplay, ReverseGreysTheWholeBackgroundUntilANormalColour)
{
  auto* d = make();
  feed(d, "\x1b[7mX");
  // Reverse sets the control's background to 64,64,64, and ESC[0m returns it to black.
  EXPECT_EQ(vorn_rgb({64, 64, 64}), d->text_control().current_background);
  feed(d, "\x1b[0mY");
  EXPECT_EQ(vorn_color_black, d->text_control().current_background);
}

TEST_F(AnsiDisplay, ClearEmptiesTheListAndRestoresWhite)
{
  auto* d = make();
  feed(d, "\x1b[1m\x1b[31mred\n");
  d->clear();
  EXPECT_TRUE(d->render_list().empty());
  feed(d, "w");
  // Clearing also resets the style: the earlier bold red is not carried over, and "w" arrives as
  // code '7' in a0a0a0.
  EXPECT_EQ((std::vector<run>{{"w", '7', 0, 0xa0a0a0}}), runs(d));
  EXPECT_EQ("w", all_text(d->text_control()));
}

TEST_F(AnsiDisplay, EscCScrollsTheOldTextAway)
{
  auto* d = make(30);
  EXPECT_EQ(30, d->text_control().get_visible_line_count());
  feed(d, "\x1b[31mold\x1b" "c");
  // After ESC c the current line is 61, past the 30 visible lines, so "old" is out of view, and
  // the colour returns to the default.
  EXPECT_EQ(61, d->text_control().current_line);
  EXPECT_EQ(0xa0a0a0, runs(d).back().colour);
}

TEST_F(AnsiDisplay, HtmlAndTextLogsMatchTheGoldenFiles)
{
  auto* d = make();
  feed(d, "You see \x1b[31ma<b&c>\x1b[1m\x1b[32m \"here\"\n\x1b[2m\x1b[34m</span><script>\x1b[0m\x1b[37m\n");
  std::string html = saved(d, true);
  // The title carries the time of saving.
  const size_t date = html.find("Logfile - ");
  // The text between "Logfile - " (10 characters) and "</title>" is replaced by DATE, so the saved
  // HTML can equal the golden file.
  const size_t title_end = html.find("</title>");
  ASSERT_TRUE(date != std::string::npos && title_end != std::string::npos && date < title_end);
  html.replace(date + 10, title_end - date - 10, "DATE");
  EXPECT_EQ(read_file(std::string(TAVLIN_TEST_DATA_DIR) + "/small_log.html"), html);
  EXPECT_EQ(read_file(std::string(TAVLIN_TEST_DATA_DIR) + "/small_log.txt"), saved(d, false));
}

TEST_F(AnsiDisplay, LogsAlwaysUseTheDefaultPaletteAndKeepLongRuns)
{
  vorn_ansi_select_palette(1);
  auto* d = make();
  std::string long_run(10000, 'x');
  feed(d, "\x1b[32m" + long_run + "\n");
  std::string html = saved(d, true);
  // Palette 0 is restored before any assertion can end the test early, so the global selection
  // does not leak into later tests.
  vorn_ansi_select_palette(0);
  EXPECT_NE(std::string::npos, html.find(".white   {color:a0a0a0}\n"));
  EXPECT_NE(std::string::npos, html.find(".bpurple {color:ff40ff}\n"));
  EXPECT_EQ(long_run + "\n", saved(d, false));
  std::vector<run> r = runs(d);
  ASSERT_EQ(2u, r.size());
  EXPECT_EQ(5999u, r[0].text.size());
  // The run keeps the green chosen when it was fed under palette 1, even though palette 0 is
  // selected again before the list is read.
  EXPECT_EQ(0xcc00, r[1].colour);  // the "bright" palette's normal green
  size_t xs = 0;
  // Only characters after "<pre><tt>" are counted, so the header and style sheet do not add to the
  // 10000.
  for (size_t i = html.find("<pre><tt>"); i < html.size(); ++i)
    xs += html[i] == 'x';
  EXPECT_EQ(10000u, xs);
}

TEST_F(AnsiDisplay, HtmlClassNames)
{
  EXPECT_STREQ("white", vorn_ansi_display::render_get_html_color(0, 0));
  EXPECT_STREQ("bred", vorn_ansi_display::render_get_html_color('1', 4));
  EXPECT_STREQ("dred", vorn_ansi_display::render_get_html_color('1', 8));
  EXPECT_STREQ("purple", vorn_ansi_display::render_get_html_color('5', 16));
  EXPECT_STREQ("cyan", vorn_ansi_display::render_get_html_color('6', 2));
  EXPECT_STREQ("bogus", vorn_ansi_display::render_get_html_color('9', 0));
}

TEST_F(AnsiDisplay, PalettesMatchTheirTables)
{
  // Normal white and the GMud-style swap of white's normal and bright.
  EXPECT_EQ(0xa0a0a0, vorn_ansi_palettes[0][1]);
  EXPECT_EQ(0xcccccc, vorn_ansi_palettes[1][1]);
  EXPECT_EQ(0x00b300, vorn_ansi_palettes[2][10]);
  for (int i = 0; i < VORN_PALETTE_SIZE; ++i) {
    const int group = i / 3, variant = i % 3;
    const bool swapped = (group == 0 || group == 7) && variant != 0;
    // Palette 3 is palette 2 with variants 1 and 2 of groups 0 and 7 swapped. For example, i=1
    // reads entry 2, i=22 reads entry 23, and every variant 0 reads its own index.
    const int partner = swapped ? group * 3 + (3 - variant) : i;
    EXPECT_EQ(vorn_ansi_palettes[2][partner], vorn_ansi_palettes[3][i]) << i;
  }
}

TEST_F(AnsiDisplay, ScrollUpMovesAtMostHalfAPage)
{
  auto* d = make(12);
  for (int i = 0; i < 50; ++i)
    feed(d, "line\n");
  const int end = d->text_control().current_line;
  d->pause_follow();
  d->scroll_up(10);
  // With 12 rows, a request for 10 lines moves only 6, half a page. Scrolling down past the end
  // stops at the end and follows again.
  EXPECT_EQ(end - 6, d->scroll_pos);
  EXPECT_EQ(0, d->following);
  d->scroll_down(100);
  EXPECT_EQ(end, d->scroll_pos);
  EXPECT_EQ(1, d->following);

  auto* one = make(1);
  for (int i = 0; i < 50; ++i)
    feed(one, "line\n");
  const int one_end = one->text_control().current_line;
  one->scroll_up(10);
  // With a one-row window, half a page rounds down to zero, yet the scroll still moves one line.
  EXPECT_EQ(one_end - 1, one->scroll_pos);
}

TEST_F(AnsiDisplay, LockShowsInTheFrameAndResizingFollowsAgain)
{
  auto* d = make(10);
  for (int i = 0; i < 30; ++i)
    feed(d, "line\n");
  vorn_bitmap b(600, 10 * line_h + 4);
  d->repaint_internal(b);
  // Pixel columns 0 and 1 of the frame are white and grey while following, and red and 192,0,0
  // while locked.
  EXPECT_EQ(vorn_color_white, rgb_at(b, 0, 5));
  EXPECT_EQ(vorn_color_grey128, rgb_at(b, 1, 5));
  d->pause_follow();
  EXPECT_EQ(1, d->text_control().scroll_lock);
  EXPECT_GT(hooks.status_refreshes, 0);
  feed(d, "more\n");
  d->repaint_internal(b);
  EXPECT_EQ(vorn_color_red, rgb_at(b, 0, 5));
  EXPECT_EQ(vorn_rgb({192, 0, 0}), rgb_at(b, 1, 5));
  // Any resize resumes following and clears the lock.
  d->set_size(0, 0, 500, 10 * line_h + 4);
  EXPECT_EQ(1, d->following);
  EXPECT_EQ(0, d->text_control().scroll_lock);

  // With lock_disabled set, pause_follow leaves the display following.
  d->lock_disabled = 1;
  d->pause_follow();
  EXPECT_EQ(1, d->following);
}

TEST_F(AnsiDisplay, WheelLocksInScrollbackAndRightButtonFollowsAgain)
{
  auto* d = make(10);
  for (int i = 0; i < 30; ++i)
    feed(d, "line\n");
  const int end = d->text_control().current_line;
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_wheelRotation = 120;
  wheel.SetEventObject(&d->text_control());
  d->text_control().GetEventHandler()->ProcessEvent(wheel);
  EXPECT_EQ(0, d->following);
  // One wheel notch, rotation 120, moves 3 lines back and stops following. A right-button press
  // returns to the end.
  EXPECT_EQ(end - 3, d->scroll_pos);
  wxMouseEvent right(wxEVT_RIGHT_DOWN);
  right.m_rightDown = true;
  right.SetEventObject(&d->text_control());
  d->text_control().GetEventHandler()->ProcessEvent(right);
  EXPECT_EQ(1, d->following);
  EXPECT_EQ(end, d->scroll_pos);
}

TEST_F(AnsiDisplay, SuspendedUpdatesReachOnlyTheRenderList)
{
  auto* d = make();
  feed(d, "before\n");
  // Resuming when nothing is suspended must change nothing.
  d->resume_updates();  // not suspended: only logged
  d->suspend_updates();
  d->clear();
  feed(d, "\x1b[33mdiverted\n");
  EXPECT_EQ("before\n", all_text(d->text_control()));
  d->resume_updates();
  // On resume, the control is rebuilt from the render list, so only the text after the clear is
  // shown. The yellow of ESC[33m remains the current colour.
  EXPECT_EQ("diverted\n", all_text(d->text_control()));
  feed(d, "after");
  EXPECT_EQ(vorn_rgb({0xaa, 0x88, 0}), d->text_control().text_colour);
}

TEST_F(AnsiDisplay, BorderFlashAlternatesTheFrame)
{
  auto* d = make(5);
  d->start_flash();
  vorn_bitmap b(600, 5 * line_h + 4);
  d->repaint_internal(b);
  // The flash starts with a black frame. After ten 20 ms animation ticks, column 1 has turned
  // white.
  EXPECT_EQ(vorn_color_black, rgb_at(b, 0, 3));
  for (int i = 0; i < 10; ++i)
    vorn_embedded_window::animate_all(20);
  d->repaint_internal(b);
  EXPECT_EQ(vorn_color_white, rgb_at(b, 1, 3));
  // Stopping the animation takes the display off the shared animation list, so later animate_all
  // calls do not reach it.
  d->stop_animation();
}

TEST_F(AnsiDisplay, CompletedLinesReachTheHook)
{
  // The subclass records each line passed to line_complete.
  struct collecting : vorn_ansi_display {
    using vorn_ansi_display::vorn_ansi_display;
    std::vector<std::string> lines;
    void line_complete(const char* line) override
    {
      lines.push_back(line);
      // Writing from inside the hook must not be collected as another line, which the expected
      // {"ab"} confirms.
      append_text("echo\n");  // writing from the hook must not collect again
    }
  };
  auto* d = new collecting(frame, wxID_ANY, "c");
  feed(d, "a\x1b[31mb\nc");
  // The colour escape is stripped from the completed line. "c" has no newline, so it waits as a
  // partial line until flush_partial_line.
  EXPECT_EQ((std::vector<std::string>{"ab"}), d->lines);
  EXPECT_TRUE(d->has_partial_line());
  d->flush_partial_line();
  EXPECT_EQ((std::vector<std::string>{"ab", "c"}), d->lines);
  EXPECT_FALSE(d->has_partial_line());
}

TEST_F(AnsiDisplay, ScrollBarPositionShortOfTheEndLocksAndTheEndUnlocks)
{
  auto* d = make(10);
  for (int i = 0; i < 40; ++i)
    feed(d, "line\n");
  d->scroll_to_position(5);
  EXPECT_EQ(0, d->following);
  EXPECT_EQ(15, d->text_control().anchor);
  d->scroll_to_position(40);
  EXPECT_EQ(1, d->following);
  // Moving the scroll bar hands the keyboard focus back to the input line.
  EXPECT_EQ(2, hooks.focus_transfers);

  // A short text cannot be scrolled: any position keeps following.
  auto* short_text = make(10);
  // With only two lines there is nothing to scroll, so position 0 still leaves the display
  // following.
  feed(short_text, "one\ntwo\n");
  short_text->scroll_to_position(0);
  EXPECT_EQ(1, short_text->following);
}

TEST_F(AnsiDisplay, HiddenScrollBarGivesTheTextItsWidth)
{
  auto* d = make(10);
  const int with_bar = d->text_control().GetSize().GetWidth();
  EXPECT_GT(d->scrollbar_width(), 0);
  d->show_scrollbar(0);
  EXPECT_EQ(0, d->scrollbar_width());
  // With the scroll bar hidden, the text gets the full width inside the frame, 600 - 4. Turning
  // off the border moves the text to the origin and gives it all 600 pixels.
  EXPECT_EQ(600 - 4, d->text_control().GetSize().GetWidth());
  EXPECT_LT(with_bar, 600 - 4);
  d->bordered = 0;
  d->force_layout();
  EXPECT_EQ(wxPoint(0, 0), d->text_control().GetPosition());
  EXPECT_EQ(600, d->text_control().GetSize().GetWidth());
}

TEST_F(AnsiDisplay, DragAboveTheWindowScrollsBackAndExtendsTheSelection)
{
  auto* d = make(10);
  for (int i = 0; i < 40; ++i)
    feed(d, "line " + std::to_string(i) + "\n");
  vorn_textctrl& t = d->text_control();
  // The press falls half a line above the bottom edge, inside the last visible line.
  const int bottom = t.GetClientSize().GetHeight() - line_h / 2 - 1;
  auto mouse = [&](wxEventType type, int x, int y, bool held) { send_mouse_event(&t, type, wxPoint(x, y), held); };
  mouse(wxEVT_LEFT_DOWN, 5, bottom, true);
  mouse(wxEVT_MOTION, 5, -10 * line_h, true);
  // Dragging ten lines above the top starts a negative auto-scroll and puts the control on the
  // animation list with a flash count of 15.
  EXPECT_LT(t.auto_scroll_amount, 0);
  EXPECT_EQ(15, t.flash_count);
  EXPECT_TRUE(t.on_animation_list());
  const int anchor_before = t.anchor;
  for (int tick = 0; tick < 12; ++tick)
    vorn_embedded_window::animate_all(20);
  EXPECT_EQ(0, d->following);
  EXPECT_LT(t.anchor, anchor_before);
  EXPECT_LT(t.selection_start_line, 39);
  EXPECT_EQ(40, t.selection_end_line);
  mouse(wxEVT_LEFT_UP, 5, bottom, false);
  // Releasing the button ends the auto-scroll.
  EXPECT_EQ(0, t.auto_scroll_amount);
  t.stop_animation();
}

TEST_F(AnsiDisplay, ArbitraryBytesNeverBreakTheDisplay)
{
  auto* d = make(10);
  // A fixed seed and a linear congruential generator make every run feed the same bytes, so a
  // failure can be reproduced.
  uint32_t seed = 99;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  std::string bytes;
  for (int i = 0; i < 200000; ++i) {
    // Bias towards escapes, digits and brackets so that sequences form.
    static const char interesting[] = "\x1b[;m0123456789\n\t\r c";
    bytes += next(3) == 0 ? interesting[next(sizeof interesting - 1)] : char(next(256));
  }
  for (size_t at = 0; at < bytes.size();) {
    // Blocks of 1 to 3000 bytes break sequences at random points. The min keeps the last block
    // within the string.
    const size_t n = std::min<size_t>(1 + next(3000), bytes.size() - at);
    feed(d, bytes.substr(at, n));
    at += n;
  }
  const std::string shown = all_text(d->text_control());
  for (unsigned char c : shown)
    EXPECT_TRUE(c == '\n' || (c >= 28 && c <= 126)) << int(c);
  std::string logged;
  for (const run& r : runs(d))
    logged += r.text;
  for (unsigned char c : logged)
    ASSERT_TRUE(c == '\n' || c == '\t' || (c >= 28 && c <= 126)) << int(c);
  // Re-laying the text at a new size must not change the text.
  d->set_size(0, 0, 300, 200);
  EXPECT_EQ(shown, all_text(d->text_control()));
}

TEST_F(AnsiDisplay, StressFillWritesItsLinesAndSummary)
{
  auto* d = make(10);
  // The fill is the main display's command, so it has the main display's
  // memory bound.
  d->set_byte_limit(VORN_MAIN_DISPLAY_BYTE_LIMIT);
  d->stress_test();
  vorn_textctrl& t = d->text_control();
  // The fill writes at least 100000 lines. The second-to-last line carries the summary.
  EXPECT_GE(t.line_count(), 100000);
  std::string last;
  t.line_text(t.line_count() - 2, &last);
  EXPECT_NE(std::string::npos, last.find(" characters written ("));
  // The fill goes straight to the text control: only the summary is a run.
  ASSERT_EQ(1u, runs(d).size());
}

TEST_F(AnsiDisplay, LongSingleColourRunMatchesTheGoldenFiles)
{
  auto* d = make();
  feed(d, "\x1b[32m" + std::string(10000, 'x') + "\n");
  // This check uses the same date masking as the short log, with the default palette throughout,
  // against the long-run golden files.
  std::string html = saved(d, true);
  const size_t date = html.find("Logfile - ");
  const size_t title_end = html.find("</title>");
  ASSERT_TRUE(date != std::string::npos && title_end != std::string::npos && date < title_end);
  html.replace(date + 10, title_end - date - 10, "DATE");
  EXPECT_EQ(read_file(std::string(TAVLIN_TEST_DATA_DIR) + "/long_run_log.html"), html);
  EXPECT_EQ(read_file(std::string(TAVLIN_TEST_DATA_DIR) + "/long_run_log.txt"), saved(d, false));
}
