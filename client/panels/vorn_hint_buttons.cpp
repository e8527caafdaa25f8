/*
 * Keeps pointers to the hint buttons, which start hidden, and lays out only the enabled ones in
 * one column at the panel's x. Each change from the server, a reset or a blanking rearranges the
 * column while the panel is shown; hiding the panel hides every button at once.
 */
#include "vorn_hint_buttons.h"

#include "numbered_button_data.h"
#include "numbered_tag_word.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <algorithm>
#include <cstring>
#include <string>

vorn_hint_buttons::vorn_hint_buttons(wxWindow* parent) : vorn_button_panel(parent)
{
  for (vorn_command_button*& b : buttons_) {
    b = new vorn_command_button(parent);
    b->Hide();
  }
}

void vorn_hint_buttons::show(bool shown)
{
  if (shown) {
    // Showing goes through layout, which arranges only while the panel's shown flag is set.
    layout();
    return;
  }
  for (vorn_command_button* b : buttons_)
    b->Hide();
}

void vorn_hint_buttons::layout()
{
  if (shown)
    arrange();
}

void vorn_hint_buttons::restyle()
{
  for (vorn_command_button* b : buttons_)
    b->build_bitmaps();
}

void vorn_hint_buttons::arrange()
{
  std::array<bool, HINT_BUTTONS> enabled;
  for (int i = 0; i < HINT_BUTTONS; ++i)
    enabled[i] = buttons_[i]->state != VORN_BUTTON_DISABLED;
  // A negative y from the column arranger means the button gets no place and stays hidden.
  const std::array<int, HINT_BUTTONS> ys = arrange_hint_column(enabled, y);
  for (int i = 0; i < HINT_BUTTONS; ++i) {
    vorn_command_button* b = buttons_[i];
    if (ys[i] < 0) {
      b->Hide();
      continue;
    }
    b->Show();
    b->set_size(x, ys[i], HINT_BUTTON_WIDTH, HINT_BUTTON_HEIGHT);
    b->Refresh();
  }
}

void vorn_hint_buttons::setup_button(const char* tag_word, const char* data)
{
  // The number is read from the tag word; one outside 1 to HINT_BUTTONS is logged at debug level
  // above 1 and dropped.
  const numbered_tag_word word = read_numbered_tag_word(tag_word, 1);
  if (word.number < 1 || word.number > HINT_BUTTONS) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf(
          "Warning in vorn_hint_buttons::setup_button(), requested button number %d is bogus.  Ignoring.\n",
          word.number);
    return;
  }
  // A tag word with 't' right after the number is ignored here.
  if (word.after == 't')
    return;
  const hint_button_data read = read_hint_button_data(data);
  vorn_command_button* b = buttons_[word.number - 1];
  // The server chose this command: it goes to the game and can never run
  // one of the client's own control commands.
  if (!read.command.empty()) {
    b->set(read.label.c_str(), read.command.c_str(), true, COMMAND_FROM_SERVER);
    b->set_highlight(1);
  } else {
    // An empty command leaves the button blank, disabled and unhighlighted.
    b->set("", "", false, COMMAND_FROM_SERVER);
    b->set_highlight(0);
  }
  if (shown)
    arrange();
}

void vorn_hint_buttons::reset_all()
{
  for (vorn_command_button* b : buttons_)
    b->reset();
  if (shown)
    arrange();
}

void vorn_hint_buttons::blank_all()
{
  for (vorn_command_button* b : buttons_)
    b->set("", nullptr, false, COMMAND_FROM_SERVER);
  if (shown)
    arrange();
}

void vorn_hint_buttons::set_defaults()
{
  // The client's own buttons: they work while no game is there to ask.
  buttons_[0]->set("Connect", "connect", true, COMMAND_FROM_USER);
  buttons_[0]->set_highlight(1);
  // Quit takes the column's last button, index HINT_BUTTONS - 1.
  buttons_[HINT_BUTTONS - 1]->set("Quit", "quit", true, COMMAND_FROM_USER);
  buttons_[HINT_BUTTONS - 1]->set_highlight(1);
}

void vorn_hint_buttons::flash_all()
{
  // Every button flashes, shown or not.
  for (vorn_command_button* b : buttons_)
    b->start_flash();
}
