/*
 * Keeps one tab and one display for each entry of the channel list and routes diverted server text
 * into them. Text from display_socket_data goes to the divert channel and its second target and
 * lights the tabs of channels that are not selected; clicking a tab selects it and clears that
 * light. Most changes end in layout, which sizes the tabs to share the row, and in show, which
 * lets only the current page's tabs and the selected display appear. The placeholder tab and blank
 * display appear whenever the current page holds no channel.
 */
#include "vorn_channel_window.h"

#include "server_text.h"
#include "vorn_channel_display.h"
#include "vorn_channel_tab.h"
#include "vorn_debug_log.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

void log_error(const char* text)
{
  if (vorn_debug_level >= 1)
    vorn_client_debug_printf("%s", text);
}

void set_tooltip(wxWindow* window, const wxString& text) { window->SetToolTip(text); }

}  // namespace

vorn_channel_window::vorn_channel_window(wxWindow* parent) : vorn_button_panel(parent)
{
  shown = 0;
  page_button_ = new vorn_channel_page_button(parent, wxID_ANY, this);
  page_button_->toggle = 1;

  placeholder_tab_ = new vorn_channel_tab(this, parent, wxID_ANY);
  placeholder_tab_->set_selected(1);
  placeholder_tab_->Hide();
  placeholder_tab_->set_label("(no channel)");
  set_tooltip(placeholder_tab_, wxString::FromUTF8("There are no channels to display yet. When there are,\n"
                                                   "use the buttons here to switch between channels."));
  placeholder_tab_->page_button.Hide();

  blank_display_ = new vorn_ansi_display(parent, wxID_ANY, "Blank Channel Tab");
  blank_display_->Show(shown != 0);
  blank_display_->set_font(main_font);
  blank_display_->append_text(" \n(Tabbed channel window - messages from other players will appear here.)\n");
  set_tooltip(blank_display_, wxString::FromUTF8("There are no channels to display yet. When\n"
                                                 "there are, they will be displayed here."));
}

vorn_channel_window::~vorn_channel_window()
{
  // Channels go first because clear_channels stops each tab's animation before deleting it; the
  // placeholder is stopped the same way, so nothing freed stays on the animation list.
  clear_channels();
  placeholder_tab_->stop_animation();
  delete placeholder_tab_;
  delete blank_display_;
  delete page_button_;
}

channel_entry* vorn_channel_window::add_channel(const char* name, bool is_all)
{
  // Taken before add, because add may itself make the new entry the selected one; only in that
  // case, as for the first channel added, does the new tab get the selected look.
  const bool had_selection = channels_.selected != nullptr;
  channel_entry* entry = channels_.add(name);
  if (!entry) {
    // A full list yields null; the warning needs a name and a debug level above 1.
    if (name && vorn_debug_level > 1)
      vorn_client_debug_printf("Warning in vorn_channel_window::add_channel(), too many channels, '%s' not added.\n",
                               vorn_log_quote(name).text());
    return nullptr;
  }
  // Labels, names and tooltips come from the stored (cut) name.
  const wxString shown_name = server_text_to_wx(entry->name);
  auto* tab = new vorn_channel_tab(this, parent, wxID_ANY);
  tab->Hide();
  tab->set_label(entry->name);
  tab->channel = entry;
  tab->page_button.channel = entry;
  auto* display = new vorn_channel_display(parent, wxID_ANY, shown_name);
  display->tab = tab;
  display->Hide();
  display->set_font(main_font);
  entry->tab = tab;
  entry->display = display;

  if (is_all) {
    const wxString tip = wxString::FromUTF8("Display of all channels combined.");
    set_tooltip(tab, tip);
    set_tooltip(display, tip);
    display->append_text(" \nTabbed display for all channels combined.\n");
  } else {
    // snprintf cuts the tooltip to 199 bytes, so a long name is shortened there.
    char tip[200];
    std::snprintf(tip, sizeof tip, "Tabbed display for channel '%s'.", entry->name);
    set_tooltip(tab, server_text_to_wx(tip));
    set_tooltip(display, server_text_to_wx(tip));
    std::string first = " \nTabbed display for channel '";
    first += entry->name;
    first += "'\n";
    display->append_text(first.c_str());
  }
  if (!had_selection && channels_.selected == entry)
    tab->set_selected(1);
  else
    tab->set_both_states(VORN_BUTTON_DISABLED);
  layout();
  show(shown != 0);
  return entry;
}

