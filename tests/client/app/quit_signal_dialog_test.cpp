// A quit signal taken while a modal dialog is open: the tick that takes it
// runs inside the dialog's loop, beneath which the handler that opened the
// dialog is still on the stack. The dialog is ended first, as its Cancel
// would, and only then is the window saved and destroyed.
#include "quit_signal_fixture.h"

#include "menu_dialogs.h"
#include "modal_dialogs.h"
#include "native_modal_boxes.h"
#include "temp_dir.h"
#include "quit_signals.h"
#include "stdout_capture.h"
#include "text_occurrences.h"
#include "user_events.h"
#include "vorn_mw_services.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <dlfcn.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const int change_font_menu_id = 67;
const int save_logfile_menu_id = 3;

enum class dialog_kind { plain, font_picker, colour_picker, file_picker, message_box, message_box_over_a_dialog };

struct dialog_case {
  const char* name;
  dialog_kind kind;
};

const dialog_case dialog_cases[] = {
    {"a dialog of the client's own", dialog_kind::plain},
    {"the font picker", dialog_kind::font_picker},
    {"the colour picker", dialog_kind::colour_picker},
    {"a file picker", dialog_kind::file_picker},
    {"a message box", dialog_kind::message_box},
    {"a message box over a dialog", dialog_kind::message_box_over_a_dialog},
};

// What one modal dialog saw when its ShowModal returned.
struct dialog_return {
  int answer = 0;
  bool window_going = false;  // the main window's destruction asked for
  bool settings_saved = false;
};

class QuitSignalDialog : public quit_signal_test {
protected:
  void SetUp() override
  {
    quit_signal_test::SetUp();
    // Each tick runs one iteration: the signal is raised from the first tick
    // that runs while the wanted number of modal dialogs is open.
    mw_services().framework_iteration = [this] {
      ++iterations;
      if (raise_at_depth > 0 && depth == raise_at_depth) {
        raise_at_depth = 0;
        raise(SIGTERM);
      }
    };
  }

  void TearDown() override
  {
    set_font_dialog(nullptr);
    quit_signal_test::TearDown();
  }

  // Runs the dialog modal and notes what the window was doing when it
  // returned. Should its loop never end, a guard ends it after a time no
  // quit takes, and the test fails.
  void run_modal(wxDialog& dialog, const std::function<void()>& once_open = nullptr)
  {
    wxTimer guard;
    bool guard_fired = false;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      guard_fired = true;
      if (dialog.IsModal())
        dialog.EndModal(wxID_ABORT);
      else
        dialog.Hide();
    });
    guard.StartOnce(30000);
    if (once_open)
      dialog.CallAfter(once_open);
    ++depth;
    dialog_return seen;
    seen.answer = dialog.ShowModal();
    --depth;
    guard.Stop();
    EXPECT_FALSE(guard_fired) << "the dialog was not ended";
    seen.window_going = main_window != window || destroy_requested(window);
    seen.settings_saved = settings_saved();
    returns.push_back(seen);
  }

public:
  void open_dialog(wxWindow* parent, dialog_kind kind)
  {
    switch (kind) {
    case dialog_kind::plain: {
      wxDialog dialog(parent, wxID_ANY, "Plain");
      run_modal(dialog);
      break;
    }
    case dialog_kind::font_picker: {
      wxFontDialog dialog(parent);
      run_modal(dialog);
      break;
    }
    case dialog_kind::colour_picker: {
      wxColourDialog dialog(parent);
      run_modal(dialog);
      break;
    }
    case dialog_kind::file_picker: {
      wxFileDialog dialog(parent, "Save Logfile", "", "", "Save as HTML|*.html", wxFD_SAVE);
      run_modal(dialog);
      break;
    }
    case dialog_kind::message_box: {
      wxMessageDialog dialog(parent, "Sure?", "Question", wxOK | wxCANCEL);
      run_modal(dialog);
      break;
    }
    case dialog_kind::message_box_over_a_dialog: {
      // The box is opened by a handler of the outer dialog, as a button of
      // it would.
      wxDialog outer(parent, wxID_ANY, "Outer");
      run_modal(outer, [this, &outer] { open_dialog(&outer, dialog_kind::message_box); });
      break;
    }
    }
  }

