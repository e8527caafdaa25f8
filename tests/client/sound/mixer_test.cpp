/*
 * Checks the mixer through its stream callback. Sources are summed per channel and then
 * soft-clipped. The built-in bump, click and noise sounds, and PCM sources, produce fixed sample
 * sequences. Ended sources move from the active list to a finished list and are deleted only when
 * mixer_reap_finished runs. Most tests add sources with mixer_add_sound, render a few frames, and
 * then read back the samples, the list contents and the counts. watched_source gives each test
 * control over a source's length and shows when the source is deleted.
 */
#include "mixer_fixture.h"
#include "vorn_sound_sources.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// The curve passes sums up to 16384 unchanged, then halves its slope at each doubling, and caps at
// ±32767. Worked example: 20000 gives 16384 + 3616/4 = 17288, and 65534 gives 20480 + 32766/8 =
// 24575.
TEST(mixer_soft_clip, curve_table)
{
  struct row {
    int sum;
    int clipped;
  };
  const row rows[] = {
      {0, 0},          {1, 1},           {-1, -1},         {16383, 16383},   {-16383, -16383},
      {16384, 16384},  {-16384, -16384}, {20000, 17288},   {-20000, -17288}, {32767, 20479},
      {32768, 20480},  {-32767, -20479}, {-32768, -20480}, {65534, 24575},   {-65534, -24575},
      {65535, 24575},  {65536, 24576},   {131071, 28671},  {131072, 28672},  {262143, 32767},
      {262144, 32767}, {-262144, -32767}, {1000000, 32767}, {-1000000, -32767}, {INT_MAX, 32767},
      {INT_MIN, -32767},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.clipped, mixer_soft_clip(r.sum)) << r.sum;
}

// All 2048 samples come out as 0, not the 12345 fill, so the callback writes silence over the
// whole buffer. It returns paComplete once audio is off.
TEST_F(mixer_fixture, no_source_gives_silence_and_clears_the_start_flag)
{
  audio_start_in_progress = 1;
  std::vector<int16_t> out = render(1024);
  EXPECT_EQ(std::vector<int16_t>(2048, 0), out);
  EXPECT_EQ(0, audio_start_in_progress.load());
  EXPECT_EQ(paContinue, audio_stream_callback(nullptr, out.data(), 4, nullptr, 0, nullptr));
  audio_enabled = 0;
  EXPECT_EQ(paComplete, audio_stream_callback(nullptr, out.data(), 4, nullptr, 0, nullptr));
}

// The wave rises by 74 per frame to 8214 at frame 110 (74 × 111), falls to -8214 at frame 332, and
// is back at 0 from frame 660. Frame 659 is still nonzero.
TEST_F(mixer_fixture, bump_is_a_triangle_of_660_samples_on_both_channels)
{
  play_bump_sound();
  std::vector<int16_t> out = render(700);
  struct row {
    int frame;
    int16_t value;
  };
  const row rows[] = {{0, 74}, {1, 148}, {2, 222}, {109, 8140}, {110, 8214}, {111, 8140},
                      {331, -8140}, {332, -8214}, {333, -8140}, {660, 0}, {699, 0}};
  for (const row& r : rows) {
    EXPECT_EQ(r.value, out[2 * r.frame]) << "left " << r.frame;
    EXPECT_EQ(r.value, out[2 * r.frame + 1]) << "right " << r.frame;
  }
  EXPECT_NE(0, out[2 * 659]);
  EXPECT_EQ(0, mixer_active_count());
  EXPECT_EQ(1, mixer_finished_count());
}

TEST_F(mixer_fixture, click_is_decaying_noise_of_351_samples)
{
  play_click_sound();
  std::vector<int16_t> out = render_left(400);
  // These values are fixed, so the click's noise must come out the same on every run.
  const int16_t start[] = {-813, -574, -898, -140, -748};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(start[i], out[i]) << i;
  EXPECT_EQ(721, out[100]);
  EXPECT_EQ(-2, out[350]);
  for (int i = 351; i < 400; ++i)
    ASSERT_EQ(0, out[i]) << i;
}

// Right channel, worked example: 32767 - 100 = 32667 gives 16384 + 16283/4 = 20454. The second
// frame gives 32567, which becomes 20429.
TEST_F(mixer_fixture, sources_are_summed_then_clipped_per_channel)
{
  std::vector<unsigned char> loud = pcm_bytes({32767, 32767, 1000});
  std::vector<unsigned char> stereo = pcm_bytes({32767, -100, 32767, -200});
  mixer_add_sound(new vorn_pcm_sound(loud.data(), loud.size(), nullptr));
  mixer_add_sound(new vorn_pcm_stereo_sound(stereo.data(), stereo.size(), nullptr));
  // Left: 32767 + 32767; right: 32767 - 100, then 32767 - 200; then the
  // stereo source has ended and the mono one plays alone.
  const std::vector<int16_t> expected = {24575, 20454, 24575, 20429, 1000, 1000, 0, 0};
  EXPECT_EQ(expected, render(4));
}

