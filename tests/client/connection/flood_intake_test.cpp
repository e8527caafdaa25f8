// A server that floods the window: game text that inflates about a
// thousandfold on the way in, a stream of "config" tags that hide and show
// the hint buttons, and a stream of "sound" tags. Each tick hands on only a
// bounded part, so while the flood runs a typed line reaches the server and
// the main display is painted, and text and tags still arrive whole and in
// order (each flood packet starts with its line "flood <n>").
#include "ansi_display_text.h"
#include "client_connection.h"
#include "dconfig.h"
#include "intake_test_clocks.h"
#include "main_loop_sources.h"
#include "main_window_typing.h"
#include "networked_main_window.h"
#include "test_game_server_process.h"
#include "vorn_hint_buttons.h"
#include "vorn_text_button.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"
#include "vorn_status_bar.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The test game server's largest flood packet: 65000 bytes with its type,
// the most the frame layer stores as one unit.
const int largest_flood_packet = 64998;

class FloodIntake : public networked_main_window {
protected:
  void SetUp() override
  {
    networked_main_window::SetUp();
    if (HasFatalFailure())
      return;
    window->Show();
    log_in("Flooded");
  }

  // Ticks back to back (as the idle-time iterations run), not with the
  // pauses of the fixture's polling, until the condition holds.
  bool tick_until(const std::function<bool()>& condition)
  {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > give_up)
        return false;
      window->tick();
    }
    return true;
  }

  // Whether one of the last `rows` rows of the main display starts with
  // the text.
  bool shown_lately(const std::string& text, int rows)
  {
    vorn_textctrl& control = window->main_display->text_control();
    std::string row;
    for (int i = control.line_count() - 1; i >= 0 && i >= control.line_count() - rows; --i) {
      control.line_text(i, &row);
      if (row.rfind(text, 0) == 0)
        return true;
    }
    return false;
  }
  bool flood_started()
  {
    if (!flood_seen)
      flood_seen = ansi_display_text(*window->main_display).find("flood 0\n", text_before) != std::string::npos;
    return flood_seen;
  }
  bool flood_ended() { return shown_lately("flood end", 3); }

  // The numbers after `word` shown since the flood started, in the order
  // shown: by default those of the "flood <n>" lines. A line typed
  // meanwhile is echoed into the display and may stand in front of a marker
  // on its row.
  std::vector<int> markers(const std::string& word = "flood")
  {
    return numbers_after(ansi_display_text(*window->main_display).substr(text_before), word);
  }

  void start_flood(const std::string& kind, int packets, int packet_size = largest_flood_packet)
  {
    note_flood_start();
    ask_flood_packets(kind, packets, packet_size);
    end_flood();
  }
  // What the display and the server held before the flood.
  void note_flood_start()
  {
    flood_seen = false;
    text_before = ansi_display_text(*window->main_display).size();
    server_lines_before = static_cast<int>(server.lines().size());
  }
  // Commands after a flood wait until all of it is queued, so that packets
  // asked for while a flood is under way follow it straight on.
  void ask_flood_packets(const std::string& kind, int packets, int packet_size)
  {
    server.command("flood " + kind + " " + std::to_string(packets) + " " + std::to_string(packet_size));
  }
  // The last word of the flood: the hint buttons hidden, then the end.
  void end_flood() { server.command("send ;sconfig;hint_buttons disable;econfig;flood end\\n"); }

  // One flood while ticking back to back: the typed line leaves while the
  // flood runs, every packet's text arrives in order, the last tag comes
  // last, and no pass handed on more than its bounds.
  void flood_and_type(const std::string& kind, int packets, int packet_size = largest_flood_packet)
  {
    DConfig::SetHintButtonEnable(1);
    start_flood(kind, packets, packet_size);
    ASSERT_TRUE(tick_until([&] { return flood_started(); })) << server.all_lines();

    const std::string typed = "typed during the " + kind + " flood";
    type_line_and_enter(window, typed.c_str());
    ASSERT_TRUE(tick_until([&] { return server.find_line("line " + typed, server_lines_before) >= 0; }));
    EXPECT_FALSE(flood_ended());
    EXPECT_LT(static_cast<int>(markers().size()), packets) << "the typed line left before the flood was all shown";

    ASSERT_TRUE(tick_until([&] { return flood_ended(); })) << markers().size() << " of " << packets;
    EXPECT_EQ(markers(), numbers_up_to(packets)) << "every packet's text, in order";
    EXPECT_EQ(DConfig::GetHintButtonEnable(), 0) << "the last config tag came last";
    // What the passes handed on: each at most 256 KB of text and 64 tags.
    const intake_budget::record& handed_on = window->connection->get_intake_budget().kept_record();
    EXPECT_LE(handed_on.most_bytes, 262144);
    EXPECT_LE(handed_on.most_tags, 64);
    // The flood's text alone would fill a pass's text bound this many times
    // over; passes that find less waiting are not at a bound, so half.
    EXPECT_GE(handed_on.passes_at_bound, static_cast<long>(packets) * packet_size / 262144 / 2)
        << "the flood took many passes";
  }

  void flood_in_event_loop(const std::string& kind, int packets, int packet_size);
  // The ticks of the window's own timer between two passes of the flood
  // that the next tick followed still between passes, with a frame of the
  // toolkit before that next tick; and how many of them a paint of the main
  // display followed before that next tick.
  int ticks_judged = 0;
  int ticks_painted = 0;
  bool last_tick_between_passes = false;
  bool painted_since_tick = false;
  bool frame_since_tick = false;

  bool flood_seen = false;
  size_t text_before = 0;
  int server_lines_before = 0;
};

