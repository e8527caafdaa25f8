#pragma once
// The channels of the tabbed channel window as plain data: kept in byte-wise
// name order, spread over two pages, with the selected channel of each page,
// the channel that diverted text goes to and the "(all)" channel.
// A name is cut to its stored length once, when the channel is made, and every
// lookup cuts the name it is given the same way, so a long name finds its
// channel again instead of making another.
// GUI thread only. The list owns its entries; the tab and display pointers an
// entry carries belong to whoever set them (the channel window).

#include <memory>
#include <vector>

class vorn_channel_tab;
class vorn_channel_display;

enum {
  CHANNEL_NAME_SIZE = 40,  // 39 characters and a NUL
  // Each channel is a tab and a scrollback of its own; the server names them,
  // so their number has a bound.
  CHANNEL_LIMIT = 64,
};

extern const char* const all_channel_name;  // "(all)"

struct channel_entry {
  char name[CHANNEL_NAME_SIZE] = {};
  vorn_channel_tab* tab = nullptr;
  vorn_channel_display* display = nullptr;
  int page = 0;
};

class channel_list {
public:
  // The stored form of a name: at most 39 bytes; "" for null.
  static void cut_name(const char* name, char (&out)[CHANNEL_NAME_SIZE]);

  channel_entry* find(const char* name) const;
  // A new entry at its place in name order on the current page (the
  // selected one when none is); null for a null name or a full list.
  channel_entry* add(const char* name);
  void clear();

  int size() const { return static_cast<int>(entries_.size()); }
  channel_entry* at(int index) const { return entries_[static_cast<size_t>(index)].get(); }
  int count_on_page(int which) const;
  channel_entry* first_on_page(int which) const;
  // The selected channel stays when it is on the current page; otherwise the
  // first channel there (or none) becomes selected.
  void keep_selection_on_page();
  // The other page becomes current, each page keeping its own selection.
  void toggle_page();
  static void flip_page(channel_entry* entry) { entry->page = entry->page ? 0 : 1; }

  // Where a diverted run is written: the divert channel, then "(all)" unless
  // that is the divert channel itself. Both null when either is missing.
  void divert_targets(channel_entry** first, channel_entry** second) const;

  channel_entry* selected = nullptr;
  channel_entry* other_selected = nullptr;
  channel_entry* divert = nullptr;
  channel_entry* all = nullptr;
  int page = 0;

private:
  std::vector<std::unique_ptr<channel_entry>> entries_;
};
