// Runs the built client and closes its main window as a window manager's
// close box would: the client counts down, saves its configuration and ends
// with status 0.
#include "child_process.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>

// After GoogleTest: the X headers this pulls in define macros (None, Bool)
// that clash with GoogleTest's own names.
#include "tavlin_program_window.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The child's 984 x 728 top-level window titled "Yorvane", or 0.
Window find_main_window(Display* display, pid_t child)
{
  return find_child_window(display, child, [display](Window window, const char* title) {
    XWindowAttributes attributes;
    return std::strcmp(title, "Yorvane") == 0 && XGetWindowAttributes(display, window, &attributes) &&
           attributes.width == 984 && attributes.height == 728;
  });
}

TEST(ClientExit, CloseBoxWhileLoggedOutCountsDownSavesAndEndsWithStatusZero)
{
  temp_dir dir;
  const std::string home = dir.file("home");
  fs::create_directory(home);
  child_process tavlin(tavlin_program_options(home, dir.path()));
  ASSERT_TRUE(tavlin.started());

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(nullptr, display);
  Window window = 0;
  EXPECT_TRUE(wait_until([&] { return (window = find_main_window(display, tavlin.pid())) != 0; }));
  ASSERT_NE(0u, window);
  EXPECT_FALSE(fs::exists(home + "/.Yorvane/yorvane.cfg"));
  ask_to_close(display, window);
  XCloseDisplay(display);

  int status = -1;
  ASSERT_TRUE(tavlin.wait(&status));
  EXPECT_EQ(0, status);
  const std::string saved = read_file(home + "/.Yorvane/yorvane.cfg");
  EXPECT_NE(std::string::npos, saved.find("<uuid>DFLT")) << saved;
}

}  // namespace
