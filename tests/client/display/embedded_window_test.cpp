/*
 * Tests vorn_embedded_window's sizing, shared animation list, border flash and painting through
 * small subclasses in a shown frame. probe_window records each layout call, animation step and
 * repaint. Through keep and on_step, a test decides whether the window stays on the list and what
 * happens during the walk. Tests drive animation by calling animate_all(20) directly: one 20 ms
 * step for every window on the list.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <vector>

#include "pixel_fixture.h"
#include "vorn_embedded_window.h"

namespace {

class probe_window : public vorn_embedded_window {
public:
  explicit probe_window(wxWindow* parent, const wxSize& size = wxSize(20, 20))
      : vorn_embedded_window(parent, wxID_ANY, "probe", wxDefaultPosition, size)
  {
  }
  // Records the resized flag of every layout call.
  void layout(bool resized) override { layouts.push_back(resized); }
  void repaint_internal(vorn_bitmap& bitmap) override
  {
    ++repaints;
    // Fills with a colour used nowhere else here, so the paint test can tell that its repaint
    // happened.
    bitmap.Clear(rgb(10, 20, 30));
  }
  bool animation_callback(int ms) override
  {
    steps.push_back(ms);
    if (on_step)
      on_step();
    // Returning false asks for the window to be taken off the animation list.
    return keep;
  }

  std::vector<bool> layouts;
  std::vector<int> steps;
  int repaints = 0;
  bool keep = true;
  std::function<void()> on_step;
};

// A window that uses the standard border flash as its animation.
class flashing_window : public probe_window {
public:
  using probe_window::probe_window;
  // border_flash_step returns whether the flash goes on, which keeps the window on the list.
  bool animation_callback(int ms) override { return border_flash_step(ms); }
};

class EmbeddedWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    frame = new wxFrame(nullptr, wxID_ANY, "t", wxDefaultPosition, wxSize(300, 200));
    frame->Show(true);
  }
  void TearDown() override
  {
    frame->Destroy();
    wxTheApp->ProcessIdle();
  }
  wxFrame* frame = nullptr;
};

}  // namespace

TEST_F(EmbeddedWindow, SetSizeRaisesToOnePixelAndReportsChange)
{
  auto* w = new probe_window(frame, wxSize(30, 30));
  EXPECT_EQ(30, w->offscreen_bitmap().GetWidth());
  // Width 0 and height -5 are raised to 1 by 1, and the offscreen bitmap follows.
  w->set_size(5, 6, 0, -5);
  EXPECT_EQ(wxSize(1, 1), w->GetSize());
  EXPECT_EQ(wxPoint(5, 6), w->GetPosition());
  EXPECT_EQ(1, w->offscreen_bitmap().GetWidth());
  EXPECT_EQ(1, w->offscreen_bitmap().GetHeight());
  const vorn_bitmap* before = &w->offscreen_bitmap();
  // At the same size again, the bitmap object is kept, not remade.
  w->set_size(5, 6, 1, 1);
  EXPECT_EQ(before, &w->offscreen_bitmap());
  // resize changes only the size and keeps the position (5, 6).
  w->resize(40, 10);
  EXPECT_EQ(wxPoint(5, 6), w->GetPosition());
  EXPECT_EQ(40, w->offscreen_bitmap().GetWidth());
  w->resize(40, 10);
  w->force_layout();
  // One flag per call: changed to 1 by 1, unchanged, changed to 40 by 10, unchanged, and then
  // force_layout reports true.
  EXPECT_EQ((std::vector<bool>{true, false, true, false, true}), w->layouts);
}

TEST_F(EmbeddedWindow, AnimationListKeepsOrderAndDropsFinishedWindows)
{
  auto* a = new probe_window(frame);
  auto* b = new probe_window(frame);
  auto* c = new probe_window(frame);
  vorn_embedded_window::animate_all(20);  // empty list: nothing happens
  c->start_animation();
  b->start_animation();
  a->start_animation();
  // Starting a window twice still gives it one step per walk.
  a->start_animation();
  // b returns false at its step and leaves the list.
  b->keep = false;
  vorn_embedded_window::animate_all(20);
  EXPECT_EQ(1u, a->steps.size());
  EXPECT_EQ(1u, b->steps.size());
  EXPECT_FALSE(b->on_animation_list());
  EXPECT_TRUE(a->on_animation_list());
  std::vector<probe_window*> order;
  a->on_step = [&] { order.push_back(a); };
  c->on_step = [&] { order.push_back(c); };
  vorn_embedded_window::animate_all(20);
  // a, started last, is stepped before c, started first.
  EXPECT_EQ((std::vector<probe_window*>{a, c}), order);
  EXPECT_EQ(2u, a->steps.size());
  a->stop_animation();
  c->stop_animation();
}

TEST_F(EmbeddedWindow, DestroyedWindowsLeaveTheList)
{
  auto* a = new probe_window(frame);
  auto* b = new probe_window(frame);
  // b starts first and a second, so the walk reaches a before b.
  b->start_animation();
  a->start_animation();
  // a's step destroys b, which the walk would visit next.
  a->on_step = [&] {
    delete b;
    b = nullptr;
  };
  vorn_embedded_window::animate_all(20);
  EXPECT_EQ(nullptr, b);
  a->on_step = nullptr;
  delete a;
  vorn_embedded_window::animate_all(20);  // must not touch freed windows
}

TEST_F(EmbeddedWindow, BorderFlashCountsDownOncePerTenTicks)
{
  auto* w = new flashing_window(frame);
  // A flash starts at 16 and puts the window on the list.
  w->start_border_flash();
  EXPECT_EQ(16, w->flash_shown);
  EXPECT_TRUE(w->on_animation_list());
  std::vector<int> counts;
  int ticks = 0;
  while (w->on_animation_list() && ticks < 1000) {
    vorn_embedded_window::animate_all(20);
    ++ticks;
    if (ticks % 10 == 0)
      counts.push_back(w->flash_shown);
  }
  // At 20 ms a tick, each 10-tick step is 200 ms. The 16 steps take 160 ticks, with counts from 15
  // down to 0, after which the window leaves the list.
  EXPECT_EQ(160, ticks);
  EXPECT_EQ(16u, counts.size());
  EXPECT_EQ(15, counts.front());
  EXPECT_EQ(0, counts.back());

  // Long steps restart the elapsed time instead of carrying it.
  w->start_border_flash();
  // A 250 ms step counts down once and restarts flash_elapsed at 0 rather than carrying the 50 ms
  // over.
  EXPECT_TRUE(w->border_flash_step(250));
  EXPECT_EQ(0, w->flash_elapsed);
  EXPECT_EQ(15, w->flash_count);
  w->stop_animation();
}

// A window that goes back and forth between two sizes (a panel beside it
// shown and hidden) may take its bitmap of the other size back: it comes
// black, as a new one does, whatever was drawn on it before.
TEST_F(EmbeddedWindow, ABitmapAfterASizeChangeBackIsBlackAsANewOne)
{
  auto* w = new probe_window(frame, wxSize(30, 30));
  // Paints the bitmap through the window's own repaint, which marks it with (10, 20, 30).
  auto paint = [w] { w->repaint_internal(const_cast<vorn_bitmap&>(w->offscreen_bitmap())); };
  w->set_size(0, 0, 30, 20);
  paint();
  w->set_size(0, 0, 40, 20);
  // Each size change, whether to a new size or back to an earlier one, gives black at (3, 3),
  // although the last paint left (10, 20, 30).
  EXPECT_EQ(rgb(0, 0, 0), rgb_at(w->offscreen_bitmap(), 3, 3));
  paint();
  w->set_size(0, 0, 30, 20);
  EXPECT_EQ(rgb(0, 0, 0), rgb_at(w->offscreen_bitmap(), 3, 3));
  paint();
  w->set_size(0, 0, 40, 20);
  EXPECT_EQ(rgb(0, 0, 0), rgb_at(w->offscreen_bitmap(), 3, 3));
}

TEST_F(EmbeddedWindow, PaintRendersShownWindowsOnly)
{
  auto* shown = new probe_window(frame);
  auto* hidden = new probe_window(frame);
  // Hidden before the refresh, so its paint must never run.
  hidden->Hide();
  shown->set_size(0, 0, 20, 20);
  vorn_embedded_window::refresh_window(shown);
  vorn_embedded_window::refresh_window(hidden);
  shown->Update();
  hidden->Update();
  // Yields up to 50 times for the paint event to arrive.
  for (int i = 0; i < 50 && shown->repaints == 0; ++i) {
    wxYield();
    shown->Update();
  }
  EXPECT_GT(shown->repaints, 0);
  EXPECT_EQ(0, hidden->repaints);
  // The repaint drew into the offscreen bitmap.
  EXPECT_EQ(rgb(10, 20, 30), rgb_at(shown->offscreen_bitmap(), 3, 3));
}

TEST_F(EmbeddedWindow, BaseAnimationCallbackAsksToLeave)
{
  struct plain : vorn_embedded_window {
    using vorn_embedded_window::vorn_embedded_window;
    void layout(bool) override {}
    void repaint_internal(vorn_bitmap&) override {}
  };
  // With the base class's animation_callback, one walk takes the window off the list.
  auto* w = new plain(frame, wxID_ANY, "plain");
  w->start_animation();
  vorn_embedded_window::animate_all(20);
  EXPECT_FALSE(w->on_animation_list());
}
