#include "modal_dialogs.h"

#include "native_modal_boxes.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <vector>

namespace {

class modal_dialog_watch : public wxModalDialogHook {
public:
  // Innermost last. A dialog may stand twice in a row: some of the
  // toolkit's own dialogs report their ShowModal and then the base one's.
  std::vector<wxDialog*> open;
  // Those already asked to end.
  std::vector<wxDialog*> asked;
  // Asserts are off while a native dialog that was ended returns.
  bool quieted_asserts = false;
  wxAssertHandler_t saved_assert_handler = nullptr;

protected:
  int Enter(wxDialog* dialog) override
  {
    open.push_back(dialog);
    return wxID_NONE;
  }

  void Exit(wxDialog* dialog) override
  {
    const auto last = std::find(open.rbegin(), open.rend(), dialog);
    if (last != open.rend())
      open.erase(std::next(last).base());
    if (std::find(open.begin(), open.end(), dialog) == open.end())
      asked.erase(std::remove(asked.begin(), asked.end(), dialog), asked.end());
    if (asked.empty() && quieted_asserts) {
      wxSetAssertHandler(saved_assert_handler);
      quieted_asserts = false;
    }
  }
};

modal_dialog_watch* the_watch = nullptr;

// A dialog the toolkit shows through the native library's own modal loop (a
// message box) is neither modal nor shown to the toolkit's flags, and its
// class turns Show into nothing, so EndModal refuses it and Hide does
// nothing. The native loop ends when the dialog is hidden: the dialog's base
// is told it is shown, then hidden. The toolkit then asserts that the loop
// gave an answer it did not expect before it returns Cancel; that assert is
// this end's own, so asserts are off until the dialog has returned.
void end_native_modal_dialog(modal_dialog_watch& watch, wxDialog* dialog)
{
  if (!watch.quieted_asserts) {
    watch.saved_assert_handler = wxSetAssertHandler(nullptr);
    watch.quieted_asserts = true;
  }
  if (!dialog->wxDialog::IsShown())
    dialog->wxDialog::Show(true);
  dialog->wxDialog::Show(false);
}

}  // namespace

void watch_modal_dialogs()
{
  if (the_watch)
    return;
  // Kept for the whole run: the toolkit calls it until the process ends.
  the_watch = new modal_dialog_watch;
  the_watch->Register();
}

bool modal_dialog_open() { return the_watch && !the_watch->open.empty(); }

wxDialog* innermost_modal_dialog() { return modal_dialog_open() ? the_watch->open.back() : nullptr; }

void end_innermost_modal_dialog()
{
  if (!modal_dialog_open())
    return;
  wxDialog* dialog = innermost_modal_dialog();
  // A box the native picker opened over it first, at every call: the
  // dialog's loop cannot end beneath the box's.
  hide_native_boxes_over(dialog->GetHandle());
  if (std::find(the_watch->asked.begin(), the_watch->asked.end(), dialog) != the_watch->asked.end())
    return;
  the_watch->asked.push_back(dialog);
  if (dialog->IsModal())
    dialog->EndModal(wxID_CANCEL);
  else
    end_native_modal_dialog(*the_watch, dialog);
}
