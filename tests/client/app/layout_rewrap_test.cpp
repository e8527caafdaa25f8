// A change of the main window's layout over a full scrollback, through the
// server's "config" tags and the window's tick: the main display's lines in
// view are laid out at the new width at once, the rest a bounded share a
// tick, and once it settles every line is wrapped at the new width with the
// text what it was. Text that arrives while a popup window's resize
// spreads settles at the new width too.
#include "client_test_configuration.h"
#include "temp_dir.h"
#include "text_control_text.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"
#include "vorn_popup_manager.h"
#include "vorn_popup_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lines a tick may lay out again: 4096 (a few milliseconds of work) and the
// rest of the text line the step ends in (a test line takes at most three).
const int most_lines_a_tick = 4096 + 3;

class LayoutRewrap : public ::testing::Test {
protected:
  void SetUp() override
  {
    window = begin_offline_window_test(config_dir.path());
    window->Show();
    window->do_layout();
    display = window->main_display;
    control = &display->text_control();
  }

  void TearDown() override { end_main_window_test(); }

  void config(const char* words) { window->process_tagged_data("config", words, int(std::strlen(words))); }

  // Numbered text lines for the display, each a few pixels wider than a
  // row at its first width: two display lines there, one when it is wider
  // (the hint buttons hidden, a popup widened), so every change moves the
  // lines after those it lays out. Last a prompt without a line feed of the
  // same length.
  void fill(int lines)
  {
    std::string text;
    char number[32];
    auto line_of = [this](const char* start) {
      std::string line = start;
      while (control->text_width(line.c_str()) < control->laid_out_width + 20)
        line += " ab";
      return line;
    };
    for (int i = 0; i < lines; ++i) {
      std::snprintf(number, sizeof number, "line %06d", i);
      text += line_of(number) + "\n";
      if (text.size() > 60000) {
        display->display_socket_data(text.data(), int(text.size()));
        text.clear();
      }
    }
    text += line_of("prompt>");
    display->display_socket_data(text.data(), int(text.size()));
  }

  // Whether display line i is laid out at the control's width: it fits,
  // and when a wrap ended it, the next line's first word would not have.
  bool wrapped_at_width(int i)
  {
    const int limit = control->laid_out_width;
    std::string row, next;
    control->line_text(i, &row);
    if (control->text_width(row.c_str()) >= limit)
      return false;
    if (control->get_line(i)->ends_with_newline || i >= control->current_line)
      return true;
    control->line_text(i + 1, &next);
    const size_t blank = next.find(' ');
    const std::string first_word = blank == std::string::npos ? next : next.substr(0, blank + 1);
    return control->text_width((row + first_word).c_str()) >= limit;
  }

  // The first line in view (bottom-anchored at the anchor) that is not
  // wrapped at the width; -1 when all are.
  int first_view_line_off_width()
  {
    const int last = std::min(control->anchor, control->current_line);
    for (int i = std::max(last - control->get_visible_line_count(), 0); i <= last; ++i)
      if (!wrapped_at_width(i))
        return i;
    return -1;
  }

  // One tick of the window; the display lines it laid out again.
  long long tick()
  {
    const long long before = control->lines_rewrapped();
    window->tick();
    return control->lines_rewrapped() - before;
  }

  temp_dir config_dir;
  vorn_mw* window = nullptr;
  // The display under test (the main display unless a test says otherwise)
  // and its text control.
  vorn_ansi_display* display = nullptr;
  vorn_textctrl* control = nullptr;
};

TEST_F(LayoutRewrap, APanelHiddenAndShownOverAFullScrollbackKeepsEveryTickShortAndSettlesAtTheNewWidth)
{
  fill(VORN_SCROLLBACK_LINE_LIMIT / 2);
  ASSERT_GE(control->line_count(), VORN_SCROLLBACK_LINE_LIMIT);
  const std::string text_before = text_control_text(*control);
  const int wide = control->laid_out_width;
  const int view_lines = control->get_visible_line_count() + 1;

  // Hiding the hint buttons widens the main display: applied between ticks
  // (as a pass of received tags applies it), only the lines in view are
  // laid out, at once (each of them made of two lines of the old width);
  // the ticks go on a bounded share at a time.
  config("hint_buttons disable");
  long long before = control->lines_rewrapped();
  window->do_pending_layout();
  EXPECT_LE(control->lines_rewrapped() - before, 2 * view_lines + 3);
  const int wider = control->laid_out_width;
  ASSERT_GT(wider, wide);
  EXPECT_TRUE(control->rewrap_pending());
  EXPECT_EQ(-1, first_view_line_off_width());
  EXPECT_EQ(control->current_line, control->anchor);
  for (int i = 0; i < 5; ++i)
    EXPECT_LE(tick(), most_lines_a_tick);

  // Shown again before the first change settled: back to the first width,
  // still following the newest text, the prompt's two lines at the bottom.
  config("hint_buttons enable");
  before = control->lines_rewrapped();
  window->do_pending_layout();
  EXPECT_LE(control->lines_rewrapped() - before, view_lines + 3);
  ASSERT_EQ(wide, control->laid_out_width);
  EXPECT_EQ(-1, first_view_line_off_width());
  EXPECT_EQ(control->current_line, control->anchor);
  std::string prompt;
  control->line_text(control->current_line - 1, &prompt);
  EXPECT_EQ(0u, prompt.find("prompt>")) << prompt;
  EXPECT_LE(tick(), most_lines_a_tick);

  // Scrolled back into lines still laid out at the other width, the view
  // is right at once; it stays on its text while the ticks lay out the
  // lines before it.
  int waiting = control->current_line;
  while (waiting > 0 && wrapped_at_width(waiting))
    --waiting;
  ASSERT_GT(waiting, 0);
  window->main_display->pause_follow();
  window->main_display->scroll_to_line(waiting);
  EXPECT_EQ(-1, first_view_line_off_width());
  std::string viewed, still_viewed;
  control->line_text(control->anchor, &viewed);
  for (int i = 0; i < 5; ++i) {
    EXPECT_LE(tick(), most_lines_a_tick);
    control->line_text(control->anchor, &still_viewed);
    EXPECT_EQ(viewed, still_viewed) << "tick " << i;
  }
  EXPECT_EQ(-1, first_view_line_off_width());

  const int ticks_enough = control->line_count() / 4096 + 2;
  int ticks = 0;
  for (; control->rewrap_pending() && ticks < ticks_enough; ++ticks)
    EXPECT_LE(tick(), most_lines_a_tick);
  EXPECT_FALSE(control->rewrap_pending()) << ticks << " ticks";
  int off_width = 0;
  for (int i = 0; i <= control->current_line; ++i)
    if (!wrapped_at_width(i) && ++off_width < 5)
      ADD_FAILURE() << "line " << i << " is not wrapped at the width";
  EXPECT_EQ(0, off_width);
  EXPECT_EQ(text_before, text_control_text(*control));
}

