// The hint buttons: the numbered "b" tags, the column, the disconnected
// defaults and what a press sends.
#include "button_strip_fixture.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "vorn_hint_buttons.h"
#include "vorn_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HintButtons : public button_strip_test {
protected:
  void SetUp() override
  {
    button_strip_test::SetUp();
    column = new vorn_hint_buttons(frame);
    column->set_rect(600, 134, 97, 500);
    column->set_shown(true);
  }
  void TearDown() override
  {
    delete column;
    button_strip_test::TearDown();
  }
  vorn_command_button* button(int number) { return column->button(number); }
  // The y of every shown button by number, "-" for hidden ones.
  std::string places()
  {
    std::string out;
    for (int n = 1; n <= HINT_BUTTONS; ++n) {
      vorn_command_button* b = button(n);
      out += b->IsShown() ? std::to_string(b->GetPosition().y) : "-";
      out += n < HINT_BUTTONS ? " " : "";
    }
    return out;
  }

  vorn_hint_buttons* column = nullptr;
  debug_level_guard level{2};
};

}  // namespace

TEST_F(HintButtons, StartHiddenAndDisabled)
{
  EXPECT_EQ(places(), "- - - - - - - - - - - -");
  for (int n = 1; n <= HINT_BUTTONS; ++n)
    EXPECT_EQ(button(n)->state, VORN_BUTTON_DISABLED) << n;
  EXPECT_EQ(vorn_hint_buttons::preferred_width(), 97);
}

TEST_F(HintButtons, TagsSetLabelAndCommandAndTheColumnFollows)
{
  struct tag_case {
    const char* word;
    const char* data;
    int number;  // the button to look at
    const char* label;
    const char* command;
    bool enabled;
    int highlight;  // -1: not touched by the tag
    const char* places;
    const char* logged;
  };
  const std::vector<tag_case> cases = {
      {"b4", "Kill\nkill rat", 4, "Kill", "kill rat", true, 1, "- - - 150 - - - - - - - -", ""},
      {"b5", "Loot\nget all\nsay thanks", 5, "Loot", "get all\nsay thanks", true, 1,
       "- - - 150 183 - - - - - - -", ""},
      {"b1", "\nlook", 1, "", "look", true, 1, "150 - - 199 232 - - - - - - -", ""},
      {"b12", "Flee\nflee\n", 12, "Flee", "flee\n", true, 1, "150 - - 199 232 - - - - - - 281", ""},
      // Only a label line: the button is emptied and leaves the column.
      {"b4", "Kill", 4, "", "", false, 0, "150 - - - 199 - - - - - - 248", ""},
      {"b1", "Look\n", 1, "", "", false, 0, "- - - - 150 - - - - - - 199", ""},
      // A "t" right after the number: ignored without a word.
      {"b3t", "Talk\ntalk", 3, "", "", false, -1, "- - - - 150 - - - - - - 199", ""},
      {"b13", "X\nx", 12, "Flee", "flee\n", true, 1, "- - - - 150 - - - - - - 199",
       "Warning in vorn_hint_buttons::setup_button(), requested button number 13 is bogus.  Ignoring.\n"},
      {"b0", "X\nx", 5, "Loot", "get all\nsay thanks", true, 1, "- - - - 150 - - - - - - 199",
       "Warning in vorn_hint_buttons::setup_button(), requested button number 0 is bogus.  Ignoring.\n"},
      {"b99999999999t", "X\nx", 5, "Loot", "get all\nsay thanks", true, 1, "- - - - 150 - - - - - - 199",
       "Warning in vorn_hint_buttons::setup_button(), requested button number 2147483647 is bogus.  Ignoring.\n"},
      {"b2", "", 2, "", "", false, 0, "- - - - 150 - - - - - - 199", ""},
  };
  for (const tag_case& c : cases) {
    debug_log_capture log;
    column->setup_button(c.word, c.data);
    vorn_command_button* b = button(c.number);
    EXPECT_STREQ(b->label(), c.label) << c.word;
    EXPECT_STREQ(b->command(), c.command) << c.word;
    EXPECT_EQ(b->state != VORN_BUTTON_DISABLED, c.enabled) << c.word;
    if (c.highlight >= 0) {
      EXPECT_EQ(b->highlight, c.highlight) << c.word;
    }
    EXPECT_EQ(places(), c.places) << c.word;
    EXPECT_EQ(log.text(), c.logged) << c.word;
  }
  EXPECT_EQ(button(5)->GetRect(), wxRect(600, 150, 97, 26));
  // The server's commands are the server's.
  EXPECT_EQ(button(5)->origin(), COMMAND_FROM_SERVER);
  // A command longer than a button holds is kept to 400 characters.
  column->setup_button("b6", ("Long\n" + std::string(600, 'y')).c_str());
  EXPECT_EQ(std::string(button(6)->command()), std::string(400, 'y'));
}

