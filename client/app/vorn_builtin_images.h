#pragma once
// The seven pictures the program carries: the logo of the window's caption,
// the scroll-lock padlock and the five status icons of the status bar. They
// are decoded once at start-up, with their alpha kept, and live for the
// whole run. A picture that cannot be decoded stays null and is not drawn.
// GUI thread only.

#include "vorn_bitmap.h"

enum { STATUS_ICON_COUNT = 5 };

// Status icons by slot: no weapon wielded, asleep, and the three hand spells
// (burning hands, shocking grasp, sickening touch).
extern vorn_bitmap* logo_bitmap;
extern vorn_bitmap* scroll_lock_bitmap;
extern vorn_bitmap* status_icon_bitmaps[STATUS_ICON_COUNT];

// Decodes the pictures in the order logo, scroll lock, icons 0 to 4 (the
// toolkit's PNG handler must be registered). Calling it again replaces them.
void load_embedded_images();
