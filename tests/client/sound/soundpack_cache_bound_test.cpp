// The sound cache holds a bounded amount of decoded sound: many distinct
// sounds push out the least recently asked for, never one that is playing
// nor one asked for again now and then, and a sound pushed out is decoded
// again when it is asked for.
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "mixer_fixture.h"
#include "temp_dir.h"
#include "vorn_log.h"
#include "vorn_soundpack.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The bound of decoded sound: 64 MiB.
const int64_t bound_bytes = 64LL * 1024 * 1024;
// mono_tone.ogg decodes to 0.1 s of 44100 Hz mono: 8820 bytes.
const int64_t tone_bytes = 8820;

vorn_sound_data* find_record(const std::string& name)
{
  const std::string key = "soundpack/" + name + ".ogg";
  for (vorn_sound_data* r = vorn_soundpack::cache().head; r; r = r->next)
    if (key == r->key)
      return r;
  return nullptr;
}

class soundpack_cache_bound_test : public mixer_fixture {
protected:
  temp_dir root;
  std::string config = root.file("config");
  debug_log_capture log;
  debug_level_guard level{1};
  std::string tone = read_file(std::string(TAVLIN_TEST_DATA_DIR) + "/mono_tone.ogg");

  void SetUp() override
  {
    mixer_fixture::SetUp();
    vorn_soundpack::use_directories(config.c_str(), root.file("startup").c_str());
    mkdir(config.c_str(), 0700);
    mkdir((config + "/soundpack").c_str(), 0700);
    mkdir((config + "/soundpack/bound").c_str(), 0700);
  }
  void TearDown() override
  {
    mixer_fixture::TearDown();
    // The cache is the process's: leave it as empty as later tests expect.
    vorn_soundpack::forget_idle_sounds();
    vorn_soundpack::use_directories(nullptr, nullptr);
  }
  // A distinct sound file per name, all with the same tone.
  std::string place(int i)
  {
    const std::string name = "bound/s" + std::to_string(i);
    EXPECT_TRUE(write_file(config + "/soundpack/" + name + ".ogg", tone));
    return name;
  }
};

TEST_F(soundpack_cache_bound_test, many_sounds_stay_under_the_bound_and_playing_and_recently_asked_ones_stay_held)
{
  ASSERT_FALSE(tone.empty());
  // More distinct sounds than the bound holds, counting what earlier tests
  // of this program left in the cache.
  const int count = static_cast<int>(bound_bytes / tone_bytes) + 50;

  // The first sound is playing throughout.
  const std::string playing = place(0);
  vorn_soundpack::parse_audio_tag(playing.c_str());
  ASSERT_EQ(1, mixer_active_count());
  vorn_sound_data* playing_record = find_record(playing);
  ASSERT_NE(nullptr, playing_record);
  const void* playing_samples = playing_record->samples;
  // The second is asked for again every 500 sounds, and once more after the
  // cache has begun to drop sounds. Its file goes once it is loaded: were it
  // ever dropped, asking for it again would find nothing.
  const std::string favourite = place(1);
  ASSERT_NE(nullptr, vorn_soundpack::get_sound_data(favourite.c_str()));
  ASSERT_EQ(0, std::remove((config + "/soundpack/" + favourite + ".ogg").c_str()));
  // The third was asked for once, early, and never again.
  const std::string early = place(2);
  ASSERT_NE(nullptr, vorn_soundpack::get_sound_data(early.c_str()));

  int64_t most = 0;
  for (int i = 3; i < count; ++i) {
    ASSERT_NE(nullptr, vorn_soundpack::get_sound_data(place(i).c_str())) << i;
    if (i % 500 == 0) {
      ASSERT_NE(nullptr, vorn_soundpack::get_sound_data(favourite.c_str())) << "after sound " << i;
    }
    most = std::max(most, vorn_soundpack::cache().held_bytes);
  }
  // The early sound, asked for after the favourite was first, was dropped;
  // the favourite, asked for since, is still held.
  ASSERT_EQ(nullptr, find_record(early));
  ASSERT_NE(nullptr, vorn_soundpack::get_sound_data(favourite.c_str())) << "after the last sound";
  EXPECT_LE(most, bound_bytes);
  EXPECT_GT(most, bound_bytes - tone_bytes);  // the bound is used, not undershot

  // The held bytes are exactly the loaded records' samples.
  int64_t counted = 0;
  for (vorn_sound_data* r = vorn_soundpack::cache().head; r; r = r->next)
    if (r->samples)
      counted += r->size;
  EXPECT_EQ(counted, vorn_soundpack::cache().held_bytes);

  // Besides the playing sound and the favourite, the cache holds the
  // sounds asked for last, as many as fit: 64 MiB hold 7608 tones.
  const int fit = 7608 - 2;
  for (int i = count - fit; i < count; ++i) {
    vorn_sound_data* r = find_record("bound/s" + std::to_string(i));
    ASSERT_TRUE(r && r->samples) << i;
  }
  EXPECT_EQ(nullptr, find_record("bound/s" + std::to_string(count - fit - 1)));

  // The playing sound kept its samples.
  EXPECT_EQ(playing_record, find_record(playing));
  EXPECT_EQ(playing_samples, playing_record->samples);
  EXPECT_EQ(1, playing_record->playouts.current());
  EXPECT_NE(log.text().find("vorn_soundpack - decoded sounds reached 67108864 bytes"), std::string::npos);

  // The dropped sound is decoded again and plays.
  vorn_soundpack::parse_audio_tag(early.c_str());
  vorn_sound_data* again = find_record(early);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(tone_bytes, again->size);
  EXPECT_EQ(2, mixer_active_count());
  std::vector<int16_t> out = render(5000);
  int loudest = 0;
  for (int16_t s : out)
    loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  EXPECT_GT(loudest, 15000);
  EXPECT_LE(vorn_soundpack::cache().held_bytes, bound_bytes);
}

}  // namespace
