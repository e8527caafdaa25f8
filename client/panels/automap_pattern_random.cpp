/*
 * One generator draw nudges a road or trail value: a draw below 4 lowers it, 12 or more raises it.
 */
#include "automap_pattern_random.h"

int random_variant(int v, automap_pattern_random& random)
{
  const int r = random.next() & 15;
  if (r < 4 && v > 0) {
    if (v == 5)
      return 3;
    if (v == 2)
      return 0;
    return v - 1;
  }
  if (r >= 12 && v < 6) {
    if (v == 1)
      return 3;
    if (v == 4)
      return 6;
    return v + 1;
  }
  return v;
}
