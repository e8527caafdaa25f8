/*
 * Keeps entries sorted by their stored name. cut_name is applied both when adding and when
 * finding, so lookups compare against the truncated names. The selection is two pointers, one per
 * page, which toggle_page swaps and then checks against the current page.
 */
#include "channel_list.h"

#include <cstring>

const char* const all_channel_name = "(all)";

void channel_list::cut_name(const char* name, char (&out)[CHANNEL_NAME_SIZE])
{
  // strnlen stops at 39 bytes, so a long name is never read past what is stored.
  const size_t n = name ? strnlen(name, CHANNEL_NAME_SIZE - 1) : 0;
  if (n)
    std::memcpy(out, name, n);
  out[n] = 0;
}

channel_entry* channel_list::find(const char* name) const
{
  if (!name)
    return nullptr;
  char stored[CHANNEL_NAME_SIZE];
  cut_name(name, stored);
  for (const auto& entry : entries_)
    if (std::strcmp(entry->name, stored) == 0)
      return entry.get();
  return nullptr;
}

channel_entry* channel_list::add(const char* name)
{
  if (!name || entries_.size() >= CHANNEL_LIMIT)
    return nullptr;
  auto entry = std::make_unique<channel_entry>();
  cut_name(name, entry->name);
  entry->page = page;
  // strcmp compares as unsigned bytes: "(all)" sorts before letters.
  size_t at = 0;
  // This is a linear scan. A name equal to an existing one is inserted before it.
  while (at < entries_.size() && std::strcmp(entries_[at]->name, entry->name) < 0)
    ++at;
  channel_entry* added = entry.get();
  entries_.insert(entries_.begin() + static_cast<long>(at), std::move(entry));
  // The first channel added becomes the selection.
  if (!selected)
    selected = added;
  return added;
}

void channel_list::clear()
{
  // All four pointers point into entries_, so they are nulled along with the entries.
  selected = other_selected = divert = all = nullptr;
  entries_.clear();
}

int channel_list::count_on_page(int which) const
{
  int n = 0;
  for (const auto& entry : entries_)
    n += entry->page == which;
  return n;
}

channel_entry* channel_list::first_on_page(int which) const
{
  for (const auto& entry : entries_)
    if (entry->page == which)
      return entry.get();
  return nullptr;
}

void channel_list::keep_selection_on_page()
{
  // When the current page holds no channel, the old selection is kept even though it lies on the
  // other page.
  if (!selected || selected->page != page) {
    channel_entry* first = first_on_page(page);
    if (first)
      selected = first;
  }
}

void channel_list::toggle_page()
{
  page = page ? 0 : 1;
  channel_entry* previous = selected;
  selected = other_selected;
  other_selected = previous;
  if (!selected || selected->page != page)
    selected = first_on_page(page);
}

void channel_list::divert_targets(channel_entry** first, channel_entry** second) const
{
  *first = *second = nullptr;
  if (!divert || !all)
    return;
  *first = divert;
  // When divert is "(all)" itself, the text is written only once.
  if (all != divert)
    *second = all;
}
