#pragma once
// Bar arithmetic of the vitals display. Every value comes straight from the
// server, so products are taken in 64 bits and every result is clamped to
// the bar: a hostile maximum can neither overflow nor make one repaint draw
// millions of ticks.
// Pure functions: any thread.

#include <vector>

// Filled length of a bar width pixels wide showing current of maximum; a
// maximum below 1 counts as 1, so any positive value then fills the bar.
// Always 0..width.
int vitals_bar_length(int current, int maximum, int width);

// Filled length of a percentage bar: width x percent / 100, 0..width.
int percent_bar_length(int percent, int width);

// Length of one experience part given in tenths of a percent:
// width x part / 1000, 0..width.
int experience_part_length(int part, int width);

// A tick mark every hundred points below the maximum: its offset from the
// bar's left edge and whether the current value has passed it.
struct vitals_tick {
  int offset;
  bool reached;
};

// The ticks of a bar width pixels wide, by column from the left. Hundreds
// closer than a pixel share a column; a column then gets one passed tick
// and one still ahead at most (each kind draws the same pixels however many
// hundreds it stands for), so there are never more than two ticks a pixel.
std::vector<vitals_tick> vitals_ticks(int current, int maximum, int width);
