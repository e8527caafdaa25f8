/*
 * Five modeless confirmation dialogs, each built the same way. make_dialog creates the window,
 * build_contents lays out a centred message over a standard button row, and an event table binds
 * the OK and No buttons to handlers; Cancel has no entry in any table here. Handlers send lines
 * through the main window's input path and choose the origin by purpose: "//disconnect" goes as
 * the client's own line, while logoff words are marked as server text so they can only reach the
 * game. Every handler hides its dialog after acting rather than destroying it.
 */
#include "confirmation_dialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_mw.h"

namespace {

// One button of a row; its standard id decides the role it gets in the row.
struct dialog_button {
  wxWindowID id;
  const char* label;
};

// The message above a row of standard buttons (OK the affirmative, No the
// negative and Cancel the cancel role), the dialog fitted to them.
void build_contents(wxDialog* dialog, const char* message, std::initializer_list<dialog_button> buttons,
                    bool bordered_buttons)
{
  // SetSizer gives the dialog ownership of the column, which is then deleted with the dialog.
  wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
  dialog->SetSizer(column);
  column->Add(new wxStaticText(dialog, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE,
                               "staticText"),
              0, wxALL | wxALIGN_CENTER, 10);
  // The button row gets a 10-pixel border on every side only when bordered_buttons is set;
  // otherwise it sits flush under the message.
  wxStdDialogButtonSizer* row = new wxStdDialogButtonSizer;
  if (bordered_buttons)
    column->Add(row, 0, wxALL | wxALIGN_CENTER, 10);
  else
    column->Add(row, 0, wxALIGN_CENTER, 0);
  for (const dialog_button& b : buttons) {
    wxButton* button = new wxButton(dialog, b.id, b.label, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button");
    // Any id other than wxID_OK or wxID_NO becomes the cancel button, so only one such id per row
    // keeps a distinct role.
    if (b.id == wxID_OK)
      row->SetAffirmativeButton(button);
    else if (b.id == wxID_NO)
      row->SetNegativeButton(button);
    else
      row->SetCancelButton(button);
  }
  // Realize must come after every role is set, because it arranges the buttons by role.
  // SetSizeHints then makes the fitted size the dialog's minimum.
  row->Realize();
  column->SetSizeHints(dialog);
  column->Fit(dialog);
}

// Two-step creation: each constructor calls this from its own body, so the window is created with
// the given parent, id and title once the object exists.
wxDialog* make_dialog(wxDialog* dialog, wxWindow* parent, wxWindowID id, const wxString& title)
{
  dialog->Create(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog");
  return dialog;
}

void trace(const char* handler)
{
  // Handler names are traced only above debug level 1.
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("%s\n", handler);
}

// The client's own lines: they may run its control commands.
void send_line(const char* line, int echo)
{
  // With no main window the line is dropped without notice.
  if (main_window)
    main_window->process_input_command(line, echo, COMMAND_FROM_USER);
}

// Words for the game only: sent while connected, dropped otherwise. The
// dialogs are modeless and the connection may have gone while one was open;
// a "quit" meant for the game must then not be read as the client's own
// disconnected quit word, which would close the program.
void send_game_line(const char* line, int echo)
{
  // Sent with COMMAND_FROM_SERVER, the origin that the command rules keep away from control
  // commands. With no main window the line is dropped.
  if (main_window)
    main_window->process_input_command(line, echo, COMMAND_FROM_SERVER);
}

// Asks the game to recall the character to safety and log it off, twice in
// case the first pair meets a prompt; the empty line ends any half-typed
// input on the server's side first.
void send_logoff_sequence(const char* quit_word, int last_echo)
{
  send_game_line("", 0);
  send_game_line("recall", 0);
  send_game_line(quit_word, 0);
  send_game_line("recall", 0);
  // Only this last line takes the caller's echo flag, so at most one of the five lines is echoed.
  // The save-and-quit and program-exit dialogs pass 0, and the disconnect dialog passes 1.
  send_game_line(quit_word, last_echo);
}

void start_exit_countdown()
{
  // The main window's shutdown handler does the closing; with no main window nothing happens.
  if (main_window)
    main_window->system_shutdown_handler();
}

}  // namespace

// ------------------------------------------------------------- save & quit

wxBEGIN_EVENT_TABLE(vorn_save_quit_dialog, wxDialog)
  EVT_BUTTON(wxID_OK, vorn_save_quit_dialog::logoff_handler)
wxEND_EVENT_TABLE()

vorn_save_quit_dialog::vorn_save_quit_dialog(wxWindow* parent, wxWindowID id, const wxString& title)
{
  // make_dialog must come first, because build_contents makes the created window the parent of
  // every child.
  make_dialog(this, parent, id, title);
  build_contents(this, "Log off and save your character?", {{wxID_OK, "&Save and Quit"}, {wxID_CANCEL, "&Cancel"}},
                 true);
}

void vorn_save_quit_dialog::logoff_handler(wxCommandEvent&)
{
  trace("vorn_save_quit_dialog::logoff_handler()");
  // Sends the forced quit word with no echo. The dialog is only hidden, so the same object can be
  // shown again.
  send_logoff_sequence("quit -f", 0);
  Show(false);
}

// ------------------------------------------------------------- newbie quit

wxBEGIN_EVENT_TABLE(vorn_newbie_quit_dialog, wxDialog)
  EVT_BUTTON(wxID_OK, vorn_newbie_quit_dialog::quit_handler)
wxEND_EVENT_TABLE()

vorn_newbie_quit_dialog::vorn_newbie_quit_dialog(wxWindow* parent, wxWindowID id, const wxString& title)
{
  make_dialog(this, parent, id, title);
  build_contents(this,
                 "Your new character is not yet fully created.\nIf you quit now, your work may be lost.\n\n"
                 "Are you sure?",
                 {{wxID_OK, "&Quit"}, {wxID_CANCEL, "&Cancel"}}, false);
}

void vorn_newbie_quit_dialog::quit_handler(wxCommandEvent&)
{
  trace("vorn_newbie_quit_dialog::quit_handler()");
  // Quitting a half-created character sends no logoff lines and goes straight to the shutdown
  // handler.
  start_exit_countdown();
  Show(false);
}

// ---------------------------------------------------------- program exit

wxBEGIN_EVENT_TABLE(vorn_pgm_exit_dialog, wxDialog)
  EVT_BUTTON(wxID_OK, vorn_pgm_exit_dialog::logoff_handler)
  EVT_BUTTON(wxID_NO, vorn_pgm_exit_dialog::quit_handler)
wxEND_EVENT_TABLE()

vorn_pgm_exit_dialog::vorn_pgm_exit_dialog(wxWindow* parent, wxWindowID id, const wxString& title)
{
  make_dialog(this, parent, id, title);
  // OK logs off, No leaves the program at once, and Cancel has no handler here.
  build_contents(this, "You are currently connected to the game.\n\nLog off and save your character?",
                 {{wxID_OK, "&Logoff"}, {wxID_NO, "&Exit Program"}, {wxID_CANCEL, "&Cancel"}}, true);
}

void vorn_pgm_exit_dialog::logoff_handler(wxCommandEvent&)
{
  trace("vorn_pgm_exit_dialog::logoff_handler()");
  send_logoff_sequence("quit -f", 0);
  Show(false);
}

void vorn_pgm_exit_dialog::quit_handler(wxCommandEvent&)
{
  trace("vorn_pgm_exit_dialog::quit_handler()");
  // Exit Program starts the shutdown while still connected, without sending any logoff lines.
  start_exit_countdown();
  Show(false);
}

// ------------------------------------------------------ newbie disconnect

wxBEGIN_EVENT_TABLE(vorn_newbie_disconnect_dialog, wxDialog)
  EVT_BUTTON(wxID_OK, vorn_newbie_disconnect_dialog::disconnect_handler)
wxEND_EVENT_TABLE()

vorn_newbie_disconnect_dialog::vorn_newbie_disconnect_dialog(wxWindow* parent, wxWindowID id,
                                                             const wxString& title)
{
  make_dialog(this, parent, id, title);
  build_contents(this, "If you disconnect now, your new character may be lost!\n\nAre you sure?",
                 {{wxID_OK, "&Disconnect"}, {wxID_CANCEL, "&Cancel"}}, false);
}

void vorn_newbie_disconnect_dialog::disconnect_handler(wxCommandEvent&)
{
  trace("vorn_newbie_disconnect_dialog::disconnect_handler()");
  // "//disconnect" is sent as COMMAND_FROM_USER, the origin allowed to run control commands; as
  // server text it would only go to the game.
  send_line("//disconnect", 0);
  Show(false);
}

// ------------------------------------------------------------ disconnect

wxBEGIN_EVENT_TABLE(vorn_disconnect_dialog, wxDialog)
  EVT_BUTTON(wxID_OK, vorn_disconnect_dialog::logoff_handler)
  EVT_BUTTON(wxID_NO, vorn_disconnect_dialog::disconnect_handler)
wxEND_EVENT_TABLE()

vorn_disconnect_dialog::vorn_disconnect_dialog(wxWindow* parent, wxWindowID id, const wxString& title)
{
  make_dialog(this, parent, id, title);
  build_contents(this,
                 "You are currently connected to the game.\n\nIf possible, you should 'recall' and 'quit'\n"
                 "to log off your character instead of disconnecting.\nOtherwise, your character may be "
                 "stranded in\nthe game world without you controlling it.\n\nTo try to log off the game, click "
                 "the 'Logoff' button.\nIf you really just want to disconnect, click 'Disconnect'.",
                 {{wxID_OK, "&Logoff"}, {wxID_NO, "&Disconnect"}, {wxID_CANCEL, "&Cancel"}}, false);
}

void vorn_disconnect_dialog::logoff_handler(wxCommandEvent&)
{
  trace("vorn_disconnect_dialog::logoff_handler()");
  // Unlike the other logoff buttons, this one uses the plain "quit" word and echoes the last line.
  send_logoff_sequence("quit", 1);
  Show(false);
}

void vorn_disconnect_dialog::disconnect_handler(wxCommandEvent&)
{
  trace("vorn_disconnect_dialog::disconnect_handler()");
  send_line("//disconnect", 0);
  Show(false);
}
