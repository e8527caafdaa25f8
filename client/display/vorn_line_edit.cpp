/*
 * Turns a multiline rich text control into the command input line. on_key_down passes each key
 * through a chain of stages: keypad walking, keys pressed while the whole line is selected, the
 * hidden-text selection guard, the Ctrl table, and then plain keys. The first stage that handles
 * the key stops the chain, and an unhandled key goes to the control through Skip. All effects
 * outside the line go through a hooks object, and the built-in default is used when none is set.
 * Hidden mode draws text black on black and blocks selecting, copying and history. The history
 * keeps a browse position over numbered slots, where slot 1 holds the line being edited.
 */
#include "vorn_line_edit.h"

#include <wx/settings.h>

#include <cstdio>
#include <memory>

#include "vorn_clipboard.h"
#include "vorn_debug_log.h"
#include "vorn_fixed_string.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"
#include "wx_text_conversion.h"

vorn_line_edit_hooks& default_line_edit_hooks()
{
  // The default hooks are created once and never deleted, so the reference stays valid for the
  // whole run.
  static vorn_line_edit_hooks* hooks = new vorn_line_edit_hooks;
  return *hooks;
}

wxBEGIN_EVENT_TABLE(vorn_line_edit, wxTextCtrl)
  EVT_KEY_UP(vorn_line_edit::on_key_up)
  EVT_KEY_DOWN(vorn_line_edit::on_key_down)
  EVT_MOUSEWHEEL(vorn_line_edit::on_mouse_wheel)
  EVT_TEXT_PASTE(wxID_ANY, vorn_line_edit::pasteEvent)
  // Only to keep a hidden password from being selected by the mouse.
  EVT_LEFT_DOWN(vorn_line_edit::on_mouse_select)
  EVT_LEFT_DCLICK(vorn_line_edit::on_mouse_select)
  EVT_MOTION(vorn_line_edit::on_mouse_select)
  EVT_RIGHT_DOWN(vorn_line_edit::on_mouse_select)
  EVT_CONTEXT_MENU(vorn_line_edit::on_context_menu)
wxEND_EVENT_TABLE()

