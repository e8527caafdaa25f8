// Floods against the real main window: the test game server sends game
// text that inflates about a thousandfold on the way in (each packet is a
// line "flood <n>" and one unit repeated: a line of prose, a pair of
// "config" tags that hide and show the hint buttons, a "sound" tag, or the
// layout unit: the same pair of "config" tags with 64 cheap tags after each,
// so that every pass of the client's tags applies a change of the main
// display's width), as fast as the client takes it, then a line
// "flood end <kind>". The layout flood comes last, with the main display's
// scrollback full (text is sent first until it is).
// Meanwhile a second thread "types" a line every 50 ms (handed to the
// window's event loop as the toolkit hands it a key press), and every paint
// of the main display is timed. Figures for each flood: the worst time from
// a line being typed to the server having it, the worst gap between two
// repaints of the main display while the flood is shown, and the intake
// rate. Beside them, in the same run, the same flood through the
// framework's TLS link into memory (no window, nothing bounded): its intake
// rate, the worst delay of a line it sends every 50 ms, and its longest
// loop iteration.
//   client_flood_bench [--small]
// Needs an X display (the window opens there).

#include "baseline_link.h"
#include "bench_support.h"
#include "client_test_configuration.h"
#include "main_window_typing.h"
#include "toolkit_assert_log.h"
#include "toolkit_leak_suppressions.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

double now_seconds() { return std::chrono::duration<double>(bench::clock::now().time_since_epoch()).count(); }

// The server's event lines, each stamped on arrival by a thread of its own,
// so that a busy window thread does not delay the stamp.
class stamped_server {
public:
  bool start()
  {
    if (!server_.start())
      return false;
    reader_ = std::thread([this] {
      size_t seen = 0;
      while (!stop_) {
        const std::vector<std::string>& lines = server_.process.lines();
        if (lines.size() == seen) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          continue;
        }
        const double at = now_seconds();
        std::lock_guard<std::mutex> hold(mutex_);
        for (; seen < lines.size(); ++seen)
          stamped_.push_back({at, lines[seen]});
      }
    });
    return true;
  }
  ~stamped_server()
  {
    stop_ = true;
    if (reader_.joinable())
      reader_.join();
  }
  void command(const std::string& line) { server_.process.write_line(line); }
  int port() const { return server_.port; }
  const std::string& ca_file() const { return server_.ca_file; }
  // Arrival time of the first line at or after `from` that starts with
  // `text` (with `whole`, that is exactly `text`), or -1.
  double find(const std::string& text, size_t from = 0, bool whole = false)
  {
    std::lock_guard<std::mutex> hold(mutex_);
    for (size_t i = from; i < stamped_.size(); ++i)
      if (whole ? stamped_[i].second == text : stamped_[i].second.rfind(text, 0) == 0)
        return stamped_[i].first;
    return -1;
  }
  size_t count()
  {
    std::lock_guard<std::mutex> hold(mutex_);
    return stamped_.size();
  }

private:
  bench::game_server server_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::pair<double, std::string>> stamped_;
};

// What the server repeats in each kind of flood, and what one unit counts as.
struct flood_kind {
  const char* name;
  int unit_bytes;
  const char* unit_name;
  // The test game server's largest packets, 64998 bytes; "config" packets
  // are kept small, as a game's would be.
  int packet_bytes;
};
const flood_kind kinds[] = {
    {"text", 85, "lines", 64998},   // the line of prose with its line feed
    {"config", 38, "tags", 4000},   // two tags in 76 bytes
    {"sound", 21, "tags", 64998},
    // Two "config" tags of 38 and 37 bytes, each followed by 64 tags of 27.
    {"layout", 3531, "hide-show pairs", 4000},
};
const int kind_count = int(sizeof kinds / sizeof kinds[0]);
const int layout_kind = 3;
const int typing_interval_ms = 50;

// The last rows of the main display hold the text (lines typed meanwhile
// are echoed behind it).
bool display_shows(vorn_mw* window, const char* text, int rows = 60)
{
  vorn_textctrl& control = window->main_display->text_control();
  std::string line;
  for (int i = control.line_count() - 1; i >= 0 && i >= control.line_count() - rows; --i) {
    control.line_text(i, &line);
    if (line.find(text) != std::string::npos)
      return true;
  }
  return false;
}

