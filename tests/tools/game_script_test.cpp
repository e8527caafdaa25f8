// The test game server's script: plain commands, the login block, the
// blocks that answer lines (first match in file order, room before any
// room, "*" for every other line) and the arrival blocks; malformed scripts
// are refused with their line.
#include "game_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const script_text =
    "# a comment\n"
    "send before any block\n"
    "room square 0 0 2 n\n"
    "room mill 0 -1 5 s\n"
    "on-login\n"
    "send welcome\n"
    "walk square\n"
    "when mill look,L\n"
    "send the mill\n"
    "when * look\n"
    "send somewhere\n"
    "when * tvlstatus\n"
    "when * *\n"
    "send huh\n"
    "arrive *\n"
    "send step\n"
    "arrive mill\n"
    "send mill arrival\n";

TEST(GameScript, AnswersTheFirstMatchingBlock)
{
  game_script script;
  std::string error;
  ASSERT_TRUE(script.parse(script_text, &error)) << error;
  EXPECT_TRUE(script.has_game());
  EXPECT_EQ(script.plain_commands(), std::vector<std::string>{"send before any block"});
  EXPECT_EQ(script.login_commands(), (std::vector<std::string>{"send welcome", "walk square"}));

  const struct {
    const char* room;
    const char* line;
    const char* first_command;  // null: a block without commands
  } cases[] = {
      {"mill", "look", "send the mill"},     {"mill", "  LOOK at wheel", "send the mill"},
      {"mill", "l", "send the mill"},        {"square", "look", "send somewhere"},
      {"square", "l", "send huh"},           {"", "look", "send somewhere"},
      {"mill", "tvlstatus 1 2", nullptr},    {"mill", "lookout", "send huh"},
      {"mill", "", "send huh"},
  };
  for (const auto& c : cases) {
    const script_block* block = script.answer(c.room, c.line);
    ASSERT_NE(block, nullptr) << c.line;
    if (c.first_command)
      EXPECT_EQ(block->commands.at(0), c.first_command) << c.room << " / " << c.line;
    else
      EXPECT_TRUE(block->commands.empty()) << c.line;
  }

  ASSERT_EQ(script.arrivals("mill").size(), 2u);
  EXPECT_EQ(script.arrivals("mill")[1]->commands.at(0), "send mill arrival");
  EXPECT_EQ(script.arrivals("square").size(), 1u);
}

// A block can ask for the words after the first ("-": none), and "-" as a
// word stands for a line with no words; the first matching block runs.
TEST(GameScript, BlocksForTheRestOfTheLineAndForAnEmptyLine)
{
  game_script script;
  std::string error;
  ASSERT_TRUE(script.parse("when * -\n"
                           "send nothing said\n"
                           "when * quit -CHECK \n"
                           "send safe here\n"
                           "when * say,f03 -\n"
                           "send say what\n"
                           "when * quit,say\n"
                           "send general\n"
                           "when * *\n"
                           "send huh\n",
                           &error))
      << error;
  const struct {
    const char* line;
    const char* first_command;
  } cases[] = {
      {"", "send nothing said"},        {"   \t", "send nothing said"},   {"-", "send huh"},
      {"quit -check", "send safe here"}, {" QUIT  -Check ", "send safe here"}, {"quit -f", "send general"},
      {"quit -check now", "send general"}, {"quit", "send general"},       {"say", "send say what"},
      {"f03", "send say what"},          {"say hello", "send general"},     {"f03 x", "send huh"},
  };
  for (const auto& c : cases) {
    const script_block* block = script.answer("", c.line);
    ASSERT_NE(block, nullptr) << c.line;
    EXPECT_EQ(block->commands.at(0), c.first_command) << "'" << c.line << "'";
  }
  EXPECT_EQ(rest_lower("  Say  Hello There \t"), "hello there");
  EXPECT_EQ(rest_lower("say"), "");
}

TEST(GameScript, APlainScriptIsNoGame)
{
  game_script script;
  std::string error;
  ASSERT_TRUE(script.parse("wait-login\nexpect hello\nsend hi\n", &error)) << error;
  EXPECT_FALSE(script.has_game());
  EXPECT_EQ(script.plain_commands().size(), 3u);
  EXPECT_EQ(script.answer("", "anything"), nullptr);
}

TEST(GameScript, MalformedScriptsAreRefusedWithTheirLine)
{
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"on-login\nexpect hello\n", "line 2"},           // a block cannot wait for lines
      {"room a 0 0 1 -\nwhen a x\nwait-login\n", "line 3"},
      {"when nowhere look\n", "line 1"},                // rooms come first
      {"room a 0 0 1 -\nwhen a\n", "line 2"},           // no words
      {"room a 0 0 1 north,up,sideways\n", "line 1"},
      {"room a 0 0 1 -\narrive a now\n", "line 2"},  // an arrival has no words
  };
  for (const auto& c : cases) {
    game_script script;
    std::string error;
    EXPECT_FALSE(script.parse(c.text, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
  }
}

}  // namespace
