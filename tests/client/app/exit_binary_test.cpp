// Runs the built client and closes its main window as a window manager's
// close box would: the client counts down, saves its configuration and ends
// with status 0.
#include "child_process.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string tavlin_binary = TAVLIN_BINARY_DIR "/client/tavlin";

// The process that made a window (GTK records it on every top-level), or 0.
long window_pid(Display* display, Window window)
{
  Atom type;
  int format;
  unsigned long items, remaining;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &items, &remaining, &data) == Success &&
      data && items == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);
  if (data)
    XFree(data);
  return pid;
}

// The child's 984 x 728 top-level window titled "Yorvane", or 0. Other test
// programs on the same display open windows just like it.
Window find_main_window(Display* display, pid_t child)
{
  Window root = DefaultRootWindow(display), parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count))
    return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name && std::strcmp(name, "Yorvane") == 0 &&
        XGetWindowAttributes(display, children[i], &attributes) && attributes.width == 984 &&
        attributes.height == 728 && window_pid(display, children[i]) == child)
      found = children[i];
    if (name)
      XFree(name);
  }
  if (children)
    XFree(children);
  return found;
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

TEST(ClientExit, CloseBoxWhileLoggedOutCountsDownSavesAndEndsWithStatusZero)
{
  temp_dir dir;
  const std::string home = dir.file("home");
  fs::create_directory(home);
  child_process_options options;
  options.arguments = {tavlin_binary};
  options.set_environment["HOME"] = home;
  options.set_environment["ASAN_OPTIONS"] = "detect_leaks=0";
  options.working_directory = dir.path();
  child_process tavlin(options);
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