// A text line longer than the view, more than a tick's share of lines back,
// still waits after a change. Scrolled back so that the view ends inside
// it, the whole text line is laid out at once, not only its rows in view:
// otherwise the last of the rows laid out would end in a break, on the
// bottom row or one row down, there until the ticks reached it.
TEST_F(LayoutRewrap, ScrollingDownALongWaitingTextLineShowsItWrappedAtTheNewWidth)
{
  const int view_rows = control->get_visible_line_count();
  std::string long_line = "long";
  while (control->text_width(long_line.c_str()) < 3 * view_rows * control->laid_out_width)
    long_line += " cd";
  long_line += "\n";
  display->display_socket_data(long_line.data(), int(long_line.size()));
  fill(4096);
  const std::string text_before = text_control_text(*control);

  const int wide = control->laid_out_width;
  config("hint_buttons disable");
  window->do_pending_layout();
  ASSERT_GT(control->laid_out_width, wide);
  ASSERT_TRUE(control->rewrap_pending());

  int long_start = 0;
  std::string row;
  for (; long_start <= control->current_line; ++long_start) {
    control->line_text(long_start, &row);
    if (row.compare(0, 5, "long ") == 0)
      break;
  }
  ASSERT_LE(long_start, control->current_line);
  display->pause_follow();
  display->scroll_to_line(long_start + view_rows / 2);
  for (int down = 0; down < 4; ++down) {
    ASSERT_FALSE(control->get_line(control->anchor)->ends_with_newline);
    EXPECT_EQ(-1, first_view_line_off_width()) << down << " rows down";
    display->scroll_down(1);
  }
  EXPECT_EQ(text_before, text_control_text(*control));
}

// A popup keeps its view where the user put it through a resize (it never
// locks scrolling), so when it is scrolled back past a tick's share the
// newest text line keeps its rows of the old width until a tick reaches
// them; text arriving meanwhile is laid out after them at the new width,
// and the tick must take the whole text line, not stop where the old rows
// ended.
TEST_F(LayoutRewrap, TextArrivingInAPopupScrolledBackOverAResizeSettlesAtTheNewWidth)
{
  const char* made = "notes\nVillage notes\n60 20\n\n";
  window->process_tagged_data("window_create", made, int(std::strlen(made)));
  vorn_popup_window* popup = window->popup_manager->find_window("notes");
  ASSERT_NE(popup, nullptr);
  display = popup->display;
  control = &display->text_control();
  fill(4096);
  const std::string text_before = text_control_text(*control);
  display->scroll_to_position(0);
  ASSERT_GT(control->current_line - control->anchor, 4096);

  const int narrow = control->laid_out_width;
  const wxSize client = popup->GetClientSize();
  popup->set_client_size(client.GetWidth() + 100, client.GetHeight());
  ASSERT_GT(control->laid_out_width, narrow);
  ASSERT_EQ(0, control->anchor);
  ASSERT_TRUE(control->rewrap_pending());

  // The prompt's text line goes on over a few rows of the new width, then
  // a line feed and the next prompt.
  std::string arrived = " answer";
  while (control->text_width(arrived.c_str()) < 3 * control->laid_out_width)
    arrived += " cd";
  arrived += "\nnext>";
  display->display_socket_data(arrived.data(), int(arrived.size()));

  const int ticks_enough = control->line_count() / 4096 + 2;
  for (int ticks = 0; control->rewrap_pending() && ticks < ticks_enough; ++ticks)
    tick();
  ASSERT_FALSE(control->rewrap_pending());
  int off_width = 0;
  for (int i = 0; i <= control->current_line; ++i)
    if (!wrapped_at_width(i) && ++off_width < 5)
      ADD_FAILURE() << "line " << i << " is not wrapped at the width";
  EXPECT_EQ(0, off_width);
  EXPECT_EQ(text_before + arrived, text_control_text(*control));
}

}  // namespace
