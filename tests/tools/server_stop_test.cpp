// The test servers under tools/, started without a certificate directory,
// make their throwaway certificates under TMPDIR, and take them away again
// when stopped as the tests and benchmarks stop them (SIGTERM) or as a
// person does (Ctrl-C, SIGINT; Ctrl-\, SIGQUIT; the terminal closed,
// SIGHUP): a run of the suite or of the demo leaves nothing behind.
#include "spawned_program.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct stop_case {
  const char* name;
  const char* program;
  int signal_number;
};

const stop_case stop_cases[] = {
    {"RawTextServerOnTerm", "raw_text_server", SIGTERM},
    {"RawTextServerOnInterrupt", "raw_text_server", SIGINT},
    {"RawTextServerOnQuitKey", "raw_text_server", SIGQUIT},
    {"RawTextServerOnHangUp", "raw_text_server", SIGHUP},
    {"GameServerOnTerm", "test_game_server", SIGTERM},
    {"GameServerOnInterrupt", "test_game_server", SIGINT},
    {"GameServerOnQuitKey", "test_game_server", SIGQUIT},
    {"GameServerOnHangUp", "test_game_server", SIGHUP},
};

// The program started with TMPDIR naming `directory`; the test's own
// TMPDIR is as it was once the program is started.
class started_with_tmpdir {
public:
  started_with_tmpdir(const std::string& program, const std::string& directory)
  {
    const char* before = std::getenv("TMPDIR");
    const bool had = before != nullptr;
    const std::string kept = had ? before : "";
    setenv("TMPDIR", directory.c_str(), 1);
    server_ = std::make_unique<spawned_program>(std::vector<std::string>{program});
    if (had)
      setenv("TMPDIR", kept.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  spawned_program& server() { return *server_; }

private:
  std::unique_ptr<spawned_program> server_;
};

class ServerStop : public ::testing::TestWithParam<stop_case> {};

TEST_P(ServerStop, RemovesTheCertificatesItMadeUnderTmpdir)
{
  const stop_case& c = GetParam();
  temp_dir tmpdir;
  started_with_tmpdir started(std::string(TAVLIN_BINARY_DIR) + "/tools/" + c.program, tmpdir.path());
  spawned_program& server = started.server();
  ASSERT_TRUE(server.running());
  std::string ca_file;
  ASSERT_TRUE(wait_until([&] {
    for (const std::string& line : server.poll_lines())
      if (line.rfind("ca ", 0) == 0)
        ca_file = line.substr(3);
    return !ca_file.empty() || !server.running();
  }));
  EXPECT_EQ(0u, ca_file.find(tmpdir.path() + "/tavlin-")) << ca_file;
  EXPECT_TRUE(std::filesystem::is_regular_file(ca_file)) << ca_file;

  ASSERT_EQ(0, kill(server.pid(), c.signal_number));
  EXPECT_EQ(0, server.finish(false));
  EXPECT_TRUE(std::filesystem::is_empty(tmpdir.path())) << "left in " << tmpdir.path();
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerStop, ::testing::ValuesIn(stop_cases),
                         [](const ::testing::TestParamInfo<stop_case>& info) { return std::string(info.param.name); });

}  // namespace