protected:
  // What picking a menu item whose dialog a quit signal ends left behind.
  struct quit_seen {
    bool picked = false;
    bool destroyed = false;
    bool saved = false;
    std::string said;
  };

  // Picks the menu item, then ticks the window as its timer would until the
  // quit has destroyed it. (What was said is judged once standard output is
  // the test's own again: a failure's report goes there.)
  quit_seen pick_and_quit(int menu_id)
  {
    quit_seen seen;
    stdout_capture out;
    seen.picked = pick_menu_item(window, menu_id);
    for (int i = 0; i < 20 && !destroy_requested(window); ++i)
      window->tick();
    seen.destroyed = destroy_requested(window);
    seen.saved = settings_saved();
    window->tick();
    seen.said = out.text();
    return seen;
  }

  // The quit went on as Quit's: saved and destroyed, then the exit with the
  // signal's status, its line said once.
  void expect_quit_as_quits(const quit_seen& seen)
  {
    EXPECT_TRUE(seen.picked);
    EXPECT_TRUE(seen.destroyed);
    EXPECT_TRUE(seen.saved);
    EXPECT_EQ(std::vector<int>{128 + SIGTERM}, exit_statuses);
    EXPECT_EQ(1, occurrences(seen.said, "\nSignal 15 caught.  Quitting.\n")) << seen.said;
  }

  // The window is gone; a new one takes its place for what follows.
  void start_again()
  {
    wxTheApp->ProcessIdle();
    EXPECT_EQ(nullptr, main_window);
    std::filesystem::remove(config_dir.file("yorvane.cfg"));
    forget_quit_signals();
    window = new vorn_mw();
    window->Show();
  }

  int depth = 0;
  int raise_at_depth = 0;
  std::vector<dialog_return> returns;
};

// The dialog function the font command calls, pointed at the test running.
QuitSignalDialog* running_test = nullptr;
dialog_kind font_command_opens = dialog_kind::plain;

TEST_F(QuitSignalDialog, ASignalWhileAModalDialogIsOpenEndsTheDialogBeforeTheWindowQuits)
{
  running_test = this;
  set_font_dialog([](wxWindow* parent, const wxFont&, wxFont*) {
    running_test->open_dialog(parent, font_command_opens);
    return false;
  });
  for (const dialog_case& c : dialog_cases) {
    SCOPED_TRACE(c.name);
    font_command_opens = c.kind;
    const bool nested = c.kind == dialog_kind::message_box_over_a_dialog;
    raise_at_depth = nested ? 2 : 1;
    returns.clear();
    exit_statuses.clear();

    // The window's own timer ticks inside the dialogs' loops.
    const quit_seen seen = pick_and_quit(change_font_menu_id);
    EXPECT_EQ(0, raise_at_depth) << "no tick ran while the dialog was open";
    EXPECT_EQ(nested ? 2u : 1u, returns.size());
    for (const dialog_return& r : returns) {
      EXPECT_NE(wxID_OK, r.answer);
      EXPECT_FALSE(r.window_going);
      EXPECT_FALSE(r.settings_saved);
    }
    expect_quit_as_quits(seen);
    start_again();
  }
  running_test = nullptr;
}