// Runs the window's event loop until `done` or `seconds` pass.
void run_loop_until(const std::function<bool()>& done, double seconds)
{
  wxGUIEventLoop loop;
  wxTimer check;
  const double give_up = now_seconds() + seconds;
  check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!done() && now_seconds() <= give_up)
      return;
    check.Stop();
    loop.ScheduleExit();
  });
  check.Start(5);
  loop.Run();
}

struct client_figures {
  double worst_typed_ms = -1;
  double worst_repaint_gap_ms = -1;
  double units_per_second = 0;
  int typed = 0;
  int repaints = 0;
};

// When the main display was painted.
std::vector<double> paints;

// A window logged in and playing, as a user is; null when it did not.
vorn_mw* playing_window(stamped_server& server)
{
  vorn_mw* window = new vorn_mw();
  window->Show();
  window->main_display->text_control().Bind(wxEVT_PAINT, [](wxPaintEvent& event) {
    paints.push_back(now_seconds());
    event.Skip();
  });
  run_loop_until([&] { return server.find("packet 4352 _Tavlin DFLT") >= 0; }, 60);
  server.command("send ;slogin;Bench;elogin;");
  run_loop_until([&] { return server.find("packet 4352 tvlstatus") >= 0; }, 60);
  if (server.find("packet 4352 tvlstatus") < 0) {
    std::fprintf(stderr, "the window did not log in\n");
    return nullptr;
  }
  return window;
}

// Whole units in the flood's packets (each less its marker line).
double units_in(const flood_kind& kind, int packets)
{
  return double(packets) * ((kind.packet_bytes - 11) / kind.unit_bytes);
}

std::string flood_command(const flood_kind& kind, int packets)
{
  return std::string("flood ") + kind.name + " " + std::to_string(packets) + " " + std::to_string(kind.packet_bytes);
}

client_figures flood_the_window(vorn_mw* window, stamped_server& server, const flood_kind& kind, int packets)
{
  client_figures figures;
  paints.clear();
  const std::string end_marker = std::string("flood end ") + kind.name;

  const size_t from = server.count();
  const double start = now_seconds();
  server.command(flood_command(kind, packets));
  server.command("send " + end_marker + "\\n");

  // The typist: a line every 50 ms, handed to the event loop the way the
  // toolkit hands over a key press; its time is when it was typed.
  std::vector<double> typed_at;
  std::mutex typed_mutex;
  std::atomic<bool> typing{true};
  std::thread typist([&] {
    int k = 0;
    while (typing) {
      std::this_thread::sleep_for(std::chrono::milliseconds(typing_interval_ms));
      {
        std::lock_guard<std::mutex> hold(typed_mutex);
        typed_at.push_back(now_seconds());
      }
      const std::string text = "typed " + std::to_string(k++);
      wxTheApp->CallAfter([window, text] { type_line_and_enter(window, text.c_str()); });
    }
  });

  // The flood shows from the first change to the main display's rows.
  vorn_textctrl& control = window->main_display->text_control();
  const int rows_before = control.line_count();
  double first_shown = -1;
  bool ended = false;
  run_loop_until(
      [&] {
        if (first_shown < 0 && control.line_count() != rows_before)
          first_shown = now_seconds();
        return ended = display_shows(window, end_marker.c_str());
      },
      600);
  const double end = now_seconds();
  typing = false;
  typist.join();
  // Lines typed at the very end still reach the server.
  run_loop_until([&] { return false; }, 0.3);

  if (!ended) {
    std::fprintf(stderr, "the flood did not reach its end in the window\n");
    return figures;
  }
  figures.units_per_second = units_in(kind, packets) / (end - start);
  // Typed lines while the flood ran, each against its arrival at the server.
  double worst = 0;
  for (size_t k = 0; k < typed_at.size() && typed_at[k] < end; ++k) {
    const double arrived = server.find("line typed " + std::to_string(k), from, true);
    if (arrived < 0) {
      worst = -1;  // never arrived
      break;
    }
    if (arrived - typed_at[k] > worst)
      worst = arrived - typed_at[k];
    ++figures.typed;
  }
  figures.worst_typed_ms = worst < 0 ? -1 : worst * 1000;
  // Repaint gaps from the first flood text shown to its end.
  double previous = first_shown, widest = 0;
  for (double at : paints) {
    if (at < first_shown || at > end)
      continue;
    widest = std::max(widest, at - previous);
    previous = at;
    ++figures.repaints;
  }
  widest = std::max(widest, end - previous);
  figures.worst_repaint_gap_ms = first_shown < 0 ? -1 : widest * 1000;
  return figures;
}

