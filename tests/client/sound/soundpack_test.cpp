#include "bounded_forked_call.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "mixer_fixture.h"
#include "temp_dir.h"
#include "text_occurrences.h"
#include "vorn_log.h"
#include "vorn_ogg_decode.h"
#include "vorn_soundpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace {

const std::string data_dir = TAVLIN_TEST_DATA_DIR;

void make_parents(const std::string& path)
{
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
}

// A configuration directory and a start-up directory of their own; names
// differ between tests because the cache keeps every loaded sound for the
// whole run.
class soundpack_test : public mixer_fixture {
protected:
  temp_dir root;
  std::string config = root.file("config");
  std::string startup = root.file("startup");
  debug_log_capture log;
  debug_level_guard level{3};
  static int next_id;
  std::string id = "t" + std::to_string(next_id++);

  void SetUp() override
  {
    mixer_fixture::SetUp();
    vorn_soundpack::use_directories(config.c_str(), startup.c_str());
  }
  void TearDown() override
  {
    vorn_soundpack::use_directories(nullptr, nullptr);
    mixer_fixture::TearDown();
  }

  void place(const std::string& data_file, const std::string& path)
  {
    make_parents(path);
    ASSERT_TRUE(write_file(path, read_file(data_dir + "/" + data_file))) << path;
  }
  std::string custom(const std::string& leaf) { return config + "/soundpack/custom/" + leaf + ".ogg"; }
  std::string in_startup(const std::string& name) { return startup + "/soundpack/" + name + ".ogg"; }
  std::string in_config(const std::string& name) { return config + "/soundpack/" + name + ".ogg"; }
  bool logged(const std::string& line) { return log.text().find(line) != std::string::npos; }
  int times_logged(const std::string& line) { return occurrences(log.text(), line); }
};

int soundpack_test::next_id = 0;

int cache_records()
{
  int n = 0;
  for (vorn_sound_data* r = vorn_soundpack::cache().head; r; r = r->next)
    ++n;
  return n;
}

int peak(const std::vector<int16_t>& samples, size_t from, size_t to)
{
  int most = 0;
  for (size_t i = from; i < to && i < samples.size(); ++i)
    most = std::max(most, std::abs(static_cast<int>(samples[i])));
  return most;
}

TEST_F(soundpack_test, a_sound_tag_plays_the_users_own_copy_through_the_mixer)
{
  // 0.1 s of a 440 Hz tone at half scale: 4410 frames, faded in and out.
  place("mono_tone.ogg", custom(id + "boom"));
  vorn_soundpack::parse_audio_tag(("combat/" + id + "boom  volume 50\n").c_str());
  std::vector<int16_t> out = render(5000);
  EXPECT_EQ(0, out[0]);  // the fade starts from silence
  EXPECT_EQ(out[0], out[1]);
  int loud = peak(out, 2 * 500, 2 * 4000);
  EXPECT_GT(loud, 15000);
  EXPECT_LE(loud, 17500);  // the lossy coding overshoots a little
  EXPECT_GT(peak(out, 2 * 4300, 2 * 4410), 0);
  EXPECT_EQ(0, peak(out, 2 * 4410, 2 * 5000));
  EXPECT_TRUE(logged("vorn_soundpack::get_sound_data() - got custom sound 'combat/" + id + "boom'.\n"));
  vorn_sound_data* sound = vorn_soundpack::get_sound_data(("combat/" + id + "boom").c_str());
  ASSERT_NE(nullptr, sound);
  EXPECT_STREQ(("soundpack/combat/" + id + "boom.ogg").c_str(), sound->key);
  EXPECT_EQ(VORN_SOUND_LOADED_CUSTOM, sound->state);
  EXPECT_EQ(8820, sound->size);
}

