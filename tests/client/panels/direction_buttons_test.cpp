// The compass of walking buttons: where each stands, how exits light it,
// and what a press sends.
#include "button_strip_fixture.h"
#include "dirs_tag.h"
#include "vorn_direction_buttons.h"
#include "vorn_theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DirectionButtons : public button_strip_test {
protected:
  void SetUp() override
  {
    button_strip_test::SetUp();
    compass = new vorn_direction_buttons(frame);
    compass->setup();
    compass->set_rect(500, 10, 97, 130);
    compass->set_shown(true);
  }
  void TearDown() override
  {
    delete compass;
    button_strip_test::TearDown();
  }
  // The fill of a button, away from its bevel and label.
  vorn_rgb fill_of(int index) { return rgb_at(picture(compass->button(index)), 3, 4); }

  vorn_direction_buttons* compass = nullptr;
};

}  // namespace

TEST_F(DirectionButtons, ElevenButtonsStandAtTheirPlacesWithTheirWords)
{
  struct place {
    const char* label;
    const char* word;
    int x, y, w, h;
  };
  const std::vector<place> places = {
      {"NW", "nwest", 500, 43, 31, 31}, {"N", "north", 533, 43, 31, 31}, {"NE", "neast", 566, 43, 31, 31},
      {"W", "west", 500, 76, 31, 31},   {"Out", "out", 533, 76, 31, 31},  {"E", "east", 566, 76, 31, 31},
      {"SW", "swest", 500, 109, 31, 31}, {"S", "south", 533, 109, 31, 31}, {"SE", "seast", 566, 109, 31, 31},
      {"Up", "up", 549, 10, 48, 31},    {"Down", "down", 500, 10, 48, 31},
  };
  for (size_t i = 0; i < places.size(); ++i) {
    const vorn_command_button* b = compass->button(int(i));
    EXPECT_STREQ(b->label(), places[i].label);
    EXPECT_STREQ(b->command(), places[i].word);
    EXPECT_EQ(b->origin(), COMMAND_FROM_USER) << places[i].label;
    EXPECT_EQ(b->GetRect(), wxRect(places[i].x, places[i].y, places[i].w, places[i].h)) << places[i].label;
    EXPECT_TRUE(b->IsShown()) << places[i].label;
  }
  EXPECT_EQ(vorn_direction_buttons::preferred_width(), 97);
  EXPECT_EQ(vorn_direction_buttons::preferred_height(), 130);

  compass->set_rect(0, 0, 97, 130);
  EXPECT_EQ(compass->button(8)->GetRect(), wxRect(66, 99, 31, 31));
  compass->set_shown(false);
  for (int i = 0; i < DIRECTION_BUTTONS; ++i)
    EXPECT_FALSE(compass->button(i)->IsShown()) << i;
}

TEST_F(DirectionButtons, ExitsLightTheirButtonsAndTheSwitchEnablesAll)
{
  // After setup everything shows the disabled look.
  for (int i = 0; i < DIRECTION_BUTTONS; ++i)
    EXPECT_EQ(fill_of(i), disabled_fill) << i;

  struct exits_case {
    int mask;
    std::string lit;  // one letter per button in table order: L lit, p plain
  };
  // Table order: NW N NE W Out E SW S SE Up Down; "Out" is always lit.
  const std::vector<exits_case> cases = {
      {0x001, "pLppLpppppp"}, {0x002, "ppLpLpppppp"}, {0x004, "ppppLLppppp"}, {0x008, "ppppLpppLpp"},
      {0x010, "ppppLppLppp"}, {0x020, "ppppLpLpppp"}, {0x040, "pppLLpppppp"}, {0x080, "LpppLpppppp"},
      {0x100, "ppppLppppLp"}, {0x200, "ppppLpppppL"}, {0, "ppppLpppppp"},     {0x3ff, "LLLLLLLLLLL"},
      {0x001 | 0x100 | 0x200, "pLppLppppLL"},
  };
  compass->enable_all();
  for (const exits_case& c : cases) {
    compass->set_exits(c.mask);
    std::string seen;
    for (int i = 0; i < DIRECTION_BUTTONS; ++i) {
      const vorn_rgb fill = fill_of(i);
      seen += fill == lit_fill ? 'L' : fill == plain_fill ? 'p' : '?';
    }
    EXPECT_EQ(seen, c.lit) << "mask " << c.mask;
  }
  // The label of a lit button is drawn in the lit label colour.
  compass->set_exits(0x001);
  EXPECT_TRUE(has_colour(picture(compass->button(1)), lit_label, 0, 0, 31, 31));

  compass->disable_all();
  for (int i = 0; i < DIRECTION_BUTTONS; ++i)
    EXPECT_EQ(fill_of(i), disabled_fill) << i;
  EXPECT_TRUE(has_colour(picture(compass->button(1)), disabled_label, 0, 0, 31, 31));
  // Restyling draws in the theme in force.
  strip.theme = 90;
  switch_themes();
  compass->restyle();
  EXPECT_EQ(fill_of(1), rgb(32, 32, 32));
}

TEST_F(DirectionButtons, PressSendsTheWordWithEchoAndHandsTheFocusBack)
{
  compass->enable_all();
  press(compass->button(1));
  press(compass->button(10));
  const std::vector<sent_command> expected = {{"north", 1, COMMAND_FROM_USER}, {"down", 1, COMMAND_FROM_USER}};
  EXPECT_EQ(strip.sent, expected);
  EXPECT_EQ(strip.focus_transfers, 2);
  EXPECT_EQ(strip.unlocks, 2);

  // A disabled compass ignores the press; its click, should one arrive,
  // sends nothing but still hands the focus back.
  compass->disable_all();
  strip.sent.clear();
  press(compass->button(1));
  EXPECT_TRUE(strip.sent.empty());
  wxCommandEvent click(wxEVT_BUTTON, 0);
  compass->button(1)->on_click(click);
  EXPECT_TRUE(strip.sent.empty());
  EXPECT_EQ(strip.focus_transfers, 3);
  EXPECT_EQ(strip.unlocks, 3);
}
