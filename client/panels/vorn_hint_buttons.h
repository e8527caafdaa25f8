#pragma once
// The column of up to twelve hint buttons whose labels and commands the game
// server sets with its numbered "b" tags (suggested actions, answers to a
// prompt). Only buttons in use are shown. Outside a connection the column
// offers the client's own "Connect" and "Quit".
// GUI thread only. The buttons belong to the parent window; the panel keeps
// pointers to them.

#include "hint_column.h"
#include "vorn_button_panel.h"
#include "vorn_text_button.h"

class vorn_hint_buttons : public vorn_button_panel {
public:
  explicit vorn_hint_buttons(wxWindow* parent);

  void show(bool shown) override;
  void layout() override;
  void restyle() override;
  void arrange();
  // The handler of the numbered "b" tags: the server's label and command.
  void setup_button(const char* tag_word, const char* data);
  // "bclear": every button emptied.
  void reset_all();
  // At a connection's start and close: every button empty and disabled.
  void blank_all();
  // The disconnected column; placed at the next layout.
  void set_defaults();
  void flash_all();
  static int preferred_width() { return HINT_BUTTON_WIDTH; }

  // Buttons by number, 1 to 12.
  vorn_command_button* button(int number) const { return buttons_[number - 1]; }

private:
  vorn_command_button* buttons_[HINT_BUTTONS];
};
