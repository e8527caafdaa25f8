// The least a toolkit program with the client's heartbeat costs: one frame of
// the client's default size and a 20 ms timer whose handler does nothing.
// The idle benchmark runs it beside the client to show how much of the
// client's idle CPU is the toolkit's own event loop waking 50 times a second
// (timer dispatch, its idle pass, the X connection) rather than the tick.
// Runs until killed.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace {

class tick_floor_frame : public wxFrame {
public:
  tick_floor_frame() : wxFrame(nullptr, wxID_ANY, "tick floor", wxDefaultPosition, wxSize(1000, 700)), timer_(this)
  {
    Bind(wxEVT_TIMER, [](wxTimerEvent&) {});
    timer_.Start(20);
  }

private:
  wxTimer timer_;
};

class tick_floor_app : public wxApp {
public:
  bool OnInit() override
  {
    (new tick_floor_frame)->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(tick_floor_app);
