#pragma once
// The generator behind the map's speckles, trails and diagonal roads. Each
// pattern seeds its own generator with the room's (or the connection's) key,
// so the same key always draws the same pattern, and drawing shares nothing
// with any other code or thread. Values are 0 to 32767.
// One instance per drawing call; not shared.

#include <cstdint>

class automap_pattern_random {
public:
  explicit automap_pattern_random(int seed) : state_(static_cast<uint32_t>(seed)) {}

  int next()
  {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 32767u);
  }

private:
  uint32_t state_;
};

// One wobble step of a road or trail: v stays within 0 to 6, moving down on
// a quarter of the draws and up on another quarter (skipping 1 and 4 on the
// way up, 2 and 5 on the way down).
int random_variant(int v, automap_pattern_random& random);
