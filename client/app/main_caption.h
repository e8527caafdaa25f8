#pragma once
// The main window's caption: the logo above the game's web address, placed
// in a corner the window's layout leaves free of panels. Pure arithmetic;
// any thread.

struct caption_placement {
  int logo_x = 0, logo_y = 0;
  int text_x = 0, text_y = 0;
  // The clickable rectangle.
  int x = 0, y = 0, width = 0, height = 0;
};

// layout: 2 puts the caption at the top-left corner, 1 at the bottom-left,
// any other at the bottom-right. The text overlaps the logo by 5 pixels.
caption_placement place_caption(int layout, int client_width, int client_height, int text_width, int text_height,
                                int logo_width, int logo_height);

// Strictly inside: a pointer on the rectangle's edge does not count.
bool caption_hit(const caption_placement& caption, int x, int y);

class wxFont;
// The font of the web address, made by the main window's first paint (null
// before it). GUI thread.
const wxFont* main_caption_font();
