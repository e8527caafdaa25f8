#pragma once
// Where the hint buttons stand: only enabled buttons take room, stacked from
// the panel's top at a pitch of 33 pixels, and every run of enabled buttons
// (the first one too) starts 16 pixels lower, so a gap left by disabled
// buttons shows. Any thread; no state.

#include <array>

enum { HINT_BUTTONS = 12, HINT_BUTTON_WIDTH = 97, HINT_BUTTON_HEIGHT = 26 };

// The y of each button for a panel whose top is at `top`; -1 for a hidden one.
std::array<int, HINT_BUTTONS> arrange_hint_column(const std::array<bool, HINT_BUTTONS>& enabled, int top);
