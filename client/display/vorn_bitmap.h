#pragma once
// The client's raster library: a 32-bit toolkit bitmap whose pixels are drawn
// directly through raw access (R, G, B, A bytes per pixel). Every custom-drawn
// window renders into one of these and only blits it at paint time.
// GUI thread only; a bitmap is owned by whoever made it and never shared.

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdint>

#include "vorn_colors.h"
#include "vorn_text_clip.h"

class vorn_glyph_font;

// Writes count pixels of (r, g, b, 255) from pixels on, one 32-bit word per
// pixel in the raw access's R, G, B, A order: the run fill under Clear and the
// filled shapes.
void fill_pixels(const vorn_rgb& colour, uint8_t* pixels, int count);

enum { VORN_POLYGON_MIN_POINTS = 3, VORN_POLYGON_MAX_POINTS = 1000 };

// Side flags of DrawSideBorders.
enum {
  VORN_SIDE_TOP = 1,
  VORN_SIDE_RIGHT = 2,
  VORN_SIDE_BOTTOM = 4,
  VORN_SIDE_LEFT = 8,
};

class vorn_bitmap : public wxBitmap {
public:
  vorn_bitmap();
  vorn_bitmap(int width, int height);
  explicit vorn_bitmap(const wxImage& image);
  vorn_bitmap(const vorn_bitmap& other);
  // Assignment is a deep copy too.
  vorn_bitmap& operator=(const vorn_bitmap& other)
  {
    copy_from(other);
    return *this;
  }
  ~vorn_bitmap() override;

  // Makes this bitmap a deep copy of the whole of other.
  vorn_bitmap* copy_from(const vorn_bitmap& other);

  int GetHeight() const override;
  int GetWidth() const override;

  void SetPixel(int x, int y, const vorn_rgb& colour);
  void SetPixelRGB(int x, int y, int r, int g, int b);
  void ClearAlpha();
  void Clear(const vorn_rgb& colour);

  // Text from the font's pre-rendered glyphs; slot = byte & 0x7F.
  static void GetTextExtent(const vorn_glyph_font& font, const char* text, int* width, int* height);
  void DrawText(const vorn_glyph_font& font, const char* text, int x, int y, const vorn_rgb& text_colour,
                const vorn_rgb& background);
  void DrawTextGlyph(const vorn_bitmap& glyph, int x, int y, const vorn_rgb& text_colour,
                     const vorn_rgb& background);
  void DrawTextTransparent(const vorn_glyph_font& font, const char* text, int x, int y,
                           const vorn_rgb& text_colour);
  // Draws the first length bytes of text; the scrollback draws runs that way
  // without copying them.
  void DrawTextTransparentN(const vorn_glyph_font& font, const char* text, int length, int x, int y,
                            const vorn_rgb& text_colour);
  void DrawTextGlyphTransparent(const vorn_bitmap& glyph, int x, int y, const vorn_rgb& text_colour);
  // DrawTextTransparent that leaves every pixel outside field as it was.
  void DrawTextTransparentInField(const vorn_glyph_font& font, const char* text, int x, int y,
                                  const vorn_rgb& text_colour, const vorn_text_clip& field);
  static int fit_text_to_width(const vorn_glyph_font& font, const char* text, int width);

  void DrawBitmapIgnoreAlpha(const vorn_bitmap& source, int x, int y);
  void DrawBitmapUseAlpha(const vorn_bitmap& source, int x, int y);
  void DrawFilledCircle(int cx, int cy, int radius, const vorn_rgb& colour);
  void DrawFilledRectangle(int x1, int y1, int x2, int y2, const vorn_rgb& colour);
  void DrawXGradientRectangle(int x1, int y1, int x2, int y2, const vorn_rgb& first, const vorn_rgb& second);
  void DrawYGradientRectangle(int x1, int y1, int x2, int y2, const vorn_rgb& first, const vorn_rgb& second);
  void DrawLine(int x1, int y1, int x2, int y2, const vorn_rgb& colour);
  void DrawGradientLine(int x1, int y1, int x2, int y2, const vorn_rgb& first, const vorn_rgb& second);
  // points holds point_count (x, y) pairs.
  void DrawPolygon(int point_count, const int* points, int dx, int dy, const vorn_rgb& outline,
                   const vorn_rgb& fill);
  void DrawBorder(const vorn_rgb& colour, int width, int height);
  // colour may be null: white outer and grey inner lines.
  void DrawSideBorders(int width, int height, int side_flags, const vorn_rgb* colour);

private:
  void gradient_rectangle(int x1, int y1, int x2, int y2, const vorn_rgb& first, const vorn_rgb& second,
                          bool across_x);
};
