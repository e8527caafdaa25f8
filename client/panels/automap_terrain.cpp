/*
 * Turns a terrain code into its palette by reading three tables indexed by the code. The shade and
 * highlight tables hold zero for most codes, and those codes fall back to the fill darkened to 85%
 * or brightened to 120%.
 */
#include "automap_terrain.h"

namespace {

// The tables have 40 slots, but only indices 1 to 34 are ever read. Slot 0 and the unlisted slots
// stay zero.
enum { TERRAIN_SLOTS = 40, TERRAIN_CODES = 34 };

// 0xRRGGBB per code; in the shade and highlight tables 0 means "derive it
// from the fill" (code 23's fill really is black).
const int fill_table[TERRAIN_SLOTS] = {
    0,        0x606060, 0x805A22, 0x00FF00, 0x00C000, 0x008000, 0x004000, 0x406080, 0x60A060,
    0xF0F020, 0xC0C0C0, 0x808080, 0xF0F040, 0x805080, 0xF0F060, 0x409040, 0xF0F080, 0x20C040,
    0x000080, 0x00F0F0, 0x0020D0, 0x000060, 0x303030, 0x000000, 0xD8D8D8, 0xFF2000, 0x806060,
    0x404040, 0x907040, 0x20A060, 0xF0F0A0, 0xFFFFFF, 0x0010A0, 0x808080, 0x006000,
};
// Only codes 19, 24 and 25 have their own shade and highlight.
const int shade_table[TERRAIN_SLOTS] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00C0F0, 0, 0, 0, 0, 0xC0FFFF, 0xE00000,
};
const int highlight_table[TERRAIN_SLOTS] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80FFFF, 0, 0, 0, 0, 0xD8FFFF, 0xFFA000,
};

vorn_rgb from_hex(int v) { return vorn_rgb{(v >> 16) & 255, (v >> 8) & 255, v & 255}; }

int scaled(int channel, int percent)
{
  // The fall-back percentages can exceed 255, so results are clamped. For example, 240 at 120%
  // gives 288, which becomes 255.
  const int v = channel * percent / 100;
  return v > 255 ? 255 : v;
}

vorn_rgb scale(const vorn_rgb& c, int percent)
{
  return vorn_rgb{scaled(c.red, percent), scaled(c.green, percent), scaled(c.blue, percent)};
}

}  // namespace

terrain_palette terrain_colors(int code)
{
  // Out-of-range codes get a fixed grey fill of 64, with a 54 shade and a 76 highlight.
  if (code < 1 || code > TERRAIN_CODES)
    return terrain_palette{{64, 64, 64}, {54, 54, 54}, {76, 76, 76}};
  terrain_palette p;
  p.fill = from_hex(fill_table[code]);
  p.shade = shade_table[code] ? from_hex(shade_table[code]) : scale(p.fill, 85);
  p.highlight = highlight_table[code] ? from_hex(highlight_table[code]) : scale(p.fill, 120);
  return p;
}
