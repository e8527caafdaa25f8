// The built client program against the test game server over loopback TLS,
// trusting the server's throwaway CA through TAVLIN_CA_FILE: it logs in,
// identifies itself, takes the login tag (the window's title names the
// player and the client sends its status line, which it does only while
// playing), returns to the logged-out state when the server closes, and ends
// with status 0 when its window is closed.
#include "child_process.h"
#include "temp_dir.h"
#include "test_game_server_process.h"
#include "wait_until.h"

#include <gtest/gtest.h>

// After GoogleTest: the X headers this pulls in define macros (None, Bool)
// that clash with GoogleTest's own names.
#include "tavlin_program_window.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The title of the child's top-level window whose title begins "Yorvane"
// (other test programs on the same display open windows like it), or "".
std::string main_window_title(Display* display, pid_t child, Window* window)
{
  std::string title;
  const Window found = find_child_window(display, child, [&title](Window, const char* name) {
    if (std::strncmp(name, "Yorvane", 7) != 0)
      return false;
    title = name;
    return true;
  });
  if (found)
    *window = found;
  return title;
}

TEST(ClientProgram, PlaysAgainstTheTestGameServer)
{
  test_game_server_process server;
  ASSERT_TRUE(server.started());
  temp_dir dir;
  const std::string home = dir.file("home");
  std::filesystem::create_directory(home);
  child_process_options options = tavlin_program_options(home, dir.path());
  options.set_environment["TAVLIN_SERVER"] = "localhost:" + std::to_string(server.port);
  options.set_environment["TAVLIN_CA_FILE"] = server.ca_file;
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());

  ASSERT_GE(server.wait_for_line("login _Tavlin", nullptr), 0) << server.all_lines();
  const int identification = server.wait_for_line("packet 4352 _Tavlin DFLT", nullptr);
  ASSERT_GE(identification, 0) << server.all_lines();
  EXPECT_NE(server.lines()[identification].find(" 1.098-g64-rc4\\n"), std::string::npos);

  server.command("send \\e[1;32mWelcome to Yorvane.\\e[0m\\n;slogin;Tester;elogin;");
  EXPECT_GE(server.wait_for_line("packet 4352 tvlstatus ", nullptr), 0) << server.all_lines();

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(nullptr, display);
  Window window = 0;
  EXPECT_TRUE(wait_until([&] { return main_window_title(display, tavlin.pid(), &window) == "Yorvane - Player Tester"; }));

  server.command("close");
  EXPECT_TRUE(wait_until([&] { return main_window_title(display, tavlin.pid(), &window) == "Yorvane"; }));
  ask_to_close(display, window);
  XCloseDisplay(display);

  int status = -1;
  ASSERT_TRUE(tavlin.wait(&status));
  EXPECT_EQ(0, status);
}

// TAVLIN_CA_FILE=ca.pem, given by a user in the directory that holds the
// test server's CA, is that file, although the client works in its
// configuration directory: the client logs in over TLS.
TEST(ClientProgram, TrustsARelativeCaFileOfTheDirectoryItStartedIn)
{
  test_game_server_process server;
  ASSERT_TRUE(server.started());
  const std::filesystem::path ca(server.ca_file);
  ASSERT_EQ("ca.pem", ca.filename());
  temp_dir dir;
  const std::string home = dir.file("home");
  std::filesystem::create_directory(home);
  child_process_options options = tavlin_program_options(home, ca.parent_path().string());
  options.set_environment["TAVLIN_SERVER"] = "localhost:" + std::to_string(server.port);
  options.set_environment["TAVLIN_CA_FILE"] = "ca.pem";
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());
  EXPECT_GE(server.wait_for_line("login _Tavlin", nullptr), 0) << server.all_lines();
  tavlin.kill_and_wait();
}

}  // namespace