namespace {

const wxColour& white() { return *wxWHITE; }
const wxColour& black() { return *wxBLACK; }

// Keypad walking: key codes 305 to 390, one command each (most empty).
enum { WALK_FIRST = 305, WALK_LAST = 390 };
struct walking_entry {
  int code;
  const char* command;
};
const walking_entry walking_table[] = {
    {WXK_CLEAR, "scan -tv"},           {WXK_NUMPAD_HOME, "northwest"}, {WXK_NUMPAD_LEFT, "west"},
    {WXK_NUMPAD_UP, "north"},          {WXK_NUMPAD_RIGHT, "east"},     {WXK_NUMPAD_DOWN, "south"},
    {WXK_NUMPAD_PAGEUP, "northeast"},  {WXK_NUMPAD_PAGEDOWN, "southeast"},
    {WXK_NUMPAD_END, "southwest"},     {WXK_NUMPAD_BEGIN, "scan -tv"}, {WXK_NUMPAD_ADD, "up"},
    {WXK_NUMPAD_SUBTRACT, "down"},
};

const char* walking_command(int code)
{
  // Codes outside 305..390 return null without scanning the table.
  if (code < WALK_FIRST || code > WALK_LAST)
    return nullptr;
  for (const walking_entry& e : walking_table)
    if (e.code == code)
      return e.command;
  return nullptr;
}

// The Ctrl map: what a key does without and with Shift. Each action is a
// small function on the line so that the table stays one line per key.
using ctrl_action = void (*)(vorn_line_edit&);

void act_copy_or_break(vorn_line_edit& e);
void act_clear_and_break(vorn_line_edit& e);
void act_clear(vorn_line_edit& e);
void act_clear_and_ctrl_z(vorn_line_edit& e);
void act_unlock_or_follow(vorn_line_edit& e);
void act_lock(vorn_line_edit& e) { e.hooks().display_lock(); }
void act_paste(vorn_line_edit& e) { e.manual_clipboard_paste(); }
void act_nothing(vorn_line_edit&) {}

// Each command, popup and setting gets its own instantiation, so the Ctrl table can hold plain
// function pointers.
template <vorn_line_edit_window_command C>
void act_window(vorn_line_edit& e)
{
  e.hooks().window_command(C);
}

template <int N>
void act_popup(vorn_line_edit& e)
{
  e.hooks().toggle_popup(N);
}

template <vorn_line_edit_setting S>
void act_toggle(vorn_line_edit& e)
{
  // The setting is flipped as a truth value: 0 becomes 1 and any nonzero value becomes 0.
  e.hooks().set_setting(S, !e.hooks().get_setting(S));
}

// The group display's mode 1 or 2 is "on"; the toggle turns either off.
void act_toggle_group(vorn_line_edit& e)
{
  e.hooks().set_setting(LINE_EDIT_GROUP_STATUS_DISPLAY,
                        e.hooks().get_setting(LINE_EDIT_GROUP_STATUS_DISPLAY) == 0 ? 1 : 0);
}

struct ctrl_entry {
  int code;
  ctrl_action plain;
  ctrl_action shifted;
};

// ctrl_key scans this table in order and takes the first match. Each code appears once, and codes
// not listed fall through to plain_key.
const ctrl_entry ctrl_table[] = {
    {'C', act_copy_or_break, act_copy_or_break},
    {'D', act_clear_and_break, act_clear_and_break},
    {'K', act_clear, act_clear},
    {'\\', act_clear_and_ctrl_z, act_clear_and_ctrl_z},
    {'M', act_window<LINE_EDIT_TOGGLE_AUTOMAP>, act_window<LINE_EDIT_TOGGLE_AUTOMAP>},
    {'P', act_toggle<LINE_EDIT_HPBAR_ENABLE>, act_toggle<LINE_EDIT_HPBAR_ENABLE>},
    {'Q', act_unlock_or_follow, act_unlock_or_follow},
    {'S', act_lock, act_lock},
    {'Z', act_lock, act_lock},
    {'V', act_paste, act_paste},
    {'+', act_window<LINE_EDIT_FONT_BIGGER>, act_window<LINE_EDIT_CHANNEL_WINDOW_BIGGER>},
    {'=', act_window<LINE_EDIT_FONT_BIGGER>, act_window<LINE_EDIT_CHANNEL_WINDOW_BIGGER>},
    {WXK_NUMPAD_ADD, act_window<LINE_EDIT_FONT_BIGGER>, act_window<LINE_EDIT_CHANNEL_WINDOW_BIGGER>},
    {'-', act_window<LINE_EDIT_FONT_SMALLER>, act_window<LINE_EDIT_CHANNEL_WINDOW_SMALLER>},
    {'_', act_window<LINE_EDIT_FONT_SMALLER>, act_window<LINE_EDIT_CHANNEL_WINDOW_SMALLER>},
    {WXK_NUMPAD_SUBTRACT, act_window<LINE_EDIT_FONT_SMALLER>, act_window<LINE_EDIT_CHANNEL_WINDOW_SMALLER>},
    {'[', act_window<LINE_EDIT_MAP_SIZE_DECREASE>, act_window<LINE_EDIT_INPUT_WINDOW_SMALLER>},
    {']', act_window<LINE_EDIT_MAP_SIZE_INCREASE>, act_window<LINE_EDIT_INPUT_WINDOW_BIGGER>},
    {'1', act_popup<1>, act_window<LINE_EDIT_TOGGLE_AUTOMAP>},
    {'2', act_popup<2>, act_toggle_group},
    {'3', act_popup<3>, act_toggle<LINE_EDIT_HPBAR_ENABLE>},
    {'4', act_popup<4>, act_toggle<LINE_EDIT_ENEMY_HPBAR_ENABLE>},
    {'5', act_popup<5>, act_toggle<LINE_EDIT_EXP_DISPLAY>},
    {'6', act_popup<6>, act_nothing},
    {'7', act_popup<7>, act_toggle<LINE_EDIT_FKEY_BUTTON_DISPLAY>},
    {'8', act_popup<8>, act_toggle<LINE_EDIT_POPUP_DISPLAY>},
    {'9', act_popup<9>, act_toggle<LINE_EDIT_MW_SCROLLBAR_ENABLE>},
    {'0', act_popup<10>, act_nothing},
};

bool is_navigation_key(int code)
{
  switch (code) {
  case WXK_LEFT: case WXK_RIGHT: case WXK_UP: case WXK_DOWN: case WXK_HOME: case WXK_END:
  case WXK_PAGEUP: case WXK_PAGEDOWN: case WXK_NUMPAD_LEFT: case WXK_NUMPAD_RIGHT: case WXK_NUMPAD_UP:
  case WXK_NUMPAD_DOWN: case WXK_NUMPAD_HOME: case WXK_NUMPAD_END: case WXK_NUMPAD_PAGEUP:
  case WXK_NUMPAD_PAGEDOWN:
    return true;
  default:
    return false;
  }
}

}  // namespace

