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

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

const std::string tavlin_binary = TAVLIN_BINARY_DIR "/client/tavlin";

// The process that made a window (GTK records it on every top-level), or 0.
long window_pid(Display* display, Window window)
{
  Atom type;
  int format;
  unsigned long items, remaining;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                         &type, &format, &items, &remaining, &data) == Success &&
      data && items == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);
  if (data)
    XFree(data);
  return pid;
}

// The title of the child's top-level window whose title begins "Yorvane"
// (other test programs on the same display open windows like it), or "".
std::string main_window_title(Display* display, pid_t child, Window* window)
{
  Window root = DefaultRootWindow(display), parent, *children = nullptr;
  unsigned count = 0;
  std::string title;
  if (!XQueryTree(display, root, &root, &parent, &children, &count))
    return title;
  for (unsigned i = 0; i < count && title.empty(); ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name && std::strncmp(name, "Yorvane", 7) == 0 &&
        window_pid(display, children[i]) == child) {
      title = name;
      *window = children[i];
    }
    if (name)
      XFree(name);
  }
  if (children)
    XFree(children);
  return title;
}

void ask_to_close(Display* display, Window window)
{
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

TEST(ClientProgram, PlaysAgainstTheTestGameServer)
{
  test_game_server_process server;
  ASSERT_TRUE(server.started());
  temp_dir dir;
  const std::string home = dir.file("home");
  std::filesystem::create_directory(home);
  child_process_options options;
  options.arguments = {tavlin_binary};
  options.set_environment["HOME"] = home;
  options.set_environment["TAVLIN_SERVER"] = "localhost:" + std::to_string(server.port);
  options.set_environment["TAVLIN_CA_FILE"] = server.ca_file;
  options.set_environment["ASAN_OPTIONS"] = "detect_leaks=0";
  options.working_directory = dir.path();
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

}  // namespace
