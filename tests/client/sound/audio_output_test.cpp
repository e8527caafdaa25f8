/*
 * Tests how start_audio, stop_audio and release_audio drive PortAudio, using a scripted
 * replacement for the library that records every call and returns the results a test chooses. The
 * fixture captures the debug log at level 2 and resets the script before each test. After each
 * test it puts the audio globals back to off, so no test is refused by state an earlier one left
 * behind. Most checks compare the exact call sequence, the log text and the three globals that
 * expect_off reads.
 */
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "mixer_fixture.h"
#include "portaudio_standin.h"
#include "vorn_log.h"
#include "vorn_sound_sources.h"

#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> calls;

// The calls a successful start makes, in this order; tests compare the whole recorded list against
// it.
const calls opening = {"Pa_Initialize", "Pa_GetDefaultOutputDevice", "Pa_GetDeviceInfo", "Pa_OpenStream",
                       "Pa_StartStream"};

class audio_output_test : public ::testing::Test {
protected:
  debug_log_capture log;
  // Level 2 lets the latency and error lines through; the last test lowers it to 1 to show that
  // they are then silent.
  debug_level_guard level{2};

  void SetUp() override
  {
    reset_portaudio_standin();
  }
  void TearDown() override
  {
    // stop_audio logs an error when audio is off, so it is only called for a test that left audio
    // on.
    if (audio_enabled.load())
      stop_audio();
    // start_audio leaves this flag at 1 until the first stream callback runs, and no callback runs
    // here. Clearing it keeps the next start from being refused with "startup already in
    // progress".
    audio_start_in_progress = 0;
    audio_stream = nullptr;
  }
  portaudio_script& pa() { return portaudio_standin(); }
  void expect_off()
  {
    EXPECT_EQ(0, audio_enabled.load());
    EXPECT_EQ(0, audio_start_in_progress.load());
    EXPECT_EQ(nullptr, audio_stream);
  }
};

// The latency 0.0125 is the device's defaultLowOutputLatency, and device 0 is the script's
// default_device. No input parameters are passed, so the stream is output-only.
TEST_F(audio_output_test, start_opens_the_default_device_for_44100_hz_stereo_16_bit)
{
  ASSERT_EQ(1, start_audio());
  EXPECT_EQ(opening, pa().calls);
  EXPECT_FALSE(pa().had_input);
  EXPECT_EQ(2, pa().output.channelCount);
  EXPECT_EQ(paInt16, pa().output.sampleFormat);
  EXPECT_EQ(0, pa().output.device);
  EXPECT_DOUBLE_EQ(0.0125, pa().output.suggestedLatency);
  EXPECT_EQ(nullptr, pa().output.hostApiSpecificStreamInfo);
  EXPECT_DOUBLE_EQ(44100.0, pa().sample_rate);
  EXPECT_EQ(1024u, pa().frames_per_buffer);
  EXPECT_EQ(static_cast<PaStreamFlags>(paClipOff | paDitherOff), pa().flags);
  EXPECT_EQ(&audio_stream_callback, pa().callback);
  EXPECT_EQ(pa().opened, audio_stream);
  EXPECT_EQ(1, audio_enabled.load());
  EXPECT_EQ(1, audio_start_in_progress.load());
  EXPECT_EQ("Requested output latency = 0.0125 seconds.\n1024 frames per buffer.\n.", log.text());
}

// The first refusal comes from the start flag. Running the callback once over 4 stereo frames (8
// samples) clears that flag, so the second refusal comes from audio being enabled. Neither refusal
// reaches PortAudio.
TEST_F(audio_output_test, a_second_start_is_refused_and_changes_nothing)
{
  ASSERT_EQ(1, start_audio());
  pa().calls.clear();
  EXPECT_EQ(0, start_audio());
  EXPECT_NE(log.text().find("Error in start_audio(), startup already in progress.\n"), std::string::npos);
  std::vector<int16_t> buffer(8);
  audio_stream_callback(nullptr, buffer.data(), 4, nullptr, 0, nullptr);
  EXPECT_EQ(0, start_audio());
  EXPECT_NE(log.text().find("Error in start_audio(), audio already enabled.\n"), std::string::npos);
  EXPECT_TRUE(pa().calls.empty());
  EXPECT_EQ(1, audio_enabled.load());
  EXPECT_EQ(pa().opened, audio_stream);
}

// play_bump_sound puts one source on the mixer, and stopping must delete it along with closing the
// stream.
TEST_F(audio_output_test, stop_closes_the_stream_deletes_the_sources_and_allows_a_new_start)
{
  ASSERT_EQ(1, start_audio());
  play_bump_sound();
  EXPECT_EQ(1, mixer_active_count());
  pa().calls.clear();
  // Stopped before its first callback ran: it can still be started again.
  stop_audio();
  EXPECT_EQ((calls{"Pa_StopStream", "Pa_CloseStream"}), pa().calls);
  expect_off();
  EXPECT_EQ(0, mixer_active_count());
  pa().calls.clear();
  EXPECT_EQ(1, start_audio());
  EXPECT_EQ(opening, pa().calls);
}