// A loaded sound is its file's decoded samples with 5 ms ramps at both ends:
// the first and the last 220 samples (mono) or 441 (stereo, counted across
// both channels) scaled by their distance from the end over the ramp length.
TEST_F(soundpack_test, a_loaded_sound_is_faded_in_and_out_over_5_ms)
{
  struct row {
    const char* file;
    int channels;
    int ramp;
  };
  const row rows[] = {{"mono_tone.ogg", 1, 220}, {"stereo_tone.ogg", 2, 441}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.file);
    vorn_decoded_sound raw = {};
    ASSERT_EQ(0, vorn_ogg_decode_from_file_to_memory((data_dir + "/" + r.file).c_str(), 1764000, &raw));
    std::vector<int16_t> expected(raw.bytes / 2);
    std::memcpy(expected.data(), raw.data, expected.size() * 2);
    std::free(raw.data);
    const int last = static_cast<int>(expected.size()) - 1;
    for (int i = 0; i < r.ramp; ++i) {
      expected[i] = static_cast<int16_t>(expected[i] * i / r.ramp);
      expected[last - i] = static_cast<int16_t>(expected[last - i] * i / r.ramp);
    }
    // The tones are loud at the ends, so a missing ramp shows.
    ASSERT_GT(std::abs(static_cast<int>(expected[r.ramp])) + std::abs(static_cast<int>(expected[last - r.ramp])), 0);

    const std::string name = id + "/fade" + std::to_string(r.channels);
    place(r.file, in_config(name));
    vorn_sound_data* sound = vorn_soundpack::get_sound_data(name.c_str());
    ASSERT_NE(nullptr, sound);
    EXPECT_EQ(r.channels, sound->channels);
    ASSERT_EQ(static_cast<int64_t>(expected.size() * 2), sound->size);
    std::vector<int16_t> loaded(expected.size());
    std::memcpy(loaded.data(), sound->samples, loaded.size() * 2);
    EXPECT_TRUE(expected == loaded);
    EXPECT_EQ(std::vector<int16_t>(expected.begin(), expected.begin() + 4),
              std::vector<int16_t>(loaded.begin(), loaded.begin() + 4));
    EXPECT_EQ(std::vector<int16_t>(expected.end() - 4, expected.end()),
              std::vector<int16_t>(loaded.end() - 4, loaded.end()));
  }
}

TEST_F(soundpack_test, a_stereo_sound_plays_both_channels)
{
  place("stereo_tone.ogg", in_config(id + "/duo"));
  vorn_soundpack::parse_audio_tag((id + "/duo").c_str());
  std::vector<int16_t> out = render(3000);
  // 0.05 s: 2205 frames; two different tones on the two sides.
  int differing = 0;
  for (size_t i = 200; i < 2000; ++i)
    differing += out[2 * i] != out[2 * i + 1];
  EXPECT_GT(differing, 1000);
  EXPECT_GT(peak(out, 2 * 2100, 2 * 2205), 0);
  EXPECT_EQ(0, peak(out, 2 * 2205, 2 * 3000));
}

TEST_F(soundpack_test, lookup_order_custom_then_startup_then_configuration)
{
  // The winning place holds the stereo file, the others the mono one.
  struct row {
    const char* name;
    bool custom, startup, config;
    int winner;  // 0 custom, 1 start-up, 2 configuration
  };
  const row rows[] = {
      {"custom alone", true, false, false, 0},  {"start-up alone", false, true, false, 1},
      {"configuration alone", false, false, true, 2}, {"custom over start-up", true, true, true, 0},
      {"start-up over configuration", false, true, true, 1},
  };
  int n = 0;
  for (const row& r : rows) {
    std::string name = "dir" + id + "/leaf" + std::to_string(n++);
    std::string leaf = name.substr(name.find('/') + 1);
    if (r.custom)
      place(r.winner == 0 ? "stereo_tone.ogg" : "mono_tone.ogg", custom(leaf));
    if (r.startup)
      place(r.winner == 1 ? "stereo_tone.ogg" : "mono_tone.ogg", in_startup(name));
    if (r.config)
      place(r.winner == 2 ? "stereo_tone.ogg" : "mono_tone.ogg", in_config(name));
    vorn_sound_data* sound = vorn_soundpack::get_sound_data(name.c_str());
    ASSERT_NE(nullptr, sound) << r.name;
    EXPECT_EQ(2, sound->channels) << r.name;
    EXPECT_EQ(r.winner == 0 ? VORN_SOUND_LOADED_CUSTOM : VORN_SOUND_LOADED, sound->state) << r.name;
  }
  // A name without "/" is its own custom file name.
  place("stereo_tone.ogg", custom(id + "plain"));
  vorn_sound_data* plain = vorn_soundpack::get_sound_data((id + "plain").c_str());
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(VORN_SOUND_LOADED_CUSTOM, plain->state);
}