// Sends text until the main display holds at least `rows` display lines.
void fill_scrollback(vorn_mw* window, stamped_server& server, int rows)
{
  vorn_textctrl& control = window->main_display->text_control();
  const flood_kind& text = kinds[0];
  const int lines_a_packet = (text.packet_bytes - 11) / text.unit_bytes;
  while (control.line_count() < rows) {
    const int before = control.line_count();
    flood_the_window(window, server, text, (rows - before) / lines_a_packet + 1);
    if (control.line_count() <= before) {
      std::fprintf(stderr, "the scrollback did not grow\n");
      return;
    }
  }
}

// The same flood through the framework's link alone; it sends a line every
// 50 ms of its own loop's clock.
struct baseline_figures {
  double units_per_second = 0;
  double worst_line_ms = -1;
  double longest_iteration_ms = 0;
};

class counting_link : public bench::baseline_link {
public:
  using baseline_link::baseline_link;
  void process_received_packet(vorn_socket_packet_buffer* packet) override
  {
    baseline_link::process_received_packet(packet);
    // Tags are text here: the end marker may close a line of them.
    for (const std::string& line : stored)
      if (line.size() >= end_marker.size() && line.compare(line.size() - end_marker.size(), end_marker.size(), end_marker) == 0)
        ended = true;
    lines += stored.size();
    stored.clear();
  }
  void send_line(const std::string& text)
  {
    vorn_socket_packet_buffer* packet = vorn_socket_packet_buffer_new(0x1100);
    const std::string line = text + "\n";
    packet->add_data(line.data(), int(line.size()));
    write_queue_packet(packet);
  }
  bool ended = false;
  std::string end_marker;
  size_t lines = 0;
};

baseline_figures flood_the_baseline(counting_link& link, stamped_server& server, const flood_kind& kind,
                                    int packets)
{
  baseline_figures figures;
  link.ended = false;
  link.end_marker = std::string("flood end ") + kind.name;
  const size_t from = server.count();
  const double start = now_seconds();
  server.command(flood_command(kind, packets));
  server.command("send " + link.end_marker + "\\n");
  std::vector<double> sent_at;
  double next_line = start + typing_interval_ms / 1000.0;
  while (!link.ended && now_seconds() < start + 600) {
    const double before = now_seconds();
    // A line is due every 50 ms; one that fell due during a long iteration
    // counts from when it fell due.
    while (before >= next_line) {
      link.send_line("typed " + std::to_string(sent_at.size()));
      sent_at.push_back(next_line);
      next_line += typing_interval_ms / 1000.0;
    }
    link.iterate(1);
    figures.longest_iteration_ms = std::max(figures.longest_iteration_ms, (now_seconds() - before) * 1000);
  }
  const double end = now_seconds();
  if (!link.ended) {
    std::fprintf(stderr, "the baseline did not reach the flood's end\n");
    return figures;
  }
  for (int i = 0; i < 50; ++i)
    link.iterate(5);
  figures.units_per_second = units_in(kind, packets) / (end - start);
  double worst = 0;
  for (size_t k = 0; k < sent_at.size(); ++k) {
    const double arrived = server.find("line typed " + std::to_string(k), from, true);
    if (arrived < 0) {
      worst = -1;
      break;
    }
    worst = std::max(worst, arrived - sent_at[k]);
  }
  figures.worst_line_ms = worst < 0 ? -1 : worst * 1000;
  return figures;
}

}  // namespace

