#pragma once
// Loop statistics: the wall-clock gap between two main-loop iterations, added
// to two identical sets so that two readers can each take and reset their
// own. A gap beyond the stall limit (either way: the clock may step back) is
// reported at once to the application's client_stall_report hook.
// Main thread only.

void loop_stats_reset();
void loop_stats_update();
void set_loop_stall_limit(double seconds);
void set_loop_overtime_limit(double seconds);

// Both return the count of gaps since the last read and empty their set;
// an empty set reads as 0 everywhere. The first reads set A, the second B.
int get_and_reset_loop_stats(double* minimum, double* maximum, double* average, double* over);
int get_and_reset_loop_stats2(double* minimum, double* maximum, double* average, double* over);
