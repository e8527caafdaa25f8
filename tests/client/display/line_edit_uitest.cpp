// The input line where it selects text or uses the primary selection, which
// every program on the display shares (so these tests run one at a time):
// push-through selection, hidden input kept off the selection, copy and
// paste, and real key presses through the X server.
#include "display_fixture.h"
#include "line_edit_fixture.h"

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

#include "vorn_clipboard.h"

namespace {

using LineEditSelection = line_edit_test;

// Real key presses through the X server. A program running beside this one
// may take the keyboard focus at any moment (raising its own window); a
// step whose keys may have gone elsewhere is detected by the loss of focus
// and run again from a clean line.
class LineEditKeys : public line_edit_test {
protected:
  void SetUp() override
  {
    line_edit_test::SetUp();
    // Keep clear of the windows other programs open at the top left and in
    // the middle, in case the keyboard follows the pointer.
    frame->SetSize(1005, 875, 270, 140);
    pump_until([this] { return frame->GetScreenPosition() == wxPoint(1005, 875); });
    frame->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
      if (!event.GetActive())
        ++focus_losses;
      event.Skip();
    });
  }

  bool take_focus()
  {
    frame->Raise();
    sim.MouseMove(edit->GetScreenRect().GetLeftTop() + wxPoint(10, 10));
    edit->SetFocus();
    return pump_until([this] { return frame->IsActive() && wxWindow::FindFocus() == edit; });
  }

  // Runs one step: reset, keys, then waits for done. True once a step
  // completes; a step during which the focus went away is repeated.
  bool step(const std::function<void()>& reset, const std::function<void()>& keys,
            const std::function<bool()>& done)
  {
    for (int attempt = 0; attempt < 4; ++attempt) {
      reset();
      if (!take_focus())
        continue;
      const int losses = focus_losses;
      keys();
      pump_until([&] { return done() || focus_losses != losses; }, std::chrono::seconds(20));
      if (done() && focus_losses == losses)
        return true;
      // Let stray keys of the failed attempt arrive before the next reset.
      pump_until([] { return false; }, std::chrono::milliseconds(200));
    }
    return false;
  }

  wxUIActionSimulator sim;
  int focus_losses = 0;
};

TEST_F(LineEditKeys, TypedLineIsSentStoredAndRecalled)
{
  ASSERT_TRUE(step([this] { edit->ChangeValue(""); hooks.sent.clear(); },
                   [this] {
                     sim.Text("look");
                     sim.Char(WXK_RETURN);
                   },
                   [this] { return hooks.sent.size() == 1 && value().empty(); }));
  EXPECT_EQ(std::make_pair(std::string("look"), 1), hooks.sent[0]);
  EXPECT_EQ("look", slot(0, 2));
  // A repeated step first walks back down to the edit line.
  auto back_to_edit_line = [this] {
    edit->ChangeValue("");
    while (edit->history().browse_position() > 1)
      press(WXK_DOWN);
    edit->ChangeValue("");
  };
  ASSERT_TRUE(step(back_to_edit_line, [this] { sim.Char(WXK_UP); }, [this] { return value() == "look"; }));
}

TEST_F(LineEditKeys, TypedPasswordIsSentButNotStoredAndTheLineCleared)
{
  hooks.state = 2;
  hooks.settings[LINE_EDIT_CMD_PUSHTHROUGH] = 1;
  edit->hide_input();
  // Select-all would put the password on the primary selection; had it
  // happened, the next letter would replace the whole line.
  ASSERT_TRUE(step([this] { edit->ChangeValue(""); },
                   [this] {
                     sim.Text("hunter2");
                     sim.Char('a', wxMOD_CONTROL);
                     sim.Text("x");
                   },
                   [this] { return value().find('x') != std::string::npos; }));
  EXPECT_EQ("hunter2x", value());
  ASSERT_TRUE(step([this] { edit->ChangeValue("hunter2x"); edit->SetInsertionPointEnd(); hooks.sent.clear(); },
                   [this] { sim.Char(WXK_RETURN); }, [this] { return hooks.sent.size() == 1; }));
  EXPECT_EQ("hunter2x", hooks.sent[0].first);
  EXPECT_EQ("connect", slot(0, 2));
  EXPECT_EQ("", slot(0, 1));
  EXPECT_EQ("", value());
}

TEST_F(LineEditKeys, FunctionKeysWhilePlaying)
{
  hooks.state = 2;
  ASSERT_TRUE(step([this] { hooks.sent.clear(); },
                   [this] {
                     sim.Char(WXK_F5, wxMOD_CONTROL);
                     sim.Char(WXK_F12, wxMOD_SHIFT);
                     sim.Char(WXK_F1);
                   },
                   [this] { return hooks.sent.size() == 3; }));
  EXPECT_EQ(std::make_pair(std::string("cf05"), 0), hooks.sent[0]);
  EXPECT_EQ(std::make_pair(std::string("sf12"), 0), hooks.sent[1]);
  EXPECT_EQ(std::make_pair(std::string("f01"), 0), hooks.sent[2]);
}

TEST_F(LineEditKeys, HiddenPasswordCannotBeSelectedWithTheMouse)
{
  edit->hide_input();
  ASSERT_TRUE(step(
      [this] {
        edit->ChangeValue("hunter2");
        edit->SetInsertionPointEnd();
      },
      [this] {
        const wxPoint start = edit->GetScreenRect().GetLeftTop() + wxPoint(2, 6);
        sim.MouseDragDrop(start.x, start.y, start.x + 200, start.y);
        sim.MouseMove(start);
        sim.MouseDblClick();
        sim.Text("x");
      },
      [this] { return value().find('x') != std::string::npos; }));
  EXPECT_EQ("hunter2x", value());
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
  // The toolkit's own paste (its menu, Shift+Insert) takes the same road.
  edit->ChangeValue("");
  wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, edit->GetId());
  paste.SetEventObject(edit);
  edit->GetEventHandler()->ProcessEvent(paste);
  EXPECT_EQ("naive", value());
}



}  // namespace
