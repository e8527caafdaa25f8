// The two-colour percentage gauge: columns filled by share, its colours,
// and when it repaints.
#include "vorn_percent_bar.h"

#include "display_fixture.h"
#include "pixel_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Counts the repaints the gauge asks for.
class counted_percent_bar : public vorn_percent_bar {
public:
  using vorn_percent_bar::vorn_percent_bar;
  void Refresh(bool erase_background = true, const wxRect* rect = nullptr) override
  {
    ++refreshes;
    vorn_percent_bar::Refresh(erase_background, rect);
  }
  int refreshes = 0;
};

class PercentBar : public display_test {
protected:
  counted_percent_bar* make(int width, int height)
  {
    auto* bar = new counted_percent_bar(frame, wxID_ANY, "percent bar");
    bar->set_size(0, 0, width, height);
    bar->refreshes = 0;
    return bar;
  }
  // The gauge's picture over a colour it never draws, so that a pixel it
  // leaves unpainted shows (a fresh bitmap may hold black, the empty colour).
  static vorn_bitmap render(vorn_percent_bar& bar)
  {
    const wxSize size = bar.GetClientSize();
    vorn_bitmap bitmap(size.GetWidth(), size.GetHeight());
    bitmap.Clear(vorn_rgb{1, 2, 3});
    bar.repaint_internal(bitmap);
    return bitmap;
  }
};

}  // namespace

// A new gauge is 20 x 20 and has drawn nothing, so even its first value,
// 0 percent, asks for a repaint; it shows that value all in black, and a
// filled share in green.
TEST_F(PercentBar, StartsAsATwentySquareGreenOnBlackGaugeWithNothingDrawn)
{
  auto* bar = new counted_percent_bar(frame, wxID_ANY, "percent bar");
  EXPECT_EQ(bar->GetSize(), wxSize(20, 20));
  bar->refreshes = 0;
  bar->refresh_if_changed();
  EXPECT_EQ(bar->refreshes, 1);
  const vorn_bitmap empty = render(*bar);
  for (int y = 0; y < 20; ++y)
    EXPECT_EQ(row_mask(empty, y, vorn_rgb{0, 0, 0}), std::string(20, '#')) << y;
  bar->refresh_if_changed();
  EXPECT_EQ(bar->refreshes, 1) << "0 percent is drawn now";
  bar->set_percent(50.0);
  EXPECT_EQ(row_mask(render(*bar), 19, vorn_rgb{0, 255, 0}), std::string(10, '#') + std::string(10, '.'));
}

// n = int(W x percent / 100) held to 0..W: columns 0..n-1 in the fill colour,
// n..W-1 in the empty one, over the whole height.
TEST_F(PercentBar, FillsItsShareOfTheColumnsOverTheWholeHeight)
{
  counted_percent_bar* bar = make(40, 6);
  bar->set_fill_color(vorn_rgb{200, 10, 10});
  bar->set_empty_color(vorn_rgb{0, 0, 90});
  struct share_case {
    double percent;
    int filled;
  };
  const share_case cases[] = {
      {0.0, 0},   {2.4, 0},    {2.5, 1},     {50.0, 20},  {62.5, 25},  {99.9, 39},
      {100.0, 40}, {250.0, 40}, {-30.0, 0},  {1e300, 40}, {-1e300, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 40},
  };
  for (const share_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "percent " << c.percent);
    bar->set_percent(c.percent);
    const vorn_bitmap b = render(*bar);
    const std::string expected = std::string(c.filled, '#') + std::string(40 - c.filled, '.');
    for (int y = 0; y < 6; ++y) {
      EXPECT_EQ(row_mask(b, y, vorn_rgb{200, 10, 10}), expected) << y;
      EXPECT_EQ(row_mask(b, y, vorn_rgb{0, 0, 90}), std::string(c.filled, '.') + std::string(40 - c.filled, '#'))
          << y;
    }
    if (!std::isnan(c.percent)) {
      EXPECT_EQ(bar->drawn_percent, c.percent);
    }
  }
}

// set_percent repaints only a change from the drawn value; the quiet form
// waits for refresh_if_changed; a colour change waits for the next repaint.
TEST_F(PercentBar, RepaintsOnlyWhatDiffersFromTheDrawnValue)
{
  counted_percent_bar* bar = make(10, 4);
  bar->set_percent(30.0);
  EXPECT_EQ(bar->refreshes, 1);
  render(*bar);
  EXPECT_EQ(bar->drawn_percent, 30.0);
  bar->set_percent(30.0);
  EXPECT_EQ(bar->refreshes, 1) << "the value drawn already";
  bar->set_percent_quiet(70.0);
  EXPECT_EQ(bar->refreshes, 1);
  EXPECT_EQ(bar->current_percent, 70.0);
  EXPECT_EQ(row_mask(render(*bar), 0, vorn_rgb{0, 255, 0}), "#######...") << "drawn when painted";
  bar->refresh_if_changed();
  EXPECT_EQ(bar->refreshes, 1) << "70 is drawn now";
  bar->set_percent_quiet(10.0);
  bar->refresh_if_changed();
  EXPECT_EQ(bar->refreshes, 2);
  bar->set_fill_color(vorn_rgb{1, 1, 1});
  bar->set_empty_color(vorn_rgb{2, 2, 2});
  EXPECT_EQ(bar->refreshes, 2);
  bar->layout(true);
  EXPECT_EQ(bar->refreshes, 3);
}