int main(int argc, char** argv)
{
  const bool small = bench::small_run(argc, argv);
  // Text by the quarter gigabyte; tags cost far more to act on than text
  // to show, so their floods are smaller.
  // Text: 4000 packets of 64998 bytes, about 250 MB; "config": 2000 packets
  // of 4000 bytes, about 200 000 toggles; "sound": 64 packets, about 200 000
  // tags; layout: 8000 packets, 16 000 changes of the main display's width
  // over a full scrollback (a short run fills a tenth of it).
  const int flood_packets[kind_count] = {small ? 64 : 4000, small ? 100 : 2000, small ? 4 : 64, small ? 40 : 8000};
  const int layout_rows = small ? VORN_SCROLLBACK_LINE_LIMIT / 10 : VORN_SCROLLBACK_LINE_LIMIT;

  const bench::scratch_dir scratch;
  if (!scratch.ok())
    return 1;
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "wx could not start (is DISPLAY set?)\n");
    return 1;
  }
  // The window runs as the client runs it: a toolkit assertion goes to the
  // debug log instead of opening a dialog nobody answers.
  install_toolkit_assert_log();
  wxInitAllImageHandlers();

  client_figures client[kind_count];
  int layout_flood_rows = 0;
  long long layout_lines_rewrapped = 0;
  {
    stamped_server server;
    if (!server.start()) {
      std::fprintf(stderr, "test game server did not start\n");
      return 1;
    }
    setenv("TAVLIN_SERVER", ("localhost:" + std::to_string(server.port())).c_str(), 1);
    setenv("TAVLIN_CA_FILE", server.ca_file().c_str(), 1);
    begin_test_configuration(scratch.home);
    DConfig::create_default_uuid();
    mw_services().exit_process = [](int) {};
    vorn_mw* window = playing_window(server);
    if (!window)
      return 1;
    vorn_textctrl& control = window->main_display->text_control();
    for (int k = 0; k < kind_count; ++k) {
      if (k == layout_kind) {
        fill_scrollback(window, server, layout_rows);
        layout_flood_rows = control.line_count();
      }
      const long long rewrapped_before = control.lines_rewrapped();
      client[k] = flood_the_window(window, server, kinds[k], flood_packets[k]);
      if (k == layout_kind)
        layout_lines_rewrapped = control.lines_rewrapped() - rewrapped_before;
      std::fprintf(stderr, "window: %s flood done\n", kinds[k].name);
    }
    window->close_connection("bench over");
    window->Destroy();
    wxTheApp->ProcessIdle();
    end_test_configuration();
  }
  baseline_figures baseline[kind_count];
  {
    stamped_server server;
    if (!server.start()) {
      std::fprintf(stderr, "second test game server did not start\n");
      return 1;
    }
    counting_link link(server.port(), server.ca_file());
    if (!link.log_in())
      return 1;
    for (int k = 0; k < kind_count; ++k) {
      baseline[k] = flood_the_baseline(link, server, kinds[k], flood_packets[k]);
      std::fprintf(stderr, "baseline: %s flood done\n", kinds[k].name);
    }
  }
  wxEntryCleanup();

  int status = 0;
  for (int k = 0; k < kind_count; ++k) {
    const flood_kind& kind = kinds[k];
    const double flood_mb = double(flood_packets[k]) * kind.packet_bytes / (1024 * 1024);
    std::printf("flood_%s_worst_typed_line: %.0f ms (goal 500; baseline framework link into memory, a line due "
                "every 50 ms: %.0f ms; %d lines typed during a %.1f MB flood)\n",
                kind.name, client[k].worst_typed_ms, baseline[k].worst_line_ms, client[k].typed, flood_mb);
    std::printf("flood_%s_worst_repaint_gap: %.0f ms (goal 100; baseline's longest loop iteration: %.0f ms; %d "
                "repaints)\n",
                kind.name, client[k].worst_repaint_gap_ms, baseline[k].longest_iteration_ms, client[k].repaints);
    std::printf("flood_%s_intake: %.0f %s/s (baseline framework link into memory: %.0f %s/s)\n", kind.name,
                client[k].units_per_second, kind.unit_name, baseline[k].units_per_second, kind.unit_name);
    if (client[k].units_per_second <= 0 || baseline[k].units_per_second <= 0 || client[k].worst_typed_ms < 0)
      status = 1;
  }
  std::printf("flood_layout_scrollback: %d lines (bound %d; display lines laid out again during the flood: %lld)\n",
              layout_flood_rows, int(VORN_SCROLLBACK_LINE_LIMIT), layout_lines_rewrapped);
  return status;
}
