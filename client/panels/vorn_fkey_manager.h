#pragma once
// The F-key strip: eight square buttons in a row, labelled by the server's
// numbered "bf" tags. The main window places it in the button row under the
// text and switches the buttons' lit look on at login and off at a close.
// GUI thread only. The buttons belong to the parent window; the manager
// keeps pointers to them.

#include "vorn_button_panel.h"
#include "vorn_fkey_button.h"

enum { FKEY_BUTTONS = 8 };

class vorn_fkey_manager : public vorn_button_panel {
public:
  explicit vorn_fkey_manager(wxWindow* parent);

  void show(bool shown) override;
  void layout() override;
  void restyle() override;
  void set_active_all(int flag);
  // The handler of the numbered "bf" tags: the label of one button.
  void setup_button(const char* tag_word, const char* data);
  void clear_all();
  // The strip's width for a row of the given height.
  static int preferred_width(int height) { return 8 * height - 10; }

  // Buttons by number, 1 to 8.
  vorn_fkey_button* button(int number) const { return buttons_[number - 1]; }

private:
  vorn_fkey_button* buttons_[FKEY_BUTTONS];
};
