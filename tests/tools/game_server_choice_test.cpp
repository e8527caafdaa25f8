// The choice `./build.sh run` makes between the demo game server and the one
// the user named, run by bash from the script it sources.
#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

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
  options.arguments = {"/bin/bash", "-c", "source \"$0\" && game_server_choice \"$1\"", script, saved_path};
  if (server)
    options.set_environment["TAVLIN_SERVER"] = server;
  else
    options.unset_environment = {"TAVLIN_SERVER"};
  options.stdout_path = dir.file("out");
  child_process bash(options);
  int status = -1;
  if (!bash.wait(&status) || status != 0)
    return "exit " + std::to_string(status);
  return read_file(dir.file("out"));
}

// A system file as the client writes it, with the given game server.
std::string saved_file(const std::string& game_server)
{
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
         "  <uuid>DFLT0123456789abcdef0123456789</uuid>\n"
         "  <system_audio_enable>1</system_audio_enable>\n"
         "  <game_server>" + game_server + "</game_server>\n"
         "  <web_host>localhost:80</web_host>\n"
         "</system_config_list>\n\n";
}

TEST(GameServerChoice, DemoOnlyWhenNoServerWasAskedFor)
{
  const std::string default_file = saved_file("localhost:3020");
  const std::string local_port_file = saved_file("localhost:4000");
  const std::string remote_file = saved_file("play.example.org:3020");
  struct {
    const char* server;  // TAVLIN_SERVER; null: unset
    const char* saved;   // the saved file; null: none
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, "demo\n"},
      {nullptr, default_file.c_str(), "demo\n"},
      {nullptr, "<game_server>localhost</game_server>\n", "demo\n"},
      {nullptr, "<game_server></game_server>\n", "demo\n"},
      {nullptr, "<system_config_list>\n</system_config_list>\n", "demo\n"},
      {nullptr, "  <game_server> localhost:3020 </game_server>\n", "demo\n"},
      {nullptr, local_port_file.c_str(), "own\n"},
      {nullptr, remote_file.c_str(), "own\n"},
      {nullptr, "<GAME_SERVER>play.example.org:4000</GAME_SERVER>\n", "own\n"},
      {"", default_file.c_str(), "demo\n"},
      // The variable always wins, also for a port of this machine.
      {"localhost:4555", nullptr, "own\n"},
      {"localhost:4555", default_file.c_str(), "own\n"},
      {"localhost:3020", default_file.c_str(), "own\n"},
      {"play.example.org:3020", default_file.c_str(), "own\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, choice(c.server, c.saved))
        << "TAVLIN_SERVER " << (c.server ? c.server : "(unset)") << ", file " << (c.saved ? c.saved : "(none)");
  }
}

}  // namespace
