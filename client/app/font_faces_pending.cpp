#include "font_faces_pending.h"

#include <wx/font.h>

namespace {

font_face make_face(wxFontFamily family, int points)
{
  wxFont font(points, family, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  return font_face{std::string(font.GetNativeFontInfoDesc().utf8_str().data()), points};
}

}  // namespace

app_font_faces& current_font_faces()
{
  static app_font_faces faces{make_face(wxFONTFAMILY_MODERN, 8), make_face(wxFONTFAMILY_TELETYPE, 6),
                              make_face(wxFONTFAMILY_TELETYPE, 8)};
  return faces;
}
