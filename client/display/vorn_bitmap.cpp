/*
 * Draws into 32-bit bitmaps by writing their pixel bytes directly: vorn_bitmap fills, blits, draws
 * lines, circles, gradients, polygons, frames and glyph-font text. Each primitive opens a
 * raw_pixels view for its own duration, which gives a byte address per pixel and drops single
 * writes that fall outside; blits and glyphs first cut their whole span to the destination through
 * a clip_range. Glyph text uses the font's coverage (0..255) as the weight, either over a given
 * background colour or over the pixels already there. When the pixel data cannot be had, a
 * primitive returns without drawing, and many of them then log the failure at debug level 2 or
 * above.
 */
#include "vorn_bitmap.h"

#include <cstdio>
#include <wx/rawbmp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <utility>

#include "vorn_debug_log.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"

namespace {

// Raw access to a bitmap's pixels for the life of one primitive.
class raw_pixels {
public:
  // When wxAlphaPixelData cannot give the pixels, base_ stays null and ok() is false, so every
  // user checks ok() before it calls at().
  explicit raw_pixels(const wxBitmap& bitmap) : data_(const_cast<wxBitmap&>(bitmap))
  {
    if (!data_)
      return;
    wxAlphaPixelData::Iterator it(data_);
    base_ = reinterpret_cast<uint8_t*>(it.m_ptr);
    stride_ = data_.GetRowStride();
    width_ = data_.GetWidth();
    height_ = data_.GetHeight();
  }
  raw_pixels(const raw_pixels&) = delete;
  raw_pixels& operator=(const raw_pixels&) = delete;

