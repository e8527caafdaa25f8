// The whole client as a player sees it: the real tavlin program against the
// test game server playing the demo game. A screenshot of the screen finds
// every panel where the main layout puts it, by its colours; real clicks on
// a hint button, a direction button and the map's compass reach the server;
// closing the window saves the character's settings and the popup's place,
// and a second start restores them.
#include "child_process.h"
#include "main_layout.h"
#include "temp_dir.h"
#include "test_game_server_process.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/app.h>

// After GoogleTest: the X headers define macros that clash with its names.
#include "tavlin_program_window.h"
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct rgb {
  int r, g, b;
  bool near(const rgb& o, int tolerance) const
  {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
  }
};

// One grab of the whole screen.
class screenshot {
public:
  explicit screenshot(Display* display)
  {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    image_ = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  }
  ~screenshot()
  {
    if (image_)
      XDestroyImage(image_);
  }
  bool ok() const { return image_ != nullptr; }
  rgb at(int x, int y) const
  {
    if (x < 0 || y < 0 || x >= image_->width || y >= image_->height)
      return rgb{-1000, -1000, -1000};
    const unsigned long p = XGetPixel(image_, x, y);
    return rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }
  // Pixels of the rectangle within `tolerance` of `colour`.
  int count(const layout_rect& r, const rgb& colour, int tolerance) const
  {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        n += at(x, y).near(colour, tolerance);
    return n;
  }
  // The rectangle's most common colour: a button's face under its label.
  rgb face(const layout_rect& r) const
  {
    std::map<long, int> seen;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) {
        const rgb c = at(x, y);
        ++seen[(static_cast<long>(c.r) << 16) | (c.g << 8) | c.b];
      }
    long best = 0;
    int most = -1;
    for (const auto& s : seen)
      if (s.second > most) {
        most = s.second;
        best = s.first;
      }
    return rgb{static_cast<int>(best >> 16), static_cast<int>((best >> 8) & 255), static_cast<int>(best & 255)};
  }

private:
  XImage* image_ = nullptr;
};

layout_rect rect(int x, int y, int w, int h) { return layout_rect{x, y, w, h}; }

layout_rect moved(layout_rect r, int dx, int dy)
{
  r.x += dx;
  r.y += dy;
  return r;
}

bool same_face(const rgb& a, const rgb& b) { return a.near(b, 12); }

// The height this toolkit gives a frame's menu bar, measured on a frame of
// our own: the client area of the main window starts that far below its top.
int menu_bar_height()
{
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "menu bar probe", wxPoint(0, 0), wxSize(400, 300));
  wxMenuBar* bar = new wxMenuBar;
  bar->Append(new wxMenu, "&File");
  frame->SetMenuBar(bar);
  frame->Show();
  int height = 0;
  wait_until([&] {
    wxTheApp->Yield(true);
    height = frame->GetSize().GetHeight() - frame->GetClientSize().GetHeight();
    return height > 0 && frame->IsShownOnScreen();
  });
  frame->Destroy();
  wxTheApp->Yield(true);
  return height;
}

// The preferred sizes of the panels at their start-up settings: the map at
// cell size 9 and the F-key strip for the strip's height.
main_layout_input playing_layout(int width, int height)
{
  main_layout_input in;
  in.client_width = width;
  in.client_height = height;
  in.playing = true;
  in.direction_button_enable = true;  // the demo's config tag switches them on
  in.automap_width = 167;
  in.automap_height = 188;
  in.fkey_width = 8 * LAYOUT_STRIP_HEIGHT - 10;
  return in;
}

class WholeWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    std::filesystem::create_directory(home());
  }
  void TearDown() override
  {
    if (display)
      XCloseDisplay(display);
  }

  std::string home() { return dir.file("home"); }

  child_process_options client_options(test_game_server_process& server, const std::string& web)
  {
    child_process_options options = tavlin_program_options(home(), dir.path());
    options.set_environment["TAVLIN_SERVER"] = "localhost:" + std::to_string(server.port);
    options.set_environment["TAVLIN_CA_FILE"] = server.ca_file;
    options.set_environment["TAVLIN_WEB_HOST"] = web;
    options.set_environment["GDK_BACKEND"] = "x11";
    return options;
  }

  Window find_window(pid_t child, const std::string& title)
  {
    Window found = 0;
    wait_until([&] {
      found = find_child_window(display, child, [&](Window, const char* name) { return title == name; });
      return found != 0;
    });
    return found;
  }

  // The window's top-left corner on the screen and its size.
  layout_rect placement(Window window)
  {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return rect(x, y, attributes.width, attributes.height);
  }

  void click(int x, int y)
  {
    wxUIActionSimulator sim;
    sim.MouseMove(x, y);
    wxTheApp->Yield(true);
    sim.MouseClick();
    wxTheApp->Yield(true);
  }

  temp_dir dir;
  Display* display = nullptr;
};