vorn_line_edit::vorn_line_edit(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxBORDER_NONE | wxTE_MULTILINE | wxTE_RICH | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL,
                 wxDefaultValidator, name),
      hooks_(&default_line_edit_hooks())
{
  // The style is set up front so the first typed text already has the main font, in white on
  // black.
  apply_normal_style();
}

void vorn_line_edit::set_hooks(vorn_line_edit_hooks* hooks)
{
  // A null argument restores the defaults, so hooks_ is never null.
  hooks_ = hooks ? hooks : &default_line_edit_hooks();
}

// ------------------------------------------------------------------ keys

void vorn_line_edit::on_key_up(wxKeyEvent& event)
{
  // Auto-repeat sends key downs with no key up in between, so key_held still being 1 at a key down
  // means it is a repeat.
  key_held = 0;
  event.Skip();
}

void vorn_line_edit::on_key_down(wxKeyEvent& event)
{
  const int code = event.GetKeyCode();
  const bool ctrl = event.ControlDown();
  const bool shift = event.ShiftDown();
  // The previous key is saved before being overwritten, so the repeat test below sees the last key
  // down.
  const int was_held = key_held;
  const int previous_code = last_key_code;
  const int previous_ctrl = last_key_ctrl;
  key_held = 1;
  last_key_code = code;
  last_key_ctrl = ctrl ? 1 : 0;

  if (keypad_walk(code, was_held != 0, ctrl, shift))
    return;
  if (whole_line_selected_key(code, ctrl, shift))
    return;
  if (hidden && would_select_hidden_text(event, code))
    return;
  if (ctrl) {
    // A held Ctrl combination fires only once, so holding Ctrl+C does not send a stream of breaks.
    // Up, Down, Back, PageUp and PageDown may still repeat.
    const bool repeat = was_held && previous_ctrl == 1 && code == previous_code;
    const bool repeats_allowed =
        code == WXK_UP || code == WXK_DOWN || code == WXK_BACK || code == WXK_PAGEUP || code == WXK_PAGEDOWN;
    if (repeat && !repeats_allowed)
      return;
    if (ctrl_key(code, shift))
      return;
  }
  // Skip hands the key to the control's own handling, such as typing a character.
  if (!plain_key(event, code))
    event.Skip();
}

bool vorn_line_edit::keypad_walk(int code, bool was_held, bool ctrl, bool shift)
{
  // Walking applies only when the setting is on and neither Ctrl nor Shift is held.
  if (!hooks_->get_setting(LINE_EDIT_KEYPAD_WALKING) || ctrl || shift)
    return false;
  const char* command = walking_command(code);
  if (!command)
    return false;
  // Holding the key walks one step, not one per auto-repeat.
  if (!was_held)
    send_text(command);
  return true;
}

bool vorn_line_edit::whole_line_selected_key(int code, bool ctrl, bool shift)
{
  long from = 0, to = 0;
  GetSelection(&from, &to);
  const long last = GetLastPosition();
  // The whole line must be selected, and an empty line never counts.
  if (from != 0 || to != last || last <= 0)
    return false;
  // With pushthrough on, Home or Left puts the caret at the start of the line, which drops the
  // selection.
  if ((code == WXK_HOME || code == WXK_LEFT || code == WXK_NUMPAD_HOME) &&
      hooks_->get_setting(LINE_EDIT_CMD_PUSHTHROUGH)) {
    SetInsertionPoint(0);
    return true;
  }
  if (code == WXK_UP && !ctrl && !shift) {
    // The caret goes to the end first, because history_up only moves between lines while the caret
    // is anywhere else.
    SetInsertionPointEnd();
    // The first step lands on the command that is still shown.
    history_up();
    history_up();
    return true;
  }
  return false;
}

// Keys that would select text in the control (and so put it on the primary
// selection): Shift with a movement key, and select-all.
bool vorn_line_edit::would_select_hidden_text(wxKeyEvent& event, int code) const
{
  if (event.ShiftDown() && is_navigation_key(code))
    return true;
  if (event.ControlDown() && (code == 'A' || code == '/'))
    return true;
  // The menu key and Shift+F10 open the context menu, which offers select-all.
  return code == WXK_MENU || (event.ShiftDown() && code == WXK_F10);
}

