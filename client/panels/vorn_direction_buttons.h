#pragma once
// The compass of walking buttons beside the main display: eight directions,
// "Out", "Up" and "Down", each sending its walking word like a typed line.
// The server's "dirs" tag switches the whole compass on and off and lights
// the buttons of the current room's exits.
// GUI thread only. The buttons belong to the parent window; the panel keeps
// pointers to them.

#include "vorn_button_panel.h"
#include "vorn_text_button.h"

enum { DIRECTION_BUTTONS = 11, DIRECTION_OUT = 4 };

class vorn_direction_buttons : public vorn_button_panel {
public:
  explicit vorn_direction_buttons(wxWindow* parent);

  // Labels and words; every button starts disabled.
  void setup();
  void show(bool shown) override;
  void layout() override;
  void restyle() override;
  void enable_all();
  void disable_all();
  // Lights the buttons whose exit bit is set ("Out" is always lit).
  void set_exits(int mask);
  static int preferred_width() { return 97; }
  static int preferred_height() { return 130; }

  // Buttons in table order: NW N NE W Out E SW S SE Up Down.
  vorn_command_button* button(int index) const { return buttons_[index]; }

private:
  vorn_command_button* buttons_[DIRECTION_BUTTONS];
};
