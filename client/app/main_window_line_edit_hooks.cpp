/*
 * Implements the input line's hooks. A switch maps each line-edit setting to a configuration
 * getter and setter pair. A second switch sends window commands to the matching main window
 * methods, and the display and channel calls forward one to one. Every call that needs the main
 * window checks the global pointer first. Without a window it returns a neutral answer: following
 * is true, while selection and login state are false or 0.
 */
#include "main_window_line_edit_hooks.h"

#include "dconfig.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"

namespace {

// Plain function pointers to one integer setting's configuration getter and setter.
struct setting_accessors {
  int (*get)();
  void (*set)(int);
};

setting_accessors accessors_of(vorn_line_edit_setting which)
{
  switch (which) {
  case LINE_EDIT_KEYPAD_WALKING: return {DConfig::GetKeypadWalking, DConfig::SetKeypadWalking};
  case LINE_EDIT_CMD_PUSHTHROUGH: return {DConfig::GetCmdPushthrough, DConfig::SetCmdPushthrough};
  case LINE_EDIT_LOCKING_SCROLLBACK:
    return {DConfig::GetLockingScrollbackEnable, DConfig::SetLockingScrollbackEnable};
  case LINE_EDIT_HPBAR_ENABLE: return {DConfig::GetHpbarEnable, DConfig::SetHpbarEnable};
  case LINE_EDIT_ENEMY_HPBAR_ENABLE: return {DConfig::GetEnemyHpbarEnable, DConfig::SetEnemyHpbarEnable};
  case LINE_EDIT_EXP_DISPLAY: return {DConfig::GetExpDisplay, DConfig::SetExpDisplay};
  case LINE_EDIT_FKEY_BUTTON_DISPLAY: return {DConfig::GetFkeyButtonDisplay, DConfig::SetFkeyButtonDisplay};
  case LINE_EDIT_POPUP_DISPLAY: return {DConfig::GetPopupDisplay, DConfig::SetPopupDisplay};
  case LINE_EDIT_MW_SCROLLBAR_ENABLE: return {DConfig::GetMwScrollbarEnable, DConfig::SetMwScrollbarEnable};
  case LINE_EDIT_GROUP_STATUS_DISPLAY: return {DConfig::GetGroupStatusDisplay, DConfig::SetGroupStatusDisplay};
  }
  // Any value the switch does not list gets two null pointers, so get_setting returns 0 and
  // set_setting does nothing.
  return {nullptr, nullptr};
}

}  // namespace

void main_window_line_edit_hooks::process_input_command(const char* line, int echo)
{
  if (!main_window)
    return;
  // While the input is hidden the line is an answer to the game's password
  // prompt, whatever it looks like.
  const bool hidden = !main_window->input_window->line_edit->is_input_shown();
  // Input is hidden when the line edit is not showing what is typed.
  main_window->process_input_command(line, echo, hidden ? COMMAND_TYPED_HIDDEN : COMMAND_FROM_USER);
}

int main_window_line_edit_hooks::login_state() { return main_window ? main_window->login_state : 0; }

// Example: LINE_EDIT_EXP_DISPLAY reads DConfig::GetExpDisplay, and an unlisted value reads 0.
int main_window_line_edit_hooks::get_setting(vorn_line_edit_setting which)
{
  const setting_accessors a = accessors_of(which);
  return a.get ? a.get() : 0;
}

void main_window_line_edit_hooks::set_setting(vorn_line_edit_setting which, int value)
{
  const setting_accessors a = accessors_of(which);
  if (a.set)
    a.set(value);
}

void main_window_line_edit_hooks::window_command(vorn_line_edit_window_command command)
{
  if (!main_window)
    return;
  // A command not listed here does nothing.
  switch (command) {
  case LINE_EDIT_SEND_BREAK: main_window->send_break(); break;
  case LINE_EDIT_SEND_CTRL_Z: main_window->send_ctrl_z(); break;
  case LINE_EDIT_TOGGLE_AUTOMAP: main_window->toggle_automap(); break;
  case LINE_EDIT_FONT_BIGGER: main_window->font_bigger(); break;
  case LINE_EDIT_FONT_SMALLER: main_window->font_smaller(); break;
  case LINE_EDIT_CHANNEL_WINDOW_BIGGER: main_window->channel_window_bigger(); break;
  case LINE_EDIT_CHANNEL_WINDOW_SMALLER: main_window->channel_window_smaller(); break;
  case LINE_EDIT_MAP_SIZE_DECREASE: main_window->map_size_decrease(); break;
  case LINE_EDIT_MAP_SIZE_INCREASE: main_window->map_size_increase(); break;
  case LINE_EDIT_INPUT_WINDOW_SMALLER: main_window->input_window_smaller(); break;
  case LINE_EDIT_INPUT_WINDOW_BIGGER: main_window->input_window_bigger(); break;
  }
}

void main_window_line_edit_hooks::toggle_popup(int n)
{
  if (main_window)
    main_window->toggle_popup(n);
}

bool main_window_line_edit_hooks::display_is_following()
{
  return !main_window || main_window->display_is_following();
}

void main_window_line_edit_hooks::display_lock()
{
  if (main_window)
    main_window->display_lock();
}

void main_window_line_edit_hooks::display_unlock()
{
  if (main_window)
    main_window->display_unlock();
}

void main_window_line_edit_hooks::display_page_up()
{
  if (main_window)
    main_window->display_page_up();
}

void main_window_line_edit_hooks::display_page_down()
{
  if (main_window)
    main_window->display_page_down();
}

void main_window_line_edit_hooks::display_scroll_up(int lines)
{
  if (main_window)
    main_window->display_scroll_up(lines);
}

void main_window_line_edit_hooks::display_scroll_down(int lines)
{
  if (main_window)
    main_window->display_scroll_down(lines);
}

bool main_window_line_edit_hooks::display_selection_active()
{
  // Only the main display's text control is asked; a selection in the channel window does not
  // count here.
  return main_window && main_window->main_display->text_control().has_selection();
}

void main_window_line_edit_hooks::display_clear_selection()
{
  if (main_window)
    main_window->main_display->text_control().clear_selection();
}

bool main_window_line_edit_hooks::channel_window_is_following()
{
  // With no main window the channel window counts as following.
  return !main_window || main_window->channel_window_is_following();
}

void main_window_line_edit_hooks::channel_window_set_following(bool following)
{
  if (main_window)
    main_window->channel_window_set_following(following);
}

void main_window_line_edit_hooks::channel_window_clear_selection()
{
  if (main_window)
    main_window->channel_window_clear_selection();
}

void main_window_line_edit_hooks::begin_local_output()
{
  if (main_window)
    main_window->begin_local_output();
}

void main_window_line_edit_hooks::print(const char* text)
{
  if (main_window)
    main_window->print(text);
}

main_window_line_edit_hooks& the_main_window_line_edit_hooks()
{
  // One heap instance, made on first call and never deleted.
  static main_window_line_edit_hooks* hooks = new main_window_line_edit_hooks;
  return *hooks;
}