bool vorn_line_edit::ctrl_key(int code, bool shift)
{
  for (const ctrl_entry& e : ctrl_table) {
    if (e.code != code)
      continue;
    (shift ? e.shifted : e.plain)(*this);
    return true;
  }
  return false;
}

bool vorn_line_edit::plain_key(wxKeyEvent& event, int code)
{
  const bool ctrl = event.ControlDown();
  const bool shift = event.ShiftDown();
  switch (code) {
  case WXK_RETURN:
  case WXK_NUMPAD_ENTER:
    // Ctrl+Enter is left to the control.
    if (ctrl)
      return false;
    if (!hooks_->display_is_following())
      hooks_->display_unlock();
    on_enter();
    return true;
  case WXK_ESCAPE:
    // Each Escape does one step: unlock the display, else make the channel window follow, else
    // clear the line and both selections.
    if (!hooks_->display_is_following()) {
      hooks_->display_unlock();
    } else if (!hooks_->channel_window_is_following()) {
      hooks_->channel_window_set_following(true);
    } else {
      clear_line();
      hooks_->display_clear_selection();
      hooks_->channel_window_clear_selection();
    }
    return true;
  case WXK_UP:
    // Plain Up walks the history, Ctrl+Shift+Up scrolls 2 lines, and Ctrl+Up pages.
    if (!ctrl)
      history_up();
    else if (shift)
      hooks_->display_scroll_up(2);
    else
      hooks_->display_page_up();
    return true;
  case WXK_DOWN:
    if (!ctrl)
      history_down();
    else if (shift)
      hooks_->display_scroll_down(2);
    else
      hooks_->display_page_down();
    return true;
  case WXK_PAGEUP:
    if (ctrl && shift)
      hooks_->display_scroll_up(2);
    else
      hooks_->display_page_up();
    return true;
  case WXK_PAGEDOWN:
    if (ctrl && shift)
      hooks_->display_scroll_down(2);
    else
      hooks_->display_page_down();
    return true;
  default:
    break;
  }
  // Function keys act as macros only while login_state() reports 2.
  if (code >= WXK_F1 && code <= WXK_F12 && hooks_->login_state() == 2 && fkey_macro(event))
    return true;
  // Other keys unlock a scrolled-back display unless locking scrollback is on. The key still goes
  // to the control.
  if (!hooks_->display_is_following() && !hooks_->get_setting(LINE_EDIT_LOCKING_SCROLLBACK))
    hooks_->display_unlock();
  return false;
}

bool vorn_line_edit::fkey_macro(wxKeyEvent& event)
{
  const int code = event.GetKeyCode();
  if (code < WXK_F1 || code > WXK_F12)
    return false;
  // Ctrl or Meta gives the prefix "c" ahead of Shift's "s", and Alt makes no macro. So F12 sends
  // "f12", Shift+F3 sends "sf03", and Ctrl+Shift+F1 sends "cf01".
  const char* prefix = "";
  if (event.ControlDown() || event.MetaDown())
    prefix = "c";
  else if (event.AltDown())
    return false;
  else if (event.ShiftDown())
    prefix = "s";
  char word[16];
  std::snprintf(word, sizeof word, "%sf%02d", prefix, code - WXK_F1 + 1);
  hooks_->process_input_command(word, 0);
  hooks_->display_unlock();
  return true;
}

// ------------------------------------------------------------- actions

namespace {

void act_copy_or_break(vorn_line_edit& e)
{
  // A hidden line has no selection to copy (it cannot be selected), and a
  // password must not reach the clipboard even if one appeared somehow.
  if (!e.hidden && !e.selection_is_empty()) {
    const long caret = e.GetInsertionPoint();
    set_clipboard_data(e.GetStringSelection());
    e.SetInsertionPoint(caret);
    return;
  }
  // With nothing to copy, Ctrl+C clears the line. It then clears the display's selection if there
  // is one, and sends a break otherwise.
  act_clear(e);
  if (e.hooks().display_selection_active())
    e.hooks().display_clear_selection();
  else
    e.hooks().window_command(LINE_EDIT_SEND_BREAK);
}

void act_clear_and_break(vorn_line_edit& e)
{
  act_clear(e);
  e.hooks().window_command(LINE_EDIT_SEND_BREAK);
}

void act_clear(vorn_line_edit& e)
{
  // The style is applied again after clearing, and hidden mode is restored so that the next
  // character typed is still black.
  e.Clear();
  e.apply_normal_style();
  if (e.hidden)
    e.hide_input();
}

void act_clear_and_ctrl_z(vorn_line_edit& e)
{
  act_clear(e);
  e.hooks().window_command(LINE_EDIT_SEND_CTRL_Z);
}

void act_unlock_or_follow(vorn_line_edit& e)
{
  if (!e.hooks().display_is_following())
    e.hooks().display_unlock();
  else if (!e.hooks().channel_window_is_following())
    e.hooks().channel_window_set_following(true);
}

}  // namespace

