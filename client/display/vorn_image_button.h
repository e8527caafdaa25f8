#pragma once
// A custom-drawn button showing one of five pre-built state bitmaps. It
// follows the mouse, can flash its border, and on a press posts a toolkit
// button event to itself and starts the click sound: buttons fire on the
// press, not on the release.
// GUI thread only. The button owns its five bitmaps.

#include "vorn_embedded_window.h"

enum vorn_button_state { VORN_BUTTON_NORMAL = 0, VORN_BUTTON_ON = 1, VORN_BUTTON_DISABLED = 2 };
enum { VORN_BEVEL_RAISED = 1, VORN_BEVEL_SUNKEN = 2 };

class vorn_image_button : public vorn_embedded_window {
public:
  vorn_image_button(wxWindow* parent, wxWindowID id);

  void set_normal_bitmap(const vorn_bitmap& bitmap);
  void set_normal_hover_bitmap(const vorn_bitmap& bitmap);
  void set_on_bitmap(const vorn_bitmap& bitmap);
  void set_on_hover_bitmap(const vorn_bitmap& bitmap);
  void set_disabled_bitmap(const vorn_bitmap& bitmap);
  void set_enabled(bool enabled);
  void set_state(int state);
  void start_flash();
  bool Show(bool show = true) override;

  void draw_bevel(vorn_bitmap& bitmap, int w, int h, const vorn_rgb& colour, int style);
  void draw_state_background(vorn_bitmap& bitmap, const vorn_rgb& fill, const vorn_rgb& second, int style);

  void repaint_internal(vorn_bitmap& bitmap) override;
  bool animation_callback(int ms) override;
  void on_mouse(wxMouseEvent& event);

  int toggle = 0;
  int state = VORN_BUTTON_NORMAL;
  int hover = 0;
  int hover_given = 0;
  int on_hover_given = 0;

protected:
  vorn_bitmap normal_bitmap_;
  vorn_bitmap normal_hover_bitmap_;
  vorn_bitmap on_bitmap_;
  vorn_bitmap on_hover_bitmap_;
  vorn_bitmap disabled_bitmap_;

private:
  void press();

  wxDECLARE_EVENT_TABLE();
};
