// Game text through the ANSI display into the scrollback text control, and a
// full repaint of a filled display. Each figure is printed beside a baseline
// measured in the same run on the same data.
//   text_display_bench [--small]

#include "toolkit_leak_suppressions.h"
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/rawbmp.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "heap_in_use.h"
#include "vorn_ansi_display.h"
#include "vorn_glyph_font.h"

namespace {

using bench::make_corpus;
using bench::seconds_since;
using bench_clock = bench::clock;

// A window that, when painted, changes one pixel of its picture through raw
// access (as every drawing primitive of the client does) and puts the
// picture on the screen: what any repaint of a window that size with new
// content costs at the least.
class blit_only_window : public wxWindow {
public:
  blit_only_window(wxWindow* parent, const wxPoint& at, const wxSize& size)
      : wxWindow(parent, wxID_ANY, at, size), picture_(size.GetWidth(), size.GetHeight(), 32)
  {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      {
        wxAlphaPixelData pixels(picture_);
        if (pixels) {
          wxAlphaPixelData::Iterator first(pixels);
          first.Red() = static_cast<unsigned char>(first.Red() + 1);
        }
      }
      dc.DrawBitmap(picture_, 0, 0, false);
    });
  }

private:
  wxBitmap picture_;
};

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
  const int repeats = small ? 3 : 5;

  // Memory first, while the chunk pools are empty: after the throughput
  // runs their freed chunks would be taken again unseen by the heap figure.
  auto* display = new vorn_ansi_display(frame, wxID_ANY, "display");
  display->set_byte_limit(VORN_MAIN_DISPLAY_BYTE_LIMIT);  // the main display's scrollback
  display->set_size(0, 0, 984, 600);
  const size_t heap_empty = heap_in_use();
  for (size_t at = 0; at < corpus.size(); at += 10000)
    display->display_socket_data(corpus.data() + at, int(std::min<size_t>(10000, corpus.size() - at)));
  const size_t heap_full = heap_in_use();
  std::printf("memory_per_line: %.1f bytes/line (baseline raw corpus: %.1f bytes/line; goal 300)\n",
              double(heap_full - heap_empty) / lines, double(corpus.size()) / lines);

  // The render list's share: the same text into a display whose updates are
  // suspended keeps only the render list.
  {
    auto* list_only = new vorn_ansi_display(frame, wxID_ANY, "render list only");
    list_only->set_byte_limit(VORN_MAIN_DISPLAY_BYTE_LIMIT);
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

  // A popup given unwrapped lines of 59 000 characters (a server's choice)
  // past its memory bound: what it holds by its own count and what the heap
  // grew by, beside the bound.
  {
    auto* popup = new vorn_ansi_display(frame, wxID_ANY, "popup");
    popup->set_size(0, 0, 600, 400);
    popup->set_wrap(0);
    std::string line;
    for (int i = 0; line.size() < 59000; ++i)
      line += "\x1b[3" + std::to_string(1 + i % 7) + "mwords and more words ";
    line.resize(59000);
    line += "\n";
    const size_t popup_before = heap_in_use();
    const int long_lines = small ? 150 : 600;
    size_t most = 0;
    for (int i = 0; i < long_lines; ++i) {
      for (size_t at = 0; at < line.size(); at += 10000)
        popup->display_socket_data(line.data() + at, int(std::min<size_t>(10000, line.size() - at)));
      most = std::max(most, popup->bytes_held());
    }
    std::printf("popup_memory_long_lines: %zu bytes (most held at any time; its own count: %zu now; baseline: heap "
                "growth %zu; bound %zu)\n",
                most, popup->bytes_held(), heap_in_use() - popup_before, size_t(VORN_DISPLAY_BYTE_LIMIT));
    popup->Destroy();
  }

  // Baseline: comparable work without a display: split into lines, strip
  // the colour codes, keep each line.
  std::vector<double> baseline_rates;
  for (int r = 0; r < repeats; ++r) {
    auto start = bench_clock::now();
    std::vector<std::string> stored;
    std::string line;
    bool in_escape = false;
    for (const char c : corpus) {
      if (in_escape) {
        in_escape = !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
      } else if (c == 27) {
        in_escape = true;
      } else if (c == '\n') {
        stored.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    baseline_rates.push_back(double(stored.size()) / seconds_since(start));
  }

  // Blocks of up to 10 000 bytes, as the telnet parser hands them over, into
  // a fresh display each time.
  std::vector<double> rates;
  for (int r = 0; r < repeats; ++r) {
    auto* scratch = new vorn_ansi_display(frame, wxID_ANY, "throughput");
    scratch->set_byte_limit(VORN_MAIN_DISPLAY_BYTE_LIMIT);
    scratch->set_size(0, 0, 984, 600);
    auto feed_start = bench_clock::now();
    for (size_t at = 0; at < corpus.size(); at += 10000)
      scratch->display_socket_data(corpus.data() + at, int(std::min<size_t>(10000, corpus.size() - at)));
    rates.push_back(lines / seconds_since(feed_start));
    delete scratch;
  }
  std::printf("text_throughput: %.0f lines/s (baseline split, strip codes, store: %.0f lines/s; median of %d)\n",
              bench::median(rates), bench::median(baseline_rates), repeats);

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

  // The same on the screen: a refresh of the shown text control, its paint
  // handler (the repaint above and the blit of the picture to the window),
  // and the toolkit's wait until the X server has drawn the previous frame
  // (every Update starts with a round trip; the last one ends the timing).
  // Beside it, the same refreshes of a plain window of the same size whose
  // paint handler only changes a pixel and draws its picture.
  vorn_textctrl& shown = display->text_control();
  for (int i = 0; i < 20; ++i)
    wxYield();
  auto screen_start = bench_clock::now();
  for (int i = 0; i < rounds; ++i) {
    shown.invalidate_rows();
    shown.Refresh(false);
    shown.Update();
  }
  shown.Update();
  const double screen_ms = seconds_since(screen_start) * 1000.0 / rounds;
  auto sync_start = bench_clock::now();
  for (int i = 0; i < rounds; ++i)
    shown.Update();
  const double sync_ms = seconds_since(sync_start) * 1000.0 / rounds;
  shown.Hide();
  auto* blit_only = new blit_only_window(frame, frame->ScreenToClient(shown.GetScreenPosition()), shown.GetSize());
  for (int i = 0; i < 20; ++i)
    wxYield();
  auto blit_start = bench_clock::now();
  for (int i = 0; i < rounds; ++i) {
    blit_only->Refresh(false);
    blit_only->Update();
  }
  blit_only->Update();
  const double blit_ms = seconds_since(blit_start) * 1000.0 / rounds;
  std::printf("repaint_on_screen: %.3f ms (baselines: a window of the same size that changes one pixel of its "
              "picture and puts it on the screen: %.3f ms; round trip to the X server alone: %.3f ms)\n",
              screen_ms, blit_ms, sync_ms);

  frame->Destroy();
  wxEntryCleanup();
  return 0;
}