// About 8 MB of text; about 50 000 "sound" tags; about 10 000 "config" tags.
TEST_F(FloodIntake, CompressibleText) { flood_and_type("text", 130); }

// A "config" toggle of a panel changes the settings and menu checks at once,
// and the window is laid out once per iteration for all the toggles it
// handed on, so that a pass may hand on dozens of them; the layout still
// ends as the last toggle left it.
TEST_F(FloodIntake, ConfigToggles)
{
  // A hint button in use, so that the column shows it while the buttons
  // are on and hides it while they are off.
  server.command("send ;sb1;Look\\nlook;eb1;");
  vorn_command_button& look = *window->hint_buttons->button(1);
  ASSERT_TRUE(tick_until([&] { return look.IsShown(); }));
  flood_and_type("config", 100, 4000);
  EXPECT_GE(window->connection->get_intake_budget().kept_record().most_tags, 16)
      << "a pass hands on many toggles";
  EXPECT_FALSE(look.IsShown()) << "the layout follows the last toggle";
}

TEST_F(FloodIntake, SoundTags) { flood_and_type("sound", 16); }

// Lines that number themselves, a tag after each: with the pass clock
// standing still, every pass ends on its 64th tag, inside a packet, so that
// most of each packet is held and handed on over several passes, each going
// on where the last one stopped. Every line shows once and in order.
TEST_F(FloodIntake, NumberedLinesHeldOverManyPassesShowOnceAndInOrder)
{
  const intake_clock_for_test clock(window->connection->get_intake_budget(), test_clock);
  start_flood("numbered", 8, 20000);
  const int queued =
      server.wait_for_line("flood numbered 8 queued ", [this] { window->tick(); }, server_lines_before);
  ASSERT_GE(queued, 0) << server.all_lines();
  const std::string& event = server.lines()[static_cast<size_t>(queued)];
  const int lines = std::atoi(event.c_str() + event.rfind("queued ") + 7);
  ASSERT_GT(lines, 8 * 64) << event;
  ASSERT_TRUE(tick_until([&] { return flood_ended(); })) << markers().size() << " of 8";

  EXPECT_EQ(markers("line"), numbers_up_to(lines)) << "every line once, in order";
  EXPECT_EQ(markers(), numbers_up_to(8));
  EXPECT_EQ(window->connection->get_intake_budget().kept_record().most_tags, 64)
      << "passes ended on their tag bound";
}

TEST_F(FloodIntake, AServerClosingRightBehindAFloodLosesNoneOfIt)
{
  const int packets = 64;
  start_flood("text", packets);
  server.command("close");
  ASSERT_TRUE(tick_until([&] { return shown_lately("Connection to server closed.", 20); }));
  EXPECT_EQ(markers(), numbers_up_to(packets));
  const std::string shown = ansi_display_text(*window->main_display);
  ASSERT_NE(shown.find("\nflood end\n"), std::string::npos);
  EXPECT_LT(shown.find("\nflood end\n"), shown.find("Connection to server closed."));
}

