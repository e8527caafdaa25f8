// A server flooding the client with "sound" tags for sounds it does not
// have: every tag is a log line at the default level, so the log quotes
// at most 200 bytes of each and its file stays under its bound, moving to
// "tavlin_log.old.txt" when it is full.
#include "client_test_configuration.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "main_window_parser_sink.h"
#include "telnet_protocol_parser.h"
#include "temp_dir.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace {

// The size the debug log keeps under: 16 MiB.
const long long bound_bytes = 16LL * 1024 * 1024;

long long file_size(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

class debug_log_bound : public ::testing::Test {
protected:
  temp_dir config_dir;
  temp_dir log_dir;
  std::string log_path = log_dir.file("tavlin_log.txt");
  std::string previous_path = log_dir.file("tavlin_log.old.txt");
  vorn_mw* window = nullptr;
  debug_level_guard level{1};  // the default: unknown sounds are reported

  void SetUp() override
  {
    window = begin_offline_window_test(config_dir.path());
    reset_debug_log();
    vorn_client_set_debug_logfile_name(log_path.c_str());
    DConfig::SetSystemAudio(1);
  }
  void TearDown() override
  {
    reset_debug_log();
    end_main_window_test();
  }
};

TEST_F(debug_log_bound, a_flood_of_unknown_sound_tags_is_quoted_short_and_the_log_moves_aside_when_full)
{
  // 300 bytes of tag data naming a sound outside the pack: each tag logs the
  // refusal and the missing sound, both quoting the name.
  const std::string data = "../" + std::string(297, 'x');
  std::string block;
  for (int i = 0; i < 100; ++i)
    block += ";ssound;" + data + ";esound;";
  telnet_protocol_parser parser(&the_main_window_parser_sink());

  long long largest = 0;
  int blocks = 0;
  int blocks_after_move = 0;
  // Well past the first move; far fewer blocks than would fill two files.
  while (blocks_after_move < 40 && blocks < 2000) {
    parser.process_tagged_rx_text(block.data(), static_cast<int>(block.size()));
    ++blocks;
    largest = std::max(largest, file_size(log_path));
    if (file_size(previous_path) >= 0)
      ++blocks_after_move;
  }
  EXPECT_LT(largest, bound_bytes);
  ASSERT_GE(file_size(previous_path), 0) << "no move after " << blocks << " blocks";
  EXPECT_LT(file_size(previous_path), bound_bytes);
  EXPECT_GT(file_size(previous_path), bound_bytes / 2);
  EXPECT_LT(file_size(log_path), bound_bytes);

  const std::string quoted = std::string("../") + std::string(197, 'x') + "... (300 bytes)'";
  const std::string fresh = read_file(log_path);
  EXPECT_EQ(0u, fresh.find("Logfile reached its bound of 16777216 bytes; the lines before these are in "
                           "'tavlin_log.old.txt'.\n"));
  EXPECT_NE(fresh.find("vorn_soundpack::parse_audio_tag - no sound available for '" + quoted + "\n"),
            std::string::npos);
  EXPECT_NE(fresh.find("vorn_soundpack::get_sound_data() - refusing sound name '" + quoted + ".\n"),
            std::string::npos);
  // Nothing longer than the quote reached the log.
  EXPECT_EQ(fresh.find(std::string(198, 'x')), std::string::npos);
  EXPECT_EQ(read_file(previous_path).find(std::string(198, 'x')), std::string::npos);
}

}  // namespace
