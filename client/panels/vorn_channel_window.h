#pragma once
// The tabbed channel window above the main text: one scrollback per chat
// channel plus "(all)", which collects every channel. The server names a
// channel with "chdiv" and the text up to "chudiv" goes to that channel's
// display and to "(all)". Tabs stand in name order on two pages; a tab whose
// channel got text while another was shown is lit until it is clicked.
// Before any channel exists a placeholder tab and a blank display stand in.
// Not a window: its tabs, page button and displays are children of the main
// window, placed inside the rectangle the main window gives it.
// GUI thread only. The window owns its channel list, every tab and display
// (toolkit children it deletes itself), the placeholder tab, the blank
// display and its page button.

#include "channel_list.h"
#include "vorn_button_panel.h"

class vorn_ansi_display;
class vorn_channel_display;
class vorn_channel_page_button;
class vorn_channel_tab;
class vorn_glyph_font;

class vorn_channel_window : public vorn_button_panel {
public:
  explicit vorn_channel_window(wxWindow* parent);
  ~vorn_channel_window() override;

  // The channels ("(all)" when is_all); null for a null name or a full list.
  channel_entry* add_channel(const char* name, bool is_all);
  channel_entry* find_channel(const char* name) const { return channels_.find(name); }
  channel_entry* find_or_add_channel(const char* name, bool is_all);

  // "chdiv" and "chudiv".
  void set_divert_channel(const char* name);
  void clear_divert_channel();
  // Diverted game text: into the divert channel and into "(all)".
  void display_socket_data(const char* bytes, int length);
  // The brackets of each received block: channel displays repaint once.
  void clear_new_text_flags();
  void refresh_new_text();

  void select_channel(const char* name);
  // The selected channel when it is on the current page, else the first
  // channel there, which becomes the selected one; null when the page has
  // none.
  channel_entry* selected_channel();
  void toggle_page();
  // "//chanclear", "//cclear" and the menu: back to the placeholder.
  void clear_channels();
  void change_font(vorn_glyph_font* font);
  void relayout() { layout(); }

  // The selected channel's display (the blank one without a channel).
  bool is_following();
  void set_following(bool follow);
  void clear_selection();

  void show(bool shown) override;
  void layout() override;
  void restyle() override;

  // From the buttons' mouse handlers.
  void tab_pressed(vorn_channel_tab* tab);
  void page_button_pressed(channel_entry* channel);

  const channel_list& channels() const { return channels_; }
  vorn_channel_tab* placeholder_tab() const { return placeholder_tab_; }
  vorn_ansi_display* blank_display() const { return blank_display_; }
  vorn_channel_page_button* page_button() const { return page_button_; }

private:
  vorn_ansi_display* shown_display() const;
  void write_to(channel_entry* entry, const char* bytes, int length);

  channel_list channels_;
  vorn_channel_tab* placeholder_tab_ = nullptr;
  vorn_ansi_display* blank_display_ = nullptr;
  vorn_channel_page_button* page_button_ = nullptr;
};
