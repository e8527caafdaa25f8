/*
 * Tests for vorn_textctrl: each test builds a control through the fixture's make, feeds it text
 * with append_text, and checks the laid-out lines, columns, selections, clipboard text, drawn
 * pixels or flash colours. Layout is read back through lines_of, all_text, line_text and get_line.
 * Selections are made either by setting the drag fields and calling finish_selection or by sending
 * mouse events, and the clipboard and opened links are observed through the fixture's hooks. Flash
 * tests call animation_callback by hand and end with stop_animation, so the control leaves the
 * animation list before it goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "debug_log_capture.h"
#include "display_fixture.h"
#include "drawn_picture.h"
#include "pixel_fixture.h"
#include "text_occurrences.h"
#include "user_events.h"
#include "vorn_glyph_font.h"
#include "vorn_textctrl.h"

namespace {

// Builds controls on the fixture's frame and remembers their line height, so that tests can turn
// rows into pixel positions.
class TextCtrl : public display_test {
protected:
  // The control is `columns` character cells plus one pixel wide and `rows` lines high; with a
  // character width of 8, make(10) gives 81 pixels.
  vorn_textctrl* make(int columns, int rows = 10)
  {
    auto* t = new vorn_textctrl(frame, wxID_ANY, "text");
    // Read before sizing, so that the height uses the control's own measured line height.
    line_h = t->line_height;
    // One pixel more than the columns need, so that exactly `columns`
    // characters stay below the wrap test's "at least the width".
    t->set_size(0, 0, columns * char_width() + 1, rows * line_h);
    return t;
  }
  // left_held tells send_mouse_event whether the left button counts as down during the event.
  void mouse(vorn_textctrl* t, wxEventType type, int x, int y, bool left_held)
  {
    send_mouse_event(t, type, wxPoint(x, y), left_held);
  }
  // Pixel position of a character cell on a bottom-anchored control.
  int x_of(int column) { return column * char_width() + 1; }
  // Stays 0 until make runs; every test here calls make before using it.
  int line_h = 0;
};

}  // namespace

// Tab stops fall every 8 columns, and the column carries over between appends. In "\tc\r\td\tx",
// the tab fills to 8 and c sits at 8; \r resets the column to 0 but stays in the same display
// line; the tab fills to 8 again, d sits at 8, the next tab fills to 16, and x at 16 leaves the
// column at 17.
TEST_F(TextCtrl, TabsFillToTheNextStopAndLineEndsResetTheColumn)
{
  auto* t = make(80);
  t->append_text("a\tb\n\tc\r\t");
  t->append_text("d\tx");
  EXPECT_EQ((std::vector<std::string>{"a       b", "        c\r        d       x"}), lines_of(*t));
  EXPECT_EQ(17, t->column);
}

// clear makes only the next append drop its leading line feeds: "\n\nword" shows just "word", but
// the later "\n\nmore" keeps both, which gives an empty line between.
TEST_F(TextCtrl, ClearStripsLeadingNewlinesOfTheNextAppendOnly)
{
  auto* t = make(80);
  t->append_text("old\n");
  t->clear();
  t->append_text("\n\nword");
  EXPECT_EQ((std::vector<std::string>{"word"}), lines_of(*t));
  t->append_text("\n\nmore");
  EXPECT_EQ((std::vector<std::string>{"word", "", "more"}), lines_of(*t));
}

TEST_F(TextCtrl, OneAppendKeeps5999Characters)
{
  auto* t = make(80);
  t->wrap = 0;
  t->rewrap_all();
  t->append_text(std::string(7000, 'q').c_str());
  std::string line;
  t->line_text(0, &line);
  EXPECT_EQ(5999u, line.size());
}

TEST_F(TextCtrl, ARunOverManyAppendsKeepsAllItsText)
{
  // Appends in one colour continue one chunk, but no chunk outgrows what
  // one append keeps.
  auto* t = make(80);
  t->wrap = 0;
  t->rewrap_all();
  // Collects the debug log written while it is in scope.
  debug_log_capture log;
  for (int i = 0; i < 14; ++i)
    t->append_text(std::string(5000, char('a' + i)).c_str());
  // The line goes on in new display lines past 16 384 characters, which the
  // log says once, not at each of the four new lines.
  EXPECT_EQ(1, occurrences(log.text(), "A text line longer than 16384 characters goes on in a new display line"))
      << log.text();
  std::string expected;
  for (int i = 0; i < 14; ++i)
    expected += std::string(5000, char('a' + i));
  ASSERT_EQ(expected, all_text(*t));
  // A full re-layout from the stored chunks must give back the same text.
  t->rewrap_all();
  EXPECT_EQ(expected, all_text(*t));
  EXPECT_EQ('a', t->get_char_from_line_and_offset(0, 4999));
  EXPECT_EQ('n', t->get_char_from_line_and_offset(4, 69999 - 4 * 16384));
}

// Each control is 10 columns wide. A line breaks after its last blank, which stays on the upper
// line; a blank-free run is cut at 10; exactly 10 characters fit because of make's extra pixel.
TEST_F(TextCtrl, WrapsAtTheLastBlankOrCutsBlankFreeRuns)
{
  struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaaa bbbb cccc", {"aaaa bbbb ", "cccc"}},
      {"abcdefghijklmnop", {"abcdefghij", "klmnop"}},
      {"abcdefghij", {"abcdefghij"}},  // exactly fits below the width
      {"abcdefghijk", {"abcdefghij", "k"}},
      {"a b c d e f g h i j k", {"a b c d e ", "f g h i j ", "k"}},
      // Appends in one colour that continue a line ("|" parts them).
      {"aaaaaa|bbb", {"aaaaaabbb"}},
      {"aaaa |bbbb |cccc", {"aaaa bbbb ", "cccc"}},
      {"abcdefgh|ijk|lmnopqrstu|v", {"abcdefghij", "klmnopqrst", "uv"}},
  };
  for (const auto& c : cases) {
    auto* t = make(10);
    std::string text = c.text;
    // Each pass appends the text before the next bar and erases everything up to and including it;
    // whatever follows the last bar is appended after the loop.
    for (size_t bar; (bar = text.find('|')) != std::string::npos; text.erase(0, bar + 1))
      t->append_text(text.substr(0, bar).c_str());
    t->append_text(text.c_str());
    EXPECT_EQ(c.lines, lines_of(*t)) << c.text;
    t->Destroy();
  }
}

// Without the extra pixel, 10 characters reach the full width and the line wraps after 9. A window
// narrower than one character keeps the whole line rather than breaking before every character.
TEST_F(TextCtrl, LineAsWideAsTheWindowWrapsAndTooWideFirstCharacterStays)
{
  auto* t = make(10);
  t->set_size(0, 0, 10 * char_width(), 10 * line_h);
  t->append_text("abcdefghij");
  EXPECT_EQ((std::vector<std::string>{"abcdefghi", "j"}), lines_of(*t));
  t->set_size(0, 0, char_width() - 1, 10 * line_h);
  EXPECT_EQ((std::vector<std::string>{"abcdefghij"}), lines_of(*t));
}

// 40 text lines, some joined by a blank, carry runs of 0 to 54 'z's. They are appended in 37-byte
// pieces, which cut words and lines at arbitrary places. Each width in turn must keep the text,
// and no display line may be wider than the control.
TEST_F(TextCtrl, WrapAndRewrapAtManyWidthsKeepTheText)
{
  std::string corpus;
  for (int i = 0; i < 40; ++i)
    corpus += "line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog " +
              std::string(size_t(i % 7) * 9, 'z') + (i % 3 ? "\n" : " ");
  auto* t = make(30);
  for (size_t at = 0; at < corpus.size(); at += 37)
    t->append_text(corpus.substr(at, 37).c_str());
  EXPECT_EQ(corpus, all_text(*t));
  // The last width, 30, is the one the control started with.
  for (int columns : {7, 13, 45, 200, 30}) {
    t->set_size(0, 0, columns * char_width() + 1, 10 * line_h);
    EXPECT_EQ(corpus, all_text(*t)) << columns;
    std::string line;
    for (int i = 0; i < t->line_count(); ++i) {
      t->line_text(i, &line);
      // columns * char_width() + 1 is the width make and the loop give the control.
      EXPECT_LE(t->text_width(line.c_str()), columns * char_width() + 1) << columns << ": " << line;
    }
  }
}

namespace {

// What a re-wrap must give: the same display lines, line ends, colours and
// selections as the same appends made at that width from the start.
struct laid_out_view {
  std::vector<std::string> lines;
  // Holds get_line's ends_with_newline for each display line, so a re-wrap must end the same lines
  // as a fresh layout.
  std::vector<int> ends_with_newline;
  // One letter per character for its colour, and a bar after each chunk: a
  // re-wrap that split runs into ever more chunks would cost memory.
  std::vector<std::string> colours;
  // Selected from the first character to the last character of the last display line.
  std::string whole_selection;
  std::string inner_selection;
};

// All five fields are compared, so EXPECT_EQ fails on any difference in layout, chunking or
// selection.
bool operator==(const laid_out_view& a, const laid_out_view& b)
{
  return a.lines == b.lines && a.ends_with_newline == b.ends_with_newline && a.colours == b.colours &&
         a.whole_selection == b.whole_selection && a.inner_selection == b.inner_selection;
}

// Used by gtest on failure: one line for each display line, with " NL " where it ends a text line,
// then its colour string.
std::ostream& operator<<(std::ostream& out, const laid_out_view& view)
{
  for (size_t i = 0; i < view.lines.size(); ++i)
    out << "\n  [" << view.lines[i] << "]" << (view.ends_with_newline[i] ? " NL " : " ") << view.colours[i];
  return out << "\n  selected [" << view.whole_selection << "] [" << view.inner_selection << "]";
}

// One append made after setting text_colour to `colour`.
struct coloured_append {
  vorn_rgb colour;
  const char* text;
};

}  // namespace

TEST_F(TextCtrl, RewrapGivesWhatAppendingAtThatWidthGives)
{
  // Each colour has one non-zero channel, so view_of can name a chunk by testing red, then green,
  // and otherwise calling it blue.
  const vorn_rgb red{200, 0, 0}, green{0, 200, 0}, blue{0, 0, 200};
  const std::string long_word(70, 'w');
  const std::string blank_then_long_word = "x " + long_word;
  // The carriage returns stay within one text line, so the cells they overwrite must lay out alike
  // after a re-wrap.
  const std::string carriage_returns = "progress 10%\rprogress 20%\rprogress 30%\rdone with the long task\n";
  const struct {
    const char* name;
    std::vector<coloured_append> appends;
  } cases[] = {
      {"coloured runs on one line",
       {{red, "the quick "}, {green, "brown fox jumps "}, {blue, "over the lazy dog\n"},
        {red, "the quick "}, {green, "brown fox jumps "}, {blue, "over the lazy dog\n"}}},
      {"one colour in separate appends", {{red, "same "}, {red, "colour "}, {red, "separate appends here\n"}}},
      {"tabs", {{green, "a\tbb\tccc\tdddd\teeeee\tf\n\tindented\ttext\t"}, {blue, "after\ttab\n"}}},
      {"carriage returns", {{red, carriage_returns.c_str()}, {green, carriage_returns.c_str()}}},
      {"a long word without blanks",
       {{blue, long_word.c_str()}, {red, long_word.c_str()}, {red, "\n"}, {green, blank_then_long_word.c_str()}}},
      {"lines split across appends",
       {{red, "hello wo"}, {red, "rld, this is"}, {green, " a te"}, {blue, "st of split\nli"}, {blue, "nes\n"}}},
      {"empty lines and a line without end",
       {{green, "\n\nafter two empty lines\n\n\n"}, {red, "and a last line that does not end yet"}}},
  };
  // The widths run from 1 column to 200 and end at 30, the width the re-wrapped control was filled
  // at.
  const std::vector<int> widths = {13, 45, 5, 30, 200, 1, 30};

  // Builds a laid_out_view. The select helper sets the drag fields and calls finish_selection, and
  // it returns what was copied to hooks.clipboard.
  auto view_of = [this](vorn_textctrl* t) {
    laid_out_view view;
    std::string line;
    for (int i = 0; i < t->line_count(); ++i) {
      t->line_text(i, &line);
      view.lines.push_back(line);
      view.ends_with_newline.push_back(t->get_line(i)->ends_with_newline);
      std::string colours;
      for (const vorn_textctrl_chunk* c = t->get_line(i)->first; c; c = c->next)
        colours += std::string(size_t(c->length), c->red ? 'r' : c->green ? 'g' : 'b') + "|";
      view.colours.push_back(colours);
    }
    const int last = t->line_count() - 1;
    auto select = [&](int from_line, int from_offset, int to_line, int to_offset) {
      t->drag_anchor_line = from_line;
      t->drag_anchor_offset = from_offset;
      t->drag_current_line = to_line;
      t->drag_current_offset = to_offset;
      t->selection_active = 1;
      t->finish_selection();
      return hooks.clipboard;
    };
    view.whole_selection = select(0, 0, last, int(view.lines.back().size()) - 1);
    // In a one-line view this selects from offset 3 back to offset 2, which finish_selection
    // orders like any backward drag.
    view.inner_selection = select(std::min(1, last), 3, std::max(last - 1, 0), 2);
    t->clear_selection();
    return view;
  };
  auto append_all = [](vorn_textctrl* t, const std::vector<coloured_append>& appends) {
    for (const coloured_append& a : appends) {
      t->text_colour = a.colour;
      t->append_text(a.text);
    }
  };

  // One control is filled at 30 columns and resized through every width; each size is compared
  // with a fresh control filled at that width.
  for (const auto& c : cases) {
    auto* rewrapped = make(30);
    append_all(rewrapped, c.appends);
    for (int columns : widths) {
      auto* fresh = make(columns);
      append_all(fresh, c.appends);
      // Resizing re-wraps the existing lines in place.
      rewrapped->set_size(0, 0, columns * char_width() + 1, 10 * line_h);
      EXPECT_EQ(view_of(fresh), view_of(rewrapped)) << c.name << " at " << columns << " columns";
      fresh->Destroy();
    }
    rewrapped->Destroy();
  }
}

TEST_F(TextCtrl, ALineRecordStaysWhereItIsWhileTextArrives)
{
  auto* t = make(20);
  t->set_line_limit(0, 1);
  t->append_text("first\n");
  const vorn_textctrl_line* first = t->get_line(0);
  for (int i = 0; i < 100000; ++i)
    t->append_text("more\n");
  EXPECT_EQ(first, t->get_line(0));
  std::string line;
  t->line_text(0, &line);
  EXPECT_EQ("first", line);
  EXPECT_EQ(1, first->ends_with_newline);
}

// 20 lines put the anchor at 20, the empty line after the last line feed. With scroll_lock set,
// the anchor stays at 20 while current_line moves on to 22.
TEST_F(TextCtrl, ScrollLockKeepsTheView)
{
  auto* t = make(40, 5);
  for (int i = 0; i < 20; ++i)
    t->append_text("x\n");
  EXPECT_EQ(20, t->anchor);
  t->scroll_lock = 1;
  t->append_text("y\ny\n");
  EXPECT_EQ(20, t->anchor);
  EXPECT_EQ(22, t->current_line);
}

// A top-anchored control keeps its anchor at 0 as lines arrive, and scroll_to(100) stops at 12,
// the empty last line. The scroll range reports a page of 5 rows and ends 5 + 1 past the first
// line, at 18.
TEST_F(TextCtrl, TopAnchoredKeepsItsFirstLineAndReportsOnePageBeyond)
{
  auto* t = make(40, 5);
  t->top_anchored = 1;
  for (int i = 0; i < 12; ++i)
    t->append_text("row\n");
  EXPECT_EQ(0, t->anchor);
  t->scroll_to(100);
  EXPECT_EQ(12, t->anchor);
  int first = 0, last = 0, page = 0;
  t->get_scroll_range(&first, &last, &page);
  EXPECT_EQ(5, page);
  EXPECT_EQ(12, first);
  EXPECT_EQ(12 + 5 + 1, last);
}

// Red text on dark blue: the bottom row starts one pixel above H - line_h, and text is drawn from
// x = 1, so column 0 has no red. The top-right pixel keeps the background.
TEST_F(TextCtrl, RepaintDrawsTheAnchorLineOnTheBottomRowFromXOne)
{
  auto* t = make(20, 4);
  t->set_colors(vorn_rgb{255, 0, 0}, vorn_rgb{0, 0, 40});
  t->append_text("first\nMMMM");
  vorn_bitmap b = drawn_picture(*t);
  const int H = t->GetClientSize().GetHeight();
  const int bottom_row_top = H - line_h - 1;
  int red_pixels = 0, left_edge = 0;
  for (int y = bottom_row_top; y < bottom_row_top + line_h; ++y)
    for (int x = 0; x < b.GetWidth(); ++x) {
      rgba p = pixel_at(b, x, y);
      if (p[0] > 100 && p[1] == 0) {
        ++red_pixels;
        if (x == 0)
          ++left_edge;
      }
    }
  EXPECT_GT(red_pixels, 0);
  EXPECT_EQ(0, left_edge);
  EXPECT_EQ(vorn_rgb({0, 0, 40}), rgb_at(b, b.GetWidth() - 1, 0));

  // A later repaint erases only what was drawn and draws the new view.
  t->clear();
  t->append_text("x");
  t->repaint_internal(b);
  EXPECT_EQ(vorn_rgb({0, 0, 40}), rgb_at(b, x_of(3) + 1, bottom_row_top + line_h / 2));
}

TEST_F(TextCtrl, DragBackwardsSelectsInclusiveAndCopiesOnlyRealLineEnds)
{
  auto* t = make(12, 20);
  t->append_text("zero\none\ntwo two two three\nfour\nfive five five\nsix\n");
  // Lines: 0 zero, 1 one, 2 "two two two ", 3 "three", 4 four, 5 "five five ", 6 five, 7 six
  t->drag_anchor_line = 5;
  t->drag_anchor_offset = 3;
  t->drag_current_line = 2;
  t->drag_current_offset = 8;
  t->selection_active = 1;
  t->finish_selection();
  EXPECT_EQ(2, t->selection_start_line);
  EXPECT_EQ(8, t->selection_start_offset);
  EXPECT_EQ(5, t->selection_end_line);
  EXPECT_EQ("two three\nfour\nfive", hooks.clipboard);

  t->drag_anchor_line = t->drag_current_line = 1;
  t->drag_anchor_offset = 2;
  t->drag_current_offset = 0;
  t->finish_selection();
  EXPECT_EQ("one", hooks.clipboard);
}

// The press at offset 6 of the upper line, the 'b' of "beta", captures the mouse. The motion to
// offset 4 of the bottom line already copies "beta\ngamma". The release at offset 2 leaves the
// selection and copies "beta\ngam".
TEST_F(TextCtrl, MouseDragCopiesTheTextUnderIt)
{
  auto* t = make(40, 5);
  t->append_text("alpha beta\ngamma delta");
  const int H = t->GetClientSize().GetHeight();
  const int bottom = H - line_h - 1 + line_h / 2;
  const int upper = bottom - line_h;
  mouse(t, wxEVT_LEFT_DOWN, x_of(6), upper, true);
  EXPECT_EQ(1, t->captured);
  mouse(t, wxEVT_MOTION, x_of(4), bottom, true);
  EXPECT_EQ("beta\ngamma", hooks.clipboard);
  mouse(t, wxEVT_LEFT_UP, x_of(2), bottom, false);
  EXPECT_EQ(0, t->captured);
  EXPECT_TRUE(t->has_selection());
  EXPECT_EQ("beta\ngam", hooks.clipboard);

  // A plain click ends the old selection and selects nothing.
  mouse(t, wxEVT_LEFT_DOWN, x_of(1), bottom, true);
  mouse(t, wxEVT_LEFT_UP, x_of(1), bottom, false);
  EXPECT_FALSE(t->has_selection());
}

TEST_F(TextCtrl, HitTestFloorsAboveTheBottomRowAndClamps)
{
  auto* t = make(40, 5);
  for (int i = 0; i < 10; ++i)
    t->append_text("0123456789\n");
  t->append_text("last");
  const int H = t->GetClientSize().GetHeight();
  int line = -1, offset = -1;
  t->translate_xy_to_line_and_offset(x_of(3), H - line_h + 1, &line, &offset);
  EXPECT_EQ(10, line);
  EXPECT_EQ(3, offset);
  t->translate_xy_to_line_and_offset(0, H - line_h - 1, &line, &offset);
  EXPECT_EQ(9, line);
  EXPECT_EQ(0, offset);
  t->translate_xy_to_line_and_offset(10000, -100000, &line, &offset);
  EXPECT_EQ(0, line);
  EXPECT_EQ(10, offset);
  t->translate_xy_to_line_and_offset(5, 100000, &line, &offset);
  EXPECT_EQ(10, line);
}

// With hotlinking on, pressing inside the link opens it and selects offsets 4 to 23, the 20
// characters of the link without the comma. ignore_until_button_up makes the release at column 30
// leave that selection alone. With hotlinking off, the same click opens nothing.
TEST_F(TextCtrl, ClickOnUrlOpensSelectsAndSwallowsTheRelease)
{
  hooks.url_hotlinking = 1;
  auto* t = make(60, 5);
  t->append_text("see http://example.org/a, then more");
  const int y = t->GetClientSize().GetHeight() - line_h / 2 - 1;
  mouse(t, wxEVT_LEFT_DOWN, x_of(10), y, true);
  EXPECT_EQ((std::vector<std::string>{"http://example.org/a"}), hooks.opened_urls);
  EXPECT_EQ("http://example.org/a", hooks.clipboard);
  EXPECT_EQ(4, t->selection_start_offset);
  EXPECT_EQ(23, t->selection_end_offset);
  EXPECT_EQ(1, t->ignore_until_button_up);
  mouse(t, wxEVT_LEFT_UP, x_of(30), y, false);
  EXPECT_EQ(0, t->ignore_until_button_up);
  EXPECT_EQ(0, t->captured);
  EXPECT_EQ("http://example.org/a", hooks.clipboard);

  hooks.url_hotlinking = 0;
  mouse(t, wxEVT_LEFT_DOWN, x_of(10), y, true);
  mouse(t, wxEVT_LEFT_UP, x_of(10), y, false);
  EXPECT_EQ(1u, hooks.opened_urls.size());
}

// Red fades to black over 10 ticks, and flash_count is the duration plus one. Tick k gives 255 *
// (10 - k) / 10 rounded down: 229.5 becomes 229 and 178.5 becomes 178. The eleventh tick returns
// to the base background {0, 0, 30}.
TEST_F(TextCtrl, ColourFlashFadesAndReturnsToTheBase)
{
  auto* t = make(20, 3);
  t->set_colors(vorn_color_white, vorn_rgb{0, 0, 30});
  t->parse_colorflash("ff0000 000000 10");
  EXPECT_EQ(vorn_rgb({255, 0, 0}), t->current_background);
  EXPECT_EQ(11, t->flash_count);
  EXPECT_TRUE(t->on_animation_list());
  std::vector<int> reds;
  for (int tick = 0; tick < 11; ++tick) {
    t->animation_callback(20);
    reds.push_back(t->current_background.red);
  }
  EXPECT_EQ((std::vector<int>{229, 204, 178, 153, 127, 102, 76, 51, 25, 0, 0}), reds);
  EXPECT_EQ(vorn_rgb({0, 0, 30}), t->current_background);
  EXPECT_EQ(0, t->flash_count);
  t->stop_animation();
}

// A duration that is not a number starts no flash. The short start "fff" reads as black, so one of
// 4 ticks toward green gives 255 / 4, rounded down to 63. Only the first six characters are read
// as hex, and either case is accepted.
TEST_F(TextCtrl, ColourFlashInputErrors)
{
  auto* t = make(20, 3);
  t->parse_colorflash("ff0000 000000 ten");
  EXPECT_EQ(0, t->flash_count);
  EXPECT_EQ(vorn_color_black, t->current_background);
  t->parse_colorflash("fff 00ff00 4");
  EXPECT_EQ(vorn_color_black, t->current_background);  // the start is black
  t->animation_callback(20);
  EXPECT_EQ(63, t->current_background.green);
  EXPECT_EQ(vorn_color_black, vorn_textctrl::GetColorFromHexString("12345g"));
  EXPECT_EQ(vorn_rgb({0x12, 0xab, 0xCD}), vorn_textctrl::GetColorFromHexString("12abCDxyz"));
  EXPECT_EQ(vorn_color_black, vorn_textctrl::GetColorFromHexString(nullptr));
  // A bad later duration keeps the steps read before it.
  t->parse_colorflash("000000 ffffff 2 ff0000 x");
  EXPECT_GE(t->flash_count, 3);
  t->stop_animation();
}

// While two flashes overlap, each channel takes the larger value: red 255 from the first and blue
// 128 from the second.
TEST_F(TextCtrl, OverlappingFlashesTakeTheBrighterChannel)
{
  auto* t = make(20, 3);
  t->parse_colorflash("ff0000 ff0000 5");
  t->parse_colorflash("000080 000080 5");
  EXPECT_EQ(vorn_rgb({255, 0, 128}), t->flash_step());
  t->stop_animation();
}

TEST_F(TextCtrl, NoFontHeightMeansTwentyLinesAndNothingDrawn)
{
  auto* t = make(20, 3);
  t->append_text("text");
  t->line_height = 0;
  EXPECT_EQ(20, t->get_visible_line_count());
  vorn_bitmap b(t->GetSize().GetWidth(), t->GetSize().GetHeight());
  b.Clear(vorn_rgb{1, 2, 3});
  t->repaint_internal(b);
  EXPECT_EQ(0, count_not(b, vorn_rgb{1, 2, 3}));
  int line = -1, offset = -1;
  t->translate_xy_to_line_and_offset(5, 5, &line, &offset);
  EXPECT_EQ(0, line);
  EXPECT_EQ(0, offset);
}

// An offset past the end of a line, or a line past the last, gives 'x'. The compact hook makes
// measure_font give a line one pixel shorter.
TEST_F(TextCtrl, CharacterLookupAndCompactMode)
{
  auto* t = make(40, 3);
  t->append_text("ab\ncd");
  EXPECT_EQ('d', t->get_char_from_line_and_offset(1, 1));
  EXPECT_EQ('x', t->get_char_from_line_and_offset(1, 5));
  EXPECT_EQ('x', t->get_char_from_line_and_offset(9, 0));
  const int normal = t->line_height;
  hooks.compact = 1;
  t->measure_font();
  EXPECT_EQ(normal - 1, t->line_height);
}

// Losing the capture ends the drag like a release and copies offsets 0 to 3, "alph", but unlike a
// release it keeps no selection.
TEST_F(TextCtrl, LostCaptureFinishesTheSelection)
{
  auto* t = make(40, 5);
  t->append_text("alpha beta");
  const int y = t->GetClientSize().GetHeight() - line_h / 2 - 1;
  mouse(t, wxEVT_LEFT_DOWN, x_of(0), y, true);
  mouse(t, wxEVT_MOTION, x_of(3), y, true);
  hooks.clipboard.clear();
  wxMouseCaptureLostEvent lost(t->GetId());
  lost.SetEventObject(t);
  t->GetEventHandler()->ProcessEvent(lost);
  EXPECT_EQ("alph", hooks.clipboard);
  EXPECT_FALSE(t->has_selection());
  EXPECT_EQ(0, t->captured);
  // Releases any capture still held, so it does not outlive the test.
  if (t->HasCapture())
    t->ReleaseMouse();
}

// A top-anchored control draws its first line in the top row; no green lies below line_h.
TEST_F(TextCtrl, TopAnchoredDrawsDownwardsFromTheTop)
{
  auto* t = make(20, 4);
  t->top_anchored = 1;
  t->set_colors(vorn_rgb{0, 255, 0}, vorn_color_black);
  t->append_text("MMMM\n");
  vorn_bitmap b = drawn_picture(*t);
  int top = 0, bottom = 0;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x)
      (y < line_h ? top : bottom) += pixel_at(b, x, y)[1] > 100;
  EXPECT_GT(top, 0);
  EXPECT_EQ(0, bottom);
}

// Two durations of INT_MAX hold flash_count at INT_MAX rather than adding them past the int range,
// and one tick takes one from it.
TEST_F(TextCtrl, HugeFlashDurationsStayInRange)
{
  auto* t = make(20, 3);
  t->parse_colorflash("ffffff 000000 2147483647 ff0000 2147483647");
  EXPECT_EQ(INT_MAX, t->flash_count);
  t->animation_callback(20);
  EXPECT_EQ(254, t->current_background.red);  // 255 * (d - 1) / d, no overflow
  EXPECT_EQ(INT_MAX - 1, t->flash_count);
  t->stop_animation();
}

// Offsets 2 to 4 are inclusive, so the grey covers three cells, from x_of(2) to x_of(5) - 1, and
// the pixels on either side are not grey.
TEST_F(TextCtrl, SelectedCharactersSitOnTheSelectionGrey)
{
  auto* t = make(20, 3);
  t->append_text("abcdefgh");
  t->selection_active = 1;
  t->selection_start_line = t->selection_end_line = 0;
  t->selection_start_offset = 2;
  t->selection_end_offset = 4;
  vorn_bitmap b = drawn_picture(*t);
  const int y = t->GetClientSize().GetHeight() - line_h - 1;
  const vorn_rgb grey{64, 64, 64};
  // The grey spans exactly the three selected cells, from x = 1 + 2 cells.
  int grey_columns = 0;
  for (int x = 0; x < b.GetWidth(); ++x)
    grey_columns += rgb_at(b, x, y) == grey;
  EXPECT_EQ(3 * char_width(), grey_columns);
  EXPECT_EQ(grey, rgb_at(b, x_of(2), y));
  EXPECT_EQ(grey, rgb_at(b, x_of(5) - 1, y));
  EXPECT_NE(grey, rgb_at(b, x_of(5), y));
  EXPECT_NE(grey, rgb_at(b, x_of(2) - 1, y));
}

// Of 1000 flashes, 32 sequences are kept. The newest, green, overlaps the kept reds, which gives
// {255, 255, 0}.
TEST_F(TextCtrl, AFloodOfFlashesKeepsOnlyTheNewest)
{
  auto* t = make(20, 3);
  for (int i = 0; i < 1000; ++i)
    t->parse_colorflash(i == 999 ? "00ff00 00ff00 100" : "ff0000 ff0000 100000");
  EXPECT_EQ(32, t->flash_sequence_count());
  EXPECT_EQ(vorn_rgb({255, 255, 0}), t->flash_step());
  t->stop_animation();
}
