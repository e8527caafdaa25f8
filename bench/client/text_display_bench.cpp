// Game text through the ANSI display into the scrollback text control, and a
// full repaint of a filled display. Each figure is printed beside a baseline
// measured in the same run on the same data.
//   text_display_bench [--small]

#include "toolkit_leak_suppressions.h"
#include <malloc.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "vorn_ansi_display.h"
#include "vorn_glyph_font.h"

namespace {

using bench_clock = std::chrono::steady_clock;

double seconds_since(bench_clock::time_point start)
{
  return std::chrono::duration<double>(bench_clock::now() - start).count();
}

// A fixed-seed corpus: lines of 80 columns of words with 2 to 4 colour
// changes each.
std::string make_corpus(int lines)
{
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  static const char* const codes[] = {"\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b[34m", "\x1b[35m",
                                      "\x1b[36m", "\x1b[37m", "\x1b[1m",  "\x1b[0m",  "\x1b[2m"};
  std::string out;
  out.reserve(size_t(lines) * 100);
  for (int l = 0; l < lines; ++l) {
    const int changes = 2 + int(next(3));
    int change_at[4];
    for (int c = 0; c < changes; ++c)
      change_at[c] = int(next(80));
    for (int col = 0; col < 80; ++col) {
      for (int c = 0; c < changes; ++c)
        if (change_at[c] == col)
          out += codes[next(10)];
      out += next(6) == 0 ? ' ' : char('a' + next(26));
    }
    out += '\n';
  }
  return out;
}

size_t heap_in_use()
{
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace

int main(int argc, char** argv)
{
  bool small = false;
  for (int i = 1; i < argc; ++i)
    small = small || std::strcmp(argv[i], "--small") == 0;
  const int lines = small ? 20000 : 200000;

  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "wx could not start (is DISPLAY set?)\n");
    return 1;
  }
  create_glyph_fonts(8);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 650));
  frame->Show(true);

  const std::string corpus = make_corpus(lines);

  // Baseline: a plain scan for line feeds over the same bytes.
  auto scan_start = bench_clock::now();
  long found = 0;
  for (int round = 0; round < 20; ++round)
    for (const char* p = corpus.data(); (p = static_cast<const char*>(
                                             std::memchr(p, '\n', size_t(corpus.data() + corpus.size() - p))));
         ++p)
      ++found;
  const double scan_rate = double(found) / seconds_since(scan_start);

  const size_t heap_before = heap_in_use();
  auto* display = new vorn_ansi_display(frame, wxID_ANY, "display");
  display->set_size(0, 0, 984, 600);
  const size_t heap_empty = heap_in_use();

  // Blocks of up to 10 000 bytes, as the telnet parser hands them over.
  auto feed_start = bench_clock::now();
  for (size_t at = 0; at < corpus.size(); at += 10000) {
    const size_t n = std::min<size_t>(10000, corpus.size() - at);
    display->display_socket_data(corpus.data() + at, int(n));
  }
  const double feed_seconds = seconds_since(feed_start);
  const size_t heap_full = heap_in_use();

  std::printf("text_throughput: %.0f lines/s (baseline memchr line scan: %.0f lines/s; goal 1000000)\n",
              lines / feed_seconds, scan_rate);
  std::printf("memory_per_line: %.1f bytes/line (baseline raw corpus: %.1f bytes/line; goal 300)\n",
              double(heap_full - heap_empty) / lines, double(corpus.size()) / lines);
  (void)heap_before;

  // The render list's share: the same text into a display whose updates are
  // suspended keeps only the render list.
  {
    auto* list_only = new vorn_ansi_display(frame, wxID_ANY, "render list only");
    list_only->set_size(0, 0, 984, 600);
    list_only->suspend_updates();
    const size_t list_before = heap_in_use();
    for (size_t at = 0; at < corpus.size(); at += 10000)
      list_only->display_socket_data(corpus.data() + at, int(std::min<size_t>(10000, corpus.size() - at)));
    const double list_share = double(heap_in_use() - list_before) / lines;
    std::printf("memory_per_line_render_list: %.1f bytes/line (of the total above; the rest is the text control)\n",
                list_share);
    list_only->Destroy();
  }

  // Repaint: the whole text control (full clear) plus the display's frame.
  vorn_bitmap text_bitmap(display->text_control().GetSize().GetWidth(),
                          display->text_control().GetSize().GetHeight());
  vorn_bitmap frame_bitmap(984, 600);
  const int rounds = small ? 20 : 200;
  auto clear_start = bench_clock::now();
  for (int i = 0; i < rounds; ++i)
    frame_bitmap.Clear(vorn_rgb{0, 0, 0});
  const double clear_ms = seconds_since(clear_start) * 1000.0 / rounds;
  auto paint_start = bench_clock::now();
  for (int i = 0; i < rounds; ++i) {
    display->text_control().invalidate_rows();
    display->text_control().repaint_internal(text_bitmap);
    display->repaint_internal(frame_bitmap);
  }
  const double paint_ms = seconds_since(paint_start) * 1000.0 / rounds;
  std::printf("repaint_984x600: %.3f ms (baseline clearing one 984x600 bitmap: %.3f ms; goal 2)\n", paint_ms,
              clear_ms);

  frame->Destroy();
  wxEntryCleanup();
  return 0;
}
