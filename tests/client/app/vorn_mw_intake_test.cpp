// The main window's intake of received text: iterations beyond the tick while
// reads fill their bound, never at the cost of the tick's own steps, and one
// repaint of the main display per tick for every block received meanwhile.
#include "mw_input_fixture.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"
#include "toolkit_idle_mode.h"
#include "vorn_mw_services.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/scrolbar.h>
#include <wx/timer.h>

namespace {

class MainWindowIntake : public mw_input_test {
protected:
  MainWindowIntake() { connected = false; }

  void configure_services() override
  {
    vorn_mw_services& s = mw_services();
    s.framework_iteration = [this] {
      ++iterations;
      if (on_iteration)
        on_iteration();
    };
    s.more_input_waiting = [this] { return iterations < filled_until; };
    s.iteration_worked = [this] { return iteration_worked; };
    s.animate_all = [this](int) {
      ++ticks;
      if (on_tick)
        on_tick();
    };
  }

  // Idle turns of the toolkit, as its event loop makes them when nothing
  // else is waiting.
  void idle_turns(int n)
  {
    for (int i = 0; i < n; ++i)
      wxTheApp->ProcessIdle();
  }

  int filled_until = 0;
  int ticks = 0;
  bool iteration_worked = false;
  std::function<void()> on_iteration;
  std::function<void()> on_tick;
};

TEST_F(MainWindowIntake, IterationsGoOnBetweenTicksWhileReadsFillTheirBound)
{
  struct intake_case {
    const char* name;
    int filled_until;  // the read pass of iterations 1 .. this-1 fills its bound
    int iterations;    // iterations after one tick and the idle turns
  };
  const intake_case cases[] = {
      {"reads below their bound wait for the next tick", 0, 1},
      {"one full read brings one more iteration", 2, 2},
      {"a long flood is taken in without ticks", 40, 40},
  };
  for (const intake_case& c : cases) {
    SCOPED_TRACE(c.name);
    iterations = 0;
    ticks = 0;
    filled_until = c.filled_until;
    window->tick();
    idle_turns(100);
    EXPECT_EQ(iterations, c.iterations);
    EXPECT_EQ(ticks, 1);
  }
}

TEST_F(MainWindowIntake, AnEndlessFloodDoesNotStarveTheTick)
{
  // Every read fills its bound: iterations never stop asking for more. The
  // real event loop must still run the 20 ms tick, and iterations between
  // the ticks. On a loaded machine a few ticks may come with no idle turn
  // between them, so the loop runs until both are seen (or gives up).
  filled_until = 1 << 30;
  wxGUIEventLoop loop;
  on_tick = [&] {
    if (ticks >= 5 && iterations > ticks)
      loop.Exit();
  };
  wxTimer give_up;
  give_up.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  give_up.StartOnce(30000);
  window->tick();
  loop.Run();
  EXPECT_GE(ticks, 5);
  EXPECT_GT(iterations, ticks) << "iterations ran between the ticks";
  filled_until = 0;
}

TEST_F(MainWindowIntake, BlocksReceivedBetweenTicksShareOneRepaintAtTheNextTick)
{
  wxScrollBar* bar = dynamic_cast<wxScrollBar*>(window->main_display->FindWindow("scrollBar"));
  ASSERT_NE(bar, nullptr);
  // Each iteration brings a block of text, as the parser brackets it.
  on_iteration = [&] {
    window->begin_socket_data();
    window->route_socket_text("a line of game text\n", 20);
    window->end_socket_data();
  };
  filled_until = 6;
  window->tick();
  idle_turns(20);
  ASSERT_EQ(iterations, 6);
  // Nothing is repainted until the tick: the scroll bar still shows the
  // range of before the blocks.
  const int range_before = bar->GetRange();
  on_iteration = nullptr;
  window->tick();
  const int range_after = bar->GetRange();
  EXPECT_GT(range_after, range_before);
}

// The toolkit's timer asks for an idle turn after every tick; a tick in which
// nothing arrived, went out or changed asks for that wake-up to be skipped,
// and any tick with work (or with work left for the next) does not.
TEST_F(MainWindowIntake, OnlyAQuietTickAsksToSkipTheIdleWakeUpAfterIt)
{
  struct tick_case {
    const char* name;
    std::function<void()> arrange;
    bool skip;
  };
  const tick_case cases[] = {
      {"nothing arrived or went out", [] {}, true},
      {"the iteration did more than look", [this] { iteration_worked = true; }, false},
      {"a read filled its bound", [this] { filled_until = 2; }, false},
      {"received text waits for its repaint",
       [this] {
         on_iteration = [this] {
           window->begin_socket_data();
           window->route_socket_text("a line of game text\n", 20);
           window->end_socket_data();
         };
       },
       false},
      {"the input line is to take the focus", [] { focus_pending = 1; }, false},
      {"an unfinished line waits to be shown",
       [this] {
         window->begin_socket_data();
         window->route_socket_text("no line feed", 12);
         window->end_socket_data();
       },
       false},
  };
  for (const tick_case& c : cases) {
    SCOPED_TRACE(c.name);
    window->tick();  // whatever the case before left to do
    window->tick();
    iterations = 0;
    filled_until = 0;
    iteration_worked = false;
    on_iteration = nullptr;
    c.arrange();
    window->tick();
    EXPECT_EQ(c.skip, take_idle_wakeup_skip());
    EXPECT_FALSE(take_idle_wakeup_skip()) << "a request is taken once";
    on_iteration = nullptr;
    idle_turns(5);
  }
  // A request left standing (its wake-up never came) ends with the next tick.
  request_idle_wakeup_skip();
  iteration_worked = true;
  window->tick();
  EXPECT_FALSE(take_idle_wakeup_skip());
  iteration_worked = false;
}

}  // namespace
