#pragma once
// A clean-up that runs when the process is stopped by INT (Ctrl-C), QUIT
// (Ctrl-\), TERM or HUP (its terminal closed), before the stop ends it as
// it would have: the process still ends by that signal (QUIT with its core
// dump, where one is made), so whoever started it sees the same status. A
// test program stopped by hand takes its temporary directories with it this
// way (temp_dir.h); exit() alone never runs for a stop.
//
// The clean-up runs on a thread of its own, never in the handler, so it may
// take locks and allocate. It must not return while it still needs the
// process: the process ends as soon as it returns. The thread that the stop
// interrupted waits meanwhile (a few seconds at most, should the clean-up
// need a lock that thread holds), so that the test it was running does not
// go on with its directory gone. A signal that is ignored, or already has a
// handler, when the first call comes is left as it is. A child forked from
// the process (a death test) ends on a stop as it would without this,
// leaving its parent's clean-up alone.
//
// Any thread; the first call takes effect, later ones do nothing.

void clean_up_on_stop_signals(void (*clean_up)());
