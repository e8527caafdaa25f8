/*
 * Draws a channel's frame as two nested rectangles, the inner one a pixel in, with both top lines
 * broken where the channel's tab stands so the tab's open bottom joins the text. The colours show
 * whether the display is flashing, paused or following.
 */
#include "vorn_channel_display.h"

#include "vorn_channel_tab.h"

void vorn_channel_display::repaint_internal(vorn_bitmap& bitmap)
{
  bitmap.Clear(vorn_color_black);
  const wxSize client = GetClientSize();
  const int W = client.GetWidth() - scrollbar_width();
  const int H = client.GetHeight();
  vorn_rgb inner{128, 128, 128}, outer = vorn_color_white;
  // Odd flash counts paint both lines white and even counts black; a paused display, one not
  // following, gets red shades.
  if (flash_count > 0) {
    inner = outer = flash_count % 2 ? vorn_color_white : vorn_color_black;
  } else if (!following) {
    inner = vorn_rgb{192, 0, 0};
    outer = vorn_color_red;
  }
  int tx = 0, tb = 0;
  if (tab) {
    tx = tab->GetPosition().x - GetPosition().x;
    tb = tab->GetSize().GetWidth();
  }
  bitmap.DrawLine(1, 1, tx + 1, 1, inner);
  bitmap.DrawLine(tx + tb - 1, 1, W - 1, 1, inner);
  bitmap.DrawLine(1, 1, 1, H - 1, inner);
  bitmap.DrawLine(1, H - 2, W - 1, H - 2, inner);
  bitmap.DrawLine(W - 2, 1, W - 2, H - 1, inner);
  bitmap.DrawLine(0, 0, tx + 2, 0, outer);
  bitmap.DrawLine(tx + tb - 2, 0, W, 0, outer);
  bitmap.DrawLine(0, 0, 0, H, outer);
  bitmap.DrawLine(0, H - 1, W, H - 1, outer);
  bitmap.DrawLine(W - 1, 0, W - 1, H, outer);
}
