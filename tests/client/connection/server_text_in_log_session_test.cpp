// A server's "sound" tag whose data holds a terminal's control sequences and
// a line feed, over the real link from the test game server, at the default
// debug level with sound on: the debug log quotes the data escaped, so none
// of those bytes reaches whoever reads the log, and the server starts no
// line of its own there.
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "networked_main_window.h"
#include "quoted_server_text.h"
#include "vorn_log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class ServerTextInLog : public networked_main_window {
protected:
  // The default: unknown sounds are reported. Set before the window is
  // made and put back after it is gone.
  debug_level_guard level{1};
};

TEST_F(ServerTextInLog, ASoundTagsControlBytesAndLineFeedReachTheLogEscaped)
{
  debug_log_capture log;
  log_in("Tester");
  DConfig::SetSystemAudio(1);
  // ESC [2J, ESC [31m, BEL, CR, DEL, the one-byte control sequence
  // introducer and a line feed, as the server's "send" writes them.
  server.command("send ;ssound;nosuch \\e[2J\\e[31mred\\x07\\r\\x7f\\x9b[2J\\nforged line;esound;\\n");
  // The intake drops a carriage return from received text before any tag
  // reads it.
  const std::string data = "nosuch \x1b[2J\x1b[31mred\x07\x7f\x9b[2J\nforged line";
  const std::string line = "vorn_soundpack::parse_audio_tag - no sound available for '" + log_quoted(data) + "'\n";
  ASSERT_TRUE(tick_until([&] { return log.text().find("no sound available for") != std::string::npos; }))
      << log.text();

  const std::string said = log.text();
  EXPECT_NE(said.find(line), std::string::npos) << said;
  for (char byte : std::string("\x1b\x07\r\x7f\x9b"))
    EXPECT_EQ(said.find(byte), std::string::npos) << int(static_cast<unsigned char>(byte));
  std::istringstream lines(said);
  for (std::string each; std::getline(lines, each);)
    EXPECT_NE(each.rfind("forged line", 0), 0u) << each;
}

}  // namespace
