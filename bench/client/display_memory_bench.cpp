// The whole client's resident memory with every text display a server can
// make filled past its bound with the costliest text there is, the tabbed
// channel window shown and the decoded-sound cache full. The costliest text
// is a colour change before every character, so that each character is a
// run of its own in the render list and a chunk of its own in the text
// control. The real tavlin program (under the X server of $DISPLAY, with
// sound on through a device that drops what it plays) against the test game
// server. Each connection plays 48 different 10-second stereo sounds from
// soundpack/custom/, makes every popup (64) and channel tab (63 and
// "(all)") the client allows and fills them and the main display, then
// plays 48 more sounds. Popups and channel tabs go with the connection: the
// server then closes it, the user types "connect" (through xdotool) and the
// next connection fills the new ones with the other kind of text. Memory is
// counted where it lives: the client process's resident size (VmRSS, and
// its peak VmHWM). Prints
//   display_memory_worst_case   resident size once every display is full |
//                               baselines, same run: the client logged in
//                               with no popups or channels, after the first
//                               sounds, and with every window made but empty
//   display_memory_reconnect_colour_then_plain
//   display_memory_reconnect_plain_then_colour
//                               peak resident size of one client through
//                               its connections, each filling every display
//                               with coloured or ordinary text in turn |
//                               baselines: the peak of its first connection
//                               alone, and the 920 MiB line
//   display_memory_then_ordinary_text
//                               resident size once ordinary 80-column lines
//                               have filled every display again in the
//                               coloured-first client's last connection |
//                               baseline: the worst case's figure
//   display_memory_peak         the higher of the two clients' peaks, in kB
//                               and MiB | baseline: the 920 MiB line
// Every figure must stay at or under 920 MiB (90 % of 1 GiB: a real
// desktop's windows each cost more than the X server's here); --small (CI)
// makes 2 popups and 2 channels, plays 4 sounds before and after, gives the
// main display only as much text as a popup, and goes through two
// connections instead of three.
//   display_memory_bench [--small]
#include "bench_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "channel_list.h"
#include "popup_geometry_bounds.h"
#include "vorn_ansi_display.h"

