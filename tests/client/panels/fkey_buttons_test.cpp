// The F-key strip: the numbered "bf" tags, the row of buttons, their looks
// and the F-key word a press sends.
#include "button_strip_fixture.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "vorn_fkey_manager.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"
#include "distinct_theme.h"
#include "ink_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class FkeyButtons : public button_strip_test {
protected:
  void SetUp() override
  {
    button_strip_test::SetUp();
    strip_panel = new vorn_fkey_manager(frame);
    strip_panel->set_rect(10, 500, vorn_fkey_manager::preferred_width(46), 46);
    strip_panel->set_shown(true);
  }
  void TearDown() override
  {
    delete strip_panel;
    button_strip_test::TearDown();
  }
  vorn_fkey_button* button(int number) { return strip_panel->button(number); }
  // The labels and active flags of all eight, as one text.
  std::string labels()
  {
    std::string out;
    for (int n = 1; n <= FKEY_BUTTONS; ++n)
      out += std::string(button(n)->label()) + (button(n)->active ? "*" : "") + "|";
    return out;
  }

  vorn_fkey_manager* strip_panel = nullptr;
  debug_level_guard level{2};
};

}  // namespace

TEST_F(FkeyButtons, TagsLabelTheirButtonAndOnlyBogusNumbersAreLogged)
{
  struct tag_case {
    const char* word;
    const char* data;
    std::string labels_after;
    const char* logged;  // the bogus number's log line, or empty
  };
  const std::vector<tag_case> cases = {
      {"bf3", "\n\nkill goblin\ncast", "||kill goblin*||||||", ""},
      {"bf1", "look", "look*||kill goblin*||||||", ""},
      {"bf8", "flee\n", "look*||kill goblin*|||||flee*|", ""},
      // Keys the strip has no button for are ignored without a word.
      {"bf9", "nine", "look*||kill goblin*|||||flee*|", ""},
      {"bf12", "twelve", "look*||kill goblin*|||||flee*|", ""},
      {"bf13", "thirteen",  "look*||kill goblin*|||||flee*|",
       "Warning in vorn_fkey_manager::setup_button(), requested button number 13 is bogus.  Ignoring.\n"},
      {"bf0", "zero", "look*||kill goblin*|||||flee*|",
       "Warning in vorn_fkey_manager::setup_button(), requested button number 0 is bogus.  Ignoring.\n"},
      {"bf99999999999", "huge", "look*||kill goblin*|||||flee*|",
       "Warning in vorn_fkey_manager::setup_button(), requested button number 2147483647 is bogus.  Ignoring.\n"},
      // Empty data, or nothing but line feeds, clears the button.
      {"bf3", "", "look*|||||||flee*|", ""},
      {"bf1", "\n\n", "|||||||flee*|", ""},
  };
  for (const tag_case& c : cases) {
    debug_log_capture log;
    strip_panel->setup_button(c.word, c.data);
    EXPECT_EQ(labels(), c.labels_after) << c.word;
    EXPECT_EQ(log.text(), c.logged) << c.word;
  }
  // Labels are kept to 400 characters; commands and captions follow the number.
  strip_panel->setup_button("bf5", std::string(500, 'x').c_str());
  EXPECT_EQ(std::string(button(5)->label()), std::string(400, 'x'));
  EXPECT_STREQ(button(5)->command(), "f05");
  EXPECT_STREQ(button(5)->caption.text, "F5");
  // A label too wide for the button is wrapped onto the second line.
  strip_panel->setup_button("bf2", "kill the goblin");
  EXPECT_STRNE(button(2)->line1.text, "");
  EXPECT_STRNE(button(2)->line2.text, "");
  EXPECT_EQ(std::string("kill the goblin").find(button(2)->line1.text), 0u);

  // Logging out keeps the labels; clear_all drops them.
  strip_panel->set_active_all(0);
  EXPECT_EQ(button(8)->active, 0);
  EXPECT_STREQ(button(8)->label(), "flee");
  strip_panel->set_active_all(1);
  EXPECT_EQ(button(4)->active, 1);
  strip_panel->clear_all();
  EXPECT_EQ(labels(), "||||||||");
}

