#pragma once
// The buttons of the channel window: a channel's tab (label, lit while its
// channel has text the player has not seen) with a small page button inside
// it that moves the channel to the other page, and the window's own page
// button that switches between the pages. Both react only to a left press and
// have no hover look and no click sound: their event tables skip the image
// button's mouse handling.
// GUI thread only. A tab owns its page button (a child window); the channel
// window owns the tabs.

#include "vorn_text_button.h"

class vorn_channel_window;
struct channel_entry;

class vorn_channel_page_button : public vorn_text_button {
public:
  // No channel: the window's own page switch.
  vorn_channel_page_button(wxWindow* parent, wxWindowID id, vorn_channel_window* owner);

  void build_bitmaps() override;
  void on_mouse(wxMouseEvent& event);

  channel_entry* channel = nullptr;
  vorn_channel_window* owner;

private:
  wxDECLARE_EVENT_TABLE();
};

class vorn_channel_tab : public vorn_text_button {
public:
  vorn_channel_tab(vorn_channel_window* window, wxWindow* parent, wxWindowID id);

  void build_bitmaps() override;
  void set_size(int x, int y, int w, int h) override;
  void resize(int w, int h) override;

  void set_new_text(int flag);
  void set_selected(int flag);
  // Tab and page button to state 0 (the selected look).
  void reset_state();
  void on_mouse(wxMouseEvent& event);
  // Tab and page button together (state 0 selected, 1 unseen text, 2 other).
  void set_both_states(int value);
  // The look that the selection and unseen text call for.
  void show_state();

  vorn_channel_page_button page_button;
  channel_entry* channel = nullptr;
  vorn_channel_window* owner;
  int new_text = 0;
  int selected = 0;

private:
  wxDECLARE_EVENT_TABLE();
};
