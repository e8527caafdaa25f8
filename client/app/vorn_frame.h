#pragma once
// The frame base of every top-level window of the client (the main window,
// the map frame, the popup windows): a toolkit frame whose window name is
// "vorn frame " and its title, wearing the application icons when set.
// GUI thread only; the toolkit owns the frame once it is created.

#include <wx/frame.h>
#include <wx/iconbndl.h>

class vorn_frame : public wxFrame {
public:
  vorn_frame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
             const wxSize& size, long style = wxDEFAULT_FRAME_STYLE);
  ~vorn_frame() override;
};

// The application icon bundle, or NULL while no icon was set.
wxIconBundle* get_app_icons();
// Adds an icon to the bundle that new frames wear.
void set_app_icons(const wxIcon& icon);
