// The client's memory budget: 920 MiB whatever the server sends, 90 % of
// 1 GiB, since a real desktop's windows each cost more than the X server's
// where it is measured. The text displays are the part a server fills, and
// the decoded-sound cache the part its sounds fill; their bounds and the
// client's own memory with every window a server can open must fit in it
// together. It holds across connections too: the popups and channel tabs
// of a closed connection give all their text memory back to the heap
// (their text controls' chunks included), where the next connection's
// displays take it again. Compile-time only.
#include "channel_list.h"
#include "popup_geometry_bounds.h"
#include "vorn_ansi_display.h"
#include "vorn_soundpack.h"

namespace {

constexpr size_t MiB = size_t(1) << 20;
constexpr size_t CLIENT_MEMORY_BUDGET = 920 * MiB;
// The program logged in with no popup or channel: about 120 MiB resident.
constexpr size_t CLIENT_OWN_MEMORY = 128 * MiB;
// A popup frame or a channel tab with its display and its off-screen picture
// before any text: about 1.2 MiB each on average with the tabbed channel
// window shown (a popup at 80 by 20 characters about 0.6 MiB; a tab's
// picture is of the channel window's size).
constexpr size_t WINDOW_OWN_MEMORY = 5 * MiB / 4;
constexpr size_t SERVER_WINDOWS = size_t(POPUP_WINDOW_LIMIT) + size_t(CHANNEL_LIMIT);

static_assert(CLIENT_OWN_MEMORY + SERVER_WINDOWS * WINDOW_OWN_MEMORY + VORN_MAIN_DISPLAY_BYTE_LIMIT +
                      SERVER_WINDOWS * VORN_DISPLAY_BYTE_LIMIT + size_t(VORN_SOUND_CACHE_LIMIT) <=
                  CLIENT_MEMORY_BUDGET,
              "the displays' and the sound cache's bounds and the client's own memory must fit the client's "
              "memory budget");

}  // namespace
