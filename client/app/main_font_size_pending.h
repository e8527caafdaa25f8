#pragma once
// STAND-IN until the glyph fonts carry it: the main font's current point
// size, 8 at start. The configuration's apply_font and the font commands
// change it together with `main_font`. GUI thread only.

extern int main_font_size;
