#include "configured_font_value.h"

#include <wx/fontenum.h>

namespace {

bool ends_with_either_case(const wxString& text, const wxString& tail)
{
  return text.length() >= tail.length() && text.Right(tail.length()).IsSameAs(tail, false);
}

// The part of a description the toolkit read back after the face ("Sans
// Bold 10" gives " Bold 10"), less its size: the toolkit gives a size to a
// value that had none.
wxString without_size(const wxString& options)
{
  const int last_space = options.Find(' ', true);
  if (last_space == wxNOT_FOUND || last_space + 1 >= int(options.length()) ||
      !wxIsdigit(options[size_t(last_space) + 1]))
    return options;
  return options.Left(size_t(last_space));
}

// The text with no blank at either end and one between words, as the
// toolkit reads it back.
wxString single_spaced(const wxString& text)
{
  wxString spaced;
  for (const wxUniChar c : text) {
    if (c != ' ' || (!spaced.empty() && spaced.Last() != ' '))
      spaced += c;
  }
  return spaced.Trim(true);
}

// Whether the last word of the single-spaced text is a number of 0 or
// below, signed or not, with or without a fraction ("0", "-3", "-0.5"):
// a size no font has. The toolkit does not read such a size as written (it
// puts a size of its own in its place, or takes the word for part of the
// face's name), so the value would be told of as a face this machine lacks.
bool ends_in_size_of_zero_or_below(const wxString& text)
{
  const int last_space = text.Find(' ', true);
  const wxString word = last_space == wxNOT_FOUND ? text : text.Mid(size_t(last_space) + 1);
  size_t at = 0;
  const bool negative = at < word.length() && word[at] == '-';
  if (at < word.length() && (word[at] == '-' || word[at] == '+'))
    ++at;
  bool digits = false, nonzero = false, point = false;
  for (; at < word.length(); ++at) {
    const wxUniChar c = word[at];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      nonzero = nonzero || c != '0';
    } else {
      return false;
    }
  }
  return digits && (negative || !nonzero);
}

}  // namespace

wxString font_value_text(const std::string& value)
{
  const wxString utf8 = wxString::FromUTF8(value.data(), value.size());
  if (value.empty() || !utf8.empty())
    return utf8;
  return wxString(value.data(), wxConvISO8859_1, value.size());
}

// The toolkit replaces a face it does not find while it reads a
// description, so the face named is what the value holds before the style
// and size that the toolkit reads back ("NoSuchFace Bold 10" read back as
// "Sans Bold 10" names "NoSuchFace"; "Bold 10" names none). A value whose
// end the toolkit reads back otherwise is not read as written.
font_value_reading read_font_value(const std::string& value)
{
  font_value_reading reading;
  if (value.empty())
    return reading;
  const wxString text = font_value_text(value);
  // Any text of bytes reads as Latin-1; only UTF-8 reads back the same.
  const bool utf8 = std::string(text.utf8_str().data()) == value;
  const wxString given = single_spaced(text);
  wxFont candidate;
  if (given.empty()) {
    reading.kind = font_value_reading::no_face;
    return reading;
  }
  if (ends_in_size_of_zero_or_below(given)) {
    reading.kind = font_value_reading::bad_size;
    return reading;
  }
  if (!candidate.SetNativeFontInfo(given)) {
    reading.kind = font_value_reading::unread;
    return reading;
  }
  const wxString face = candidate.GetFaceName();
  const wxString read_back = candidate.GetNativeFontInfoDesc();
  reading.kind = font_value_reading::unread;
  if (!read_back.StartsWith(face))
    return reading;
  const wxString options = read_back.Mid(face.length());
  // The blank before the options belongs to the face, which may be absent.
  const wxString padded = " " + given;
  wxString named;
  if (ends_with_either_case(padded, options))
    named = padded.Left(padded.length() - options.length());
  else if (ends_with_either_case(padded, without_size(options)))
    named = padded.Left(padded.length() - without_size(options).length());
  else
    return reading;
  // A family list may end in a comma ("DejaVu Sans Mono, 10").
  named.Trim(true);
  if (named.EndsWith(","))
    named.RemoveLast().Trim(true);
  named.Trim(false);
  if (named.empty()) {
    reading.kind = font_value_reading::no_face;
  } else if (named.IsSameAs(face, false) || wxFontEnumerator::IsValidFacename(named)) {
    reading.kind = font_value_reading::drawn;
    reading.own_form = utf8;
    reading.font = candidate;
  } else {
    reading.kind = font_value_reading::missing_face;
    reading.face = utf8 ? std::string(named.utf8_str().data()) : std::string(named.mb_str(wxConvISO8859_1).data());
  }
  return reading;
}

std::string missing_font_face(const std::string& value) { return read_font_value(value).face; }

bool font_value_follows_font_in_use(const std::string& value)
{
  const font_value_reading reading = read_font_value(value);
  return reading.kind == font_value_reading::empty || (reading.kind == font_value_reading::drawn && reading.own_form);
}
