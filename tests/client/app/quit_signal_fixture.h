#pragma once
// A real main window whose outside calls are recorded (mw_input_test), with
// the client's quit-signal handler on SIGINT, SIGTERM and SIGHUP for the
// test: a signal the test raises is noted and taken by the window's tick.
// The test program's own handlers are put back afterwards.

#include "mw_input_fixture.h"

#include <signal.h>

class quit_signal_test : public mw_input_test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The windows a test makes after the first try no connection either.
  void configure_services() override;

  void ticks(int n);
  bool settings_saved() const;

private:
  struct sigaction saved_actions_[3];
};

// The main window's destruction was asked for (the toolkit deletes it later,
// at idle time).
bool destroy_requested(wxWindow* w);
