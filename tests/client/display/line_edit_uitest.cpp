// The input line where it selects text or uses the primary selection, which
// every program on the display shares (so these tests run one at a time):
// push-through selection, hidden input kept off the selection, copy and
// paste, and real key presses through the X server.
#include "line_edit_fixture.h"

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

#include "vorn_clipboard.h"

namespace {

using LineEditSelection = line_edit_test;

// Lets the toolkit deliver events until the condition holds (or a generous
// time-out passes).
bool pump_until(const std::function<bool()>& condition)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    wxYield();
    wxMilliSleep(5);
  }
  return true;
}

class LineEditKeys : public line_edit_test {
protected:
  void SetUp() override
  {
    line_edit_test::SetUp();
    // Without a window manager the keyboard follows the pointer, and tests in
    // other programs open their windows at the top left: keep clear of them.
    frame->SetSize(1000, 820, 270, 150);
    pump_until([this] { return frame->GetScreenPosition() == wxPoint(1000, 820); });
    frame->Raise();
    wxUIActionSimulator sim;
    sim.MouseMove(edit->GetScreenRect().GetLeftTop() + wxPoint(10, 10));
    edit->SetFocus();
    pump_until([this] { return wxWindow::FindFocus() == edit; });
  }
  wxUIActionSimulator sim;
};

TEST_F(LineEditKeys, TypedLineIsSentStoredAndRecalled)
{
  ASSERT_EQ(edit, wxWindow::FindFocus());
  sim.Text("look");
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(pump_until([this] { return hooks.sent.size() == 1; }));
  EXPECT_EQ(std::make_pair(std::string("look"), 1), hooks.sent[0]);
  EXPECT_EQ("look", slot(0, 2));
  EXPECT_TRUE(pump_until([this] { return value().empty(); }));
  sim.Char(WXK_UP);
  EXPECT_TRUE(pump_until([this] { return value() == "look"; }));
}

TEST_F(LineEditKeys, TypedPasswordIsSentButNotStoredAndTheLineCleared)
{
  hooks.state = 2;
  hooks.settings[LINE_EDIT_CMD_PUSHTHROUGH] = 1;
  edit->hide_input();
  sim.Text("hunter2");
  ASSERT_TRUE(pump_until([this] { return value() == "hunter2"; }));
  // Select-all would put the password on the primary selection; had it
  // happened, the next letter would replace the whole line.
  sim.Char('a', wxMOD_CONTROL);
  sim.Text("x");
  ASSERT_TRUE(pump_until([this] { return value() == "hunter2x" || value() == "x"; }));
  EXPECT_EQ("hunter2x", value());
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(pump_until([this] { return hooks.sent.size() == 1; }));
  EXPECT_EQ("hunter2x", hooks.sent[0].first);
  EXPECT_EQ("connect", slot(0, 2));
  EXPECT_EQ("", slot(0, 1));
  EXPECT_EQ("", value());
}

TEST_F(LineEditKeys, FunctionKeysWhilePlaying)
{
  hooks.state = 2;
  sim.Char(WXK_F5, wxMOD_CONTROL);
  sim.Char(WXK_F12, wxMOD_SHIFT);
  sim.Char(WXK_F1);
  ASSERT_TRUE(pump_until([this] { return hooks.sent.size() == 3; }));
  EXPECT_EQ(std::make_pair(std::string("cf05"), 0), hooks.sent[0]);
  EXPECT_EQ(std::make_pair(std::string("sf12"), 0), hooks.sent[1]);
  EXPECT_EQ(std::make_pair(std::string("f01"), 0), hooks.sent[2]);
}

TEST_F(LineEditSelection, PushThroughKeepsTheSentLineSelectedWhilePlaying)
{
  hooks.state = 2;
  hooks.settings[LINE_EDIT_CMD_PUSHTHROUGH] = 1;
  type_and_enter("look");
  type_and_enter("north");
  EXPECT_EQ("north", value());
  long from = -1, to = -1;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(0, from);
  EXPECT_EQ(5, to);
  press(WXK_UP);
  EXPECT_EQ("look", value());

  // Home with the line selected drops the selection and keeps the text.
  type_and_enter("east");
  press(WXK_HOME);
  EXPECT_EQ("east", value());
  EXPECT_TRUE(edit->selection_is_empty());
  EXPECT_EQ(0, edit->GetInsertionPoint());
}