namespace {

// Ordinary lines of 79 characters in one colour, 8/5 of the bound: well
// past it.
std::string ordinary_text(size_t bound)
{
  std::string out;
  for (int line = 0; out.size() < bound / 5 * 8; ++line) {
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

// The line every figure stays at or under: 90 % of 1 GiB, in kB.
const long GOAL_KB = 920 * 1024;

// "sound" tags for the sounds numbered [from, to), each a file of its own
// in soundpack/custom/.
std::string sound_tags(int from, int to)
{
  std::string out;
  for (int i = from; i < to; ++i)
    out += ";ssound;bench/sound" + std::to_string(i) + ";esound;";
  return out;
}

// The client's configuration directory under `home`, set up as its user
// would have it: sound through an ALSA device that drops what it plays,
// `count` copies of a 10-second stereo sound (each decoded to 1.7 MB) as
// sounds of their own in soundpack/custom/, and the tabbed channel window
// switched on in the settings of the player the server logs in ("Bench").
// The ALSA configuration file to point the client at, or "" on failure.
std::string set_up_home(const bench::scratch_dir& scratch, int count)
{
  const std::string config = scratch.home + "/.Yorvane", custom = config + "/soundpack/custom";
  std::error_code failed;
  for (const std::string& folder : {custom, config + "/char_configs"})
    if (std::filesystem::create_directories(folder, failed), failed) {
      std::fprintf(stderr, "display_memory_bench: cannot make %s: %s\n", folder.c_str(), failed.message().c_str());
      return "";
    }
  for (const std::string& folder : {config, config + "/soundpack", custom, config + "/char_configs"})
    chmod(folder.c_str(), 0700);
  const std::string sound = std::string(TAVLIN_SOURCE_DIR) + "/tests/client/sound/data/ten_seconds_stereo.ogg";
  for (int i = 0; i < count; ++i)
    if (!std::filesystem::copy_file(sound, custom + "/sound" + std::to_string(i) + ".ogg", failed)) {
      std::fprintf(stderr, "display_memory_bench: cannot copy %s: %s\n", sound.c_str(), failed.message().c_str());
      return "";
    }
  // A player's settings file as the client writes it: no XML declaration.
  const std::string settings = "<single_config>\n  <name>Bench</name>\n"
                               "  <channel_window_enable>1</channel_window_enable>\n</single_config>\n";
  const std::string alsa = scratch.dir + "/alsa.conf";
  if (!bench::write_file(config + "/char_configs/Bench.cfg", settings) ||
      !bench::write_file(alsa, "pcm.!default { type null }\n"))
    return "";
  return alsa;
}

// The files a connection is sent: sounds, its windows, sounds again.
struct connection_files {
  std::string first_sounds, windows, more_sounds;
};

// One client of the test game server through connections one after
// another, each of which plays sounds, makes every popup and channel tab,
// fills every display with one file's text and plays more sounds.
class reconnecting_client {
public:
  reconnecting_client(const bench::scratch_dir& scratch, const std::string& alsa_config, connection_files files)
      : files_(std::move(files))
  {
    if (server_.start())
      client_ = server_.start_client(scratch.dir, scratch.home, {{"ALSA_CONFIG_PATH", alsa_config}});
    else
      std::fprintf(stderr, "display_memory_bench: the test game server did not start\n");
  }
  bool ok() const { return client_ != nullptr; }
  pid_t pid() const { return client_->pid(); }

  // Sends the file; the seconds until the client has shown it, or -1.
  double show(const std::string& file)
  {
    const double seconds = server_.run_once(file);
    if (seconds < 0)
      std::fprintf(stderr, "display_memory_bench: %s was not shown\n", file.c_str());
    return seconds;
  }
  // Plays the connection's first sounds.
  bool play_first_sounds() { return show(files_.first_sounds) >= 0; }
  // Makes the popups and channels of this connection.
  bool make_windows() { return show(files_.windows) >= 0; }
  // Plays the connection's later sounds.
  bool play_more_sounds() { return show(files_.more_sounds) >= 0; }
  // A new connection (after the first): its first sounds, then its windows.
  bool next_connection() { return server_.reconnect(*client_) && play_first_sounds() && make_windows(); }

private:
  bench::corpus_server server_;
  std::unique_ptr<bench::program> client_;
  connection_files files_;
};

// What one client's connections came to.
struct reconnect_run {
  double first_seconds = -1;  // to show the first connection's text
  long first_resident = -1;   // once it was shown
  long first_peak = -1;       // the peak up to then
  long peak = -1;             // the peak through every connection
};

// Fills every display with the files' text in turn and plays the later
// sounds, one connection each, starting from a client logged in with its
// first sounds played and its windows made.
bool fill_in_turn(reconnecting_client& client, const std::vector<std::string>& files, reconnect_run* run)
{
  for (size_t i = 0; i < files.size(); ++i) {
    if (i > 0 && !client.next_connection())
      return false;
    const double seconds = client.show(files[i]);
    if (seconds < 0 || !client.play_more_sounds())
      return false;
    if (i == 0) {
      run->first_seconds = seconds;
      run->first_resident = bench::resident_kb(client.pid());
      run->first_peak = bench::peak_resident_kb(client.pid());
    }
  }
  run->peak = bench::peak_resident_kb(client.pid());
  return true;
}

void print_reconnect(const char* name, const char* order, const reconnect_run& run, size_t connections)
{
  std::printf("%s: %.0f MiB peak resident over %zu connections, %s (baselines: the first connection's peak "
              "%.0f MiB; goal at most %.0f MiB)\n",
              name, mib(run.peak), connections, order, mib(run.first_peak), mib(GOAL_KB));
}

}  // namespace

int main(int argc, char** argv)
{
  const bool small = bench::small_run(argc, argv);
  const int popups = small ? 2 : int(POPUP_WINDOW_LIMIT);
  // "(all)" is one of the channel window's channels.
  const int channels = small ? 2 : int(CHANNEL_LIMIT) - 1;
  const size_t main_bound = small ? size_t(VORN_DISPLAY_BYTE_LIMIT) : size_t(VORN_MAIN_DISPLAY_BYTE_LIMIT);
  const size_t connections = small ? 2 : 3;
  const int sounds = small ? 4 : 48;

  const bench::scratch_dir scratch;
  if (!scratch.ok())
    return 1;
  const std::string alsa_config = set_up_home(scratch, 2 * sounds);
  if (alsa_config.empty())
    return 1;
  const connection_files files{scratch.dir + "/first_sounds.txt", scratch.dir + "/windows.txt",
                               scratch.dir + "/more_sounds.txt"};
  const std::string colour_file = scratch.dir + "/colour.txt", ordinary_file = scratch.dir + "/ordinary.txt";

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
  const std::string colour = every_display(worst_case_text);
  if (!bench::write_file(files.first_sounds, sound_tags(0, sounds)) || !bench::write_file(files.windows, windows) ||
      !bench::write_file(files.more_sounds, sound_tags(sounds, 2 * sounds)) || !bench::write_file(colour_file, colour) ||
      !bench::write_file(ordinary_file, every_display(ordinary_text)))
    return 1;
  std::vector<std::string> colour_first, plain_first;
  for (size_t i = 0; i < connections; ++i) {
    colour_first.push_back(i % 2 ? ordinary_file : colour_file);
    plain_first.push_back(i % 2 ? colour_file : ordinary_file);
  }

  // Coloured text first: its first connection gives the single-session
  // figures, and its last connection's displays are filled with ordinary
  // text once more.
  reconnect_run colour_run, plain_run;
  long logged_in = -1, sounded = -1, made = -1, then_ordinary = -1;
  {
    reconnecting_client client(scratch, alsa_config, files);
    if (!client.ok())
      return 1;
    logged_in = bench::resident_kb(client.pid());
    if (!client.play_first_sounds())
      return 1;
    sounded = bench::resident_kb(client.pid());
    if (!client.make_windows())
      return 1;
    made = bench::resident_kb(client.pid());
    if (!fill_in_turn(client, colour_first, &colour_run) || client.show(ordinary_file) < 0)
      return 1;
    then_ordinary = bench::resident_kb(client.pid());
  }
  {
    reconnecting_client client(scratch, alsa_config, files);
    if (!client.ok() || !client.play_first_sounds() || !client.make_windows() ||
        !fill_in_turn(client, plain_first, &plain_run))
      return 1;
  }

  // The channels' text also fills "(all)".
  const double bounds = double(VORN_MAIN_DISPLAY_BYTE_LIMIT + size_t(popups + channels + 1) * VORN_DISPLAY_BYTE_LIMIT);
  std::printf("display_memory_worst_case: %.0f MiB resident (baselines: logged in %.0f MiB; %d sounds played: "
              "%.0f MiB; %d popups and %d channels made, empty: %.0f MiB; the displays' bounds add up to %.0f MiB; "
              "%.0f MB of text in %.1f s; goal at most %.0f MiB)\n",
              mib(colour_run.first_resident), mib(logged_in), sounds, mib(sounded), popups, channels, mib(made),
              bounds / double(1 << 20), double(colour.size()) / 1e6, colour_run.first_seconds, mib(GOAL_KB));
  print_reconnect("display_memory_reconnect_colour_then_plain", "coloured text first", colour_run, connections);
  print_reconnect("display_memory_reconnect_plain_then_colour", "ordinary text first", plain_run, connections);
  std::printf("display_memory_then_ordinary_text: %.0f MiB resident (baseline: the worst case, %.0f MiB; goal at "
              "most %.0f MiB)\n",
              mib(then_ordinary), mib(colour_run.first_resident), mib(GOAL_KB));
  const long peak = std::max(colour_run.peak, plain_run.peak);
  std::printf("display_memory_peak: %ld kB = %.0f MiB peak resident, the higher of both clients' (baseline: the "
              "%.0f MiB line, %ld kB)\n",
              peak, mib(peak), mib(GOAL_KB), GOAL_KB);
  return 0;
}