  bool ok() const { return base_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Four bytes per pixel, rows stride_ bytes apart; at() does no bounds check, so its callers pass
  // coordinates they have already clipped.
  uint8_t* at(int x, int y) const { return base_ + y * stride_ + x * 4; }

  // Writes the three colour bytes and leaves alpha as it was; a point outside the bitmap is
  // dropped, which lets lines and frames run past the edges.
  void put(int x, int y, int r, int g, int b) const
  {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
      return;
    uint8_t* p = at(x, y);
    p[0] = uint8_t(r);
    p[1] = uint8_t(g);
    p[2] = uint8_t(b);
  }
  void put(int x, int y, const vorn_rgb& c) const { put(x, y, c.red, c.green, c.blue); }

private:
  wxAlphaPixelData data_;
  uint8_t* base_ = nullptr;
  int stride_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// Silent below debug level 2, so a failed pixel access shows only in a verbose debug log.
void report_pixel_failure(const char* message)
{
  if (vorn_debug_level >= 2)
    vorn_client_debug_printf("%s", message);
}

// The part of a w x h source that lands inside the destination at (x, y).
struct clip_range {
  int first_column, end_column, first_row, end_row;
  bool empty() const { return first_column >= end_column || first_row >= end_row; }
};

// Columns and rows are source coordinates, the ends exclusive. Example: a 10-wide source at x = -3
// in a 20-wide destination gives columns 3..10; at x = 15 it gives columns 0..5.
clip_range clip_source(int source_w, int source_h, int dest_w, int dest_h, int x, int y)
{
  clip_range r;
  r.first_column = std::max(0, -x);
  r.end_column = std::min(source_w, dest_w - x);
  r.first_row = std::max(0, -y);
  r.end_row = std::min(source_h, dest_h - y);
  return r;
}

// Both bitmaps' pixels for a blit of the source at (x, y), and the part of it
// that lands inside the destination. A bitmap whose pixels cannot be had is
// reported as "pixel data dest failed?" or "... src failed?" of `method`.
struct blit_pixels {
  raw_pixels dest, src;
  clip_range r{0, 0, 0, 0};

  // When either bitmap fails, r keeps its all-zero value, which empty() reports, so the caller
  // draws nothing.
  blit_pixels(const wxBitmap& destination, const wxBitmap& source, int x, int y, const char* method)
      : dest(destination), src(source)
  {
    const char* failed = !dest.ok() ? "dest" : !src.ok() ? "src" : nullptr;
    if (failed) {
      char message[160];
      snprintf(message, sizeof message, "Error in vorn_bitmap::%s(), pixel data %s failed?\n", method, failed);
      report_pixel_failure(message);
      return;
    }
    r = clip_source(src.width(), src.height(), dest.width(), dest.height(), x, y);
  }
  bool nothing_to_draw() const { return r.empty(); }
};

// Bresenham line, each pixel clipped on its own.
void plain_line(const raw_pixels& px, int x1, int y1, int x2, int y2, const vorn_rgb& c)
{
  if (x1 == x2 && y1 == y2) {
    px.put(x1, y1, c);
    return;
  }
  int dx = std::abs(x2 - x1);
  int dy = std::abs(y2 - y1);
  // Shallow case: endpoints ordered so x grows, and y steps when the error drops below zero.
  // Example (0,0)-(4,2): dx 4, dy 2, err starts at 2, and the pixels are (0,0), (1,0), (2,1),
  // (3,1), (4,2).
  if (dy < dx) {
    if (x2 < x1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    int step = y2 >= y1 ? 1 : -1;
    int err = dx >> 1;
    int y = y1;
    for (int x = x1; x <= x2; ++x) {
      px.put(x, y, c);
      err -= dy;
      if (err < 0) {
        y += step;
        err += dx;
      }
    }
  } else {
    // Steep case, the same walk with x and y exchanged: y grows and x steps when the error drops
    // below zero.
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    int step = x2 >= x1 ? 1 : -1;
    int err = dy >> 1;
    int x = x1;
    for (int y = y1; y <= y2; ++y) {
      px.put(x, y, c);
      err -= dx;
      if (err < 0) {
        x += step;
        err += dy;
      }
    }
  }
}

// The part of a w x h source at (x, y) that lands inside a field (whose
// columns end before end_x and rows before end_y).
clip_range clip_source_to(int source_w, int source_h, const vorn_text_clip& field, int x, int y)
{
  // The field's right and bottom are inclusive, hence the + 1; the sum is taken in 64 bits so that
  // a field edge at the int limit does not overflow.
  clip_range r;
  r.first_column = std::max(0, field.left - x);
  r.end_column = int(std::min<int64_t>(source_w, int64_t(field.right) + 1 - x));
  r.first_row = std::max(0, field.top - y);
  r.end_row = int(std::min<int64_t>(source_h, int64_t(field.bottom) + 1 - y));
  return r;
}

// The whole of a bitmap as a field.
vorn_text_clip whole_of(const raw_pixels& px) { return vorn_text_clip{0, 0, px.width() - 1, px.height() - 1}; }

// The field cut to the bitmap, so that no glyph can be placed outside it.
vorn_text_clip within(const raw_pixels& px, const vorn_text_clip& field)
{
  // Both rectangles are inclusive, so the bitmap's last column is width - 1 and its last row
  // height - 1.
  return vorn_text_clip{std::max(field.left, 0), std::max(field.top, 0), std::min(field.right, px.width() - 1),
                        std::min(field.bottom, px.height() - 1)};
}

// Mixes the text colour over the existing pixel with weight v / 256; pixels of coverage 0 are left
// untouched. Example: v = 255, text 200 over 0 gives 199.
void blend_glyph_in(const raw_pixels& dest, const uint8_t* coverage, int glyph_w, int glyph_h, int x, int y,
                    const vorn_rgb& text, const vorn_text_clip& field)
{
  clip_range r = clip_source_to(glyph_w, glyph_h, field, x, y);
  if (r.empty())
    return;
  for (int sy = r.first_row; sy < r.end_row; ++sy) {
    const uint8_t* cov = coverage + sy * glyph_w;
    uint8_t* d = dest.at(x + r.first_column, y + sy);
    for (int sx = r.first_column; sx < r.end_column; ++sx, d += 4) {
      int v = cov[sx];
      if (v == 0)
        continue;
      d[0] = uint8_t((text.red * v + d[0] * (255 - v)) / 256);
      d[1] = uint8_t((text.green * v + d[1] * (255 - v)) / 256);
      d[2] = uint8_t((text.blue * v + d[2] * (255 - v)) / 256);
    }
  }
}

void blend_glyph(const raw_pixels& dest, const uint8_t* coverage, int glyph_w, int glyph_h, int x, int y,
                 const vorn_rgb& text)
{
  blend_glyph_in(dest, coverage, glyph_w, glyph_h, x, y, text, whole_of(dest));
}

// Coverage is read from a glyph bitmap's green byte through an accessor so
// that glyph bitmaps and the font's cached coverage share the blend code.
template <typename coverage_at>
void opaque_glyph(const raw_pixels& dest, int glyph_w, int glyph_h, int x, int y, const vorn_rgb& text,
                  const vorn_rgb& bg, coverage_at cov)
{
  // Unlike blend_glyph_in, every pixel of the glyph box inside the bitmap is written: where
  // coverage is 0 it gets the background colour.
  clip_range r = clip_source(glyph_w, glyph_h, dest.width(), dest.height(), x, y);
  if (r.empty())
    return;
  for (int sy = r.first_row; sy < r.end_row; ++sy) {
    uint8_t* d = dest.at(x + r.first_column, y + sy);
    for (int sx = r.first_column; sx < r.end_column; ++sx, d += 4) {
      int v = cov(sx, sy);
      if (v == 0) {
        d[0] = uint8_t(bg.red);
        d[1] = uint8_t(bg.green);
        d[2] = uint8_t(bg.blue);
        continue;
      }
      // The same weighted mix, with the background colour in place of the existing pixel.
      d[0] = uint8_t((bg.red * (255 - v) + text.red * v) / 256);
      d[1] = uint8_t((bg.green * (255 - v) + text.green * v) / 256);
      d[2] = uint8_t((bg.blue * (255 - v) + text.blue * v) / 256);
    }
  }
}

// One non-horizontal polygon side, oriented so that ymin is its upper end; x is where it crosses
// the current scan line, slope the change of x per row, and active is set once the scan has
// reached it.
struct polygon_edge {
  int ymin;
  int ymax;
  int active;
  double slope;
  double x;
};

void sort_edges_by_x(polygon_edge* edges, int count)
{
  // Stable bubble sort: neighbours swap only when the left x is greater.
  for (int pass = 0; pass < count; ++pass) {
    bool swapped = false;
    for (int i = 0; i + 1 < count - pass; ++i) {
      if (edges[i].x > edges[i + 1].x) {
        std::swap(edges[i], edges[i + 1]);
        swapped = true;
      }
    }
    // Stops as soon as a pass swaps nothing, so a table already in order costs one pass.
    if (!swapped)
      break;
  }
}

}  // namespace

// Writes count pixels of one colour with alpha 255, at the byte offsets put uses; the four bytes
// are built once and copied for each pixel.
void fill_pixels(const vorn_rgb& colour, uint8_t* pixels, int count)
{
  const uint8_t bytes[4] = {uint8_t(colour.red), uint8_t(colour.green), uint8_t(colour.blue), 255};
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  for (int i = 0; i < count; ++i)
    std::memcpy(pixels + 4 * i, &word, 4);
}

vorn_bitmap::vorn_bitmap() : vorn_bitmap(16, 16) {}

// Made at 32 bits per pixel, then every alpha byte is set to 255 so the new bitmap is opaque.
vorn_bitmap::vorn_bitmap(int width, int height) : wxBitmap(width, height, 32)
{
  ClearAlpha();
}

vorn_bitmap::vorn_bitmap(const wxImage& image) : wxBitmap(image) {}

// Copies through a sub-bitmap of the whole area, so the new bitmap gets pixels of its own rather
// than sharing the toolkit's reference-counted data.
vorn_bitmap::vorn_bitmap(const vorn_bitmap& other)
    : wxBitmap(other.GetSubBitmap(wxRect(0, 0, other.GetWidth(), other.GetHeight())))
{
}

vorn_bitmap::~vorn_bitmap() = default;

// Self-assignment is skipped; otherwise the same whole-area sub-bitmap copy as the copy
// constructor. Returns this so that calls can be chained.
vorn_bitmap* vorn_bitmap::copy_from(const vorn_bitmap& other)
{
  if (&other != this)
    wxBitmap::operator=(other.GetSubBitmap(wxRect(0, 0, other.GetWidth(), other.GetHeight())));
  return this;
}

int vorn_bitmap::GetHeight() const
{
  return wxBitmap::GetHeight();
}

int vorn_bitmap::GetWidth() const
{
  return wxBitmap::GetWidth();
}

void vorn_bitmap::SetPixel(int x, int y, const vorn_rgb& colour)
{
  SetPixelRGB(x, y, colour.red, colour.green, colour.blue);
}

void vorn_bitmap::SetPixelRGB(int x, int y, int r, int g, int b)
{
  // The point is checked against the bitmap's size before the pixel data is opened, so a point
  // outside costs no pixel access.
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
    return;
  raw_pixels px(*this);
  if (px.ok())
    px.put(x, y, r, g, b);
}

// Sets the alpha byte of every pixel to 255 and leaves the colour bytes as they were.
void vorn_bitmap::ClearAlpha()
{
  raw_pixels px(*this);
  if (!px.ok()) {
    report_pixel_failure("Error in vorn_bitmap::ClearAlpha(), pixel data failed?\n");
    return;
  }
  for (int y = 0; y < px.height(); ++y) {
    uint8_t* p = px.at(0, y);
    for (int x = 0; x < px.width(); ++x)
      p[4 * x + 3] = 255;
  }
}

void vorn_bitmap::Clear(const vorn_rgb& colour)
{
  raw_pixels px(*this);
  if (!px.ok()) {
    report_pixel_failure("Error in vorn_bitmap::Clear(), pixel data failed?\n");
    return;
  }
  // Filled row by row through at(), since rows are stride_ bytes apart and not simply width * 4.
  for (int y = 0; y < px.height(); ++y)
    fill_pixels(colour, px.at(0, y), px.width());
}

void vorn_bitmap::GetTextExtent(const vorn_glyph_font& font, const char* text, int* width, int* height)
{
  font.GetTextExtent(text, width, height);
}

void vorn_bitmap::DrawText(const vorn_glyph_font& font, const char* text, int x, int y,
                           const vorn_rgb& text_colour, const vorn_rgb& background)
{
  // Text that starts right of or below the bitmap is skipped at once; text that starts left of or
  // above it is clipped glyph by glyph.
  if (!text || y > GetHeight() || x > GetWidth())
    return;
  raw_pixels px(*this);
  if (!px.ok()) {
    report_pixel_failure("Error in vorn_bitmap::DrawTextGlyph(), pixel data dest failed?\n");
    return;
  }
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // Only the low 7 bits of a byte pick a glyph slot, so byte 200 draws slot 72; a slot without a
    // glyph is skipped and does not move the pen.
    int slot = *p & 0x7F;
    if (!font.glyph(slot))
      continue;
    int w = font.glyph_width(slot);
    const uint8_t* cov = font.coverage(slot);
    opaque_glyph(px, w, font.glyph_height(slot), x, y, text_colour, background,
                 [cov, w](int sx, int sy) { return int(cov[sy * w + sx]); });
    x += w;
  }
}

void vorn_bitmap::DrawTextGlyph(const vorn_bitmap& glyph, int x, int y, const vorn_rgb& text_colour,
                                const vorn_rgb& background)
{
  raw_pixels dest(*this);
  if (!dest.ok()) {
    report_pixel_failure("Error in vorn_bitmap::DrawTextGlyph(), pixel data dest failed?\n");
    return;
  }
  raw_pixels src(glyph);
  if (!src.ok()) {
    report_pixel_failure("Error in vorn_bitmap::DrawTextGlyph(), pixel data src failed?\n");
    return;
  }
  // A glyph bitmap carries its coverage in the green byte of each pixel.
  opaque_glyph(dest, src.width(), src.height(), x, y, text_colour, background,
               [&src](int sx, int sy) { return int(src.at(sx, sy)[1]); });
}

void vorn_bitmap::DrawTextTransparent(const vorn_glyph_font& font, const char* text, int x, int y,
                                      const vorn_rgb& text_colour)
{
  if (!text)
    return;
  DrawTextTransparentN(font, text, int(std::strlen(text)), x, y, text_colour);
}

void vorn_bitmap::DrawTextTransparentN(const vorn_glyph_font& font, const char* text, int length, int x, int y,
                                       const vorn_rgb& text_colour)
{
  if (!text || y > GetHeight() || x > GetWidth())
    return;
  raw_pixels px(*this);
  if (!px.ok()) {
    report_pixel_failure("Error in vorn_bitmap::DrawTextGlyphTransparent(), pixel data dest failed?\n");
    return;
  }
  // The loop stops once the pen reaches the bitmap's right edge, since every later glyph would be
  // clipped away.
  const int right = px.width();
  for (int i = 0; i < length && x < right; ++i) {
    int slot = static_cast<unsigned char>(text[i]) & 0x7F;
    if (!font.glyph(slot))
      continue;
    int w = font.glyph_width(slot);
    blend_glyph(px, font.coverage(slot), w, font.glyph_height(slot), x, y, text_colour);
    x += w;
  }
}

void vorn_bitmap::DrawTextTransparentInField(const vorn_glyph_font& font, const char* text, int x, int y,
                                             const vorn_rgb& text_colour, const vorn_text_clip& field)
{
  if (!text)
    return;
  raw_pixels px(*this);
  if (!px.ok()) {
    report_pixel_failure("Error in vorn_bitmap::DrawTextGlyphTransparent(), pixel data dest failed?\n");
    return;
  }
  // The field is first cut to the bitmap; when nothing of it is left, nothing is drawn.
  const vorn_text_clip inside = within(px, field);
  if (inside.empty())
    return;
  // Glyphs are only measured, not drawn, until the pen reaches the field, and
  // the text stops at the field's end: a text of any length costs no more
  // than the field's width.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && x <= inside.right; ++p) {
    const int slot = *p & 0x7F;
    if (!font.glyph(slot))
      continue;
    const int w = font.glyph_width(slot);
    // Only glyphs that reach past the field's left edge are blended, and blend_glyph_in cuts each
    // one to the field.
    if (x + w > inside.left)
      blend_glyph_in(px, font.coverage(slot), w, font.glyph_height(slot), x, y, text_colour, inside);
    x += w;
  }
}

void vorn_bitmap::DrawTextGlyphTransparent(const vorn_bitmap& glyph, int x, int y, const vorn_rgb& text_colour)
{
  raw_pixels dest(*this);
  if (!dest.ok()) {
    report_pixel_failure("Error in vorn_bitmap::DrawTextGlyphTransparent(), pixel data dest failed?\n");
    return;
  }
  raw_pixels src(glyph);
  if (!src.ok()) {
    report_pixel_failure("Error in vorn_bitmap::DrawTextGlyphTransparent(), pixel data src failed?\n");
    return;
  }
  // blend_glyph takes a dense coverage array, so the glyph's green bytes are first copied into
  // one, row by row.
  std::vector<uint8_t> cov(size_t(src.width()) * size_t(src.height()));
  for (int sy = 0; sy < src.height(); ++sy)
    for (int sx = 0; sx < src.width(); ++sx)
      cov[size_t(sy) * src.width() + sx] = src.at(sx, sy)[1];
  blend_glyph(dest, cov.data(), src.width(), src.height(), x, y, text_colour);
}

// The number of leading characters whose glyph widths fit in width - 2 pixels: 0 for null or empty
// text, otherwise at least 1 and at most 254, and the whole length when it all fits. Example:
// 6-pixel glyphs and width 20: after four characters the sum is 24 > 18, so 3.
int vorn_bitmap::fit_text_to_width(const vorn_glyph_font& font, const char* text, int width)
{
  if (!text || !*text)
    return 0;
  int sum = 0;
  for (int i = 1; i <= 254; ++i) {
    sum += font.glyph_width(static_cast<unsigned char>(text[i - 1]));
    if (sum > width - 2)
      return std::max(i - 1, 1);
    if (text[i] == 0)
      return i;
  }
  return 254;
}

void vorn_bitmap::DrawBitmapIgnoreAlpha(const vorn_bitmap& source, int x, int y)
{
  blit_pixels blit(*this, source, x, y, "DrawBitmapIgnoreAlpha");
  if (blit.nothing_to_draw())
    return;
  raw_pixels& dest = blit.dest;
  raw_pixels& src = blit.src;
  const clip_range& r = blit.r;
  // Each row of the clipped part is copied as one block, alpha bytes included, so the destination
  // also takes the source's alpha.
  for (int sy = r.first_row; sy < r.end_row; ++sy)
    std::memcpy(dest.at(x + r.first_column, y + sy), src.at(r.first_column, sy),
                size_t(r.end_column - r.first_column) * 4);
}

void vorn_bitmap::DrawBitmapUseAlpha(const vorn_bitmap& source, int x, int y)
{
  blit_pixels blit(*this, source, x, y, "DrawBitmapUseAlpha");
  if (blit.nothing_to_draw())
    return;
  raw_pixels& dest = blit.dest;
  raw_pixels& src = blit.src;
  const clip_range& r = blit.r;
  for (int sy = r.first_row; sy < r.end_row; ++sy) {
    uint8_t* d = dest.at(x + r.first_column, y + sy);
    const uint8_t* s = src.at(r.first_column, sy);
    // Each colour byte becomes the source's byte times its alpha, shifted right by 8; the
    // destination's old colour is not read and its alpha is kept. Example: 200 at alpha 128 writes
    // 100.
    for (int sx = r.first_column; sx < r.end_column; ++sx, d += 4, s += 4) {
      int a = s[3];
      d[0] = uint8_t((s[0] * a) >> 8);
      d[1] = uint8_t((s[1] * a) >> 8);
      d[2] = uint8_t((s[2] * a) >> 8);
    }
  }
}

void vorn_bitmap::DrawFilledCircle(int cx, int cy, int radius, const vorn_rgb& colour)
{
  raw_pixels px(*this);
  if (!px.ok()) {
    report_pixel_failure("Error in vorn_bitmap::DrawFilledCircle(), pixel data failed?\n");
    return;
  }
  // A negative radius draws as radius 0, a single pixel at the centre.
  int r = std::max(radius, 0);
  int w = px.width();
  int h = px.height();
  if (cy - r >= h || cy + r < 0)
    return;
  // The squared radius is taken as r * (r + 1), which widens the edge rows. Example r = 2: rr is
  // 6, the half-widths for dy 0, 1, 2 are 2, 2, 1, so the rows are 3, 5, 5, 5, 3 pixels wide; with
  // r * r the top and bottom rows would be one pixel each.
  long long rr = (long long)r * (r + 1);
  for (int y = std::max(cy - r, 0); y <= std::min(cy + r, h - 1); ++y) {
    long long dy = y - cy;
    long long d = std::max(rr - dy * dy, 0LL);
    // The half-width of a row is the square root rounded down; rows and spans are cut to the
    // bitmap before filling.
    int s = int(std::sqrt(double(float(d))));
    if (cx + s < 0 || cx - s >= w)
      continue;
    int left = std::max(cx - s, 0);
    int right = std::min(cx + s, w - 1);
    fill_pixels(colour, px.at(left, y), right - left + 1);
  }
}

void vorn_bitmap::DrawFilledRectangle(int x1, int y1, int x2, int y2, const vorn_rgb& colour)
{
  raw_pixels px(*this);
  if (!px.ok()) {
    report_pixel_failure("Error in vorn_bitmap::DrawFilledRectangle(), pixel data failed?\n");
    return;
  }
  // The corners may come in any order and both are inclusive; the rectangle is cut to the bitmap,
  // and one that misses it draws nothing.
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  if (x2 < 0 || y2 < 0 || x1 >= px.width() || y1 >= px.height())
    return;
  int left = std::max(x1, 0);
  int right = std::min(x2, px.width() - 1);
  for (int y = std::max(y1, 0); y <= std::min(y2, px.height() - 1); ++y)
    fill_pixels(colour, px.at(left, y), right - left + 1);
}

void vorn_bitmap::DrawXGradientRectangle(int x1, int y1, int x2, int y2, const vorn_rgb& first,
                                         const vorn_rgb& second)
{
  gradient_rectangle(x1, y1, x2, y2, first, second, true);
}

void vorn_bitmap::DrawYGradientRectangle(int x1, int y1, int x2, int y2, const vorn_rgb& first,
                                         const vorn_rgb& second)
{
  gradient_rectangle(x1, y1, x2, y2, first, second, false);
}

void vorn_bitmap::gradient_rectangle(int x1, int y1, int x2, int y2, const vorn_rgb& first,
                                     const vorn_rgb& second, bool across_x)
{
  raw_pixels px(*this);
  if (!px.ok()) {
    report_pixel_failure(across_x ? "Error in vorn_bitmap::DrawXGradientRectangle(), pixel data failed?\n"
                                  : "Error in vorn_bitmap::DrawYGradientRectangle(), pixel data failed?\n");
    return;
  }
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  if (x2 < 0 || y2 < 0 || x1 >= px.width() || y1 >= px.height())
    return;
  const int left = std::max(x1, 0), right = std::min(x2, px.width() - 1);
  const int top = std::max(y1, 0), bottom = std::min(y2, px.height() - 1);
  // The divisor is the number of steps plus one, so the run stops one step
  // short of the second colour.
  const int divisor = across_x ? (x2 - x1 + 2) : (y2 - y1 + 2);
  // Steps are in 1/256 of a colour unit. Example: 0 to 255 over x1 = 0, x2 = 2: divisor 4, step
  // 16320, so the three columns get 63, 127 and 191.
  const int step_r = ((second.red - first.red) * 256) / divisor;
  const int step_g = ((second.green - first.green) * 256) / divisor;
  const int step_b = ((second.blue - first.blue) * 256) / divisor;
  int acc_r = first.red * 256, acc_g = first.green * 256, acc_b = first.blue * 256;
  // The loop runs over the clipped columns or rows, and each one gets the accumulator after one
  // more step is added.
  const int first_step = across_x ? left : top;
  const int last_step = across_x ? right : bottom;
  for (int i = first_step; i <= last_step; ++i) {
    acc_r += step_r;
    acc_g += step_g;
    acc_b += step_b;
    const uint8_t r = uint8_t(acc_r >> 8), g = uint8_t(acc_g >> 8), b = uint8_t(acc_b >> 8);
    if (across_x) {
      for (int y = top; y <= bottom; ++y) {
        uint8_t* p = px.at(i, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
    } else {
      uint8_t* p = px.at(left, i);
      for (int x = left; x <= right; ++x, p += 4) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
    }
  }
}

void vorn_bitmap::DrawLine(int x1, int y1, int x2, int y2, const vorn_rgb& colour)
{
  raw_pixels px(*this);
  if (px.ok())
    plain_line(px, x1, y1, x2, y2, colour);
}

void vorn_bitmap::DrawGradientLine(int x1, int y1, int x2, int y2, const vorn_rgb& first, const vorn_rgb& second)
{
  raw_pixels px(*this);
  if (!px.ok())
    return;
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool x_major = dy < dx;
  // n is the number of pixels along the longer axis, both ends included.
  const int n = (x_major ? dx : dy) + 1;
  // The first pixel gets the first colour exactly and each later one step more. Example: 0 to 255
  // with n = 4 gives 0, 63, 127, 191.
  const int step_r = ((second.red - first.red) * 256) / n;
  const int step_g = ((second.green - first.green) * 256) / n;
  const int step_b = ((second.blue - first.blue) * 256) / n;
  int acc_r = first.red * 256, acc_g = first.green * 256, acc_b = first.blue * 256;
  int x = x1, y = y1;
  // The error starts at minus half the major delta and the minor coordinate steps whenever it
  // reaches zero. Example (0,0)-(4,2): the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
  int err = x_major ? -(dx / 2) : -(dy / 2);
  for (int i = 0; i < n; ++i) {
    px.put(x, y, acc_r >> 8, acc_g >> 8, acc_b >> 8);
    acc_r += step_r;
    acc_g += step_g;
    acc_b += step_b;
    if (x_major) {
      err += dy;
      x += sx;
      if (err >= 0) {
        y += sy;
        err -= dx;
      }
    } else {
      err += dx;
      y += sy;
      if (err >= 0) {
        x += sx;
        err -= dy;
      }
    }
  }
}

void vorn_bitmap::DrawPolygon(int point_count, const int* points, int dx, int dy, const vorn_rgb& outline,
                              const vorn_rgb& fill)
{
  // Point counts outside VORN_POLYGON_MIN_POINTS..VORN_POLYGON_MAX_POINTS are refused and logged
  // at debug level 1; the upper bound keeps the edge table a fixed stack array.
  if (point_count < VORN_POLYGON_MIN_POINTS) {
    if (vorn_debug_level >= 1)
      vorn_client_debug_printf("Error in vorn_bitmap::DrawPolygon(), only got %d points, need a minimum of 3.\n",
                               point_count);
    return;
  }
  if (point_count > VORN_POLYGON_MAX_POINTS) {
    if (vorn_debug_level >= 1)
      vorn_client_debug_printf("Error in vorn_bitmap::DrawPolygon(), got %d points, max is %d.\n", point_count,
                               int(VORN_POLYGON_MAX_POINTS));
    return;
  }
  raw_pixels px(*this);
  if (!px.ok())
    return;
  // points holds x, y pairs, and every point is moved by (dx, dy).
  auto px_of = [&](int i) { return points[2 * i] + dx; };
  auto py_of = [&](int i) { return points[2 * i + 1] + dy; };

  polygon_edge edges[VORN_POLYGON_MAX_POINTS + 2];
  int count = 0;
  int scan_top = py_of(0), scan_bottom = py_of(0);
  // Each side runs from the previous point to this one, so the first side closes the polygon from
  // the last point; a horizontal side adds no edge but still widens the scan range.
  for (int i = 0; i < point_count; ++i) {
    int from = (i + point_count - 1) % point_count;
    int ax = px_of(from), ay = py_of(from), bx = px_of(i), by = py_of(i);
    scan_top = std::min(scan_top, by);
    scan_bottom = std::max(scan_bottom, by);
    if (ay == by)
      continue;
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    polygon_edge& e = edges[count++];
    e.ymin = ay;
    e.ymax = by;
    e.active = 0;
    // The change of x per row, from the upper end to the lower; x starts at the upper end's
    // column.
    e.slope = double(bx - ax) / double(by - ay);
    e.x = ax;
  }
  sort_edges_by_x(edges, count);

  // Scan lines outside the bitmap draw nothing, but the edges must still be
  // advanced through them, so only the drawing is clipped.
  for (int y = scan_top; y <= scan_bottom && count > 0; ++y) {
    int pending_left = -1;
    // Walks the edges left to right: on the first scan line an edge is reached it is only marked
    // active; after that, active edges pair off in order and each pair is filled between its two
    // crossings.
    for (int i = 0; i < count; ++i) {
      polygon_edge& e = edges[i];
      if (e.ymin > y)
        continue;
      if (!e.active) {
        e.active = 1;
        continue;
      }
      if (pending_left < 0) {
        pending_left = i;
      } else {
        plain_line(px, int(edges[pending_left].x), y, int(e.x), y, fill);
        pending_left = -1;
      }
    }
    // Edges whose lower end is at or above this scan line leave the table, kept in order.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      if (edges[i].ymax <= y)
        continue;
      edges[kept++] = edges[i];
    }
    count = kept;
    // Edges already reached move to the next row's crossing; setting ymin to y + 1 keeps them
    // counted as reached on the next line.
    for (int i = 0; i < count; ++i) {
      if (edges[i].ymin <= y) {
        edges[i].x += edges[i].slope;
        edges[i].ymin = y + 1;
      }
    }
    // Advancing can change the left-to-right order where sides cross, so the table is sorted again
    // before the next line.
    sort_edges_by_x(edges, count);
  }

  // The outline is drawn after the fill so that it stays on top, again closing from the last point
  // to the first.
  for (int i = 0; i < point_count; ++i) {
    int prev = (i + point_count - 1) % point_count;
    plain_line(px, px_of(i), py_of(i), px_of(prev), py_of(prev), outline);
  }
}

void vorn_bitmap::DrawBorder(const vorn_rgb& colour, int width, int height)
{
  raw_pixels px(*this);
  if (!px.ok())
    return;
  // A one-pixel frame on the edges of a width x height area; the four corners are then set black.
  plain_line(px, 0, 1, 0, height - 1, colour);
  plain_line(px, 1, 0, width - 1, 0, colour);
  plain_line(px, width - 1, 1, width - 1, height - 1, colour);
  plain_line(px, 1, height - 1, width - 1, height - 1, colour);
  px.put(0, 0, vorn_color_black);
  px.put(width - 1, 0, vorn_color_black);
  px.put(0, height - 1, vorn_color_black);
  px.put(width - 1, height - 1, vorn_color_black);
}

void vorn_bitmap::DrawSideBorders(int width, int height, int side_flags, const vorn_rgb* colour)
{
  raw_pixels px(*this);
  if (!px.ok())
    return;
  // With no colour given, the left side gets a white outer and a grey inner column; both right
  // columns take the outer colour, and the top and bottom one row each. Lines reaching width or
  // height lose their last pixel to put's clipping.
  const vorn_rgb outer = colour ? *colour : vorn_color_white;
  const vorn_rgb inner = colour ? *colour : vorn_color_grey128;
  if (side_flags & VORN_SIDE_LEFT) {
    plain_line(px, 0, 0, 0, height, outer);
    plain_line(px, 1, 0, 1, height, inner);
  }
  if (side_flags & VORN_SIDE_RIGHT) {
    plain_line(px, width - 1, 0, width - 1, height, outer);
    plain_line(px, width - 2, 0, width - 2, height, outer);
  }
  if (side_flags & VORN_SIDE_TOP)
    plain_line(px, 0, 0, width, 0, outer);
  if (side_flags & VORN_SIDE_BOTTOM)
    plain_line(px, 0, height - 1, width, height - 1, outer);
}
