/*
 * Arranges the main window's children in one call. The right column of direction and hint buttons
 * comes first, then the left column of docked automap and group status. The text column is then
 * stacked upward from the bottom: strip row, status bar, input and vitals. The channel window
 * takes a percentage of the height left above them, and the main display gets the rest. Most
 * rectangles come with a flag saying whether they were placed.
 */
#include "main_layout.h"

namespace {

// Every width and height handed to a child is at least 1.
layout_rect rect(int x, int y, int w, int h)
{
  layout_rect r;
  r.x = x;
  r.y = y;
  r.width = w < 1 ? 1 : w;
  r.height = h < 1 ? 1 : h;
  return r;
}

}  // namespace

main_layout_result compute_main_layout(const main_layout_input& in)
{
  main_layout_result out;
  int W = in.client_width;
  int H = in.client_height;
  // A zero client width or height falls back to the last size given.
  if (W == 0 || H == 0) {
    W = in.last_width;
    H = in.last_height;
  }
  const int aw = in.automap_width;
  const int ah = in.automap_height;
  const bool left_column = in.current_layout == 1 || in.current_layout == 2;
  const bool docked_map = in.automap_docked && in.automap_display;
  const bool strip_row = in.fkey_button_display || in.popup_display;

  // An undocked automap gets its own frame at its asked size. automap_placed stays false, so the
  // left column leaves no room for it.
  if (!in.automap_docked) {
    out.map_frame_placed = true;
    out.map_frame_width = aw;
    out.map_frame_height = ah;
    out.automap = rect(0, 0, aw, ah);
  }

  // Right column: direction buttons on top, hint buttons below, same width.
  int right = W;
  out.direction_shown = in.direction_button_enable;
  out.hint_shown = in.hint_button_enable;
  if (in.hint_button_enable || in.direction_button_enable) {
    const int dw = in.direction_width;
    const int dh = in.direction_height;
    // Example: W 800 and dw 97 put the text column's right edge at 699 and the buttons at x 701.
    right = W - dw - LAYOUT_COLUMN_GAP;
    int next_y = LAYOUT_MARGIN;
    if (in.direction_button_enable) {
      out.direction = rect(W - dw - LAYOUT_MARGIN, LAYOUT_MARGIN, dw, dh);
      // Hint buttons start below the direction buttons, or at the margin when those are off. They
      // run to the window's bottom.
      next_y = dh + LAYOUT_COLUMN_GAP;
    }
    if (in.hint_button_enable)
      out.hint = rect(W - dw - LAYOUT_MARGIN, next_y, dw, H - next_y);
  }

  // Left column.
  if (in.current_layout == 1) {
    int top = LAYOUT_MARGIN;
    int width = LAYOUT_LEFT_COLUMN_WIDTH;
    if (docked_map) {
      out.automap_placed = true;
      out.automap = rect(LAYOUT_MARGIN, LAYOUT_MARGIN, aw, ah);
      top = ah + 12;
      width = aw;
    }
    if (in.group_status_display != 0) {
      out.group_placed = true;
      out.group = rect(LAYOUT_MARGIN, top, width, in.group_height);
    }
  } else if (in.current_layout == 2) {
    int bottom;
    int width = LAYOUT_LEFT_COLUMN_WIDTH;
    if (docked_map) {
      out.automap_placed = true;
      out.automap = rect(LAYOUT_MARGIN, H - LAYOUT_MARGIN - ah, aw, ah);
      bottom = H - LAYOUT_MARGIN - ah - 10;
      width = aw;
    } else {
      bottom = strip_row ? H - LAYOUT_STRIP_HEIGHT - LAYOUT_MARGIN : H - LAYOUT_MARGIN;
    }
    if (in.group_status_display != 0) {
      out.group_placed = true;
      out.group = rect(LAYOUT_MARGIN, bottom - in.group_height, width, in.group_height);
    }
  }

  int left = 0;
  if (left_column) {
    if (docked_map)
      left = aw + LAYOUT_COLUMN_GAP;
    else if (in.group_status_display != 0)
      left = LAYOUT_LEFT_COLUMN_WIDTH + LAYOUT_COLUMN_GAP;
  }
  // Keeps the text column at least 1 pixel wide when the two columns meet or overlap.
  if (right <= left)
    right = left + 1;
  const int w = right - left;
  out.left = left;
  out.right = right;

  // The text column is filled from the bottom up.
  int bottom = strip_row ? H - LAYOUT_STRIP_HEIGHT : H;

  int x = left;
  out.fkey_shown = in.fkey_button_display;
  if (in.fkey_button_display) {
    // The strip row lies below all other rows. The popup strip fills the row after the F-key
    // strip, out to the window's edge rather than to `right`.
    out.fkey = rect(left, bottom, in.fkey_width, LAYOUT_STRIP_HEIGHT);
    x = left + in.fkey_width;
  }
  out.popup_shown = in.popup_display;
  if (in.popup_display)
    out.popup = rect(x, bottom, W - x, LAYOUT_STRIP_HEIGHT);

  if (in.status_bar) {
    bottom -= LAYOUT_STATUS_BAR_HEIGHT;
    out.status_bar_placed = true;
    out.status_bar = rect(left, bottom, w, LAYOUT_STATUS_BAR_HEIGHT);
  }

  bottom -= in.input_height;
  out.input = rect(left, bottom, w, in.input_height);

  // Both hitpoint bars need two rows, and any one bar or the experience display needs one. With
  // none, vitals_height stays 0.
  if (in.hpbar_enable && in.enemy_hpbar_enable)
    out.vitals_height = 2 * LAYOUT_VITALS_ROW_HEIGHT;
  else if (in.hpbar_enable || in.exp_display || in.enemy_hpbar_enable)
    out.vitals_height = LAYOUT_VITALS_ROW_HEIGHT;
  if (out.vitals_height > 0) {
    bottom -= out.vitals_height;
    out.vitals_placed = true;
    out.vitals = rect(left, bottom, w, out.vitals_height);
  }

  int channel_height = 0;
  if (in.playing && in.channel_window_enable) {
    // Example: at 800 by 600 with defaults and the channel window on, bottom is 443 here. 25
    // percent of that gives a channel 110 high and a main display 333 high from y 110.
    channel_height = in.channel_window_height * bottom / 100;
    if (channel_height < 1)
      channel_height = 1;
    out.channel_shown = true;
    out.channel = rect(left, 0, w, channel_height);
  }

  out.main_display = rect(left, channel_height, w, bottom - channel_height);
  return out;
}