TEST_F(HintButtons, ClearBlankAndDisconnectedDefaults)
{
  column->setup_button("b2", "Kill\nkill rat");
  column->setup_button("b7", "Flee\nflee");
  column->reset_all();
  EXPECT_EQ(places(), "- - - - - - - - - - - -");
  EXPECT_STREQ(button(2)->label(), "");
  EXPECT_STREQ(button(2)->command(), "");

  column->setup_button("b2", "Kill\nkill rat");
  column->blank_all();
  EXPECT_EQ(places(), "- - - - - - - - - - - -");
  EXPECT_STREQ(button(2)->command(), "");

  // The defaults take their places at the next layout, not at once.
  column->set_defaults();
  EXPECT_EQ(places(), "- - - - - - - - - - - -");
  column->layout();
  EXPECT_EQ(places(), "150 - - - - - - - - - - 199");
  EXPECT_STREQ(button(1)->label(), "Connect");
  EXPECT_STREQ(button(1)->command(), "connect");
  EXPECT_STREQ(button(12)->label(), "Quit");
  EXPECT_STREQ(button(12)->command(), "quit");
  EXPECT_EQ(button(1)->origin(), COMMAND_FROM_USER);
  EXPECT_EQ(button(12)->origin(), COMMAND_FROM_USER);

  // A hidden column stays hidden whatever the tags do, and shows again in
  // place.
  column->set_shown(false);
  column->setup_button("b3", "Talk\ntalk");
  EXPECT_EQ(places(), "- - - - - - - - - - - -");
  column->set_shown(true);
  EXPECT_EQ(places(), "150 - 199 - - - - - - - - 248");

  column->flash_all();
  for (int n = 1; n <= HINT_BUTTONS; ++n) {
    EXPECT_EQ(button(n)->flash_count, 16) << n;
    button(n)->stop_animation();
  }
}

TEST_F(HintButtons, LitEnabledButtonsAndWhatAPressSends)
{
  column->setup_button("b1", "Danger\n//disconnect");
  column->setup_button("b2", "Kill\nkill rat");
  const vorn_bitmap look = picture(button(2));
  EXPECT_EQ(rgb_at(look, 4, 4), lit_fill);
  EXPECT_TRUE(has_colour(look, lit_label, 0, 0, 97, 26));

  press(button(1));
  press(button(2));
  column->blank_all();
  column->set_defaults();
  column->layout();
  press(button(1));
  press(button(12));
  // The server's "//" line is sent as a server-chosen line, which never runs
  // a control command; the client's own defaults are the user's.
  const std::vector<sent_command> expected = {
      {"//disconnect", 1, COMMAND_FROM_SERVER},
      {"kill rat", 1, COMMAND_FROM_SERVER},
      {"connect", 1, COMMAND_FROM_USER},
      {"quit", 1, COMMAND_FROM_USER},
  };
  EXPECT_EQ(strip.sent, expected);
  EXPECT_EQ(strip.focus_transfers, 4);
  EXPECT_EQ(strip.unlocks, 4);
  EXPECT_EQ(rgb_at(picture(button(12)), 4, 4), lit_fill);
}
