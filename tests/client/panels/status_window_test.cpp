/*
 * Tests the status window base through bordered_strip, a subclass that paints black, draws its
 * border and records each layout call. Border state is set directly through border_sides and
 * flash_count, then read back by sampling a few pixels into a short text with border_look. The
 * flash test advances time with animate_all in 20 ms steps until the strip leaves the animation
 * list, and the focus test swaps in refusing_hooks to see what happens when the main window
 * refuses focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_fixture.h"
#include "pixel_fixture.h"
#include "vorn_colors.h"
#include "vorn_status_window.h"

namespace {

// The smallest status window: it draws black and its border.
class bordered_strip : public vorn_status_window {
public:
  using vorn_status_window::vorn_status_window;
  // Records each call's resized flag so restyle can be checked.
  void layout(bool resized) override { layouts.push_back(resized); }
  void repaint_internal(vorn_bitmap& bitmap) override
  {
    bitmap.Clear(vorn_color_black);
    draw_border(bitmap, bitmap.GetWidth(), bitmap.GetHeight());
  }
  std::vector<bool> layouts;
};

struct refusing_hooks : recording_display_hooks {
  std::vector<wxWindow*> asked_from;
  // Records which window asked and refuses, so the focus event is expected to be skipped.
  bool transfer_focus_main(wxWindow* from) override
  {
    asked_from.push_back(from);
    return false;
  }
};

class StatusWindow : public display_test {
protected:
  // 40 by 12 puts border_look's samples at x 20, y 6 and columns 0, 1, 38 and 39, away from the
  // corners.
  bordered_strip* make_strip()
  {
    auto* strip = new bordered_strip(frame, wxID_ANY, "strip");
    strip->set_size(0, 0, 40, 12);
    return strip;
  }
  vorn_bitmap render(bordered_strip& strip)
  {
    vorn_bitmap bitmap(40, 12);
    strip.repaint_internal(bitmap);
    return bitmap;
  }
};

// Colours of the top row, the bottom row, the two left and the two right
// columns (sampled away from the corners), as one text.
std::string border_look(const vorn_bitmap& b)
{
  // Any other colour shows as "?", so a wrong shade fails the comparison visibly.
  auto name = [](const vorn_rgb& c) {
    if (c == vorn_color_white)
      return std::string("W");
    if (c == vorn_color_grey128)
      return std::string("g");
    if (c == vorn_color_black)
      return std::string(".");
    return std::string("?");
  };
  const int w = b.GetWidth(), h = b.GetHeight();
  return name(rgb_at(b, 20, 0)) + name(rgb_at(b, 20, h - 1)) + " " + name(rgb_at(b, 0, 6)) +
         name(rgb_at(b, 1, 6)) + " " + name(rgb_at(b, w - 2, 6)) + name(rgb_at(b, w - 1, 6)) + " " +
         name(rgb_at(b, 20, 6));
}

}  // namespace

// Before set_size the window is 20 by 20, with mode 0 and no border sides.
TEST_F(StatusWindow, StartsWithModeZeroNoBorderAndTheSmallSize)
{
  auto* strip = new bordered_strip(frame, wxID_ANY, "strip");
  EXPECT_EQ(0, strip->mode);
  EXPECT_EQ(0, strip->border_sides);
  EXPECT_EQ(wxSize(20, 20), strip->GetSize());
  EXPECT_EQ("strip", strip->GetName());
}

TEST_F(StatusWindow, BorderLookBySidesAndFlashState)
{
  struct row {
    int sides;
    int flash_count;
    const char* look;  // top bottom, left two, right two, middle
  };
  // Look text: top then bottom, left outer and inner column, right inner and outer, then the
  // middle; all four sides give a white top and bottom, "Wg" on the left and "WW" on the right.
  const row rows[] = {
      {0, 0, ".. .. .. ."},
      {VORN_SIDE_TOP | VORN_SIDE_RIGHT | VORN_SIDE_BOTTOM | VORN_SIDE_LEFT, 0, "WW Wg WW ."},
      {VORN_SIDE_LEFT, 0, ".. Wg .. ."},
      {VORN_SIDE_BOTTOM | VORN_SIDE_RIGHT, 0, ".W .. WW ."},
      // A flash always adds the top side and draws every side in one colour.
      {0, 5, "W. .. .. ."},
      {VORN_SIDE_LEFT | VORN_SIDE_BOTTOM, 5, "WW WW .. ."},
      {VORN_SIDE_TOP | VORN_SIDE_RIGHT | VORN_SIDE_BOTTOM | VORN_SIDE_LEFT, 15, "WW WW WW ."},
  };
  auto* strip = make_strip();
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "sides " << r.sides << " flash " << r.flash_count);
    strip->border_sides = r.sides;
    strip->flash_count = r.flash_count;
    EXPECT_EQ(r.look, border_look(render(*strip)));
  }
  strip->flash_count = 0;
}

TEST_F(StatusWindow, EvenFlashCountsDrawTheBorderBlack)
{
  auto* strip = make_strip();
  strip->border_sides = VORN_SIDE_LEFT;
  strip->flash_count = 4;
  vorn_bitmap bitmap(40, 12);
  bitmap.Clear(vorn_color_red);
  // An even flash_count of 4 paints the flashing sides black, top and left here, leaving bottom
  // and right red.
  strip->draw_border(bitmap, 40, 12);
  EXPECT_EQ(vorn_color_black, rgb_at(bitmap, 20, 0));
  EXPECT_EQ(vorn_color_black, rgb_at(bitmap, 0, 6));
  EXPECT_EQ(vorn_color_black, rgb_at(bitmap, 1, 6));
  EXPECT_EQ(vorn_color_red, rgb_at(bitmap, 20, 11));
  EXPECT_EQ(vorn_color_red, rgb_at(bitmap, 39, 6));
  strip->flash_count = 0;
}

TEST_F(StatusWindow, FlashAlternatesForThreeSecondsThenLeavesTheAnimationList)
{
  auto* strip = make_strip();
  strip->border_sides = VORN_SIDE_BOTTOM;
  strip->flash();
  EXPECT_TRUE(strip->on_animation_list());
  std::string tops;
  int ticks = 0;
  // The 1000-tick cap ends the loop even if the flash never does.
  while (strip->on_animation_list() && ticks < 1000) {
    if (ticks % 10 == 0)
      tops += border_look(render(*strip)).substr(0, 2) + " ";
    vorn_embedded_window::animate_all(20);
    ++ticks;
  }
  // 160 ticks of 20 ms is 3.2 seconds; sampling every 10 ticks gives 16 tops.
  EXPECT_EQ(160, ticks);
  // Counts 16, 15, ... 1: black on even counts, white on odd ones.
  EXPECT_EQ(".. WW .. WW .. WW .. WW .. WW .. WW .. WW .. WW ", tops);
  // Over: back to the plain border on the chosen side only.
  EXPECT_EQ(".W .. .. .", border_look(render(*strip)));
}

TEST_F(StatusWindow, RestyleLaysOutAgainAsIfResized)
{
  auto* strip = make_strip();
  strip->layouts.clear();
  // restyle alone lays out once with resized true; refresh adds no further layout.
  strip->restyle();
  strip->refresh();
  EXPECT_EQ(std::vector<bool>{true}, strip->layouts);
}

TEST_F(StatusWindow, FocusGoesBackToTheInputLine)
{
  auto* strip = make_strip();
  wxFocusEvent taken(wxEVT_SET_FOCUS, strip->GetId());
  taken.SetEventObject(strip);
  // With the fixture's hooks the focus event is handled and counted as one transfer.
  EXPECT_TRUE(strip->GetEventHandler()->ProcessEvent(taken));
  EXPECT_EQ(1, hooks.focus_transfers);

  // When the main window refuses, the toolkit's own handling goes on.
  refusing_hooks refusing;
  set_display_hooks(&refusing);
  wxFocusEvent again(wxEVT_SET_FOCUS, strip->GetId());
  again.SetEventObject(strip);
  strip->GetEventHandler()->ProcessEvent(again);
  // Refused, the handler skips the event so default processing goes on, and the strip passes
  // itself as the source.
  EXPECT_TRUE(again.GetSkipped());
  EXPECT_EQ(std::vector<wxWindow*>{strip}, refusing.asked_from);
  // The fixture's hooks go back before the local refusing_hooks goes out of scope.
  set_display_hooks(&hooks);
}
