#pragma once
// The modal dialogs the menu commands open (the log file's name, the two
// fonts), behind replaceable functions so the commands can be tested without
// a modal dialog. By default each opens the real toolkit dialog.
// GUI thread only.

#include <wx/font.h>
#include <wx/string.h>

class wxWindow;

struct save_log_choice {
  bool ok = false;
  // The file name as the toolkit gives it: opened as it is, never converted
  // to another spelling first.
  wxString path;
  // 0 for "Save as HTML", 1 for "Save as Plain Text".
  int filter_index = 0;
};

typedef save_log_choice (*save_log_dialog_function)(wxWindow* parent);
// False when the user cancelled; otherwise *chosen holds the font picked.
typedef bool (*font_dialog_function)(wxWindow* parent, const wxFont& initial, wxFont* chosen);

save_log_choice ask_save_log_file(wxWindow* parent);
bool ask_font(wxWindow* parent, const wxFont& initial, wxFont* chosen);

// Tests put their own answers in place; null restores the real dialogs.
void set_save_log_dialog(save_log_dialog_function f);
void set_font_dialog(font_dialog_function f);
