/*
 * Reads and writes text on the toolkit clipboard with the primary selection chosen. Every text is
 * first converted by wxstring_to_buffer into a VORN_CLIPBOARD_BUFFER_SIZE-byte buffer. Each call
 * closes the clipboard on every path after a successful open.
 */
#include "vorn_clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>

#include <memory>

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "wx_text_conversion.h"

namespace {

// The text as the client's 8-bit text, back in a toolkit string.
wxString as_client_text(const wxString& text)
{
  std::unique_ptr<char[]> buffer(new char[VORN_CLIPBOARD_BUFFER_SIZE]);
  wxstring_to_buffer(text, buffer.get(), VORN_CLIPBOARD_BUFFER_SIZE);
  return wxString::FromAscii(buffer.get());
}

}  // namespace

int get_clipboard_data(wxString& out)
{
  // wxLogNull silences the toolkit's own error messages for the whole call, so a failed open is
  // reported only through the debug log.
  wxLogNull quiet;
  if (!wxTheClipboard->Open()) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("Error in get_clipboard_data(), unable to open clipboard.\n");
    return 0;
  }
  wxTheClipboard->UsePrimarySelection(true);
  if (!wxTheClipboard->IsSupported(wxDF_TEXT)) {
    wxTheClipboard->Close();
    return 0;
  }
  wxTextDataObject data;
  const bool got = wxTheClipboard->GetData(data);
  // Closed before the result is checked, so a failed read still releases the clipboard.
  wxTheClipboard->Close();
  if (!got)
    return 0;
  out = as_client_text(data.GetText());
  return 1;
}

void set_clipboard_data(const wxString& text)
{
  wxLogNull quiet;
  // Converted before opening, so the clipboard is held only while the data is set.
  const wxString converted = as_client_text(text);
  if (!wxTheClipboard->Open()) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("Error in set_clipboard_data(), unable to open clipboard.\n");
    return;
  }
  wxTheClipboard->UsePrimarySelection(true);
  wxTheClipboard->SetData(new wxTextDataObject(converted));
  wxTheClipboard->Close();
}
