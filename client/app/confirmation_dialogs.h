#pragma once
// The five small modeless dialogs that ask before the client logs a character
// off, disconnects or exits while a character is playing or being created.
// The main window makes them once, hidden, and shows the one that fits its
// login state; each button sends a fixed sequence of command lines through
// the command processor, starts the exit countdown, or only closes the
// dialog (Cancel and the close box: the toolkit's own handling).
// GUI thread only; the main window owns them (toolkit rule).

#include <wx/dialog.h>

// "Save and &Quit" while playing.
class vorn_save_quit_dialog : public wxDialog {
public:
  vorn_save_quit_dialog(wxWindow* parent, wxWindowID id, const wxString& title);
  void logoff_handler(wxCommandEvent& event);

private:
  wxDECLARE_EVENT_TABLE();
};

// "Save and &Quit" or a close request while creating a character.
class vorn_newbie_quit_dialog : public wxDialog {
public:
  vorn_newbie_quit_dialog(wxWindow* parent, wxWindowID id, const wxString& title);
  void quit_handler(wxCommandEvent& event);

private:
  wxDECLARE_EVENT_TABLE();
};

// A close request while playing ("quit -check" has been sent).
class vorn_pgm_exit_dialog : public wxDialog {
public:
  vorn_pgm_exit_dialog(wxWindow* parent, wxWindowID id, const wxString& title);
  void logoff_handler(wxCommandEvent& event);
  void quit_handler(wxCommandEvent& event);

private:
  wxDECLARE_EVENT_TABLE();
};

// "&Disconnect" while creating a character.
class vorn_newbie_disconnect_dialog : public wxDialog {
public:
  vorn_newbie_disconnect_dialog(wxWindow* parent, wxWindowID id, const wxString& title);
  void disconnect_handler(wxCommandEvent& event);

private:
  wxDECLARE_EVENT_TABLE();
};

// "&Disconnect" while playing.
class vorn_disconnect_dialog : public wxDialog {
public:
  vorn_disconnect_dialog(wxWindow* parent, wxWindowID id, const wxString& title);
  void logoff_handler(wxCommandEvent& event);
  void disconnect_handler(wxCommandEvent& event);

private:
  wxDECLARE_EVENT_TABLE();
};