void vorn_line_edit::clear_line() { act_clear(*this); }

// --------------------------------------------------------------- sending

void vorn_line_edit::on_enter()
{
  std::unique_ptr<char[]> line(new char[READ_BUFFER_SIZE]);
  const int length = wxstring_to_buffer(GetValue(), line.get(), READ_BUFFER_SIZE);
  // Only lines with at least one character, shorter than HISTORY_LINE_LIMIT and not hidden, are
  // stored.
  if (length >= 1 && length < HISTORY_LINE_LIMIT && !hidden)
    history_store(wxString::FromAscii(line.get()));
  // Selecting a password would put it on the primary selection: a hidden
  // line is always cleared.
  if (!hidden && hooks_->login_state() == 2 && hooks_->get_setting(LINE_EDIT_CMD_PUSHTHROUGH))
    SelectAll();
  else
    Clear();
  // The command comes from the copied buffer, so clearing or selecting the control above does not
  // change it.
  hooks_->process_input_command(line.get(), 1);
  apply_normal_style();
  if (hidden)
    hide_input();
}

void vorn_line_edit::send_text(const char* text)
{
  // Sending a command always brings a scrolled-back display back to following.
  if (!hooks_->display_is_following())
    hooks_->display_unlock();
  hooks_->process_input_command(text, 1);
}

// --------------------------------------------------------------- history

void vorn_line_edit::history_store(const wxString& text) { history_.store(text); }

void vorn_line_edit::select_history_list(int list) { history_.select_list(list); }

void vorn_line_edit::show_history_entry(int n)
{
  // A missing slot leaves the line empty.
  const wxString* entry = history_.slot(n);
  Clear();
  apply_normal_style();
  if (entry)
    WriteText(*entry);
  // The caret goes to the end and the style is applied again, so typing continues in the normal
  // style.
  SetInsertionPointEnd();
  apply_normal_style();
}

void vorn_line_edit::history_up()
{
  const long caret = GetInsertionPoint();
  // With the caret inside the text, Up moves to the previous newline, or to 0 if there is none.
  // For "ab\ncd" with the caret at 4, it moves to 2.
  if (caret != GetLastPosition()) {
    const wxString text = GetValue();
    long at = caret > static_cast<long>(text.length()) ? static_cast<long>(text.length()) : caret;
    long target = 0;
    for (long i = at - 1; i >= 0; --i) {
      if (text[i] == '\n') {
        target = i;
        break;
      }
    }
    SetInsertionPoint(target);
    return;
  }
  // A password being typed is never put into the history's edit slot.
  if (hidden)
    return;
  const int b = history_.browse_position();
  // Going back needs both the current and the next slot. Browsing stops at position 99.
  if (b > 98 || !history_.slot(b) || !history_.slot(b + 1))
    return;
  // Leaving slot 1 first saves the typed text there, so that coming back down restores it.
  if (b == 1 && !history_.set_slot(1, GetValue())) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("Error in history_up(), entry 1 null?\n");
    return;
  }
  history_.set_browse_position(b + 1);
  show_history_entry(b + 1);
}

void vorn_line_edit::history_down()
{
  const long caret = GetInsertionPoint();
  const long last = GetLastPosition();
  if (caret != last) {
    const wxString text = GetValue();
    long target = last;
    // Down moves to the next newline after the caret, or to the end. For "ab\ncd" with the caret
    // at 0, it moves to 2.
    for (long i = caret + 1; i < static_cast<long>(text.length()); ++i) {
      if (text[i] == '\n') {
        target = i;
        break;
      }
    }
    SetInsertionPoint(target);
    return;
  }
  if (hidden)
    return;
  const int b = history_.browse_position();
  // At browse position 0 or below, Down empties the line.
  if (b <= 0) {
    Clear();
    return;
  }
  if (!history_.slot(b))
    return;
  if (b == 1)
    history_.set_slot(1, GetValue());
  history_.set_browse_position(b - 1);
  // If slot 0 is empty, the position moves but the line keeps its text.
  if (!history_.slot(b - 1))
    return;
  show_history_entry(b - 1);
}

