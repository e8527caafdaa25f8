#pragma once
// Include it after <gtest/gtest.h>: Xlib defines macros (None, Bool) that
// clash with GoogleTest's names.
//
// Finds and closes the client program's top-level windows over X, as a
// window manager would. Header only: the X11 library is linked
// by the client test programs that include it, and the shared support
// library stays free of X. The test's own thread only.

#include "tavlin_program.h"
#include "wait_until.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <sys/types.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

// The process that made a window (GTK records it on every top-level), or 0.
inline long window_pid(Display* display, Window window)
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

// The first top-level window made by `child` whose title `accept` takes, or
// 0. Other test programs on the same display open windows just like the
// client's, so the owner is checked first and `accept` sees only the child's.
inline Window find_child_window(Display* display, pid_t child,
                                const std::function<bool(Window window, const char* title)>& accept)
{
  Window root = DefaultRootWindow(display), parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count))
    return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (window_pid(display, children[i]) == child && XFetchName(display, children[i], &name) && name &&
        accept(children[i], name))
      found = children[i];
    if (name)
      XFree(name);
  }
  if (children)
    XFree(children);
  return found;
}

// The child's 984 x 728 top-level window titled "Yorvane" (the client's main
// window), or 0.
inline Window find_main_window(Display* display, pid_t child)
{
  return find_child_window(display, child, [display](Window window, const char* title) {
    XWindowAttributes attributes;
    return std::strcmp(title, "Yorvane") == 0 && XGetWindowAttributes(display, window, &attributes) &&
           attributes.width == 984 && attributes.height == 728;
  });
}

// Waits until the child has made its main window, and gives its id, or 0.
inline Window wait_for_main_window(pid_t child)
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  Window window = 0;
  wait_until([&] { return (window = find_main_window(display, child)) != 0; });
  XCloseDisplay(display);
  return window;
}

// Once the child's main window is there (the client makes it after its
// handlers are in place), sends the child the signals in turn, back to back,
// and waits for its end: its status (the exit code, or 128 + the signal that
// ended it), or -1 when no window came, a signal could not be sent or the
// child did not end in time.
inline int signal_main_window_and_wait(child_process& child, std::initializer_list<int> signal_numbers)
{
  if (wait_for_main_window(child.pid()) == 0)
    return -1;
  for (const int signal_number : signal_numbers)
    if (kill(child.pid(), signal_number) != 0)
      return -1;
  int status = -1;
  return child.wait(&status) ? status : -1;
}

// Sends the close request a window manager's close box sends.
inline void ask_to_close(Display* display, Window window)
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