TEST_F(mixer_fixture, pcm_plays_whole_samples_or_frames_only)
{
  struct row {
    const char* name;
    bool stereo;
    std::vector<unsigned char> bytes;
    std::vector<int16_t> left;
    std::vector<int16_t> right;
  };
  // 0x8000 is -32768, which the soft clip turns into -20480. In the odd and partial rows, only
  // whole 2-byte samples or 4-byte frames play, and the rest stays silent.
  const row rows[] = {
      {"empty mono", false, {}, {0, 0}, {0, 0}},
      {"one byte mono", false, {0x10}, {0, 0}, {0, 0}},
      {"odd mono keeps its last byte silent", false, {0x01, 0x02, 0x03}, {0x0201, 0}, {0x0201, 0}},
      {"little-endian negative", false, {0xFF, 0xFF, 0x00, 0x80}, {-1, -20480, 0}, {-1, -20480, 0}},
      {"stereo frame", true, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}, {1, 3, 0}, {2, 4, 0}},
      {"stereo partial frame never plays", true, {0x01, 0x00, 0x02, 0x00, 0x05, 0x00, 0x06}, {1, 0}, {2, 0}},
  };
  for (const row& r : rows) {
    if (r.stereo)
      mixer_add_sound(new vorn_pcm_stereo_sound(r.bytes.data(), r.bytes.size(), nullptr));
    else
      mixer_add_sound(new vorn_pcm_sound(r.bytes.data(), r.bytes.size(), nullptr));
    std::vector<int16_t> out = render(r.left.size());
    for (size_t i = 0; i < r.left.size(); ++i) {
      EXPECT_EQ(r.left[i], out[2 * i]) << r.name << " left " << i;
      EXPECT_EQ(r.right[i], out[2 * i + 1]) << r.name << " right " << i;
    }
    // The active count is 0 after rendering, yet each source is deleted only by the reap that
    // follows.
    EXPECT_EQ(0, mixer_active_count()) << r.name;
    mixer_reap_finished();
  }
}

// A source that says when it is deleted and on which list it was.
struct watched_source : vorn_sound_source {
  // The number of frames this source reports as played before it ends.
  int frames_left;
  bool* deleted;
  int16_t value;
  watched_source(int frames, bool* flag, int16_t sample = 7) : frames_left(frames), deleted(flag), value(sample) {}
  ~watched_source() override { *deleted = true; }
  bool get_sample(int16_t* l, int16_t* r) override
  {
    *l = *r = value;
    // With frames = 3, this returns true three times and false on the fourth call. The mixer
    // leaves out the sample written on that false call; see the mixed values 1011 and 1001 below.
    return frames_left-- > 0;
  }
};

// Sources that end from the middle of the active list (not its head) leave
// it with their neighbours bridged: the list is exactly the others, mixing
// goes on over them, and the ended ones wait, undeleted, for the reaper.
TEST_F(mixer_fixture, sources_ending_in_the_middle_of_the_list_are_bridged_over)
{
  bool deleted[4] = {false, false, false, false};
  watched_source* a = new watched_source(50, &deleted[0], 1);
  watched_source* b = new watched_source(3, &deleted[1], 10);
  watched_source* c = new watched_source(1, &deleted[2], 100);
  watched_source* d = new watched_source(50, &deleted[3], 1000);
  for (watched_source* s : {a, b, c, d})
    mixer_add_sound(s);
  // mixer_add_sound puts each new source at the head of the list, so the list order is the reverse
  // of the order in which the sources were added.
  ASSERT_EQ((std::vector<const vorn_sound_source*>{d, c, b, a}), mixer_active_sources());

  struct row {
    int16_t mixed;
    std::vector<const vorn_sound_source*> active_after;
    int finished_after;
  };
  const row frames[] = {
      {1111, {d, c, b, a}, 0},
      {1011, {d, b, a}, 1},  // c, second in the list, has ended
      {1011, {d, b, a}, 1},
      {1001, {d, a}, 2},  // b, now second, has ended too
      {1001, {d, a}, 2},
  };
  for (size_t i = 0; i < sizeof frames / sizeof frames[0]; ++i) {
    EXPECT_EQ((std::vector<int16_t>{frames[i].mixed, frames[i].mixed}), render(1)) << "frame " << i;
    EXPECT_EQ(frames[i].active_after, mixer_active_sources()) << "frame " << i;
    EXPECT_EQ(frames[i].finished_after, mixer_finished_count()) << "frame " << i;
  }
  // The callbacks moved b and c off the active list without deleting them; only the reap below
  // deletes them.
  EXPECT_EQ((std::vector<bool>{false, false, false, false}), std::vector<bool>(deleted, deleted + 4));
  mixer_reap_finished();
  EXPECT_EQ((std::vector<bool>{false, true, true, false}), std::vector<bool>(deleted, deleted + 4));
  EXPECT_EQ((std::vector<const vorn_sound_source*>{d, a}), mixer_active_sources());
  EXPECT_EQ((std::vector<int16_t>{1001, 1001, 1001, 1001}), render(2));
}

