// The primary selection in and out (the selection is shared by everything on
// the display, so these tests run one at a time).
#include "vorn_clipboard.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <string>

#include "main_window_display_hooks.h"
#include "mw_input_fixture.h"

namespace {

// Writes straight through the toolkit clipboard, to the primary selection or the explicit
// clipboard, so get_clipboard_data can be tested on text that set_clipboard_data never handled.
void put_on(bool primary, const wxString& text)
{
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->UsePrimarySelection(primary);
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
}

wxString read_from(bool primary)
{
  wxString text;
  if (!wxTheClipboard->Open())
    return "<closed>";
  wxTheClipboard->UsePrimarySelection(primary);
  wxTextDataObject data;
  if (!wxTheClipboard->GetData(data))
    text = "<none>";
  else
    text = data.GetText();
  wxTheClipboard->Close();
  return text;
}

void clear_primary()
{
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->UsePrimarySelection(true);
  wxTheClipboard->Clear();
  wxTheClipboard->Close();
}

std::string utf8(const wxString& s) { return std::string(s.utf8_str()); }

TEST(Clipboard, TextGoesOutAndComesInAsTransliteratedAscii)
{
  // read_from takes the selection as it is, so the ASCII seen here was produced by
  // set_clipboard_data before it published the text.
  set_clipboard_data(wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln"));
  EXPECT_EQ("Gruesse aus Koeln", utf8(read_from(true)));

  put_on(true, wxString::FromUTF8("caf\xC3\xA9 na\xC3\xAFve"));
  wxString in = "unchanged";
  // Returns 1 and fills its argument when text was found; the next test shows 0 and the argument
  // untouched when there is none.
  ASSERT_EQ(1, get_clipboard_data(in));
  EXPECT_EQ("cafe naive", utf8(in));
}

TEST(Clipboard, NothingOnTheSelectionLeavesTheTextAlone)
{
  clear_primary();
  wxString in = "unchanged";
  EXPECT_EQ(0, get_clipboard_data(in));
  EXPECT_EQ("unchanged", utf8(in));
}

TEST(Clipboard, AtMost499999CharactersPass)
{
  // 600000 characters go out and 499999 come back.
  set_clipboard_data(wxString('a', 600000));
  wxString in;
  ASSERT_EQ(1, get_clipboard_data(in));
  EXPECT_EQ(499999u, in.length());
}

TEST(Clipboard, TheExplicitClipboardIsNotTouched)
{
  put_on(false, "explicit");
  set_clipboard_data("selected");
  EXPECT_EQ("explicit", utf8(read_from(false)));
  EXPECT_EQ("selected", utf8(read_from(true)));
  // The toolkit frees at exit only the data of the mode it was left in.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->UsePrimarySelection(false);
  wxTheClipboard->Clear();
  wxTheClipboard->UsePrimarySelection(true);
  wxTheClipboard->Close();
}

using ClipboardInMainWindow = mw_input_test;

TEST_F(ClipboardInMainWindow, ScrollbackSelectionGoesOutAndMiddleClickPastesIntoTheInputLine)
{
  // The main window's hooks use the primary selection too; the input line is emptied first so its
  // value after the middle click is exactly the pasted text.
  the_main_window_display_hooks().set_clipboard_data("kill rat");
  EXPECT_EQ("kill rat", utf8(read_from(true)));
  window->input_window->line_edit->ChangeValue("");
  the_main_window_display_hooks().middle_click_paste();
  EXPECT_EQ("kill rat", utf8(window->input_window->line_edit->GetValue()));
}

}  // namespace
