#pragma once
// The wx application object. OnInit runs the client's start-up steps in
// order; a failed step ends the process with status 1.
// GUI thread only.

#include <wx/app.h>

class vorn_app : public wxApp {
public:
  bool OnInit() override;
};