TEST_F(soundpack_test, a_missing_sound_is_searched_for_again_and_leaves_no_record)
{
  const std::string name = id + "/later";
  int before = cache_records();
  for (int i = 0; i < 50; ++i)
    vorn_soundpack::parse_audio_tag((id + "/never" + std::to_string(i)).c_str());
  vorn_soundpack::parse_audio_tag(name.c_str());
  EXPECT_EQ(before, cache_records());
  EXPECT_TRUE(logged("vorn_soundpack::parse_audio_tag - no sound available for '" + name + "'\n"));
  EXPECT_TRUE(logged("vorn_soundpack::get_sound_data() - file 'soundpack/" + name + ".ogg' not found.\n"));
  // The file arrives (the updater installed it): the next tag plays it.
  place("mono_tone.ogg", in_config(name));
  vorn_soundpack::parse_audio_tag(name.c_str());
  EXPECT_EQ(1, mixer_active_count());
  EXPECT_EQ(before + 1, cache_records());
}

TEST_F(soundpack_test, names_that_would_leave_the_sound_folders_are_refused_before_any_file_is_read)
{
  // A real sound lies where each hostile name would reach.
  place("mono_tone.ogg", root.file("secret.ogg"));
  place("mono_tone.ogg", config + "/secret.ogg");
  place("mono_tone.ogg", startup + "/secret.ogg");
  const std::string absolute = root.file("secret");
  const std::string hostile[] = {
      "x/../../../secret",
      "../secret",
      "../../secret",
      "a/..",
      absolute,
      "/" + absolute,
      "x/..\\..\\secret",
      std::string("ok\x01name"),
      std::string("tab\x7fname"),
      std::string(990, 'n'),
  };
  int before = cache_records();
  for (const std::string& name : hostile) {
    size_t at = log.text().size();
    EXPECT_EQ(nullptr, vorn_soundpack::get_sound_data(name.c_str())) << name;
    std::string text = log.text().substr(at);
    EXPECT_NE(text.find("vorn_soundpack::get_sound_data() - refusing sound name '"), std::string::npos) << text;
    EXPECT_EQ(text.find("soundpack file"), std::string::npos) << text;
  }
  EXPECT_EQ(before, cache_records());
  EXPECT_EQ(0, mixer_active_count());
  // A long name that still fits the record is looked up as usual.
  std::string longest(999 - 14, 'k');
  EXPECT_EQ(nullptr, vorn_soundpack::get_sound_data(longest.c_str()));
  // Its key is quoted in the log as any text from the server: 200 bytes and
  // the key's length.
  const std::string key = "soundpack/" + longest + ".ogg";
  EXPECT_TRUE(logged("file '" + key.substr(0, 200) + "... (999 bytes)' not found.\n"));
}

TEST_F(soundpack_test, at_most_three_playouts_of_one_sound_and_ended_ones_do_not_count)
{
  const std::string name = id + "/thrice";
  place("mono_tone.ogg", in_config(name));
  for (int i = 0; i < 4; ++i)
    vorn_soundpack::parse_audio_tag(name.c_str());
  EXPECT_EQ(3, mixer_active_count());
  EXPECT_EQ(1, times_logged("vorn_soundpack::parse_audio_tag() - too many simultaneous playouts of 'soundpack/" +
                             name + ".ogg'\n"));
  std::vector<int16_t> three = render(100);
  render(5000);  // all three end; they wait for the GUI thread
  EXPECT_EQ(3, mixer_finished_count());
  vorn_soundpack::parse_audio_tag(name.c_str());
  EXPECT_EQ(1, mixer_active_count());
  EXPECT_EQ(0, mixer_finished_count());
  EXPECT_EQ(1, vorn_soundpack::get_sound_data(name.c_str())->playouts.current());
  // Three copies together are louder than one.
  std::vector<int16_t> one = render(100);
  EXPECT_GT(peak(three, 0, 200), peak(one, 0, 200));
}