void vorn_line_edit::print_history()
{
  hooks_->begin_local_output();
  hooks_->print("\nRecent Command History:");
  // Listing number n shows slot n+1, so slot 1 is never listed. Empty slots are skipped.
  for (int n = HISTORY_LISTING; n >= 1; --n) {
    const wxString* entry = history_.slot(n + 1);
    if (!entry)
      continue;
    char number[16];
    std::snprintf(number, sizeof number, "\n%2d - ", n);
    hooks_->print(number);
    vorn_fixed_string text;
    wxstring_to_fixed_string(*entry, text);
    hooks_->print(text.text);
  }
  hooks_->print("\n");
}

// ---------------------------------------------------------- mouse, paste

void vorn_line_edit::on_mouse_wheel(wxMouseEvent& event)
{
  const int rotation = event.GetWheelRotation();
  if (rotation == 0)
    return;
  // A delta of 1 is used when the event reports none, so the division below never divides by zero.
  // With a delta of 120, three turns of 40 scroll up once, on the third turn.
  const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 1;
  const int before = wheel_rotation / delta;
  wheel_rotation += rotation;
  const int after = wheel_rotation / delta;
  // Part of a step (a fine-grained wheel) scrolls only once a whole step
  // has gathered.
  if (after > before)
    hooks_->display_scroll_up(3);
  else if (after < before)
    hooks_->display_scroll_down(3);
}

void vorn_line_edit::on_mouse_select(wxMouseEvent& event)
{
  if (!hidden) {
    event.Skip();
    return;
  }
  // Hidden: the mouse may focus the line but never select in it.
  if (event.LeftDown())
    SetFocus();
}

void vorn_line_edit::on_context_menu(wxContextMenuEvent& event)
{
  // The toolkit's menu offers "Select All" and "Copy".
  if (!hidden)
    event.Skip();
}

void vorn_line_edit::pasteEvent(wxClipboardTextEvent&)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("vorn_line_edit::pasteEvent()\n");
  manual_clipboard_paste();
}

void vorn_line_edit::manual_clipboard_paste()
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("vorn_line_edit::manual_clipboard_paste()\n");
  wxString text;
  if (!get_clipboard_data(text))
    return;
  long from = 0, to = 0;
  GetSelection(&from, &to);
  // With no selection the text is inserted at the caret; otherwise it replaces the selection.
  if (from == to)
    WriteText(text);
  else
    Replace(from, to, text);
}

// ----------------------------------------------------------------- style

void vorn_line_edit::apply_normal_style()
{
  // A copy of the main font is used when it exists, and the control's current font otherwise.
  const wxFont font = main_font ? wxFont(*main_font) : GetFont();
  SetBackgroundColour(black());
  SetForegroundColour(white());
  SetDefaultStyle(wxTextAttr(white(), black(), font));
}

void vorn_line_edit::set_font(const wxFont&)
{
  // The argument is not used: the control always takes main_font, with the normal style applied
  // before and after.
  apply_normal_style();
  if (main_font)
    SetFont(*main_font);
  apply_normal_style();
}

void vorn_line_edit::change_font(const wxFont& font) { set_font(font); }

void vorn_line_edit::hide_input()
{
  const wxFont font = main_font ? wxFont(*main_font) : GetFont();
  SetBackgroundColour(black());
  SetForegroundColour(black());
  const wxTextAttr hidden_style(black(), black(), font);
  SetDefaultStyle(hidden_style);
  // Text already typed is hidden too, and nothing stays selected.
  if (GetLastPosition() > 0)
    SetStyle(0, GetLastPosition(), hidden_style);
  SetInsertionPointEnd();
  hidden = 1;
}

void vorn_line_edit::show_input()
{
  apply_normal_style();
  // Text typed while hidden is restyled with the normal style so that it becomes visible.
  if (GetLastPosition() > 0)
    SetStyle(0, GetLastPosition(), GetDefaultStyle());
  hidden = 0;
}

bool vorn_line_edit::selection_is_empty() const
{
  vorn_fixed_string text;
  // The selection counts as empty when its converted text has length 0.
  wxstring_to_fixed_string(GetStringSelection(), text);
  return text.length == 0;
}
