#pragma once
// The main window. For now only a frame of the client's start-up size.
// GUI thread only.

#include <wx/frame.h>

class vorn_mw : public wxFrame {
public:
  vorn_mw();
};
