#pragma once
// A toolkit font that carries one pre-rendered bitmap per printable ASCII
// character (32 to 126), rebuilt whenever the font changes. All text the
// client draws itself is composed from these glyphs, so drawing and measuring
// never call the toolkit's text functions.
// GUI thread only. The font owns its glyph bitmaps.

#include <wx/font.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "vorn_bitmap.h"

enum { VORN_GLYPH_SLOTS = 128, VORN_FIRST_GLYPH = 32, VORN_LAST_GLYPH = 126 };

class vorn_glyph_font : public wxFont {
public:
  vorn_glyph_font(int point_size, wxFontFamily family, wxFontStyle style, wxFontWeight weight, bool underline,
                  const wxString& face_name, wxFontEncoding encoding = wxFONTENCODING_DEFAULT);
  ~vorn_glyph_font() override;
  vorn_glyph_font(const vorn_glyph_font&) = delete;
  vorn_glyph_font& operator=(const vorn_glyph_font&) = delete;

  void build_glyphs();
  void SetPointSize(int size) override;
  int GetPointSize() const override;
  // Takes face name, style, underline and weight of font, then its size
  // (which rebuilds the glyphs once). The family is not copied.
  void set_font(const wxFont& font);

  // Size of the glyph of one character code; 0 x 0 outside 32..126.
  int get_char_size(int code, int* width, int* height) const;
  void GetTextExtent(const char* text, int* width, int* height) const;

  // The glyph of a slot (0..127), or null for an empty slot.
  const vorn_bitmap* glyph(int slot) const { return slots_[slot & 0x7F]; }
  // The glyph's coverage bytes (its green channel), row after row, kept
  // beside the bitmap so that text drawing needs no raw access per glyph.
  const uint8_t* coverage(int slot) const { return coverage_[slot & 0x7F].data(); }
  int glyph_width(int slot) const { return widths_[slot & 0x7F]; }
  int glyph_height(int slot) const { return heights_[slot & 0x7F]; }

private:
  vorn_bitmap* slots_[VORN_GLYPH_SLOTS] = {};
  std::vector<uint8_t> coverage_[VORN_GLYPH_SLOTS];
  int widths_[VORN_GLYPH_SLOTS] = {};
  int heights_[VORN_GLYPH_SLOTS] = {};
};

// The three fonts of the whole run, made by the application's start-up
// (create_glyph_fonts) and kept until exit.
extern vorn_glyph_font* main_font;
extern vorn_glyph_font* button_font;
extern vorn_glyph_font* button_font_large;
// The main font's current point size, 8 at start; the configuration and the
// font commands change it together with main_font. GUI thread only.
extern int main_font_size;

// Makes the three fonts (main font at main_point_size points) unless they exist.
void create_glyph_fonts(int main_point_size);
// Gives the fonts that exist the faces and sizes they were made with (the
// main font main_point_size points), whatever the configuration gave them
// since.
void restore_glyph_fonts_as_made(int main_point_size);