TEST_F(mixer_fixture, an_ended_source_waits_on_the_finished_list_until_the_gui_thread_reaps)
{
  bool short_deleted = false;
  bool long_deleted = false;
  mixer_add_sound(new watched_source(100, &long_deleted));
  mixer_add_sound(new watched_source(2, &short_deleted));
  std::vector<int16_t> out = render_left(4);
  // 14 is the 7 from each of the two sources. The short one ends after two frames, and from then
  // on only the long one's 7 remains.
  EXPECT_EQ((std::vector<int16_t>{14, 14, 7, 7}), out);
  EXPECT_FALSE(short_deleted);  // never freed on the audio thread
  EXPECT_EQ(1, mixer_active_count());
  EXPECT_EQ(1, mixer_finished_count());
  mixer_reap_finished();
  EXPECT_TRUE(short_deleted);
  EXPECT_FALSE(long_deleted);
  EXPECT_EQ(0, mixer_finished_count());
  EXPECT_EQ(1, mixer_active_count());
}

// Adding a source with audio off deletes it at once, and here it also deletes every source already
// held, whether active or finished.
TEST_F(mixer_fixture, while_audio_is_off_a_new_source_is_deleted_at_once_and_reaping_empties_both_lists)
{
  bool kept = false;
  bool ended = false;
  mixer_add_sound(new watched_source(100, &kept));
  mixer_add_sound(new watched_source(0, &ended));
  render(1);
  audio_enabled = 0;
  bool late = false;
  mixer_add_sound(new watched_source(100, &late));
  EXPECT_TRUE(late);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(ended);
  EXPECT_EQ(0, mixer_active_count());
  EXPECT_EQ(0, mixer_finished_count());
}

TEST_F(mixer_fixture, a_pcm_source_counts_in_its_playouts_until_it_is_reaped)
{
  vorn_playout_counter counter;
  std::vector<unsigned char> bytes = pcm_bytes({100, 200});
  mixer_add_sound(new vorn_pcm_sound(bytes.data(), bytes.size(), &counter));
  mixer_add_sound(new vorn_pcm_sound(bytes.data(), bytes.size(), &counter));
  // The counter goes up as each source is created and comes down only when the reap deletes the
  // sources.
  EXPECT_EQ(2, counter.current());
  render(10);  // both have ended, but only the GUI thread deletes
  EXPECT_EQ(2, counter.current());
  mixer_reap_finished();
  EXPECT_EQ(0, counter.current());
}

TEST_F(mixer_fixture, noise_lasts_its_length_in_milliseconds)
{
  // At 44100 Hz, 10 ms is 441 samples; only frames below 440 may be nonzero.
  mixer_add_sound(new vorn_noise_sound(10));  // 441 samples, 440 mixed
  std::vector<int16_t> out = render(460);
  int nonzero = 0, differing = 0, lowest = 0, highest = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    ASSERT_GE(out[i], -2048);
    ASSERT_LE(out[i], 2047);
    if (i / 2 >= 440) {
      ASSERT_EQ(0, out[i]) << i / 2;
    }
    nonzero += out[i] != 0;
    lowest = std::min<int>(lowest, out[i]);
    highest = std::max<int>(highest, out[i]);
    if (i % 2 == 0)
      differing += out[i] != out[i + 1];
  }
  // More than 800 of the 880 noise samples must be nonzero, and more than 400 of the 440 frames
  // must differ between left and right.
  EXPECT_GT(nonzero, 800);
  // Spread over the whole range, each channel from its own draw.
  EXPECT_LT(lowest, -1900);
  EXPECT_GT(highest, 1900);
  EXPECT_GT(differing, 400);
}

}  // namespace
