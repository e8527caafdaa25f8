/*
 * Toggles one server popup window: opening checks its menu item, lights the button, tells the game
 * the window opened, sends the window's command, shows it and pulls an off-screen position back to
 * 48; closing reverses the look and tells the game it closed. Both paths send focus back to the
 * main window. The destructor destroys the window after breaking the links between button and
 * window.
 */
#include "vorn_popup_button.h"

#include "popup_geometry_bounds.h"
#include "vorn_ansi_display.h"
#include "vorn_debug_log.h"
#include "vorn_display_hooks.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_popup_manager.h"
#include "vorn_popup_window.h"

wxBEGIN_EVENT_TABLE(vorn_popup_button, vorn_text_button)
  EVT_BUTTON(wxID_ANY, vorn_popup_button::on_click)
wxEND_EVENT_TABLE()

namespace {

void warn(const char* text)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("%s", text);
}

}  // namespace

vorn_popup_button::vorn_popup_button(wxWindow* parent, vorn_popup_window* window, vorn_popup_manager* manager)
    : vorn_text_button(parent, wxID_ANY), target(window), manager(manager)
{
  toggle = 1;
}

vorn_popup_button::~vorn_popup_button()
{
  // A flashing button must not stay on the animation list once freed.
  stop_animation();
  if (target) {
    vorn_popup_window* window = target;
    target = nullptr;
    // Cleared before Destroy so the window no longer points at a button being freed.
    window->button = nullptr;
    window->Hide();
    window->Destroy();
  }
}

void vorn_popup_button::check_menu_item(bool on)
{
  if (manager)
    manager->menu().check(this, on);
}

void vorn_popup_button::send_window_word(const char* word)
{
  // The word is followed by the button's label, the window's name: "tvlwindow open " with "chat"
  // gives "tvlwindow open chat".
  vorn_fixed_string line(word);
  line.append(label());
  // The name is the server's: the line goes to the game as it is.
  display_hooks().process_input_command(line.text, 0, COMMAND_FROM_SERVER);
}

void vorn_popup_button::toggle_state()
{
  if (!target) {
    warn("Error in vorn_popup_button::toggle_state(), no target?\n");
    return;
  }
  if (target->IsShown()) {
    check_menu_item(false);
    set_state(VORN_BUTTON_NORMAL);
    close_window();
    display_hooks().transfer_focus_main(this);
    return;
  }
  check_menu_item(true);
  set_state(VORN_BUTTON_ON);
  send_window_word("tvlwindow open ");
  target->send_command();
  target->Show(true);
  const wxPoint position = target->GetPosition();
  const wxSize size = target->GetClientSize();
  int x = clamp_popup_position(position.x), y = clamp_popup_position(position.y);
  const int w = clamp_popup_extent(size.GetWidth());
  // With no manager a 640 by 480 screen is assumed.
  const int screen_w = manager ? manager->screen_width : 640;
  const int screen_h = manager ? manager->screen_height : 480;
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("vorn_popup_button::toggle_state(), position %d, %d.\n", x, y);
  // More than half the window's width must stay on screen: w = 300 on a 1024-wide screen allows x
  // from -149 to 873.
  if (!(-w / 2 < x && x < screen_w - w / 2)) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf(
          "Warning in vorn_popup_button::toggle_state(), X value %d too near display edge %d, resetting.\n", x,
          screen_w);
    x = 48;
  }
  // The top must be on screen and more than 20 pixels above its bottom edge.
  if (!(0 <= y && y < screen_h - 20)) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf(
          "Warning in vorn_popup_button::toggle_state(), Y value %d too near display edge %d, resetting.\n", y,
          screen_h);
    y = 48;
  }
  target->Move(x, y);
  display_hooks().transfer_focus_main(this);
}

void vorn_popup_button::close_window()
{
  send_window_word("tvlwindow close ");
  check_menu_item(false);
  set_state(VORN_BUTTON_NORMAL);
  if (target)
    target->Hide();
}

void vorn_popup_button::unlink_window(vorn_popup_window* window)
{
  // Only the window the button points at is unlinked; any other is logged at debug level above 1.
  if (window == target)
    target = nullptr;
  else
    warn("Error in vorn_popup_button::unlink_window(), bad target?\n");
}

void vorn_popup_button::set_font(vorn_glyph_font* font)
{
  if (target)
    target->set_font(font);
  else
    warn("Error in vorn_popup_button::change_font(), no target?\n");
}

void vorn_popup_button::on_click(wxCommandEvent&) { toggle_state(); }
