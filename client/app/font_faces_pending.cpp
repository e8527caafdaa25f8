/*
 * Keeps one process-wide set of three wx font faces, built on first use. reset_font_faces
 * overwrites that set with freshly built start faces.
 */
#include "font_faces_pending.h"

#include <wx/font.h>

namespace {

font_face make_face(wxFontFamily family, int points)
{
  wxFont font(points, family, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  return font_face{std::string(font.GetNativeFontInfoDesc().utf8_str().data()), points};
}

app_font_faces start_faces()
{
  return app_font_faces{make_face(wxFONTFAMILY_MODERN, 8), make_face(wxFONTFAMILY_TELETYPE, 6),
                        make_face(wxFONTFAMILY_TELETYPE, 8)};
}

}  // namespace

app_font_faces& current_font_faces()
{
  // The object is heap-allocated and never deleted, so it outlives static destruction.
  static app_font_faces* faces = new app_font_faces(start_faces());
  return *faces;
}

void reset_font_faces() { current_font_faces() = start_faces(); }
