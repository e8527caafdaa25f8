/*
 * Pre-renders each character of the glyph range into its own bitmap, white on black through a
 * memory DC. For each character it stores a coverage byte per pixel plus the width and height the
 * toolkit measured. A size or font change rebuilds every glyph, and text measuring then only sums
 * the stored widths. Also creates the three shared fonts (main, button and large button) and
 * resets them to their starting attributes.
 */
#include "vorn_glyph_font.h"

#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

#include <algorithm>

// These stay null until create_glyph_fonts runs.
vorn_glyph_font* main_font = nullptr;
vorn_glyph_font* button_font = nullptr;
vorn_glyph_font* button_font_large = nullptr;
int main_font_size = 8;

vorn_glyph_font::vorn_glyph_font(int point_size, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
                                 bool underline, const wxString& face_name, wxFontEncoding encoding)
    : wxFont(point_size, family, style, weight, underline, face_name, encoding)
{
  build_glyphs();
}

vorn_glyph_font::~vorn_glyph_font()
{
  for (vorn_bitmap*& slot : slots_) {
    delete slot;
    slot = nullptr;
  }
}

void vorn_glyph_font::build_glyphs()
{
  // The scratch bitmap only gives the measuring DC a surface with this font selected.
  vorn_bitmap scratch(16, 16);
  wxMemoryDC measure(scratch);
  measure.SetFont(*this);
  for (int c = VORN_FIRST_GLYPH; c <= VORN_LAST_GLYPH; ++c) {
    const wxString one(static_cast<char>(c), 1);
    wxCoord w = 0, h = 0;
    measure.GetTextExtent(one, &w, &h);
    // Clamped to 1 so that a zero extent still yields a usable bitmap.
    auto* glyph = new vorn_bitmap(std::max(int(w), 1), std::max(int(h), 1));
    // Cleared to black first, so pixels the text does not touch read as zero coverage.
    glyph->Clear(vorn_color_black);
    {
      wxMemoryDC dc(*glyph);
      dc.SetFont(*this);
      dc.SetTextForeground(*wxWHITE);
      dc.SetTextBackground(*wxBLACK);
      dc.DrawText(one, 0, 0);
    }
    // Zero-filled, so if raw access fails the glyph has no coverage at all.
    std::vector<uint8_t> cov(size_t(glyph->GetWidth()) * size_t(glyph->GetHeight()), 0);
    wxAlphaPixelData data(*glyph);
    if (data) {
      wxAlphaPixelData::Iterator row(data);
      for (int y = 0; y < glyph->GetHeight(); ++y) {
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < glyph->GetWidth(); ++x, ++p)
          cov[size_t(y) * glyph->GetWidth() + x] = p.Green();
        row.OffsetY(data, 1);
      }
    }
    // A rebuild replaces the old glyph of the same slot, so nothing leaks across size changes.
    delete slots_[c];
    slots_[c] = glyph;
    coverage_[c] = std::move(cov);
    // A character the toolkit measures as empty still gets a 1 x 1 bitmap,
    // but it advances and measures by what the toolkit said.
    widths_[c] = int(w);
    heights_[c] = int(h);
  }
}

void vorn_glyph_font::SetPointSize(int size)
{
  wxFont::SetPointSize(size);
  build_glyphs();
}

int vorn_glyph_font::GetPointSize() const
{
  return wxFont::GetPointSize();
}

void vorn_glyph_font::set_font(const wxFont& font)
{
  wxFont::SetFaceName(font.GetFaceName());
  wxFont::SetStyle(font.GetStyle());
  wxFont::SetUnderlined(font.GetUnderlined());
  wxFont::SetWeight(font.GetWeight());
  // SetPointSize goes last because only it rebuilds the glyphs. The base setters before it rebuild
  // nothing, so one rebuild covers every attribute.
  SetPointSize(font.GetPointSize());
}

int vorn_glyph_font::get_char_size(int code, int* width, int* height) const
{
  int w = 0, h = 0;
  // A code outside the range, or one with no glyph, measures 0 by 0 and returns 0.
  if (code >= VORN_FIRST_GLYPH && code <= VORN_LAST_GLYPH && slots_[code]) {
    w = widths_[code];
    h = heights_[code];
  }
  if (width)
    *width = w;
  if (height)
    *height = h;
  return h;
}

void vorn_glyph_font::GetTextExtent(const char* text, int* width, int* height) const
{
  // Null text returns before writing, leaving width and height as the caller had them.
  if (!text)
    return;
  int w = 0, h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // The high bit is dropped: byte 0xC1 measures as slot 0x41.
    int slot = *p & 0x7F;
    if (!slots_[slot])
      continue;
    w += widths_[slot];
    // The height is the last counted character's, not the largest. The width is the sum: glyphs 6
    // and 7 wide give 13.
    h = heights_[slot];
  }
  if (width)
    *width = w;
  if (height)
    *height = h;
}

namespace {

// How the start-up makes each of the three fonts: a family and a size, the
// face left to the toolkit.
wxFont font_as_made(int point_size, wxFontFamily family)
{
  return wxFont(point_size, family, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

vorn_glyph_font* make_glyph_font(int point_size, wxFontFamily family)
{
  return new vorn_glyph_font(point_size, family, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

const int button_point_size = 6;
const int large_button_point_size = 8;

}  // namespace

void create_glyph_fonts(int main_point_size)
{
  // Each font is made only once; a later call keeps existing fonts at their current size.
  if (!main_font)
    main_font = make_glyph_font(main_point_size, wxFONTFAMILY_MODERN);
  if (!button_font)
    button_font = make_glyph_font(button_point_size, wxFONTFAMILY_TELETYPE);
  if (!button_font_large)
    button_font_large = make_glyph_font(large_button_point_size, wxFONTFAMILY_TELETYPE);
}

void restore_glyph_fonts_as_made(int main_point_size)
{
  // set_font rebuilds glyphs inside the existing objects, so pointers to these fonts held
  // elsewhere stay valid.
  if (main_font)
    main_font->set_font(font_as_made(main_point_size, wxFONTFAMILY_MODERN));
  if (button_font)
    button_font->set_font(font_as_made(button_point_size, wxFONTFAMILY_TELETYPE));
  if (button_font_large)
    button_font_large->set_font(font_as_made(large_button_point_size, wxFONTFAMILY_TELETYPE));
}