TEST_F(soundpack_test, an_unusable_file_is_reported_once_and_then_ignored)
{
  struct row {
    const char* file;  // empty: bytes that are no Ogg stream
    std::string line;
  };
  const row rows[] = {
      {"low_rate.ogg", "had unusable sample rate 22050.\n"},
      {"three_channels.ogg", "had unusable channel count 3.\n"},
      {"too_long.ogg", "exceeds available decode space.\n"},
      {"", "load_from_file() - bad file format for '"},
  };
  int n = 0;
  for (const row& r : rows) {
    const std::string name = id + "/bad" + std::to_string(n++);
    if (r.file[0])
      place(r.file, in_config(name));
    else
      ASSERT_TRUE((make_parents(in_config(name)), write_file(in_config(name), "not a sound at all")));
    vorn_soundpack::parse_audio_tag(name.c_str());
    vorn_soundpack::parse_audio_tag(name.c_str());
    EXPECT_EQ(1, times_logged(r.line)) << r.file << "\n" << log.text();
    EXPECT_EQ(2, times_logged("no sound available for '" + name + "'")) << r.file;
    EXPECT_EQ(1, times_logged("file 'soundpack/" + name + ".ogg' failed decode.\n")) << r.file;
    EXPECT_EQ(0, mixer_active_count());
  }
}

// Ten seconds of 44100 Hz stereo is the most one sound may decode to:
// exactly that loads, one frame more is refused. (Made with sox: "sox -n -r
// 44100 -c 2 F synth 10 sine 440 vol 0.3", and 10.00003 s for the longer.)
TEST_F(soundpack_test, a_sound_decodes_to_at_most_ten_seconds_of_stereo)
{
  const std::string fits = id + "/ten";
  place("ten_seconds_stereo.ogg", in_config(fits));
  vorn_sound_data* sound = vorn_soundpack::get_sound_data(fits.c_str());
  ASSERT_NE(nullptr, sound);
  EXPECT_EQ(1764000, sound->size);
  EXPECT_EQ(2, sound->channels);

  const std::string longer = id + "/longer";
  place("ten_seconds_and_a_frame.ogg", in_config(longer));
  EXPECT_EQ(nullptr, vorn_soundpack::get_sound_data(longer.c_str()));
  EXPECT_TRUE(logged("Error in vorn_soundpack::load_from_file() - file '" + in_config(longer) +
                     "' exceeds available decode space.\n"))
      << log.text();
}

TEST_F(soundpack_test, an_unusable_custom_file_falls_back_to_the_pack)
{
  const std::string name = id + "/fallback";
  place("low_rate.ogg", custom("fallback"));
  place("mono_tone.ogg", in_config(name));
  vorn_sound_data* sound = vorn_soundpack::get_sound_data(name.c_str());
  ASSERT_NE(nullptr, sound);
  EXPECT_EQ(VORN_SOUND_LOADED, sound->state);
  EXPECT_EQ(1, sound->channels);
}

// A FIFO at a sound's name in any of the three folders is no sound: it is
// passed over at once (the search going on to the next folder), instead of
// holding the window thread in the open for good. Each lookup runs in a
// child the alarm ends when it waits; the child's exit code is the state
// the record reached times ten plus its channels (0: no sound).
TEST_F(soundpack_test, a_fifo_at_a_sounds_name_is_passed_over_without_waiting)
{
  struct row {
    const char* name;
    bool fifo_custom, fifo_startup, fifo_config, sound_in_config;
    int outcome;
  };
  const row rows[] = {
      {"custom FIFO, pack sound", true, false, false, true, VORN_SOUND_LOADED * 10 + 1},
      {"start-up FIFO, pack sound", false, true, false, true, VORN_SOUND_LOADED * 10 + 1},
      {"a FIFO where the pack keeps it", false, false, true, false, 0},
      {"FIFOs everywhere", true, true, true, false, 0},
  };
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string name = "fifo" + id + "/leaf" + std::to_string(n++);
    const std::string leaf = name.substr(name.find('/') + 1);
    auto plant = [](const std::string& path) {
      make_parents(path);
      return mkfifo(path.c_str(), 0600) == 0;
    };
    for (const auto& [planted, path] : {std::pair(r.fifo_custom, custom(leaf)),
                                        std::pair(r.fifo_startup, in_startup(name)),
                                        std::pair(r.fifo_config, in_config(name))}) {
      if (planted) {
        ASSERT_TRUE(plant(path)) << path;
      }
    }
    if (r.sound_in_config)
      place("mono_tone.ogg", in_config(name));
    const size_t at = log.text().size();
    EXPECT_EQ(r.outcome, exit_code_of_bounded_forked_call([&] {
                vorn_sound_data* sound = vorn_soundpack::get_sound_data(name.c_str());
                return sound ? sound->state * 10 + sound->channels : 0;
              })) << "-1: the lookup waited on a FIFO";
    const std::string said = log.text().substr(at);
    for (const auto& [planted, path] : {std::pair(r.fifo_custom, custom(leaf)),
                                        std::pair(r.fifo_startup, in_startup(name)),
                                        std::pair(r.fifo_config, in_config(name))}) {
      EXPECT_EQ(planted ? 1 : 0,
                occurrences(said, "load_from_file() - '" + path + "' is not a regular file, passed over.\n"))
          << path << "\n" << said;
    }
  }
}

