// The input line driven by key events handed to its handlers: sending and
// history per connection state, keypad walking, F-key words, the Ctrl map,
// caret movement in several lines and the mouse wheel. (Tests that select
// text or use the primary selection are in line_edit_uitest.cpp: the
// selection is shared by everything on the display.)
#include "line_edit_fixture.h"
#include "pixel_fixture.h"
#include "vorn_colors.h"

#include <wx/wx.h>

namespace {

using LineEdit = line_edit_test;

TEST_F(LineEdit, FreshClientOffersConnectOnce)
{
  // The edit's name is the input window's name with " input window" appended.
  EXPECT_EQ("main input window input window", std::string(edit->GetName().utf8_str()));
  // A fresh list 0 holds only "connect" in slot 2. Up past the oldest entry stays put, and Down
  // returns to the empty edit line.
  press(WXK_UP);
  EXPECT_EQ("connect", value());
  press(WXK_UP);
  EXPECT_EQ("connect", value());
  press(WXK_DOWN);
  EXPECT_EQ("", value());
}

TEST_F(LineEdit, EnterSendsConvertedTextAndStoresIt)
{
  type_and_enter("look");
  type_and_enter(wxString::FromUTF8("s\xC3\xA9" "e"));
  type_and_enter("north");
  // The repeated "north" is stored once, so the slots after slot 1 (the edit line) read north,
  // see, look, connect.
  type_and_enter("north");
  ASSERT_EQ(4u, hooks.sent.size());
  // A typed line is sent with echo 1.
  EXPECT_EQ(std::make_pair(std::string("look"), 1), hooks.sent[0]);
  // The é is reduced to a plain e both in what is sent and in what is stored.
  EXPECT_EQ("see", hooks.sent[1].first);  // transliterated before it is sent
  EXPECT_EQ("north", slot(0, 2));
  EXPECT_EQ("see", slot(0, 3));
  EXPECT_EQ("look", slot(0, 4));
  EXPECT_EQ("connect", slot(0, 5));
  EXPECT_EQ("<null>", slot(0, 6));
  EXPECT_EQ("", value());
  // Sending puts browsing back at position 1, the edit line.
  EXPECT_EQ(1, edit->history().browse_position());

  // An empty line is sent but not stored.
  type_and_enter("");
  EXPECT_EQ("", hooks.sent.back().first);
  EXPECT_EQ("north", slot(0, 2));
}

TEST_F(LineEdit, LongLinesAreSentButOnlyShortOnesStored)
{
  // 9999 characters is still short enough to be stored; the 10000-character line below is sent in
  // full but leaves slot 2 holding the earlier line.
  type_and_enter(wxString('x', 9999));
  EXPECT_EQ(9999u, slot(0, 2).size());
  type_and_enter(wxString('y', 10000));
  EXPECT_EQ(10000u, hooks.sent.back().first.size());
  EXPECT_EQ(9999u, slot(0, 2).size());
}

TEST_F(LineEdit, HistoryKeepsNinetyEightCommandsPerList)
{
  // Of 100 stores, slots 2 to 99 keep the newest 98, c99 down to c2, so c0 and c1 are dropped.
  for (int i = 0; i < 100; ++i)
    edit->history_store(wxString::Format("c%d", i));
  EXPECT_EQ("c99", slot(0, 2));
  EXPECT_EQ("c2", slot(0, 99));
  // Walking up stops at the oldest.
  for (int i = 0; i < 110; ++i)
    press(WXK_UP);
  EXPECT_EQ("c2", value());
  // 110 presses would run far past the end, but browsing stops at slot 99.
  EXPECT_EQ(99, edit->history().browse_position());
}

TEST_F(LineEdit, EachConnectionStateHasItsOwnListAndPosition)
{
  // After one line, list 0 reads look, connect; two Ups land on connect at position 3.
  type_and_enter("look");
  press(WXK_UP);
  press(WXK_UP);
  EXPECT_EQ("connect", value());
  // Each list keeps its own browse position: list 1 starts at 1, and list 0 is still at 3 when it
  // is selected again.
  edit->select_history_list(1);
  edit->ChangeValue("");
  EXPECT_EQ(1, edit->history().browse_position());
  press(WXK_UP);
  EXPECT_EQ("", value());  // list 1 is empty
  type_and_enter("password-prompt-answer");
  edit->select_history_list(2);
  type_and_enter("kill rat");
  EXPECT_EQ("kill rat", slot(2, 2));
  EXPECT_EQ("password-prompt-answer", slot(1, 2));
  EXPECT_EQ("look", slot(0, 2));
  edit->select_history_list(0);
  EXPECT_EQ(3, edit->history().browse_position());
}

TEST_F(LineEdit, UpThenDownRestoresTheEditTextThenTheBlankLine)
{
  type_and_enter("look");
  // Up parks the typed "abc" in the edit slot. Down brings it back, a further Down gives a blank
  // line, and more Downs stay blank.
  edit->ChangeValue("abc");
  edit->SetInsertionPointEnd();
  press(WXK_UP);
  EXPECT_EQ("look", value());
  press(WXK_DOWN);
  EXPECT_EQ("abc", value());
  press(WXK_DOWN);
  EXPECT_EQ("", value());
  press(WXK_DOWN);
  EXPECT_EQ("", value());
}

TEST_F(LineEdit, UpAndDownMoveTheCaretThroughSeveralLinesFirst)
{
  type_and_enter("look");
  edit->ChangeValue("one\ntwo\nthree");
  // In "one\ntwo\nthree", offsets 0 to 3 are "one" and its newline, so 5 is column 1 of "two". The
  // test expects Up and Down to land at line ends rather than at the same column. From the end of
  // the whole text, at 13, Up recalls history instead.
  edit->SetInsertionPoint(5);  // in "two"
  press(WXK_UP);
  EXPECT_EQ(3, edit->GetInsertionPoint());  // end of "one"
  press(WXK_DOWN);
  EXPECT_EQ(7, edit->GetInsertionPoint());  // end of "two"
  press(WXK_DOWN);
  EXPECT_EQ(13, edit->GetInsertionPoint());  // end of the text
  press(WXK_UP);
  EXPECT_EQ("look", value());
}

struct key_case {
  int code;
  int modifiers;
  int state;          // login_state
  int walking;        // keypad_walking setting
  const char* sent;   // the line sent, or null for none
  // Expected echo: 1 for keypad walking words and 0 for function-key words.
  int echo;
  bool skipped;       // the key went on to the control
};

TEST_F(LineEdit, KeypadWalkingAndFunctionKeyWords)
{
  // Keypad keys send walking words only with the walking setting on and no Shift; both BEGIN and
  // CLEAR send "scan -tv". F-keys send f, cf or sf plus a two-digit number only in login state 2.
  // Meta counts as Ctrl, and Alt leaves the key to the control.
  const key_case cases[] = {
      {WXK_NUMPAD_UP, 0, 0, 1, "north", 1, false},
      {WXK_NUMPAD_HOME, 0, 0, 1, "northwest", 1, false},
      {WXK_NUMPAD_LEFT, 0, 0, 1, "west", 1, false},
      {WXK_NUMPAD_RIGHT, 0, 0, 1, "east", 1, false},
      {WXK_NUMPAD_DOWN, 0, 0, 1, "south", 1, false},
      {WXK_NUMPAD_PAGEUP, 0, 0, 1, "northeast", 1, false},
      {WXK_NUMPAD_PAGEDOWN, 0, 0, 1, "southeast", 1, false},
      {WXK_NUMPAD_END, 0, 0, 1, "southwest", 1, false},
      {WXK_NUMPAD_BEGIN, 0, 0, 1, "scan -tv", 1, false},
      {WXK_CLEAR, 0, 0, 1, "scan -tv", 1, false},
      {WXK_NUMPAD_ADD, 0, 0, 1, "up", 1, false},
      {WXK_NUMPAD_SUBTRACT, 0, 0, 1, "down", 1, false},
      {WXK_NUMPAD_UP, 0, 0, 0, nullptr, 0, true},       // walking off
      {WXK_NUMPAD_UP, SHIFT, 0, 1, nullptr, 0, true},   // Shift: a normal key
      {WXK_NUMPAD_INSERT, 0, 0, 1, nullptr, 0, true},   // no table entry
      {WXK_F1, 0, 2, 0, "f01", 0, false},
      {WXK_F5, CTRL, 2, 0, "cf05", 0, false},
      {WXK_F3, META, 2, 0, "cf03", 0, false},
      {WXK_F12, SHIFT, 2, 0, "sf12", 0, false},
      {WXK_F3, ALT, 2, 0, nullptr, 0, true},
      {WXK_F3, 0, 1, 0, nullptr, 0, true},  // not playing
      {WXK_F3, 0, 0, 0, nullptr, 0, true},
  };
  for (const key_case& c : cases) {
    hooks.sent.clear();
    hooks.state = c.state;
    // Both the login state and the walking setting are set again for each case, so no case depends
    // on the one before it.
    hooks.settings[LINE_EDIT_KEYPAD_WALKING] = c.walking;
    const bool skipped = press(c.code, c.modifiers);
    EXPECT_EQ(c.skipped, skipped) << "key " << c.code << " modifiers " << c.modifiers;
    if (c.sent) {
      ASSERT_EQ(1u, hooks.sent.size()) << "key " << c.code;
      EXPECT_EQ(c.sent, hooks.sent[0].first);
      EXPECT_EQ(c.echo, hooks.sent[0].second);
    } else {
      // gtest only evaluates the streamed message when the expectation fails, and it fails only
      // when sent is non-empty, so indexing element 0 is reached only when it exists.
      EXPECT_TRUE(hooks.sent.empty()) << "key " << c.code << " sent " << hooks.sent[0].first;
    }
  }
}

TEST_F(LineEdit, HeldKeysRepeatOnlyWhereThatMakesSense)
{
  hooks.settings[LINE_EDIT_KEYPAD_WALKING] = 1;
  // Three key-downs before one release send a single walk, so walking keys do not repeat. Ctrl+]
  // below is likewise acted on once, while Ctrl+Up pages up on every key-down.
  down(WXK_NUMPAD_UP);
  down(WXK_NUMPAD_UP);
  down(WXK_NUMPAD_UP);
  up(WXK_NUMPAD_UP);
  EXPECT_EQ(1u, hooks.sent.size());

  down(']', CTRL);
  down(']', CTRL);
  up(']', CTRL);
  down(WXK_UP, CTRL);
  down(WXK_UP, CTRL);
  up(WXK_UP, CTRL);
  const std::vector<std::string> expected = {
      "window " + std::to_string(LINE_EDIT_MAP_SIZE_INCREASE), "page up", "page up"};
  EXPECT_EQ(expected, hooks.calls);
}

struct ctrl_case {
  int code;
  int modifiers;
  std::string call;
};

TEST_F(LineEdit, CtrlShortcuts)
{
  // These build the same strings the recording hooks log, so expected and actual calls compare
  // directly.
  auto window_call = [](vorn_line_edit_window_command c) { return "window " + std::to_string(c); };
  auto set_call = [](vorn_line_edit_setting s, int v) { return "set " + std::to_string(s) + "=" + std::to_string(v); };
  // Shift changes several Ctrl keys: plus and minus resize the font without it and the channel
  // window with it, and [ and ] resize the map without it and the input window with it. Ctrl+0
  // opens popup 10. Ctrl+Shift+6 is consumed without any hook call.
  const ctrl_case cases[] = {
      {'D', CTRL, window_call(LINE_EDIT_SEND_BREAK)},
      {'\\', CTRL, window_call(LINE_EDIT_SEND_CTRL_Z)},
      {'M', CTRL, window_call(LINE_EDIT_TOGGLE_AUTOMAP)},
      {'P', CTRL, set_call(LINE_EDIT_HPBAR_ENABLE, 1)},
      {'S', CTRL, "lock"},
      {'Z', CTRL | SHIFT, "lock"},
      {'+', CTRL, window_call(LINE_EDIT_FONT_BIGGER)},
      {'=', CTRL | SHIFT, window_call(LINE_EDIT_CHANNEL_WINDOW_BIGGER)},
      {WXK_NUMPAD_ADD, CTRL, window_call(LINE_EDIT_FONT_BIGGER)},
      {'-', CTRL, window_call(LINE_EDIT_FONT_SMALLER)},
      {'_', CTRL | SHIFT, window_call(LINE_EDIT_CHANNEL_WINDOW_SMALLER)},
      {WXK_NUMPAD_SUBTRACT, CTRL, window_call(LINE_EDIT_FONT_SMALLER)},
      {'[', CTRL, window_call(LINE_EDIT_MAP_SIZE_DECREASE)},
      {'[', CTRL | SHIFT, window_call(LINE_EDIT_INPUT_WINDOW_SMALLER)},
      {']', CTRL | SHIFT, window_call(LINE_EDIT_INPUT_WINDOW_BIGGER)},
      {'1', CTRL, "popup 1"},
      {'0', CTRL, "popup 10"},
      {'1', CTRL | SHIFT, window_call(LINE_EDIT_TOGGLE_AUTOMAP)},
      {'2', CTRL | SHIFT, set_call(LINE_EDIT_GROUP_STATUS_DISPLAY, 1)},
      {'3', CTRL | SHIFT, set_call(LINE_EDIT_HPBAR_ENABLE, 1)},
      {'4', CTRL | SHIFT, set_call(LINE_EDIT_ENEMY_HPBAR_ENABLE, 1)},
      {'5', CTRL | SHIFT, set_call(LINE_EDIT_EXP_DISPLAY, 1)},
      {'7', CTRL | SHIFT, set_call(LINE_EDIT_FKEY_BUTTON_DISPLAY, 1)},
      {'8', CTRL | SHIFT, set_call(LINE_EDIT_POPUP_DISPLAY, 1)},
      {'9', CTRL | SHIFT, set_call(LINE_EDIT_MW_SCROLLBAR_ENABLE, 1)},
      {'6', CTRL | SHIFT, ""},
      {WXK_UP, CTRL | SHIFT, "scroll up 2"},
      {WXK_DOWN, CTRL, "page down"},
      {WXK_PAGEUP, 0, "page up"},
      {WXK_PAGEDOWN, CTRL | SHIFT, "scroll down 2"},
  };
  for (const ctrl_case& c : cases) {
    hooks.calls.clear();
    // Clearing the settings makes every toggle start from 0, so each one writes 1.
    hooks.settings.clear();
    // A previous case may have locked the display; restoring following keeps an "unlock" from
    // showing up in the next case's calls.
    hooks.following = true;
    edit->ChangeValue("typed");
    edit->SetInsertionPointEnd();
    // Every shortcut is consumed by the edit rather than passed on to the control.
    EXPECT_FALSE(press(c.code, c.modifiers)) << "key " << c.code;
    std::vector<std::string> expected;
    if (!c.call.empty())
      expected.push_back(c.call);
    EXPECT_EQ(expected, hooks.calls) << "key " << c.code << " modifiers " << c.modifiers;
  }
  // The toggles negate the current value; the group display's modes 1 and 2
  // both count as on.
  hooks.calls.clear();
  // The group display's mode 2 counts as on, so the toggle writes 0 rather than 1.
  hooks.settings[LINE_EDIT_GROUP_STATUS_DISPLAY] = 2;
  press('2', CTRL | SHIFT);
  EXPECT_EQ(std::vector<std::string>{"set " + std::to_string(LINE_EDIT_GROUP_STATUS_DISPLAY) + "=0"}, hooks.calls);
  // Clearing keys empty the line.
  edit->ChangeValue("typed");
  press('K', CTRL);
  EXPECT_EQ("", value());
  // Ctrl+Enter sends nothing.
  edit->ChangeValue("typed");
  hooks.sent.clear();
  // Ctrl+Enter is passed on to the control and nothing is sent.
  EXPECT_TRUE(press(WXK_RETURN, CTRL));
  EXPECT_TRUE(hooks.sent.empty());
}

TEST_F(LineEdit, EscapeUnlocksThenFollowsThenClears)
{
  // Escape works in stages: the first press unlocks the main display, the second makes the channel
  // window follow while keeping the text, and the third empties the line and clears both
  // selections.
  hooks.following = false;
  hooks.channel_following = false;
  edit->ChangeValue("typed");
  press(WXK_ESCAPE);
  EXPECT_EQ(std::vector<std::string>{"unlock"}, hooks.calls);
  press(WXK_ESCAPE);
  EXPECT_EQ("channel follow", hooks.calls.back());
  EXPECT_EQ("typed", value());
  hooks.calls.clear();
  press(WXK_ESCAPE);
  EXPECT_EQ("", value());
  const std::vector<std::string> expected = {"clear display selection", "clear channel selection"};
  EXPECT_EQ(expected, hooks.calls);
}

TEST_F(LineEdit, OrdinaryKeysUnlockUnlessTheScrollbackLocks)
{
  hooks.following = false;
  // An ordinary key still reaches the control, and on a locked display it also unlocks it.
  EXPECT_TRUE(press('a'));
  EXPECT_EQ(std::vector<std::string>{"unlock"}, hooks.calls);
  hooks.calls.clear();
  hooks.following = false;
  hooks.settings[LINE_EDIT_LOCKING_SCROLLBACK] = 1;
  EXPECT_TRUE(press('a'));
  EXPECT_TRUE(hooks.calls.empty());
  // Enter unlocks before it sends.
  edit->ChangeValue("look");
  press(WXK_NUMPAD_ENTER);
  EXPECT_EQ(std::vector<std::string>{"unlock"}, hooks.calls);
  EXPECT_EQ("look", hooks.sent.back().first);
}

TEST_F(LineEdit, WheelScrollsThreeLinesPerWholeStep)
{
  // Each event carries a step of 120. A whole step scrolls 3 lines, with positive values scrolling
  // up, and a rotation of 0 does nothing. The two 60s add up to one step and yield a single scroll
  // up.
  auto wheel = [this](int rotation) {
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    edit->on_mouse_wheel(event);
  };
  wheel(120);
  wheel(-120);
  wheel(0);
  wheel(60);   // half a step: nothing yet
  wheel(60);
  const std::vector<std::string> expected = {"scroll up 3", "scroll down 3", "scroll up 3"};
  EXPECT_EQ(expected, hooks.calls);
}

TEST_F(LineEdit, HistoryListingShowsTheNewestNineteen)
{
  // Of 25 stored commands, the listing numbers the newest 19 from 19 down to 1, where n shows
  // cmd(26-n): 19 is cmd7 and 1 is cmd25. Local output opens with its marker, and %2d pads single
  // digits.
  for (int i = 1; i <= 25; ++i)
    edit->history_store(wxString::Format("cmd%d", i));
  edit->print_history();
  std::string expected = "<local>\nRecent Command History:";
  for (int n = 19; n >= 1; --n)
    expected += wxString::Format("\n%2d - cmd%d", n, 26 - n).ToStdString();
  expected += "\n";
  EXPECT_EQ(expected, hooks.printed);
}

TEST_F(LineEdit, InputWindowPlacesTheLineInsideItsFrame)
{
  window->set_size(0, 0, 300, 40);
  // The line sits 2 pixels in from each side and 1 from top and bottom: 300 by 40 gives 296 by 38
  // at (2, 1).
  EXPECT_EQ(wxRect(2, 1, 296, 38), edit->GetRect());
  window->set_size(0, 0, 3, 2);
  // A 3 by 2 window would leave -1 by 0 inside, so the size is held at 1 by 1.
  EXPECT_EQ(wxSize(1, 1), edit->GetSize());
  window->start_flash();
  // start_flash sets 16 flashes and puts the window on the animation list.
  EXPECT_EQ(16, window->flash_count);
  EXPECT_TRUE(window->on_animation_list());
}

TEST_F(LineEdit, InputWindowFrameIsWhiteWithAGreyInnerLineAndFlashes)
{
  vorn_bitmap bitmap(8, 5);
  window->repaint_internal(bitmap);
  // In the 8 by 5 bitmap, the top row is white. Row 2 is white at column 0 and at columns 6 and 7,
  // grey at column 1 and black from column 2 to 5.
  EXPECT_EQ("########", row_mask(bitmap, 0, vorn_color_white));
  EXPECT_EQ("#.....##", row_mask(bitmap, 2, vorn_color_white));
  EXPECT_EQ(".#......", row_mask(bitmap, 2, vorn_color_grey128));
  EXPECT_EQ("..####..", row_mask(bitmap, 2, vorn_color_black));
  window->flash_count = 3;
  window->repaint_internal(bitmap);
  // With an odd flash count, the grey inner line is drawn white.
  EXPECT_EQ("##....##", row_mask(bitmap, 2, vorn_color_white));
  window->flash_count = 2;
  window->repaint_internal(bitmap);
  // With an even, non-zero count, the whole bitmap is black.
  EXPECT_EQ(0, count_not(bitmap, vorn_color_black));
  window->flash_count = 0;
}

}  // namespace
