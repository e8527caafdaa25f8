#pragma once
// STAND-IN until the glyph fonts of client/display land: the faces and point
// sizes that `main_font`, `button_font` and `button_font_large` would hold.
// The configuration record reads its default fonts from here and `apply_font`
// writes the chosen ones back. When the glyph fonts exist, these three entries
// become calls on them and this file goes away.
// GUI thread only; wx must be initialised before the first call.

#include <string>

struct font_face {
  std::string description;  // the toolkit's native font description
  int point_size;
};

struct app_font_faces {
  font_face main;          // the modern family, 8 points at start
  font_face button;        // teletype, 6 points
  font_face button_large;  // teletype, 8 points
};

app_font_faces& current_font_faces();
// Back to the faces of a fresh start.
void reset_font_faces();