// The user's folders are used only when they are no links (as docs/sound-pack.md
// says of every folder the client uses): a linked "soundpack/custom/" is
// passed over, and so is a linked "soundpack/" with the pack's sounds. What
// the links lead to holds the stereo sound as the user's and as the pack's;
// the start-up folder holds the mono one in the first case.
TEST_F(soundpack_test, a_linked_sound_folder_is_not_used)
{
  struct row {
    const char* linked;  // under the configuration directory
    int channels;        // of the sound found; 0: none
  };
  const row rows[] = {{"soundpack/custom", 1}, {"soundpack", 0}};
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.linked);
    const std::string own_config = root.file("linked-config" + std::to_string(n));
    const std::string elsewhere = root.file("elsewhere" + std::to_string(n));
    const std::string name = "link" + id + "/leaf" + std::to_string(n++);
    const std::string leaf = name.substr(name.find('/') + 1);
    const std::string linked = own_config + "/" + r.linked;
    if (std::string(r.linked) == "soundpack") {
      place("stereo_tone.ogg", elsewhere + "/custom/" + leaf + ".ogg");
      place("stereo_tone.ogg", elsewhere + "/" + name + ".ogg");
    } else {
      place("stereo_tone.ogg", elsewhere + "/" + leaf + ".ogg");
      place("mono_tone.ogg", in_startup(name));
    }
    make_parents(linked);
    ASSERT_EQ(0, symlink(elsewhere.c_str(), linked.c_str()));
    vorn_soundpack::use_directories(own_config.c_str(), startup.c_str());

    const size_t at = log.text().size();
    vorn_sound_data* sound = vorn_soundpack::get_sound_data(name.c_str());
    if (r.channels == 0) {
      EXPECT_EQ(nullptr, sound);
    } else {
      ASSERT_NE(nullptr, sound);
      EXPECT_EQ(VORN_SOUND_LOADED, sound->state);
      EXPECT_EQ(r.channels, sound->channels);
    }
    EXPECT_NE(std::string::npos,
              log.text().find("get_sound_data() - '" + linked + "' is a link, not a folder of its own; not used.\n", at))
        << log.text().substr(at);
  }
}

// A file larger than the most a sound may decode to is no sound: it is
// passed over by its size alone, before any of it is read. Each file starts
// with a real sound (the rest is a hole that takes no room), so one that was
// read would play; one of exactly that size is read as usual.
TEST_F(soundpack_test, a_file_larger_than_a_decoded_sound_is_passed_over_unread)
{
  struct row {
    int64_t size;
    bool loads;
  };
  const row rows[] = {{VORN_SOUND_DECODE_LIMIT, true}, {VORN_SOUND_DECODE_LIMIT + 1, false}};
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.size);
    const std::string name = id + "/large" + std::to_string(n++);
    place("mono_tone.ogg", in_config(name));
    ASSERT_EQ(0, truncate(in_config(name).c_str(), r.size));
    vorn_sound_data* sound = vorn_soundpack::get_sound_data(name.c_str());
    EXPECT_EQ(r.loads, sound != nullptr);
    EXPECT_EQ(r.loads ? 0 : 1, times_logged("load_from_file() - file '" + in_config(name) + "' is " +
                                            std::to_string(r.size) + " bytes, more than any sound; passed over "
                                            "unread.\n"))
        << log.text();
    unlink(in_config(name).c_str());
  }
}

