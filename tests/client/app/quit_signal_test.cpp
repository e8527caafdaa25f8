// A quit signal (SIGINT, SIGTERM, SIGHUP) taken by a real main window whose
// outside calls are recorded: it says so once, however many come, and quits
// as Quit does; one that came before the handler was there, or while the
// signals were held, is taken all the same.
#include "quit_signal_fixture.h"

#include "quit_signals.h"
#include "stdout_capture.h"
#include "text_occurrences.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <string>
#include <vector>

namespace {

using QuitSignal = quit_signal_test;

// A stop is often sent again until the program has gone (a shell's clean-up
// does): the first starts the quit and says so; the others, of any of the
// three kinds, neither say it again nor start the count anew.
TEST_F(QuitSignal, SignalsAfterTheFirstAreNeitherReportedNorRestartTheQuit)
{
  std::vector<int> countdown;
  bool destroyed = false;
  std::string said;
  {
    stdout_capture out;
    raise(SIGTERM);
    window->tick();
    countdown.push_back(window->exit_countdown);
    for (int later : {SIGTERM, SIGINT, SIGHUP, SIGTERM}) {
      raise(later);
      window->tick();
      countdown.push_back(window->exit_countdown);
    }
    ticks(4);
    destroyed = destroy_requested(window);
    raise(SIGINT);
    window->tick();
    said = out.text();
  }
  EXPECT_EQ((std::vector<int>{9, 8, 7, 6, 5}), countdown);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(std::vector<int>{128 + SIGTERM}, exit_statuses);
  EXPECT_EQ(1, occurrences(said, "caught.")) << said;
  EXPECT_EQ(1, occurrences(said, "\nSignal 15 caught.  Quitting.\n")) << said;
}

// The process may be started with the quit signals blocked (a launcher that
// blocked them for itself); one that waits from before the start is taken
// as soon as the handler is there, and quits the window on its first tick.
TEST_F(QuitSignal, ASignalBlockedBeforeTheHandlerCameIsTakenWithIt)
{
  sigset_t term, before;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &term, &before));
  raise(SIGTERM);
  sigset_t waiting;
  int countdown = 0;
  std::string said;
  {
    stdout_capture out;
    take_quit_signals();
    sigpending(&waiting);
    window->tick();
    countdown = window->exit_countdown;
    said = out.text();
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_FALSE(sigismember(&waiting, SIGTERM));
  EXPECT_EQ(9, countdown);
  EXPECT_EQ(1, occurrences(said, "\nSignal 15 caught.  Quitting.\n")) << said;
}

// What a step's own handler on the quit signals received.
volatile sig_atomic_t step_handler_signal = 0;
void step_handler(int signal_number) { step_handler_signal = signal_number; }

// From the start until the framework's boot is over the quit signals are
// held: the boot puts its own handlers on them, and a signal that came
// meanwhile must reach the note once they are taken, not the boot's handler.
TEST_F(QuitSignal, ASignalHeldThroughAStepThatPutsItsOwnHandlersIsTakenAfterIt)
{
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  step_handler_signal = 0;
  hold_quit_signals();
  signal(SIGTERM, step_handler);
  signal(SIGINT, step_handler);
  raise(SIGTERM);
  const int while_held = step_handler_signal;
  take_quit_signals();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(0, while_held);
  EXPECT_EQ(0, step_handler_signal);
  EXPECT_EQ(SIGTERM, take_quit_signal());
  EXPECT_EQ(0, take_quit_signal());
  raise(SIGINT);
  EXPECT_EQ(0, step_handler_signal);
  EXPECT_EQ(0, take_quit_signal());
  EXPECT_EQ(128 + SIGTERM, quit_signal_exit_status());
}

}  // namespace
