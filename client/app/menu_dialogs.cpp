#include "menu_dialogs.h"

#include <wx/filedlg.h>
#include <wx/fontdlg.h>

namespace {

save_log_choice real_save_log_dialog(wxWindow* parent)
{
  wxFileDialog dialog(parent, "Save Logfile", "", "", "Save as HTML|*.html|Save as Plain Text|*.txt",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  save_log_choice choice;
  if (dialog.ShowModal() != wxID_OK)
    return choice;
  choice.ok = true;
  choice.path = dialog.GetPath();
  choice.filter_index = dialog.GetFilterIndex();
  return choice;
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
