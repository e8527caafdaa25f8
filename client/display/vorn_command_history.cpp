/*
 * The constructor leaves every list with empty strings in slots 0 and 1 and null everywhere else,
 * so each list ends at slot 2 until store fills it. store and set_slot work only on the current
 * list, which select_list chooses.
 */
#include "vorn_command_history.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"

vorn_command_history::vorn_command_history()
{
  for (auto& list : slots_) {
    list[0] = std::make_unique<wxString>();
    list[1] = std::make_unique<wxString>();
  }
  // A fresh client offers "connect" on the first Up.
  slots_[0][2] = std::make_unique<wxString>("connect");
}

const wxString* vorn_command_history::slot_in(int list, int n) const
{
  if (list < 0 || list >= LIST_COUNT || n < 0 || n >= SLOT_COUNT)
    return nullptr;
  return slots_[list][n].get();
}

bool vorn_command_history::set_slot(int n, const wxString& text)
{
  if (n < 0 || n >= SLOT_COUNT || !slots_[current_list_][n])
    return false;
  *slots_[current_list_][n] = text;
  return true;
}

bool vorn_command_history::store(const wxString& text)
{
  auto& list = slots_[current_list_];
  // Only a command that differs from slot 2 shifts the list, so entering the same command twice
  // keeps one copy. The loop moves slot 98 into 99, dropping the old 99, and so on down to slot 2
  // into 3, leaving slot 2 free.
  if (!list[2] || *list[2] != text) {
    for (int n = SLOT_COUNT - 1; n > 2; --n)
      list[n] = std::move(list[n - 1]);
    list[2] = std::make_unique<wxString>(text);
  }
  browse_position_ = 1;
  if (!list[1]) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("Error in history_store(), entry 1 null?\n");
    return false;
  }
  list[1]->clear();
  return true;
}

void vorn_command_history::select_list(int list)
{
  if (list < 0 || list >= LIST_COUNT || list == current_list_)
    return;
  // Saving before the switch lets a later return to this list resume at the same position.
  saved_positions_[current_list_] = browse_position_;
  current_list_ = list;
  browse_position_ = saved_positions_[list];
}
