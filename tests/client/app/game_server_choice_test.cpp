// The choice `./build.sh run` makes between the demo game server and the one
// the user named, run by bash from the script it sources, with the built
// client judging the saved file.
#include "child_process.h"
#include "tavlin_program.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

const std::string script = TAVLIN_SOURCE_DIR "/tools/game_server_choice.sh";

// What the function prints, with TAVLIN_SERVER set to `server` (null: unset)
// and the saved file holding `saved` (null: no file).
std::string choice(const char* server, const char* saved)
{
  temp_dir dir;
  const std::string saved_path = dir.file("yorvane.cfg");
  if (saved)
    write_file(saved_path, saved);
  child_process_options options;
  options.arguments = {"/bin/bash", "-c", "source \"$0\" && game_server_choice \"$1\" \"$2\"", script, saved_path,
                       tavlin_binary};
  if (server)
    options.set_environment["TAVLIN_SERVER"] = server;
  else
    options.unset_environment = {"TAVLIN_SERVER"};
  options.set_environment["ASAN_OPTIONS"] = "detect_leaks=0";
  options.stdout_path = dir.file("out");
  options.stderr_path = dir.file("err");
  child_process bash(options);
  int status = -1;
  if (!bash.wait(&status) || status != 0)
    return "exit " + std::to_string(status);
  return read_file(dir.file("out")) + read_file(dir.file("err"));
}

// A system file as the client writes it, with the given game server.
std::string saved_file(const std::string& game_server, const std::string& element = "game_server")
{
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
         "  <uuid>DFLT0123456789abcdef0123456789</uuid>\n"
         "  <system_audio_enable>1</system_audio_enable>\n"
         "  <" + element + ">" + game_server + "</" + element + ">\n"
         "  <web_host>localhost:80</web_host>\n"
         "</system_config_list>\n\n";
}

// The demo runs exactly when the client would connect to the default
// localhost:3020 of its own accord: also when it refuses the saved value,
// since then it falls back to that default, where nothing else listens.
TEST(GameServerChoice, DemoExactlyWhenTheClientWouldTakeTheDefault)
{
  struct {
    const char* server;  // TAVLIN_SERVER; null: unset
    std::string saved;   // the saved file; "-": none
    const char* expected;
  } cases[] = {
      {nullptr, "-", "demo\n"},
      {nullptr, saved_file("localhost:3020"), "demo\n"},
      {nullptr, "<system_config_list>\n</system_config_list>\n", "demo\n"},
      {nullptr, "<game_server>play.example.org:4000</game_server>\n", "demo\n"},  // no header: not read
      // Values the client refuses.
      {nullptr, saved_file("example.org:"), "demo\n"},
      {nullptr, saved_file("host:0"), "demo\n"},
      {nullptr, saved_file("localhost"), "demo\n"},
      {nullptr, saved_file("play.example.org"), "demo\n"},
      {nullptr, saved_file(""), "demo\n"},
      {nullptr, saved_file(" localhost:4000 "), "demo\n"},
      {nullptr, saved_file("my<x>host:4000"), "demo\n"},
      {nullptr, saved_file("caf\xe9.example:4000"), "demo\n"},
      {nullptr, saved_file(std::string(995, 'h') + ":4000"), "demo\n"},
      // Values it takes.
      {nullptr, saved_file("localhost:4000"), "own\n"},
      {nullptr, saved_file("play.example.org:3020"), "own\n"},
      {nullptr, saved_file("play.example.org:4000", "GAME_SERVER"), "own\n"},
      {nullptr, saved_file("my&lt;x&gt;host:4000"), "own\n"},
      {"", saved_file("localhost:3020"), "demo\n"},
      // The variable always wins, also for a port of this machine.
      {"localhost:4555", "-", "own\n"},
      {"localhost:4555", saved_file("localhost:3020"), "own\n"},
      {"localhost:3020", saved_file("localhost:3020"), "own\n"},
      {"play.example.org:3020", saved_file("localhost:3020"), "own\n"},
  };
  for (const auto& c : cases) {
    const char* saved = c.saved == "-" ? nullptr : c.saved.c_str();
    EXPECT_EQ(c.expected, choice(c.server, saved))
        << "TAVLIN_SERVER " << (c.server ? c.server : "(unset)") << ", file " << (saved ? saved : "(none)");
  }
}

// The question needs no display and no configuration directory of its own.
TEST(GameServerChoice, TheClientAnswersForAFileAlone)
{
  temp_dir dir;
  write_file(dir.file("yorvane.cfg"), saved_file("far.example:4100"));
  child_process_options options = tavlin_program_options();
  options.arguments = {tavlin_binary, "--saved-game-server", dir.file("yorvane.cfg")};
  options.unset_environment = {"DISPLAY", "TAVLIN_SERVER"};
  options.set_environment["HOME"] = dir.file("no-home");
  options.stdout_path = dir.file("out");
  child_process client(options);
  int status = -1;
  ASSERT_TRUE(client.wait(&status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("far.example:4100\n", read_file(dir.file("out")));
  EXPECT_EQ((std::set<std::string>{"out", "yorvane.cfg"}), [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.insert(entry.path().filename().string());
    return names;
  }());
}

}  // namespace
