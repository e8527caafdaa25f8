// The whole client's resident memory with every text display a server can
// make filled past its bound with the costliest text there is: a colour
// change before every character, so that each character is a run of its
// own in the render list and a chunk of its own in the text control. The
// real tavlin program (under the X server of $DISPLAY) against the test game
// server, which makes every popup (64) and channel tab (63 and "(all)") the
// client allows and fills them and the main display. Prints
//   display_memory_worst_case   resident size once every display is full |
//                               baselines, same run: the client logged in
//                               with no popups or channels, and with all of
//                               them made but empty
//   display_memory_then_ordinary_text
//                               resident size once ordinary 80-column lines
//                               have filled every display again: the chunks
//                               the worst case took stay in their pool |
//                               baseline: the worst case's figure
// The full run must stay under 1 GiB; --small (CI) makes 2 popups and 2
// channels, and gives the main display only as much text as a popup.
//   display_memory_bench [--small]
#include "bench_support.h"

#include <cstdio>
#include <string>

#include "channel_list.h"
#include "popup_geometry_bounds.h"
#include "vorn_ansi_display.h"

namespace {

// Ordinary lines of 79 characters in one colour, enough to pass `bound`
// bytes of text memory twice over.
std::string ordinary_text(size_t bound)
{
  std::string out;
  for (int line = 0; out.size() < bound * 2; ++line) {
    std::string text = "\x1b[32mline " + std::to_string(line) + " ";
    while (text.size() < 84)
      text += "words ";
    out += text.substr(0, 84) + "\n";
  }
  return out;
}

// Characters each in a colour of its own, in lines of 79 and a line feed,
// enough to pass `bound` bytes of text memory by a quarter: a character
// costs a display at least its render-list record (a 9-byte header, the
// character and a NUL) and its 24-byte chunk.
std::string worst_case_text(size_t bound)
{
  const size_t characters = bound / 35 * 5 / 4;
  std::string out;
  out.reserve(characters * 6 + characters / 79);
  for (size_t i = 0; i < characters; ++i) {
    out += "\x1b[3";
    out += char('1' + i % 7);
    out += 'm';
    out += char('a' + i % 26);
    if (i % 79 == 78)
      out += '\n';
  }
  return out + "\n";
}

double mib(long kb) { return double(kb) / 1024.0; }

}  // namespace

int main(int argc, char** argv)
{
  const bool small = bench::small_run(argc, argv);
  const int popups = small ? 2 : int(POPUP_WINDOW_LIMIT);
  // "(all)" is one of the channel window's channels.
  const int channels = small ? 2 : int(CHANNEL_LIMIT) - 1;
  const size_t main_bound = small ? size_t(VORN_DISPLAY_BYTE_LIMIT) : size_t(VORN_MAIN_DISPLAY_BYTE_LIMIT);

  const bench::scratch_dir scratch;
  if (!scratch.ok())
    return 1;
  bench::corpus_server server;
  if (!server.start()) {
    std::fprintf(stderr, "display_memory_bench: the test game server did not start\n");
    return 1;
  }
  auto client = server.start_client(scratch.dir, scratch.home);
  if (!client)
    return 1;
  const std::string windows_file = scratch.dir + "/windows.txt", text_file = scratch.dir + "/text.txt";

  // Every popup and channel, made and empty.
  std::string windows;
  for (int p = 0; p < popups; ++p)
    windows += ";swindow_create;pad" + std::to_string(p) + "\nPad " + std::to_string(p) + "\n80 20\n\n;ewindow_create;";
  for (int c = 0; c < channels; ++c)
    windows += ";schdiv;chan" + std::to_string(c) + ";echdiv;made\n;tchudiv;";
  // Text for the main display first, then the same text for each popup and
  // channel.
  auto every_display = [&](std::string (*make)(size_t)) {
    std::string out = make(main_bound);
    const std::string each = make(VORN_DISPLAY_BYTE_LIMIT);
    for (int p = 0; p < popups; ++p)
      out += ";sappend;pad" + std::to_string(p) + ";eappend;" + each + ";tunappend;";
    for (int c = 0; c < channels; ++c)
      out += ";schdiv;chan" + std::to_string(c) + ";echdiv;" + each + ";tchudiv;";
    return out;
  };
  const std::string text = every_display(worst_case_text);
  const std::string ordinary_file = scratch.dir + "/ordinary.txt";
  if (!bench::write_file(windows_file, windows) || !bench::write_file(text_file, text) ||
      !bench::write_file(ordinary_file, every_display(ordinary_text)))
    return 1;

  // Sends the file; the seconds until the client has shown it, or -1.
  auto show = [&](const std::string& file) {
    const double seconds = server.run_once(file);
    if (seconds < 0)
      std::fprintf(stderr, "display_memory_bench: %s was not shown\n", file.c_str());
    return seconds;
  };
  const long logged_in = bench::resident_kb(client->pid());
  if (show(windows_file) < 0)
    return 1;
  const long made = bench::resident_kb(client->pid());
  const double seconds = show(text_file);
  if (seconds < 0)
    return 1;
  const long full = bench::resident_kb(client->pid());
  if (show(ordinary_file) < 0)
    return 1;
  const long then_ordinary = bench::resident_kb(client->pid());
  // The channels' text also fills "(all)".
  const double bounds = double(VORN_MAIN_DISPLAY_BYTE_LIMIT + size_t(popups + channels + 1) * VORN_DISPLAY_BYTE_LIMIT);
  std::printf("display_memory_worst_case: %.0f MiB resident (baselines: logged in %.0f MiB; %d popups and %d "
              "channels made, empty: %.0f MiB; the displays' bounds add up to %.0f MiB; %.0f MB of text in %.1f s; "
              "goal under 1024 MiB)\n",
              mib(full), mib(logged_in), popups, channels, mib(made), bounds / double(1 << 20),
              double(text.size()) / 1e6, seconds);
  std::printf("display_memory_then_ordinary_text: %.0f MiB resident (baseline: the worst case, %.0f MiB; goal under "
              "1024 MiB)\n",
              mib(then_ordinary), mib(full));
  return 0;
}