// The toolkit's own event loop runs the window (its timer ticks, idle
// iterations catch up): ticks come between the flood's passes, the main
// display is painted after them, and a typed line reaches the server while
// the flood runs.
//
// A tick is between passes when it finds a catch-up iteration waiting: it
// takes a pass of the flood itself and asks for a repaint of the main
// display, which the toolkit makes in its next frame. Whether that frame
// comes before the next tick is up to the machine: on a loaded one a tick,
// a pass or a paint that the processor was taken from outlasts the timer's
// period, the next tick is due as it ends and goes first (timers come
// before painting), and one frame then paints for both ticks. So each tick
// also asks for a repaint of another window (the status bar), whose paint
// shows that a frame came, and a tick is judged when such a frame came
// before the next tick and that tick is between passes as well (the
// flood's last tick has no such next one). A frame paints all that was
// asked for before it, so every judged tick must have been followed by a
// paint of the main display. A loop that runs pass after pass without a
// tick, or without a frame between the ticks, has no judged ticks; a tick
// that repaints nothing has judged ticks without a paint.
//
// How many ticks a flood of a given size spans depends on how fast the
// machine takes it in, so the flood comes in parts of `packets` packets,
// one after the other, until enough ticks have been judged (or, when ticks
// do not come between the passes, until a bound on the parts).
void FloodIntake::flood_in_event_loop(const std::string& kind, int packets, int packet_size)
{
  const int ticks_wanted = 10;
  const int most_parts = 100;
  DConfig::SetHintButtonEnable(1);

  // The handlers stay bound until the window goes, so they keep their
  // state in the fixture.
  window->Bind(
      wxEVT_TIMER,
      [this](wxTimerEvent& event) {
        // Runs before the window's own tick, which then asks for the repaint.
        const bool between_passes = window->catch_up_scheduled && flood_started() && !flood_ended();
        if (between_passes && last_tick_between_passes && frame_since_tick) {
          ++ticks_judged;
          if (painted_since_tick)
            ++ticks_painted;
        }
        last_tick_between_passes = between_passes;
        painted_since_tick = false;
        frame_since_tick = false;
        window->status_bar->Refresh(false);
        event.Skip();
      },
      window->main_timer.GetId());
  window->main_display->text_control().Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    painted_since_tick = true;
    event.Skip();
  });
  window->status_bar->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    frame_since_tick = true;
    event.Skip();
  });
  ASSERT_TRUE(window->status_bar->IsShownOnScreen()) << "the status bar's paints show the frames";

  // Each part starts with a line that names it.
  int parts_asked = 0;
  int parts_shown = 0;
  int rows_looked_at = 0;
  const auto ask_part = [&] {
    server.command("send part " + std::to_string(++parts_asked) + " begins\\n");
    ask_flood_packets(kind, packets, packet_size);
  };
  note_flood_start();
  ask_part();
  bool end_asked = false;
  const std::string typed = "typed while the window is flooded";
  bool typed_sent = false;
  bool line_arrived = false;
  bool ended_before_line = false;

  wxGUIEventLoop loop;
  wxTimer watch;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(100);
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // The rows before the last one, which text may still be added to.
    vorn_textctrl& rows = window->main_display->text_control();
    std::string row;
    for (; rows_looked_at < rows.line_count() - 1; ++rows_looked_at) {
      rows.line_text(rows_looked_at, &row);
      if (row.find("part " + std::to_string(parts_shown + 1) + " begins") != std::string::npos)
        ++parts_shown;
    }
    // The clearing may take the first part's first packet away before it is
    // looked for.
    if (parts_shown > 0)
      flood_seen = true;
    // The next part is asked for once the display has begun to show the
    // last one, so that it follows straight on. The scrollback is cleared
    // then (as its user may), so that it holds less than one part before it
    // and never reaches its line bound: past it, dropping the oldest lines
    // repaints the display of its own accord, which would hide whether the
    // ticks do. The paint for the clearing answers no tick, and the new part
    // is shown whole.
    if (!end_asked && (ticks_judged >= ticks_wanted || parts_asked == most_parts)) {
      end_flood();
      end_asked = true;
    }
    if (!end_asked && parts_shown == parts_asked) {
      window->main_display->clear();
      rows_looked_at = 0;
      last_tick_between_passes = false;
      ask_part();
    }

    const bool ended = flood_ended();
    if (!typed_sent && flood_started() && !ended) {
      type_line_and_enter(window, typed.c_str());
      typed_sent = true;
    }
    if (!line_arrived && typed_sent && server.find_line("line " + typed, server_lines_before) >= 0) {
      line_arrived = true;
      ended_before_line = ended;
    }
    if ((ended && line_arrived) || std::chrono::steady_clock::now() > give_up) {
      watch.Stop();
      loop.ScheduleExit();
    }
  });
  watch.Start(5);
  loop.Run();

  ASSERT_TRUE(flood_ended()) << parts_asked << " parts asked for";
  ASSERT_TRUE(line_arrived) << server.all_lines();
  EXPECT_FALSE(ended_before_line) << "the typed line reached the server while the flood ran";
  EXPECT_GE(ticks_judged, ticks_wanted) << "ticks between the passes of " << parts_asked
                                        << " parts with a frame before the next tick";
  EXPECT_EQ(ticks_painted, ticks_judged) << "of " << ticks_judged << " ticks between passes with a frame after them, "
                                         << ticks_painted << " were followed by a paint of the main display";
  EXPECT_EQ(DConfig::GetHintButtonEnable(), 0) << "the last config tag came last";
  // The last part shown whole and in order, then the end.
  const std::string shown = ansi_display_text(*window->main_display);
  const size_t last_part = shown.rfind("flood 0\n");
  ASSERT_NE(last_part, std::string::npos);
  EXPECT_EQ(numbers_after(shown.substr(last_part), "flood"), numbers_up_to(packets));
  // The catch-up iterations between ticks left nothing behind in the event
  // loop for its later turns to walk.
  EXPECT_EQ(lingering_main_loop_sources(), 0);
}

// Parts of 8 MB of text (about 100 000 rows, half the scrollback's line
// bound), in passes of at most 256 KB.
TEST_F(FloodIntake, TheEventLoopPaintsTheDisplayAndSendsATypedLineWhileTheFloodRuns)
{
  flood_in_event_loop("text", 130, largest_flood_packet);
}

// Parts of about 40 000 toggles of the hint buttons, each a layout of the
// window if it were made at once (milliseconds of the toolkit's work each).
TEST_F(FloodIntake, TheEventLoopPaintsAndSendsATypedLineWhileConfigTogglesFlood)
{
  flood_in_event_loop("config", 400, 4000);
}

}  // namespace