channel_entry* vorn_channel_window::find_or_add_channel(const char* name, bool is_all)
{
  if (!name)
    return nullptr;
  channel_entry* entry = find_channel(name);
  return entry ? entry : add_channel(name, is_all);
}

void vorn_channel_window::set_divert_channel(const char* name)
{
  // "(all)" is made on the first chdiv, before the named channel; if the named channel cannot be
  // added, its text is diverted to "(all)" alone.
  if (!channels_.all)
    channels_.all = find_or_add_channel(all_channel_name, true);
  channel_entry* entry = find_or_add_channel(name, false);
  // A channel the full list cannot take still shows in "(all)".
  channels_.divert = entry ? entry : channels_.all;
}

void vorn_channel_window::clear_divert_channel()
{
  // A missing divert channel is only logged; the pointer is cleared either way.
  if (!channels_.divert)
    log_error("Error in vorn_channel_window::clear_divert_channel(), null divert channel?\n");
  channels_.divert = nullptr;
}

void vorn_channel_window::write_to(channel_entry* entry, const char* bytes, int length)
{
  if (!entry)
    return;
  entry->display->display_socket_data(bytes, length);
  // Only channels other than the selected one get the unseen mark and the highlight.
  if (entry != channels_.selected) {
    entry->tab->set_new_text(1);
    entry->tab->set_highlight(1);
  }
}

void vorn_channel_window::display_socket_data(const char* bytes, int length)
{
  channel_entry* first = nullptr;
  channel_entry* second = nullptr;
  channels_.divert_targets(&first, &second);
  // With no first target the text is logged and dropped. The second target may be null, and
  // write_to skips it.
  if (!first) {
    log_error("Error in vorn_channel_window::display_socket_data(), null divert channel?\n");
    return;
  }
  write_to(first, bytes, length);
  write_to(second, bytes, length);
}

void vorn_channel_window::clear_new_text_flags()
{
  for (int i = 0; i < channels_.size(); ++i)
    channels_.at(i)->display->new_text = 0;
}

void vorn_channel_window::refresh_new_text()
{
  // Only displays with new_text set repaint, once each per received block.
  for (int i = 0; i < channels_.size(); ++i)
    if (channels_.at(i)->display->new_text)
      channels_.at(i)->display->refresh_all();
}

void vorn_channel_window::select_channel(const char* name)
{
  channel_entry* entry = find_channel(name);
  if (entry)
    channels_.selected = entry;
  show(shown != 0);
}

channel_entry* vorn_channel_window::selected_channel()
{
  // keep_selection_on_page may first move the selection to this page's first channel; the page
  // check after it still yields null when the page is empty.
  channels_.keep_selection_on_page();
  channel_entry* selected = channels_.selected;
  return selected && selected->page == channels_.page ? selected : nullptr;
}

void vorn_channel_window::toggle_page()
{
  channels_.toggle_page();
  // The window's page button is latched while page 1 is shown and normal otherwise.
  page_button_->set_state(channels_.page == 1 ? VORN_BUTTON_ON : VORN_BUTTON_NORMAL);
}

void vorn_channel_window::clear_channels()
{
  for (int i = 0; i < channels_.size(); ++i) {
    channel_entry* entry = channels_.at(i);
    // A flashing tab must not stay on the animation list once freed.
    entry->tab->stop_animation();
    entry->tab->page_button.stop_animation();
    entry->display->stop_animation();
    delete entry->tab;
    delete entry->display;
    entry->tab = nullptr;
    entry->display = nullptr;
  }
  channels_.clear();
  // With no channels left, show brings back the placeholder tab and the blank display.
  show(shown != 0);
}

