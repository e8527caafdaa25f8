#pragma once
// The framed window below the main display that holds the input line. It
// draws a white frame with a grey inner line on the left, and flashes the
// frame on request (the "config" tag's "flash" for "input_window").
// GUI thread only. The input line is a child window (the toolkit owns it).

#include "vorn_embedded_window.h"
#include "vorn_line_edit.h"

class vorn_input_window : public vorn_embedded_window {
public:
  vorn_input_window(wxWindow* parent, wxWindowID id, const wxString& name);

  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;
  bool animation_callback(int ms) override;
  void start_flash();
  void SetFocus() override;

  vorn_line_edit* line_edit;
};
