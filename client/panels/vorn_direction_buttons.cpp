/*
 * Creates the eleven walking buttons and places and labels them from one fixed table of label,
 * walking word, exit bit and rectangle. The table order must match the header's indexes, with
 * "Out" as row DIRECTION_OUT. set_exits lights buttons from an exit mask, and enable_all and
 * disable_all switch the whole compass.
 */
#include "vorn_direction_buttons.h"

#include "dirs_tag.h"

namespace {

struct direction_row {
  const char* label;
  const char* command;
  int exit_bit;  // 0: no exit of its own
  int x, y, w, h;
};

// Down and Up side by side on top, then three rows of three at a pitch of 33.
const direction_row direction_table[DIRECTION_BUTTONS] = {
    {"NW", "nwest", EXIT_NORTHWEST, 0, 33, 31, 31},
    {"N", "north", EXIT_NORTH, 33, 33, 31, 31},
    {"NE", "neast", EXIT_NORTHEAST, 66, 33, 31, 31},
    {"W", "west", EXIT_WEST, 0, 66, 31, 31},
    {"Out", "out", 0, 33, 66, 31, 31},
    {"E", "east", EXIT_EAST, 66, 66, 31, 31},
    {"SW", "swest", EXIT_SOUTHWEST, 0, 99, 31, 31},
    {"S", "south", EXIT_SOUTH, 33, 99, 31, 31},
    {"SE", "seast", EXIT_SOUTHEAST, 66, 99, 31, 31},
    {"Up", "up", EXIT_UP, 49, 0, 48, 31},
    {"Down", "down", EXIT_DOWN, 0, 0, 48, 31},
};

}  // namespace

// The buttons are created with the parent window as their parent, not this panel.
vorn_direction_buttons::vorn_direction_buttons(wxWindow* parent) : vorn_button_panel(parent)
{
  for (vorn_command_button*& b : buttons_)
    b = new vorn_command_button(parent);
}

void vorn_direction_buttons::setup()
{
  // The walking words are the client's own.
  for (int i = 0; i < DIRECTION_BUTTONS; ++i)
    buttons_[i]->set(direction_table[i].label, direction_table[i].command, false, COMMAND_FROM_USER);
  // "Out" has no exit bit, so set_exits skips it; it is lit once here and stays lit.
  buttons_[DIRECTION_OUT]->set_highlight(1);
  disable_all();
}

void vorn_direction_buttons::show(bool shown)
{
  // Positions are redone before showing, so the buttons never appear at stale places.
  if (shown)
    layout();
  for (vorn_command_button* b : buttons_)
    b->Show(shown);
}

void vorn_direction_buttons::layout()
{
  for (int i = 0; i < DIRECTION_BUTTONS; ++i) {
    const direction_row& row = direction_table[i];
    // Table offsets are relative to the panel's corner: Down spans 0 to 48 and Up 49 to 97, and
    // the last row ends at 99 + 31 = 130, matching preferred_width and preferred_height.
    buttons_[i]->set_size(x + row.x, y + row.y, row.w, row.h);
  }
}

void vorn_direction_buttons::restyle()
{
  for (vorn_command_button* b : buttons_)
    b->build_bitmaps();
}

void vorn_direction_buttons::enable_all()
{
  for (vorn_command_button* b : buttons_)
    b->set_enabled(true);
}

void vorn_direction_buttons::disable_all()
{
  for (vorn_command_button* b : buttons_)
    b->set_enabled(false);
}

void vorn_direction_buttons::set_exits(int mask)
{
  for (int i = 0; i < DIRECTION_BUTTONS; ++i)
    if (i != DIRECTION_OUT)
      buttons_[i]->set_highlight((mask & direction_table[i].exit_bit) != 0);
}