void vorn_channel_window::change_font(vorn_glyph_font* font)
{
  for (int i = 0; i < channels_.size(); ++i)
    channels_.at(i)->display->change_font(font);
  blank_display_->change_font(font);
}

vorn_ansi_display* vorn_channel_window::shown_display() const
{
  return channels_.selected ? channels_.selected->display : blank_display_;
}

bool vorn_channel_window::is_following() { return shown_display()->following != 0; }

void vorn_channel_window::set_following(bool follow)
{
  if (follow)
    shown_display()->resume_follow();
  else
    shown_display()->pause_follow();
}

void vorn_channel_window::clear_selection() { shown_display()->text_control().clear_selection(); }

void vorn_channel_window::show(bool flag)
{
  channels_.keep_selection_on_page();
  for (int i = 0; i < channels_.size(); ++i) {
    channel_entry* entry = channels_.at(i);
    if (entry->page != channels_.page) {
      entry->display->Hide();
      entry->tab->Hide();
      continue;
    }
    const bool chosen = entry == channels_.selected;
    entry->display->Show(flag && chosen);
    entry->tab->set_selected(chosen ? 1 : 0);
    // set_selected returns early when nothing changed, so reset_state forces the selected look on
    // the chosen tab anyway.
    if (chosen)
      entry->tab->reset_state();
    entry->tab->Show(flag);
    vorn_embedded_window::refresh_window(entry->tab);
  }
  const bool any = channels_.count_on_page(channels_.page) > 0;
  placeholder_tab_->Show(flag && !any);
  blank_display_->Show(flag && !any);
  page_button_->Show(flag);
}

void vorn_channel_window::layout()
{
  int tw = 0, th = 0;
  if (button_font_large)
    button_font_large->GetTextExtent("123456789012345678", &tw, &th);
  for (int i = 0; i < channels_.size(); ++i)
    channels_.at(i)->display->refresh_frame_and_text();
  const int n = std::max(channels_.count_on_page(channels_.page), 1);
  const int f = th + 4;
  // A strip th + 5 wide on the right holds the square page button; area is the width left for
  // tabs, at least 1.
  const int area = std::max(w - th - 5, 1);
  page_button_->set_size(x + area + 2, y + 2, th, th);
  // Tabs share the area evenly but never grow past their natural width: for w = 400, th = 14, tw =
  // 140 and 5 tabs, area is 381, 381 / 5 - 2 = 74 and tw + th = 154, so T = 74.
  const int T = std::min(tw + th, area / n - 2);
  placeholder_tab_->resize(T, f);
  placeholder_tab_->Move(x + 1, y + 1);
  // Every display gets the same rectangle under the tab row, whatever its page.
  blank_display_->set_size(x, y + f + 1, w, h - f - 1);
  int cx = x + 1;
  for (int i = 0; i < channels_.size(); ++i) {
    channel_entry* entry = channels_.at(i);
    if (entry->page == channels_.page) {
      entry->tab->resize(T, f);
      entry->tab->Move(cx, y + 1);
      cx += T + 2;
    }
    entry->display->set_size(x, y + f + 1, w, h - f - 1);
  }
}

void vorn_channel_window::restyle()
{
  for (int i = 0; i < channels_.size(); ++i) {
    channels_.at(i)->tab->build_bitmaps();
    channels_.at(i)->tab->page_button.build_bitmaps();
  }
  placeholder_tab_->build_bitmaps();
  page_button_->build_bitmaps();
}

void vorn_channel_window::tab_pressed(vorn_channel_tab* tab)
{
  // The placeholder tab has no channel, so pressing it does nothing.
  if (!tab->channel)
    return;
  select_channel(tab->channel->name);
  // Cleared after the selection, so show_state finds the tab selected and keeps the selected look.
  tab->set_new_text(0);
}

void vorn_channel_window::page_button_pressed(channel_entry* channel)
{
  // A page button with a channel moves that channel to the other page; the window's own button,
  // which has none, switches the page shown. Either way the tab counts per page change, so layout
  // and show run again.
  if (channel)
    channel_list::flip_page(channel);
  else
    toggle_page();
  layout();
  show(shown != 0);
}
