// Received text from the test game server to the main display when it comes
// in many small TLS records, in large texts cut across packets and records,
// with tags between, and with the server closing right behind it: all of it
// arrives, whole and in order, within a few ticks of being on the wire.
#include "networked_main_window.h"
#include "vorn_mw.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class ReceivedTextFlow : public networked_main_window {
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(networked_main_window::SetUp());
    ASSERT_GE(wait_for_server("login _Tavlin"), 0) << server.all_lines();
    ASSERT_GE(wait_for_server("line _Tavlin DFLT"), 0) << server.all_lines();
  }

  bool tick_until_display_has(const std::string& text)
  {
    return tick_until([&] { return display_has(text); });
  }

  // Lines "<letter><number, 4 digits> " filled with the letter to 79
  // characters, each ending in a newline.
  static std::string block_of_lines(char letter, int count)
  {
    std::string text;
    for (int i = 0; i < count; ++i) {
      char head[16];
      snprintf(head, sizeof head, "%c%04d ", letter, i);
      std::string line = head;
      line.resize(79, letter);
      text += line + "\n";
    }
    return text;
  }
};

TEST_F(ReceivedTextFlow, ManyOneLineRecordsReachTheDisplayWithinAFewTicks)
{
  const int count = 1000;
  server.command("records " + std::to_string(count) + " line %n\\n");
  // Everything is on the wire before the client's first tick counts.
  ASSERT_GE(server.wait_for_line("records 1000 written", nullptr), 0) << server.all_lines();
  ASSERT_EQ(server.find_line("error"), -1) << server.all_lines();
  int ticks = 0;
  ASSERT_TRUE(pump_until([&] { return display().find("line 999\n") != std::string::npos; },
                         [&] {
                           window->tick();
                           ++ticks;
                         }));
  // One record per read pass took a tick per line; every record that has
  // arrived is read in one pass.
  EXPECT_LE(ticks, 10);
  std::string expected;
  for (int i = 0; i < count; ++i)
    expected += "line " + std::to_string(i) + "\n";
  EXPECT_NE(display().find(expected), std::string::npos) << "every line, in order";
}

TEST_F(ReceivedTextFlow, LargeTextsCutAcrossPacketsKeepTheTagBetweenThemInPlace)
{
  const std::string first = block_of_lines('A', 1250);  // 100 000 bytes
  const std::string second = block_of_lines('B', 1250);
  // A tag whose effect shows where it stood: the divert to an unknown popup
  // prints its apology into the main display. Packets of 3334 bytes cut the
  // tag itself in two.
  const std::string tag = ";sdivert;nosuchpopup;edivert;";
  temp_dir files;
  const std::string path = files.file("corpus.txt");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string corpus = first + tag + second;
  fwrite(corpus.data(), 1, corpus.size(), f);
  fclose(f);
  server.command("sendfile " + path + " 3334");
  ASSERT_TRUE(tick_until_display_has("B1249 ")) << display().size();
  const std::string shown = display();
  const size_t at_first = shown.find(first);
  const size_t at_apology = shown.find("Sorry, no popup window by that name has been defined.");
  const size_t at_second = shown.find(second);
  ASSERT_NE(at_first, std::string::npos) << "the first text arrived whole";
  ASSERT_NE(at_second, std::string::npos) << "the second text arrived whole";
  ASSERT_NE(at_apology, std::string::npos);
  EXPECT_LT(at_first, at_apology);
  EXPECT_LT(at_apology, at_second);
}

TEST_F(ReceivedTextFlow, AServerClosingRightBehindALargeTextLosesNoneOfIt)
{
  const std::string text = block_of_lines('C', 2000);  // 160 000 bytes
  temp_dir files;
  const std::string path = files.file("corpus.txt");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  server.command("sendfile " + path + " 4000");
  server.command("close");
  ASSERT_TRUE(tick_until_display_has("Connection to server closed.")) << display().size();
  const std::string shown = display();
  const size_t at_text = shown.find(text);
  ASSERT_NE(at_text, std::string::npos) << "the whole text arrived";
  EXPECT_LT(at_text, shown.find("Connection to server closed."));
}

}  // namespace
