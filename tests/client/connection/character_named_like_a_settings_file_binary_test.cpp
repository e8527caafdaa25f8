// The built client program against the test game server: a character the
// server names "yorvane", whose older per-character file would be the
// client's own "yorvane.cfg", costs the user no settings. Logged in under
// that name and killed before any save, the client leaves "yorvane.cfg" with
// its values; started again with that name as curr_config, it reads the
// file, uses its values, and leaves it in place.
#include "child_process.h"
#include "temp_dir.h"
#include "test_game_server_process.h"

#include <gtest/gtest.h>

#include "tavlin_program.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const char identifier[] = "0123456789abcdef0123456789abcdef";

std::string settings_file(const std::string& curr_config)
{
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n<uuid>" + std::string(identifier) +
         "</uuid>\n<curr_config>" + curr_config + "</curr_config>\n<voting_reminders>0</voting_reminders>\n"
         "</system_config_list>\n";
}

TEST(ClientProgram, ACharacterNamedLikeTheSettingsFileLeavesItInPlace)
{
  temp_dir dir;
  const std::string home = dir.file("home"), settings = dir.file("home/.Yorvane");
  fs::create_directory(home);
  ASSERT_EQ(0, mkdir(settings.c_str(), 0700));
  const std::string system = settings + "/yorvane.cfg";
  const struct {
    const char* what;
    std::string file;  // "yorvane.cfg" before the start
    bool login;        // the server names the character "yorvane"
  } runs[] = {
      {"a login of that name, then the client killed", settings_file("Arlen"), true},
      {"a start with curr_config of that name", settings_file("yorvane"), false},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    ASSERT_TRUE(write_file(system, run.file));
    test_game_server_process server;
    ASSERT_TRUE(server.started());
    child_process_options options = tavlin_program_options(home, dir.path());
    options.set_environment["TAVLIN_SERVER"] = "localhost:" + std::to_string(server.port);
    options.set_environment["TAVLIN_CA_FILE"] = server.ca_file;
    child_process tavlin(options);
    ASSERT_TRUE(tavlin.started());
    // The identifier it sends is the file's: the file was read.
    EXPECT_GE(server.wait_for_line(std::string("packet 4352 _Tavlin ") + identifier, nullptr), 0)
        << server.all_lines();
    if (run.login) {
      server.command("send ;slogin;yorvane;elogin;");
      EXPECT_GE(server.wait_for_line("packet 4352 tvlstatus ", nullptr), 0) << server.all_lines();
    }
    tavlin.kill_and_wait();
    EXPECT_EQ(run.file, read_file(system));
    EXPECT_FALSE(fs::exists(system + ".bad"));
  }
}

}  // namespace
