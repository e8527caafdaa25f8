// The built client keeps its sound pack equal to the web host's list from
// start-up on, and stays up without a sound device.
#include "child_process.h"
#include "http_test_server_fixture.h"
#include "tavlin_program.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

TEST(soundpack_binary, start_up_fetches_the_web_hosts_sound_pack)
{
  http_test_server web_host;
  const std::string tone = read_file(std::string(TAVLIN_TEST_DATA_DIR) + "/mono_tone.ogg");
  web_host.set_route("/soundpack/weather/rain.ogg", http_ok(tone));
  web_host.set_route("/soundpack/file_manifest_audio.txt.gz",
                     http_ok(compress_text(std::string(24, 'a') + " " + std::to_string(tone.size()) +
                                           " weather/rain.ogg\n")));
  temp_dir dir;
  const std::string home = dir.file("home");
  ASSERT_EQ(0, mkdir(home.c_str(), 0700));
  child_process_options options = tavlin_program_options(home, dir.path());
  options.set_environment["TAVLIN_WEB_HOST"] = "127.0.0.1:" + std::to_string(web_host.port());
  // No game server: the connection fails at once and the client stays up.
  options.set_environment["TAVLIN_SERVER"] = "127.0.0.1:1";
  options.stdout_path = dir.file("stdout.txt");
  options.stderr_path = dir.file("stderr.txt");
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());

  // The manifest is written once the cycle's files are in place.
  const std::string pack = home + "/.Yorvane/soundpack/";
  EXPECT_TRUE(wait_until(
      [&] { return read_file(pack + "update_manifest.lst").find(" weather/rain.ogg\n") != std::string::npos; }));
  EXPECT_EQ(tone, read_file(pack + "weather/rain.ogg"));
  EXPECT_TRUE(tavlin.running());
  tavlin.kill_and_wait();
}

}  // namespace