// What the screenshot must show of one panel; empty when it does.
typedef std::function<std::string(const screenshot&)> panel_check;

TEST_F(WholeWindow, DemoGameShowsEveryPanelTakesClicksAndKeepsItsPlaces)
{
  test_game_server_process demo({"--script", TAVLIN_SOURCE_DIR "/tools/demo_game_script.txt", "--sound-pack",
                                 TAVLIN_SOURCE_DIR "/tools/demo_sounds"});
  ASSERT_TRUE(demo.started());
  const int web_line = demo.wait_for_line("web 127.0.0.1 ", nullptr);
  ASSERT_GE(web_line, 0) << demo.all_lines();
  const std::string web = "127.0.0.1:" + demo.lines()[web_line].substr(std::strlen("web 127.0.0.1 "));
  const int menu_height = menu_bar_height();
  ASSERT_GT(menu_height, 0);

  child_process tavlin(client_options(demo, web));
  ASSERT_TRUE(tavlin.started());
  ASSERT_GE(demo.wait_for_line("login _Tavlin", nullptr), 0) << demo.all_lines();
  const Window main_window = find_window(tavlin.pid(), "Yorvane - Player Visitor");
  ASSERT_NE(main_window, 0u);

  const layout_rect outer = placement(main_window);
  const int left = outer.x, top = outer.y + menu_height;
  const main_layout_result layout = compute_main_layout(playing_layout(outer.width, outer.height - menu_height));
  auto on_screen = [&](const layout_rect& r) { return moved(r, left, top); };
  const layout_rect map = on_screen(layout.automap);
  const layout_rect renderer = rect(map.x + 1, map.y + 22, 165, 165);
  const layout_rect compass = on_screen(layout.direction);
  const layout_rect hints = on_screen(layout.hint);
  const layout_rect fkeys = on_screen(layout.fkey);
  const layout_rect popups = on_screen(layout.popup);
  const layout_rect vitals = on_screen(layout.vitals);
  const layout_rect status_bar = on_screen(layout.status_bar);
  // The group sits above the map; its height follows the font, so the whole
  // stretch of the left column above the map is searched.
  const layout_rect group_column = rect(map.x, map.y - 110, LAYOUT_LEFT_COLUMN_WIDTH, 100);
  auto compass_button = [&](int x, int y) { return rect(compass.x + x + 3, compass.y + y + 3, 25, 25); };
  auto hint_button = [&](int k) { return rect(hints.x + 3, hints.y + 16 + 33 * k + 3, 91, 20); };
  auto fkey_button = [&](int i) { return rect(fkeys.x + 3 + i * 44, fkeys.y + 3, 41, 41); };

  const std::map<std::string, panel_check> panels = {
      {"automap",
       [&](const screenshot& s) -> std::string {
         // The square's brown terrain round the player (a room is a square
         // of twice the cell size), the mill's green to the north.
         if (s.count(renderer, rgb{128, 90, 34}, 24) < 120)
           return "no square terrain in the map";
         if (s.count(rect(renderer.x, renderer.y, 165, 80), rgb{0, 128, 0}, 24) < 100)
           return "no mill terrain north of the player";
         return "";
       }},
      {"direction buttons",
       [&](const screenshot& s) -> std::string {
         // Out is always lit; the square's exits north, east and west are
         // lit like it, south and north-east are not.
         const rgb lit = s.face(compass_button(33, 66));
         for (auto p : {std::make_pair(33, 33), std::make_pair(66, 66), std::make_pair(0, 66)})
           if (!same_face(s.face(compass_button(p.first, p.second)), lit))
             return "an open exit is not lit";
         if (same_face(s.face(compass_button(33, 99)), lit) || same_face(s.face(compass_button(66, 33)), lit))
           return "a closed exit is lit";
         return "";
       }},
      {"hint buttons",
       [&](const screenshot& s) -> std::string {
         const rgb face = s.face(hint_button(0));
         if (!same_face(s.face(hint_button(1)), face) || !same_face(s.face(hint_button(2)), face))
           return "the three hint buttons differ";
         if (same_face(s.face(rect(hints.x + 3, hints.y + 16 + 33 * 4 + 40, 91, 20)), face))
           return "no empty column below the buttons";
         return "";
       }},
      {"F-key buttons",
       [&](const screenshot& s) -> std::string {
         for (int i = 0; i < 8; ++i)
           // Light grey to white: the small caption's anti-aliased strokes.
           if (s.count(rect(fkey_button(i).x, fkey_button(i).y, 20, 14), rgb{200, 200, 200}, 90) < 8)
             return "no caption on F" + std::to_string(i + 1);
         // F1 carries the server's label under its caption, F8 none.
         auto label_pixels = [&](int i) {
           const layout_rect label = rect(fkey_button(i).x + 2, fkey_button(i).y + 14, 37, 24);
           return label.width * label.height - s.count(label, s.face(label), 60);
         };
         if (label_pixels(0) < 15 || label_pixels(7) > 3)
           return "the label is not on F1 alone";
         return "";
       }},
      {"vitals display",
       [&](const screenshot& s) -> std::string {
         // Health, mana and movement bars, each in its own fill.
         if (s.count(vitals, rgb{128, 0, 0}, 20) < 100)
           return "no health bar";
         if (s.count(vitals, rgb{0, 64, 160}, 20) < 100)
           return "no mana bar";
         if (s.count(vitals, rgb{160, 160, 0}, 20) < 100)
           return "no movement bar";
         return "";
       }},
      {"group display",
       [&](const screenshot& s) -> std::string {
         // Two members, each with a red health and a yellow movement gauge.
         if (s.count(group_column, rgb{160, 0, 0}, 30) < 8)
           return "no health gauges";
         if (s.count(group_column, rgb{192, 192, 0}, 30) < 8)
           return "no movement gauges";
         return "";
       }},
      {"status bar",
       [&](const screenshot& s) -> std::string {
         // The lit icon at the left, the evening sky from x = 100, the time
         // text in light grey at the right.
         const layout_rect icon = rect(status_bar.x + 2, status_bar.y + 2, 16, 16);
         if (icon.width * icon.height - s.count(icon, rgb{0, 0, 0}, 30) < 20)
           return "no icon";
         const layout_rect sky = rect(status_bar.x + 110, status_bar.y + 4, 150, status_bar.height - 8);
         if (s.count(sky, rgb{0, 0, 0}, 30) > sky.width * sky.height / 3)
           return "no sky";
         const layout_rect time = rect(status_bar.x + status_bar.width - 200, status_bar.y + 2, 200, 17);
         if (s.count(time, rgb{192, 192, 192}, 50) < 10)
           return "no time of day";
         return "";
       }},
      {"popup buttons",
       [&](const screenshot& s) -> std::string {
         const layout_rect button = rect(popups.x + 6, popups.y + 6, 35, 35);
         if (same_face(s.face(button), s.face(rect(button.x + 60, button.y, 35, 35))))
           return "no button for the notes window";
         return "";
       }},
  };
  std::string missing;
  const bool all_found = wait_until([&] {
    wxTheApp->Yield(true);
    screenshot shot(display);
    if (!shot.ok())
      return false;
    missing.clear();
    for (const auto& panel : panels) {
      const std::string fault = panel.second(shot);
      if (!fault.empty())
        missing += panel.first + ": " + fault + "\n";
    }
    return missing.empty();
  });
  EXPECT_TRUE(all_found) << missing;

  // Clicks reach the server as the game's lines.
  const int before = static_cast<int>(demo.lines().size());
  click(hint_button(0).x + 40, hint_button(0).y + 10);
  EXPECT_GE(demo.wait_for_line("line look", nullptr, before), 0) << "hint button\n" << demo.all_lines();
  click(compass_button(33, 33).x + 12, compass_button(33, 33).y + 12);
  const int north = demo.wait_for_line("line north", nullptr, before);
  EXPECT_GE(north, 0) << "direction button\n" << demo.all_lines();
  // The compass is drawn while the pointer is over the map: enter it first,
  // then press on its south arrow.
  const int a = 165 / 2, r = 165 * 41 / 100;
  click(renderer.x + a, renderer.y + a + r);
  EXPECT_GE(demo.wait_for_line("line south", nullptr, north), 0) << "compass\n" << demo.all_lines();

  // The popup opens from its button; the test moves it as a user would.
  click(popups.x + 20, popups.y + 20);
  ASSERT_GE(demo.wait_for_line("line tvlwindow open notes", nullptr, before), 0) << demo.all_lines();
  const Window notes = find_window(tavlin.pid(), "Village notes");
  ASSERT_NE(notes, 0u);
  XMoveWindow(display, notes, 333, 222);
  XFlush(display);
  EXPECT_TRUE(wait_until([&] {
    wxTheApp->Yield(true);
    const layout_rect p = placement(notes);
    return std::abs(p.x - 333) <= 2 && std::abs(p.y - 222) <= 2;
  }));
  // The X server has the window there, but its notice of the move may still
  // wait in the client's queue, and the place saved when the connection ends
  // is the one the client knows. The server sends a client its events in the
  // order it makes them: once the game has the line of a click made now, the
  // client has taken the notice too, as it has long before a user's next act.
  const int moved_at = static_cast<int>(demo.lines().size());
  click(hint_button(0).x + 40, hint_button(0).y + 10);
  EXPECT_GE(demo.wait_for_line("line look", nullptr, moved_at), 0) << "hint button after the move\n"
                                                                    << demo.all_lines();

  // The game ends the connection (a close while playing would ask first),
  // then the window is closed.
  demo.command("close");
  ASSERT_NE(find_window(tavlin.pid(), "Yorvane"), 0u);
  ask_to_close(display, main_window);
  int status = -1;
  ASSERT_TRUE(tavlin.wait(&status));
  EXPECT_EQ(status, 0);

  // A second start against a server that only logs the player in and makes
  // the window: the direction buttons, switched on by the demo's config tag
  // alone, come back from the character's settings, and the notes window
  // opens where it was left.
  test_game_server_process plain;
  ASSERT_TRUE(plain.started());
  child_process again(client_options(plain, web));
  ASSERT_TRUE(again.started());
  ASSERT_GE(plain.wait_for_line("login _Tavlin", nullptr), 0) << plain.all_lines();
  plain.command("send ;slogin;Visitor;elogin;;swindow_create;notes\\nVillage notes\\n44 8\\nread notes\\n;ewindow_create;"
                ";sdirs;on AF;edirs;");
  const Window second = find_window(again.pid(), "Yorvane - Player Visitor");
  ASSERT_NE(second, 0u);
  const layout_rect outer2 = placement(second);
  const main_layout_result layout2 = compute_main_layout(playing_layout(outer2.width, outer2.height - menu_height));
  const layout_rect compass2 = moved(layout2.direction, outer2.x, outer2.y + menu_height);
  const layout_rect popups2 = moved(layout2.popup, outer2.x, outer2.y + menu_height);
  EXPECT_TRUE(wait_until([&] {
    wxTheApp->Yield(true);
    screenshot shot(display);
    // North (open) and Out lit, south not: the compass is there.
    const rgb lit = shot.face(rect(compass2.x + 36, compass2.y + 69, 25, 25));
    return same_face(shot.face(rect(compass2.x + 36, compass2.y + 36, 25, 25)), lit) &&
           !same_face(shot.face(rect(compass2.x + 36, compass2.y + 102, 25, 25)), lit);
  })) << "direction buttons not restored";
  const int before2 = static_cast<int>(plain.lines().size());
  click(popups2.x + 20, popups2.y + 20);
  ASSERT_GE(plain.wait_for_line("line tvlwindow open notes", nullptr, before2), 0) << plain.all_lines();
  const Window notes2 = find_window(again.pid(), "Village notes");
  ASSERT_NE(notes2, 0u);
  EXPECT_TRUE(wait_until([&] {
    wxTheApp->Yield(true);
    const layout_rect p = placement(notes2);
    return std::abs(p.x - 333) <= 2 && std::abs(p.y - 222) <= 2;
  })) << "the notes window opened at " << placement(notes2).x << "," << placement(notes2).y;
  plain.command("close");
  ASSERT_NE(find_window(again.pid(), "Yorvane"), 0u);
  ask_to_close(display, second);
  ASSERT_TRUE(again.wait(&status));
  EXPECT_EQ(status, 0);
}

}  // namespace
