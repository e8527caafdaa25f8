#pragma once
// A button that builds its five state bitmaps from a centred label and the
// current button theme; and the command button, a text button that sends a
// game command when pressed.
// GUI thread only.

#include "command_origin.h"
#include "vorn_image_button.h"

enum { VORN_BUTTON_TEXT_MAX = 400 };

class vorn_text_button : public vorn_image_button {
public:
  vorn_text_button(wxWindow* parent, wxWindowID id);

  void set_label(const char* text);
  void set_highlight(int highlight);
  const char* label() const { return label_; }

  void layout(bool resized) override;
  virtual void build_bitmaps();
  void draw_label(vorn_bitmap& bitmap, const char* text, const vorn_rgb& colour);

  int highlight = 1;

private:
  char label_[VORN_BUTTON_TEXT_MAX + 1] = {};
};

class vorn_command_button : public vorn_text_button {
public:
  explicit vorn_command_button(wxWindow* parent);

  void reset();
  // The origin says who chose the command: a server-defined button never
  // runs a control command.
  void set(const char* label, const char* command, bool enabled, command_origin origin);
  const char* command() const { return command_; }
  command_origin origin() const { return origin_; }
  void on_click(wxCommandEvent& event);

private:
  char command_[VORN_BUTTON_TEXT_MAX + 1] = {};
  command_origin origin_ = COMMAND_FROM_SERVER;

  wxDECLARE_EVENT_TABLE();
};