TEST_F(FkeyButtons, ButtonsAreSquaresInARowUnderTheStripTop)
{
  struct row_case {
    int x, y, height;
    int side;
    int first_x, last_x;
  };
  const std::vector<row_case> cases = {
      {10, 500, 40, 35, 13, 279},
      {0, 0, 46, 41, 3, 311},
      {7, 9, 5, 1, 10, 38},  // never below one pixel
      {7, 9, 3, 1, 10, 38},
  };
  for (const row_case& c : cases) {
    strip_panel->set_rect(c.x, c.y, 400, c.height);
    for (int n = 1; n <= FKEY_BUTTONS; ++n)
      EXPECT_EQ(button(n)->GetRect(), wxRect(c.first_x + (n - 1) * (c.side + 3), c.y + 3, c.side, c.side))
          << "height " << c.height << " button " << n;
    EXPECT_EQ(button(8)->GetPosition().x, c.last_x);
  }
  EXPECT_EQ(vorn_fkey_manager::preferred_width(40), 310);
  EXPECT_EQ(vorn_fkey_manager::preferred_width(46), 358);
  strip_panel->set_shown(false);
  EXPECT_FALSE(button(1)->IsShown());
  strip_panel->set_shown(true);
  EXPECT_TRUE(button(1)->IsShown());
}

TEST_F(FkeyButtons, ActiveButtonsShowTheirLabelInactiveOnlyTheCaption)
{
  strip_panel->setup_button("bf2", "kill");
  const int side = button(2)->GetSize().GetWidth();
  int caption_h = 0;
  button_font->GetTextExtent("F2", nullptr, &caption_h);
  const vorn_rgb white{255, 255, 255};

  vorn_bitmap look = picture(button(2));
  EXPECT_EQ(rgb_at(look, side - 4, side - 4), lit_fill);
  EXPECT_TRUE(has_colour(look, white, 2, 2, side / 2, caption_h + 2));
  EXPECT_TRUE(has_colour(look, lit_label, 2, caption_h + 1, side - 2, side - 2));

  // Unlabelled and inactive: the plain dark fill and the caption only.
  look = picture(button(3));
  EXPECT_EQ(rgb_at(look, side - 4, side - 4), disabled_fill);
  EXPECT_TRUE(has_colour(look, white, 2, 2, side / 2, caption_h + 2));
  EXPECT_FALSE(has_colour(look, lit_label, 0, 0, side, side));

  // Labelled but inactive after a close: the label is not drawn.
  strip_panel->set_active_all(0);
  look = picture(button(2));
  EXPECT_EQ(rgb_at(look, side - 4, side - 4), disabled_fill);
  EXPECT_FALSE(has_colour(look, lit_label, 0, 0, side, side));

  // Pressed: the sunken fill with its border, the label in the pressed colour.
  strip_panel->set_active_all(1);
  button(2)->set_state(VORN_BUTTON_ON);
  look = picture(button(2));
  EXPECT_EQ(rgb_at(look, side / 2, side - 4), plain_fill);
  EXPECT_EQ(rgb_at(look, 0, side / 2), rgb(0, 0, 128));
  EXPECT_TRUE(has_colour(look, rgb(192, 192, 192), 2, caption_h + 1, side - 2, side - 2));
}

TEST_F(FkeyButtons, PressSendsTheKeyWordOnlyWhilePlaying)
{
  strip.login = 0;
  press(button(3));
  EXPECT_TRUE(strip.sent.empty());
  EXPECT_EQ(strip.focus_transfers, 1);
  EXPECT_EQ(strip.unlocks, 1);
  strip.login = 1;  // creating a character
  press(button(3));
  EXPECT_TRUE(strip.sent.empty());

  strip.login = 2;
  press(button(3));
  press(button(8));
  const std::vector<sent_command> expected = {{"f03", 0, COMMAND_FROM_USER}, {"f08", 0, COMMAND_FROM_USER}};
  EXPECT_EQ(strip.sent, expected);
  EXPECT_EQ(strip.focus_transfers, 4);
  EXPECT_EQ(strip.unlocks, 4);
}

