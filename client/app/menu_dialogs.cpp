#include "menu_dialogs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>

namespace {

// The picker asks nothing itself about a file already at the name chosen:
// the toolkit's own question runs a loop of its own, inside the picker's,
// that nothing but the user's answer ends, so a quit signal would wait on
// it. The question is the client's, in a message box a quit can end; No
// goes back to the picker, at the name and kind chosen, as the toolkit's
// would.
save_log_choice real_save_log_dialog(wxWindow* parent)
{
  wxString directory, name;
  int filter_index = 0;
  for (;;) {
    wxFileDialog dialog(parent, "Save Logfile", directory, name, "Save as HTML|*.html|Save as Plain Text|*.txt",
                        wxFD_SAVE, wxDefaultPosition, wxDefaultSize, "filedlg");
    dialog.SetFilterIndex(filter_index);
    save_log_choice choice;
    if (dialog.ShowModal() != wxID_OK)
      return choice;
    choice.path = dialog.GetPath();
    choice.filter_index = dialog.GetFilterIndex();
    if (!wxFileName::Exists(choice.path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)) {
      choice.ok = true;
      return choice;
    }
    const wxFileName chosen(choice.path);
    wxMessageDialog question(parent,
                             "A file named \"" + chosen.GetFullName() + "\" already exists. Do you want to replace it?",
                             "Save Logfile", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    const int answer = question.ShowModal();
    if (answer == wxID_YES) {
      choice.ok = true;
      return choice;
    }
    if (answer != wxID_NO)
      return save_log_choice();
    directory = chosen.GetPath();
    name = chosen.GetFullName();
    filter_index = choice.filter_index;
  }
}

bool real_font_dialog(wxWindow* parent, const wxFont& initial, wxFont* chosen)
{
  wxFontData data;
  data.SetInitialFont(initial);
  wxFontDialog dialog(parent, data);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  *chosen = dialog.GetFontData().GetChosenFont();
  return chosen->IsOk();
}

save_log_dialog_function save_log_dialog = real_save_log_dialog;
font_dialog_function font_dialog = real_font_dialog;

}  // namespace

save_log_choice ask_save_log_file(wxWindow* parent) { return save_log_dialog(parent); }
bool ask_font(wxWindow* parent, const wxFont& initial, wxFont* chosen) { return font_dialog(parent, initial, chosen); }

void set_save_log_dialog(save_log_dialog_function f) { save_log_dialog = f ? f : real_save_log_dialog; }
void set_font_dialog(font_dialog_function f) { font_dialog = f ? f : real_font_dialog; }
