#pragma once
// The input line's three command histories, one per connection state (0 not
// connected, 1 connected but not logged in, 2 logged in). In each list slot 0
// is the blank line below the edit line, slot 1 the saved edit text and slots
// 2 to 99 earlier commands, newest in slot 2; an empty (null) slot ends the
// list. Each list keeps its own browse position across list switches.
// GUI thread only (it holds toolkit strings). Owns its strings.

#include <wx/string.h>

#include <memory>

class vorn_command_history {
public:
  enum { LIST_COUNT = 3, SLOT_COUNT = 100 };

  // Slots 0 and 1 empty strings; list 0 offers "connect" in slot 2.
  vorn_command_history();

  // Slot n of the current list, or null when it is empty or out of range.
  const wxString* slot(int n) const { return slot_in(current_list_, n); }
  const wxString* slot_in(int list, int n) const;
  // Replaces the text of an existing slot of the current list; false when
  // the slot is null.
  bool set_slot(int n, const wxString& text);

  // Pushes a command into slot 2 unless slot 2 already holds exactly it; the
  // oldest (slot 99) falls off. Either way the browse position becomes 1 and
  // slot 1 empty. False when slot 1 was null (nothing reset then).
  bool store(const wxString& text);
  // Makes list current (0 to 2), keeping the old list's browse position.
  void select_list(int list);

  int current_list() const { return current_list_; }
  int browse_position() const { return browse_position_; }
  void set_browse_position(int b) { browse_position_ = b; }

private:
  std::unique_ptr<wxString> slots_[LIST_COUNT][SLOT_COUNT];
  int saved_positions_[LIST_COUNT] = {1, 1, 1};
  int browse_position_ = 1;
  int current_list_ = 0;
};
