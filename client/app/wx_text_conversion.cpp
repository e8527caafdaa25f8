#include "wx_text_conversion.h"

#include "vorn_transliteration.h"

namespace {

// The UTF-8 form, or an empty buffer when the string cannot be converted.
wxScopedCharBuffer utf8_or_empty(const wxString& text)
{
  wxScopedCharBuffer utf8 = text.utf8_str();
  if (!utf8.data())
    return wxScopedCharBuffer::CreateNonOwned("", 0);
  return utf8;
}

}  // namespace

void wxstring_to_fixed_string(const wxString& text, vorn_fixed_string& out)
{
  wxScopedCharBuffer utf8 = utf8_or_empty(text);
  utf8_to_ascii_append(utf8.data(), &out);
}

int wxstring_to_buffer(const wxString& text, char* buffer, int size)
{
  wxScopedCharBuffer utf8 = utf8_or_empty(text);
  return utf8_to_ascii_buffer(utf8.data(), buffer, size);
}
