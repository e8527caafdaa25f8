// One full rebuild of the map picture (all five passes over a busy map) at
// the cell sizes 5, 9 and 13, each beside a plain fill of a bitmap of the
// same size in the same run.
//   automap_bench [--small]

#include "toolkit_leak_suppressions.h"
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "vorn_automap_renderer.h"
#include "vorn_display_hooks.h"
#include "vorn_glyph_font.h"

namespace {

using bench_clock = std::chrono::steady_clock;

double ms_since(bench_clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();
}

struct playing_hooks : vorn_display_hooks {
  int size = 9;
  int login_state() override { return 2; }
  int GetAutomapSize() override { return size; }
  void SetAutomapSize(int s) override { size = s; }
};

// Every room present with varied terrain and flags, walls and doors between
// some, diagonal passages at every fourth corner: more than a real map has.
std::string busy_map()
{
  std::string text = "A";
  for (int k = 0; k < 12; ++k) {
    for (int m = 0; m < 11; ++m)
      text += char('@' + (k + m) % 5);
    text += '\n';
  }
  for (int k = 0; k < 11; ++k) {
    for (int m = 0; m < 12; ++m)
      text += char('@' + (k * 3 + m) % 5);
    text += '\n';
  }
  for (int section = 0; section < 2; ++section)
    for (int k = 0; k < 12; ++k) {
      for (int m = 0; m < 12; ++m)
        text += (k + m + section) % 4 == 0 ? '@' : 'D';
      text += '\n';
    }
  for (int k = 0; k < 11; ++k) {
    for (int m = 0; m < 11; ++m) {
      text += char('A' + (k * 11 + m) % 34);
      text += char('@' + (k + m) % 8 * 2 + ((k * m) % 7 == 0 ? 1 : 0));
      text += char('A' + (k * 11 + m) % 60);
      text += '@';
    }
    text += '\n';
  }
  return text + "@";
}

}  // namespace

int main(int argc, char** argv)
{
  bool small = false;
  for (int i = 1; i < argc; ++i)
    small = small || std::strcmp(argv[i], "--small") == 0;
  const int rounds = small ? 5 : 100;

  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "wx could not start (is DISPLAY set?)\n");
    return 1;
  }
  create_glyph_fonts(8);
  playing_hooks hooks;
  set_display_hooks(&hooks);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 400));
  auto* renderer = new vorn_automap_renderer(frame, wxID_ANY, "renderer");
  const std::string map = busy_map();

  for (int c : {5, 9, 13}) {
    renderer->set_cell_size(c);
    renderer->display_socket_data(map.c_str());
    auto redraw_start = bench_clock::now();
    for (int i = 0; i < rounds; ++i)
      renderer->redraw();
    const double redraw_ms = ms_since(redraw_start) / rounds;

    vorn_bitmap plain(renderer->map_size() + 1, renderer->map_size() + 1);
    auto fill_start = bench_clock::now();
    for (int i = 0; i < rounds; ++i)
      plain.Clear(vorn_rgb{i & 1, 0, 0});
    const double fill_ms = ms_since(fill_start) / rounds;
    std::printf("automap_redraw_c%d: %.3f ms (baseline plain fill of a %dx%d bitmap: %.3f ms; goal well under 20)\n",
                c, redraw_ms, renderer->map_size() + 1, renderer->map_size() + 1, fill_ms);
  }

  frame->Destroy();
  set_display_hooks(nullptr);
  wxEntryCleanup();
  return 0;
}
