#pragma once
// The scrollback of one channel: an ANSI display whose frame stays open
// along the top under its channel's tab, so tab and text read as one.
// GUI thread only; the channel window owns it, the tab pointer is borrowed.

#include "vorn_ansi_display.h"

class vorn_channel_tab;

class vorn_channel_display : public vorn_ansi_display {
public:
  vorn_channel_display(wxWindow* parent, wxWindowID id, const wxString& name) : vorn_ansi_display(parent, id, name) {}

  void repaint_internal(vorn_bitmap& bitmap) override;

  vorn_channel_tab* tab = nullptr;
};