TEST_F(LineEditSelection, HiddenInputIsSentButNeverKeptSelectedOrCopied)
{
  hooks.state = 2;
  hooks.settings[LINE_EDIT_CMD_PUSHTHROUGH] = 1;
  type_and_enter("look");
  set_clipboard_data("before");
  edit->hide_input();
  EXPECT_FALSE(edit->is_input_shown());
  edit->ChangeValue("hunter2");
  edit->SetInsertionPointEnd();
  // Keys that would select the password are swallowed.
  EXPECT_FALSE(press('A', CTRL));
  EXPECT_FALSE(press(WXK_LEFT, SHIFT));
  EXPECT_FALSE(press(WXK_HOME, SHIFT | CTRL));
  EXPECT_TRUE(edit->selection_is_empty());
  // Browsing the history would park the password in the edit slot.
  press(WXK_UP);
  EXPECT_EQ("hunter2", value());
  EXPECT_EQ("", slot(0, 1));
  press(WXK_RETURN);
  EXPECT_EQ(std::make_pair(std::string("hunter2"), 1), hooks.sent.back());
  EXPECT_EQ("", value());  // cleared, not left selected
  EXPECT_EQ("look", slot(0, 2));
  EXPECT_FALSE(edit->is_input_shown());
  wxString clip;
  ASSERT_EQ(1, get_clipboard_data(clip));
  EXPECT_EQ("before", std::string(clip.utf8_str()));

  edit->show_input();
  EXPECT_TRUE(edit->is_input_shown());
  type_and_enter("look");
  EXPECT_EQ("look", value());  // selected again: push-through is back
}



TEST_F(LineEditSelection, CtrlCCopiesASelectionOrClearsAndBreaks)
{
  edit->ChangeValue(wxString::FromUTF8("caf\xC3\xA9 au lait"));
  edit->SetSelection(0, 4);
  press('C', CTRL);
  wxString clip;
  ASSERT_EQ(1, get_clipboard_data(clip));
  EXPECT_EQ("cafe", std::string(clip.utf8_str()));
  EXPECT_TRUE(edit->selection_is_empty());
  EXPECT_EQ(hooks.calls, std::vector<std::string>{});

  // Nothing selected in the line: it is cleared, then the main display's
  // selection goes, and only without one a break is sent.
  hooks.display_selection = true;
  press('C', CTRL);
  EXPECT_EQ("", value());
  EXPECT_EQ(std::vector<std::string>{"clear display selection"}, hooks.calls);
  hooks.calls.clear();
  hooks.display_selection = false;
  press('C', CTRL | SHIFT);
  EXPECT_EQ(std::vector<std::string>{"window " + std::to_string(LINE_EDIT_SEND_BREAK)}, hooks.calls);
}


TEST_F(LineEditSelection, CtrlVPastesThePrimarySelectionTransliterated)
{
  set_clipboard_data(wxString::FromUTF8("na\xC3\xAFve"));
  edit->ChangeValue("say  now");
  edit->SetInsertionPoint(4);
  press('V', CTRL);
  EXPECT_EQ("say naive now", value());
}


TEST_F(LineEditKeys, HiddenPasswordCannotBeSelectedWithTheMouse)
{
  edit->hide_input();
  sim.Text("hunter2");
  ASSERT_TRUE(pump_until([this] { return value() == "hunter2"; }));
  const wxPoint start = edit->GetScreenRect().GetLeftTop() + wxPoint(2, 6);
  sim.MouseDragDrop(start.x, start.y, start.x + 200, start.y);
  sim.MouseMove(start);
  sim.MouseDblClick();
  sim.Text("x");
  ASSERT_TRUE(pump_until([this] { return value().find('x') != std::string::npos; }));
  EXPECT_EQ("hunter2x", value());
}

}  // namespace