// Saving the log under the name of a file already there asks first, and the
// question is a dialog a quit signal ends like any other: the signal that
// comes while it is open ends it, nothing is written over the file, and the
// quit follows as Quit's.
TEST_F(QuitSignalDialog, ASignalWhileTheLogPickerAsksAboutAFileThereEndsTheQuestionAndQuits)
{
  set_save_log_dialog(nullptr);
  const std::string existing = config_dir.file("kept.html");
  ASSERT_TRUE(write_file(existing, "old"));
  // The picker is given that name and, once it holds it, answered as the
  // user's OK would; then the signal comes from the first tick inside the
  // question's loop.
  int stage = 0;
  int ticks_without_name = 0;
  mw_services().framework_iteration = [&] {
    // The window's own watch of the open dialogs.
    wxDialog* innermost = innermost_modal_dialog();
    if (!innermost)
      return;
    if (stage < 2) {
      if (auto* picker = dynamic_cast<wxFileDialog*>(innermost)) {
        if (stage == 0) {
          picker->SetPath(wxString::FromUTF8(existing.c_str()));
          stage = 1;
        } else if (!picker->GetPath().empty()) {
          picker->EndModal(wxID_OK);
          stage = 2;
        } else if (++ticks_without_name > 1000) {
          picker->EndModal(wxID_CANCEL);  // the test fails rather than waits
          stage = 4;
        }
      }
    } else if (stage == 2 && dynamic_cast<wxMessageDialog*>(innermost)) {
      stage = 3;
      raise(SIGTERM);
    }
  };
  const quit_seen seen = pick_and_quit(save_logfile_menu_id);
  EXPECT_EQ(3, stage) << "no question was asked about the file already there";
  EXPECT_EQ("old", read_file(existing));
  expect_quit_as_quits(seen);
  start_again();
}


// What the font command opens in the next test.
std::function<void(wxWindow*)> font_command_runs;

// A box the native file picker opens by itself (here: the folder of the name
// given is not there) runs a loop of its own inside the picker's, one the
// toolkit never reports. A quit signal taken while it is open ends it and
// then the picker, and the quit follows as Quit's.
TEST_F(QuitSignalDialog, ASignalWhileTheFilePickersOwnBoxIsOpenEndsBothAndQuits)
{
  // The native library's calls that answer the picker as its Save button
  // does, on the name a user would type; they are looked up in the library
  // the toolkit draws with, as the client does.
  using set_name_function = void (*)(void*, const char*);
  using respond_function = void (*)(void*, int);
  const auto set_name =
      reinterpret_cast<set_name_function>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_set_current_name"));
  const auto respond = reinterpret_cast<respond_function>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  ASSERT_NE(nullptr, set_name);
  ASSERT_NE(nullptr, respond);
  const int accept_answer = -3;
  const std::string name = config_dir.file("no-such-folder/log.html");

  bool responded = false, raised = false, guard_fired = false;
  int ticks_waiting = 0;
  void* picker_handle = nullptr;
  // The picker opens its box once it has found the folder missing; the
  // signal comes from the first tick that finds the box open. Should the box
  // stay, the test hides it after a time no quit takes, and fails.
  mw_services().framework_iteration = [&] {
    if (!responded || guard_fired)
      return;
    if (!raised) {
      if (count_native_boxes_over(picker_handle) > 0) {
        raised = true;
        ticks_waiting = 0;
        raise(SIGTERM);
      }
    } else if (++ticks_waiting == 500) {
      guard_fired = true;
      hide_native_boxes_over(picker_handle);
    }
  };
  font_command_runs = [&](wxWindow* parent) {
    wxFileDialog picker(parent, "Save Logfile", "", "", "Save as HTML|*.html", wxFD_SAVE);
    picker_handle = picker.GetHandle();
    run_modal(picker, [&] {
      set_name(picker_handle, name.c_str());
      respond(picker_handle, accept_answer);
      responded = true;
    });
  };
  set_font_dialog([](wxWindow* parent, const wxFont&, wxFont*) {
    font_command_runs(parent);
    return false;
  });

  const quit_seen seen = pick_and_quit(change_font_menu_id);
  font_command_runs = nullptr;
  EXPECT_TRUE(raised) << "the picker opened no box of its own";
  EXPECT_FALSE(guard_fired) << "the picker's box was not ended";
  ASSERT_EQ(1u, returns.size());
  EXPECT_NE(wxID_OK, returns[0].answer);
  EXPECT_FALSE(returns[0].window_going);
  expect_quit_as_quits(seen);
  EXPECT_FALSE(std::filesystem::exists(name));
  start_again();
}

}  // namespace