// With nothing started, stopping only logs, and releasing makes no library call at all.
TEST_F(audio_output_test, stop_while_off_and_release_without_a_stream_only_report)
{
  stop_audio();
  EXPECT_EQ("Error in stop_audio(), audio not enabled.\n", log.text());
  release_audio();
  EXPECT_TRUE(pa().calls.empty());
  expect_off();
}

// Each row makes one step fail. calls_before_terminate counts the calls up to and including the
// failing one, and Pa_Terminate must follow it. For example, "open" gives Initialize,
// GetDefaultOutputDevice, GetDeviceInfo and OpenStream (4 calls), then Terminate, for 5 in all.
TEST_F(audio_output_test, a_failed_start_is_logged_once_shuts_the_library_down_and_leaves_audio_off)
{
  struct row {
    const char* name;
    void (*script)(portaudio_script&);
    size_t calls_before_terminate;
    const char* line;
  };
  const row rows[] = {
      {"initialize", [](portaudio_script& s) { s.initialize = paInsufficientMemory; }, 1,
       "Error in start_audio_internal(), 'unable to initialize' - err code -9992 'Insufficient memory'.\n"},
      {"no device", [](portaudio_script& s) { s.default_device = paNoDevice; }, 2,
       "Error in start_audio_internal() - no device available.\n"},
      {"no device info", [](portaudio_script& s) { s.device_info = false; }, 3,
       "Error in start_audio_internal() - bad device index.\n"},
      {"open", [](portaudio_script& s) { s.open = paDeviceUnavailable; }, 4,
       "Error in start_audio_internal(), 'unable to open stream' - err code -9985 'Device unavailable'.\n"},
      {"start", [](portaudio_script& s) { s.start = paDeviceUnavailable; }, 5,
       "Error in start_audio_internal(), 'unable to start stream' - err code -9985 'Device unavailable'.\n"},
  };
  for (const row& r : rows) {
    reset_portaudio_standin();
    r.script(pa());
    size_t before = log.text().size();
    EXPECT_EQ(0, start_audio()) << r.name;
    ASSERT_EQ(r.calls_before_terminate + 1, pa().calls.size()) << r.name;
    EXPECT_EQ("Pa_Terminate", pa().calls.back()) << r.name;
    std::string text = log.text().substr(before);
    // The latency lines come before the stream is opened.
    const std::string latency = "Requested output latency = 0.0125 seconds.\n1024 frames per buffer.\n.";
    // The latency lines appear only in rows that get as far as Pa_OpenStream, which is call 4.
    EXPECT_EQ(r.calls_before_terminate >= 4 ? latency + r.line : std::string(r.line), text) << r.name;
    expect_off();
    // Nothing is left that refuses the next try.
    reset_portaudio_standin();
    EXPECT_EQ(1, start_audio()) << r.name;
    stop_audio();
  }
}

// A failed stop skips the close, and either failure still ends with Pa_Terminate. Afterwards,
// release and a fresh start and stop must never pass the old handle, which the recorder would mark
// as "(stale)".
TEST_F(audio_output_test, a_failed_release_shuts_the_library_down_and_no_stale_handle_reaches_it_again)
{
  struct row {
    PaError stop;
    PaError close;
    calls expected;
    const char* line;
  };
  const row rows[] = {
      {paDeviceUnavailable, paNoError, {"Pa_StopStream", "Pa_Terminate"},
       "Error in release_audio(), 'unable to stop stream' - err code -9985 'Device unavailable'.\n"},
      {paNoError, paDeviceUnavailable, {"Pa_StopStream", "Pa_CloseStream", "Pa_Terminate"},
       "Error in release_audio(), 'unable to close stream' - err code -9985 'Device unavailable'.\n"},
  };
  for (const row& r : rows) {
    reset_portaudio_standin();
    ASSERT_EQ(1, start_audio());
    pa().stop = r.stop;
    pa().close = r.close;
    pa().calls.clear();
    size_t before = log.text().size();
    stop_audio();
    EXPECT_EQ(r.expected, pa().calls);
    EXPECT_EQ(r.line, log.text().substr(before));
    expect_off();
    pa().calls.clear();
    release_audio();  // the exit path: nothing left to release
    EXPECT_TRUE(pa().calls.empty());
    // Clears the scripted failures so that the restart below succeeds.
    pa().stop = pa().close = paNoError;
    EXPECT_EQ(1, start_audio());
    stop_audio();
    for (const std::string& call : pa().calls)
      EXPECT_EQ(std::string::npos, call.find("stale")) << call;
  }
}

// release_audio stops and closes the stream and clears the handle, but leaves audio_enabled at 1.
TEST_F(audio_output_test, exit_releases_the_stream_but_keeps_audio_marked_on)
{
  ASSERT_EQ(1, start_audio());
  pa().calls.clear();
  release_audio();
  EXPECT_EQ((calls{"Pa_StopStream", "Pa_CloseStream"}), pa().calls);
  EXPECT_EQ(nullptr, audio_stream);
  EXPECT_EQ(1, audio_enabled.load());
}

// At level 1, neither the failed open nor the refused stop writes anything.
TEST_F(audio_output_test, nothing_is_logged_at_the_default_debug_level)
{
  vorn_debug_level = 1;
  pa().open = paDeviceUnavailable;
  EXPECT_EQ(0, start_audio());
  stop_audio();
  EXPECT_EQ("", log.text());
}

}  // namespace
