#include "automap_motion.h"

#include "vorn_words.h"

namespace {

struct scroll_vector {
  int dx, dy;  // in units of the slide distance
};

// The map letters A to H: where the new map starts, relative to centred, so
// the new room stands where it stood on the old map.
const scroll_vector scroll_letters[8] = {
    {0, 1}, {-1, 0}, {0, -1}, {1, 0}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1},
};

// Walk-fail directions 0 to 7: N, E, S, W, NE, SE, SW, NW.
const scroll_vector bump_directions[8] = {
    {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1},
};

int toward_zero(int offset, int step)
{
  if (offset > 0)
    return offset > step ? offset - step : 0;
  if (offset < 0)
    return -offset > step ? offset + step : 0;
  return 0;
}

}  // namespace

void automap_motion::begin_update(char scroll_letter, int update_mode)
{
  mode = update_mode;
  transition = mode == 1 ? 1 : mode == 2 ? 9 : 0;
  offset_x = offset_y = 0;
  if (scroll_letter >= 'A' && scroll_letter <= 'H') {
    const int d = 2 * cell_size;
    offset_x = scroll_letters[scroll_letter - 'A'].dx * d;
    offset_y = scroll_letters[scroll_letter - 'A'].dy * d;
  }
}

void automap_motion::advance(int jitter)
{
  int step = (cell_size - 1 + jitter) / 3 + backlog;
  if (step < 1)
    step = 1;
  offset_x = toward_zero(offset_x, step);
  offset_y = toward_zero(offset_y, step);
  if (transition == 0)
    return;
  const int square_step = backlog < 1 ? 1 : backlog;
  if (mode == 1) {
    transition += square_step;
    if (transition >= 10)
      transition = 0;
  } else if (mode == 2) {
    transition -= square_step;
    if (transition < 0)
      transition = 0;
  }
}

void automap_motion::settle(bool displayed_one, int entries_left)
{
  if (!displayed_one) {
    if (backlog > 0)
      --backlog;
    active = 0;
    return;
  }
  if (entries_left == 1) {
    if (backlog > 1)
      --backlog;
  } else if (entries_left >= 2) {
    ++backlog;
  }
}

bool automap_motion::walk_fail(const char* data)
{
  if (!data || moving())
    return false;
  int direction = 0;
  if (!is_number_arg(data, &direction) || direction < 0 || direction > 7)
    return false;
  const int g = (2 * cell_size) / 3;
  offset_x = bump_directions[direction].dx * g;
  offset_y = bump_directions[direction].dy * g;
  active = 1;
  return true;
}
