#pragma once
// The numbers a popup window's place is made of come from the server (its
// size in characters) and from the character's file (position and client
// size); both are held to what a screen can show before any arithmetic, so
// no sum or product of them can overflow.
// No state: any thread.

enum {
  POPUP_SCREEN_LIMIT = 8192,  // pixels, each way
  // Windows one connection may define; each is a frame of its own.
  POPUP_WINDOW_LIMIT = 64,
};

struct popup_window_geometry;

int clamp_popup_position(int value);  // -POPUP_SCREEN_LIMIT .. POPUP_SCREEN_LIMIT
int clamp_popup_extent(int value);    // 0 .. POPUP_SCREEN_LIMIT
void clamp_popup_geometry(popup_window_geometry& g);
