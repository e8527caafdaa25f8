#pragma once
// A main window played against the test game server over loopback TLS, in a
// fresh configuration directory: the fixture of the session tests. The
// window is made in SetUp, which starts its first connect. Test (toolkit)
// thread only.

#include "temp_dir.h"
#include "test_game_server_process.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class vorn_mw;

class networked_main_window : public ::testing::Test {
protected:
  explicit networked_main_window(const std::vector<std::string>& server_arguments = {});

  void SetUp() override;
  void TearDown() override;
  // Settings a test wants before the window is made (nothing by default).
  virtual void configure() {}

  // Ticks the window until the condition holds (generous time-out).
  bool tick_until(const std::function<bool()>& condition);
  // The server's first event line at or after `from` holding `text`, the
  // window ticking meanwhile; -1 after the time-out.
  int wait_for_server(const std::string& text, int from = 0);
  std::string display();
  bool display_has(const std::string& text);
  // Waits for the client's identification line, then has the server send
  // the login tag with `login_text` (escaped for the server's "send") and
  // waits for the playing state.
  void log_in(const std::string& login_text);

  test_game_server_process server;
  temp_dir config_dir;
  vorn_mw* window = nullptr;
};
