#pragma once
// Map updates that arrive while the map is still moving wait here, oldest
// first. Both the size of an entry and the number of entries are bounded:
// under a flood the oldest waiting update is dropped, which loses only its
// slide (every update is a whole map).
// GUI thread only; owned by value by the renderer.

#include <deque>
#include <string>

class automap_update_queue {
public:
  enum {
    // Characters kept of one update (longer ones are cut and reported).
    ENTRY_LIMIT = 4079,
    // Updates that may wait at once. A speedwalk sends one whole map per
    // step faster than a slide plays, and each of them should still slide
    // by (the backlog only hurries them): 256 holds walks of any length a
    // player types, yet bounds the queue at about 1 MB of text.
    ENTRY_COUNT_LIMIT = 256,
  };

  // Appends a copy of the update (length as received).
  void push(const char* data, int length);
  // Takes the oldest entry; false when there was none.
  bool pop(std::string* out);
  int size() const { return static_cast<int>(entries_.size()); }
  void clear() { entries_.clear(); }

private:
  std::deque<std::string> entries_;
};