// The server names the user's own huge "bell" under new names again and
// again (each a new cache record, all leading to one file): the file is
// judged once, with one log line, and each lookup goes on to the pack.
TEST_F(soundpack_test, a_huge_file_under_many_names_is_judged_once)
{
  const std::string leaf = id + "bell";
  const std::string path = custom(leaf);
  make_parents(path);
  const int64_t four_gigabytes = int64_t{4} << 30;
  ASSERT_TRUE(write_file(path, ""));
  ASSERT_EQ(0, truncate(path.c_str(), four_gigabytes));
  for (int i = 1; i <= 5; ++i) {
    const std::string name = id + "a" + std::to_string(i) + "/" + leaf;
    EXPECT_EQ(nullptr, vorn_soundpack::get_sound_data(name.c_str())) << name;
  }
  EXPECT_EQ(1, times_logged("load_from_file() - file '" + path + "' is 4294967296 bytes, more than any sound; "
                            "passed over unread.\n"))
      << log.text();
  unlink(path.c_str());
}

// A file found unusable under one name is not read again under another: it
// is passed over without a second judgement.
TEST_F(soundpack_test, a_file_found_unusable_is_not_read_again_under_another_name)
{
  const std::string leaf = id + "judged";
  const std::string path = custom(leaf);
  make_parents(path);
  ASSERT_TRUE(write_file(path, std::string(4096, 'x')));
  for (int i = 1; i <= 3; ++i) {
    const std::string name = id + "r" + std::to_string(i) + "/" + leaf;
    EXPECT_EQ(nullptr, vorn_soundpack::get_sound_data(name.c_str())) << name;
  }
  EXPECT_EQ(1, times_logged("load_from_file() - bad file format for '" + path + "'.\n")) << log.text();
}

// A file judged unusable is known by its inode, size and change time as
// well as its modification time: one put in its place (a new inode), or
// one rewritten in place, to another size or to the same, is judged anew
// and plays even when its modification time is set back to the one the
// judged file had.
TEST_F(soundpack_test, a_replaced_or_rewritten_file_is_judged_anew)
{
  const std::string tone = read_file(data_dir + "/mono_tone.ogg");
  ASSERT_FALSE(tone.empty());
  struct row {
    const char* how;
    size_t judged_size;
  };
  const row rows[] = {{"replaced", tone.size()}, {"resized", tone.size() + 1}, {"rewritten", tone.size()}};
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.how);
    const std::string leaf = id + "again" + std::to_string(n++);
    const std::string path = custom(leaf);
    make_parents(path);
    ASSERT_TRUE(write_file(path, std::string(r.judged_size, 'x')));
    auto name = [&](int i) { return id + r.how + std::to_string(i) + "/" + leaf; };
    EXPECT_EQ(nullptr, vorn_soundpack::get_sound_data(name(1).c_str()));
    EXPECT_EQ(1, times_logged("load_from_file() - bad file format for '" + path + "'.\n")) << log.text();

    struct stat before;
    ASSERT_EQ(0, stat(path.c_str(), &before));
    if (std::string(r.how) == "replaced") {
      const std::string beside = path + ".new";
      ASSERT_TRUE(write_file(beside, tone));
      ASSERT_EQ(0, rename(beside.c_str(), path.c_str()));
    } else {
      ASSERT_TRUE(write_file(path, tone));
    }
    const struct timespec kept[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), kept, 0));
    struct stat after;
    ASSERT_EQ(0, stat(path.c_str(), &after));
    if (r.judged_size == tone.size()) {
      ASSERT_EQ(before.st_size, after.st_size);
    }
    ASSERT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    ASSERT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    // A file system whose time stamps move on only with the clock's tick may
    // give the rewrite the judged file's change time; the tick after it
    // gives one that no user can have set. Ticks are milliseconds apart:
    // each try waits a little rather than spinning, five seconds at most.
    auto change_time_kept = [&] {
      return after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
    };
    for (int tries = 0; change_time_kept() && tries < 5000; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), kept, 0));
      ASSERT_EQ(0, stat(path.c_str(), &after));
    }
    ASSERT_FALSE(change_time_kept());
    vorn_sound_data* sound = vorn_soundpack::get_sound_data(name(2).c_str());
    ASSERT_NE(nullptr, sound) << "the changed file was passed over as the judged one";
    EXPECT_EQ(VORN_SOUND_LOADED_CUSTOM, sound->state);
    unlink(path.c_str());
  }
}

}  // namespace
