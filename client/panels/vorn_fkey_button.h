#pragma once
// One button of the F-key strip: its key caption ("F1" to "F8") and a
// two-line label the server gives it; a press sends the keyboard's F-key
// word ("f01" to "f08") while the player is in the game. The active flag
// (labelled, or logged in) picks between the lit and the plain look; the
// button itself is never disabled.
// GUI thread only. The button owns its label and bitmaps; it belongs to its
// parent window.

#include "vorn_fixed_string.h"
#include "vorn_image_button.h"

enum { FKEY_LABEL_MAX = 400 };

class vorn_fkey_button : public vorn_image_button {
public:
  vorn_fkey_button(wxWindow* parent, int number);

  // Null or empty label: no label lines.
  void set(const char* label, int active);
  void clear();
  void set_active(int flag);
  void layout(bool resized) override;
  void wrap_label(const char* label);
  void build_bitmaps();
  void on_click(wxCommandEvent& event);

  const char* label() const { return label_; }
  const char* command() const { return command_; }

  int active = 0;
  int number;
  vorn_fixed_string caption;
  vorn_fixed_string line1;
  vorn_fixed_string line2;

private:
  void draw_texts(vorn_bitmap& bitmap, const vorn_rgb* label_colour);

  char label_[FKEY_LABEL_MAX + 1] = {};
  char command_[FKEY_LABEL_MAX + 1] = {};

  wxDECLARE_EVENT_TABLE();
};
