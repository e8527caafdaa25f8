/*
 * Clamps each geometry field in place: positions to -8192..8192 pixels, width and height to
 * 0..8192.
 */
#include "popup_geometry_bounds.h"

#include "dconfig.h"

#include <algorithm>

int clamp_popup_position(int value) { return std::clamp(value, -POPUP_SCREEN_LIMIT, +POPUP_SCREEN_LIMIT); }

int clamp_popup_extent(int value) { return std::clamp(value, 0, +POPUP_SCREEN_LIMIT); }

void clamp_popup_geometry(popup_window_geometry& g)
{
  g.x = clamp_popup_position(g.x);
  g.y = clamp_popup_position(g.y);
  g.width = clamp_popup_extent(g.width);
  g.height = clamp_popup_extent(g.height);
}