// Each state's picture by the theme colour it takes, with a theme whose 26
// colours are all different: fill and bevel, the border over the bevel, the
// white caption and the label, for an active and an inactive button.
TEST_F(FkeyButtons, StatePicturesTakeTheirThemeColours)
{
  const distinct_button_theme distinct;
  const int raised = 1, sunken = 2, none = -1;
  struct look {
    bool active;
    int state, hover;
    int fill, bevel, border, label;
  };
  const look looks[] = {
      {true, VORN_BUTTON_ON, 0, 15, sunken, 14, 16},
      {true, VORN_BUTTON_ON, 1, 15, sunken, 14, 16},
      {true, VORN_BUTTON_NORMAL, 0, 3, raised, none, 4},
      {true, VORN_BUTTON_NORMAL, 1, 6, raised, 5, 7},
      {true, VORN_BUTTON_DISABLED, 0, 24, raised, none, 25},
      {false, VORN_BUTTON_ON, 0, 15, sunken, 14, none},
      {false, VORN_BUTTON_ON, 1, 15, sunken, 14, none},
      {false, VORN_BUTTON_NORMAL, 0, 24, raised, none, none},
      {false, VORN_BUTTON_NORMAL, 1, 9, raised, 11, none},
      {false, VORN_BUTTON_DISABLED, 0, 24, raised, none, none},
  };
  strip_panel->setup_button("bf4", "llll");
  vorn_fkey_button* b = button(4);
  const int side = b->GetSize().GetWidth();
  int caption_h = 0;
  button_font->GetTextExtent("F4", nullptr, &caption_h);
  for (const look& l : looks) {
    b->set_active(l.active ? 1 : 0);
    b->set_state(l.state);
    b->hover = l.hover;
    const vorn_bitmap p = picture(b);
    const std::string what = std::string(l.active ? "active" : "inactive") + " state " + std::to_string(l.state) +
                             (l.hover ? " hovered" : "");
    const vorn_rgb fill = distinct[l.fill];
    const vorn_rgb light{std::min((3 * fill.red + 96) / 2, 255), std::min((3 * fill.green + 96) / 2, 255),
                         std::min((3 * fill.blue + 96) / 2, 255)};
    const vorn_rgb dark{fill.red / 2, fill.green / 2, fill.blue / 2};
    EXPECT_EQ(rgb_at(p, side - 4, side - 4), fill) << what;
    EXPECT_EQ(rgb_at(p, 1, side / 2), l.bevel == raised ? light : dark) << what << ": bevel";
    EXPECT_EQ(rgb_at(p, 0, side / 2), l.border != none ? distinct[l.border] : l.bevel == raised ? light : dark)
        << what << ": border";
    EXPECT_GT(ink_pixels(p, 2, 2, side / 2, caption_h + 2, fill, vorn_color_white), 3) << what << ": white caption";
    // The label (below the caption) in the colour of its role and of no
    // other label role.
    for (int role : {4, 7, 16, 25}) {
      const int ink = ink_pixels(p, 2, caption_h + 2, side - 2, side - 2, fill, distinct[role]);
      if (role == l.label)
        EXPECT_GT(ink, 3) << what << ": label in colour " << role;
      else
        EXPECT_EQ(ink, 0) << what << ": no label in colour " << role;
    }
  }
  b->hover = 0;
}

// The texts' places: the caption at (2, 2) in white, line 1 below it at
// (2, caption height + 1) and line 2 at (2, that + line 1's height - 1), both
// in the label colour, compared inside the bevel with the same texts drawn
// over the plain fill.
TEST_F(FkeyButtons, CaptionAndLabelLinesStandInTheirPlaces)
{
  const distinct_button_theme distinct;
  strip_panel->setup_button("bf6", "kill the goblin now");
  vorn_fkey_button* b = button(6);
  ASSERT_STRNE(b->line2.text, "");
  const vorn_bitmap p = picture(b);
  const int w = b->GetSize().GetWidth(), h = b->GetSize().GetHeight();
  int caption_h = 0, line1_h = 0, unused = 0;
  vorn_bitmap::GetTextExtent(*button_font, "F6", &unused, &caption_h);
  vorn_bitmap::GetTextExtent(*button_font_large, b->line1.text, &unused, &line1_h);
  vorn_bitmap expected(w, h);
  expected.Clear(distinct[3]);
  expected.DrawTextTransparent(*button_font, "F6", 2, 2, vorn_color_white);
  expected.DrawTextTransparent(*button_font_large, b->line1.text, 2, caption_h + 1, distinct[4]);
  expected.DrawTextTransparent(*button_font_large, b->line2.text, 2, caption_h + 1 + line1_h - 1, distinct[4]);
  int differing = 0, inked = 0;
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      differing += !(rgb_at(p, x, y) == rgb_at(expected, x, y));
      inked += !(rgb_at(expected, x, y) == distinct[3]);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 20);
}
