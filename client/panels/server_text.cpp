/*
 * Turns each server byte into the character with the same code (0..255), and any byte
 * is_control_byte accepts into '?'; null gives an empty string, and menu labels get every '&'
 * doubled.
 */
#include "server_text.h"

#include "vorn_text_utils.h"

namespace {

wxString convert(const char* text, bool double_ampersands)
{
  wxString out;
  if (!text)
    return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const wxUniChar c = is_control_byte(*p) ? wxUniChar('?') : wxUniChar(static_cast<unsigned>(*p));
    out += c;
    if (double_ampersands && *p == '&')
      out += c;
  }
  return out;
}

}  // namespace

wxString server_text_to_wx(const char* text) { return convert(text, false); }

wxString server_text_to_menu_label(const char* text) { return convert(text, true); }
