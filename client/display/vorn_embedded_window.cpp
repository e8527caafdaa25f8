/*
 * Keeps each window's off-screen bitmap the size of the window, swapping it with a spare of the
 * previous size, and on paint calls repaint_internal into it and then blits it. Animated windows
 * form a singly linked list threaded through next_animated_. animate_all walks that list and
 * unlinks each window whose callback returns false; animation_walk_next keeps the walk going when
 * a step unlinks windows. The border flash counts flash_count down once per period and repaints
 * only when that count changes.
 */
#include "vorn_embedded_window.h"

#include <wx/dcclient.h>

#include <algorithm>

#include "vorn_debug_log.h"
#include "vorn_log.h"

namespace {
vorn_embedded_window* animation_head = nullptr;
// The window animate_all will step next; a window leaving the list during a
// step (for example one destroyed by another window's callback) moves it on.
vorn_embedded_window* animation_walk_next = nullptr;
}  // namespace

wxBEGIN_EVENT_TABLE(vorn_embedded_window, wxWindow)
  EVT_PAINT(vorn_embedded_window::on_paint)
  EVT_SIZE(vorn_embedded_window::on_size)
  EVT_ERASE_BACKGROUND(vorn_embedded_window::on_erase_background)
wxEND_EVENT_TABLE()

vorn_embedded_window::vorn_embedded_window(wxWindow* parent, wxWindowID id, const wxString& name,
                                           const wxPoint& position, const wxSize& size, long style)
    : wxWindow(parent, id, position, size, style, name),
      offscreen_(new vorn_bitmap(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1)))
{
  SetBackgroundStyle(wxBG_STYLE_PAINT);
}

vorn_embedded_window::~vorn_embedded_window()
{
  // A destroyed window must never be stepped again.
  stop_animation();
  delete offscreen_;
  offscreen_ = nullptr;
  delete spare_;
  spare_ = nullptr;
}

vorn_log_quote vorn_embedded_window::log_name() const { return vorn_log_quote(GetName().utf8_str()); }

// A subclass that starts animating without overriding this logs once and leaves the list after its
// first step.
bool vorn_embedded_window::animation_callback(int)
{
  if (vorn_debug_level >= 1)
    vorn_client_debug_printf(
        "Error in vorn_embedded_window::animation_callback(), this handler should never be called.\n");
  return false;
}

void vorn_embedded_window::replace_bitmap_if_resized(int w, int h, bool* resized)
{
  // resized compares against the window, not the bitmap: a window of unchanged size still gets a
  // new bitmap when the old one differs, as after the constructor's clamp.
  wxSize current = GetSize();
  *resized = current.GetWidth() != w || current.GetHeight() != h;
  if (!*resized && offscreen_->GetWidth() == w && offscreen_->GetHeight() == h)
    return;
  // A window that goes back and forth between two sizes (a panel beside it
  // shown and hidden) takes back its bitmap of the other size, cleared as a
  // new one would be: a bitmap of the window's size costs several
  // milliseconds to make, each time the layout changes.
  if (spare_ && spare_->GetWidth() == w && spare_->GetHeight() == h) {
    std::swap(offscreen_, spare_);
    offscreen_->Clear(vorn_color_black);
    return;
  }
  // Example: going from 300x200 to 250x200 deletes the old spare, keeps 300x200 as the spare and
  // makes a new 250x200. Going back to 300x200 then only swaps and clears.
  delete spare_;
  spare_ = offscreen_;
  offscreen_ = new vorn_bitmap(w, h);
}

void vorn_embedded_window::set_size(int x, int y, int w, int h)
{
  w = std::max(w, 1);
  h = std::max(h, 1);
  bool resized = false;
  replace_bitmap_if_resized(w, h, &resized);
  // layout runs after SetSize so it sees the new size.
  SetSize(x, y, w, h, wxSIZE_AUTO);
  layout(resized);
}

void vorn_embedded_window::resize(int w, int h)
{
  w = std::max(w, 1);
  h = std::max(h, 1);
  bool resized = false;
  replace_bitmap_if_resized(w, h, &resized);
  // -1, -1 with wxSIZE_USE_EXISTING keeps the current position.
  SetSize(-1, -1, w, h, wxSIZE_USE_EXISTING);
  layout(resized);
}

void vorn_embedded_window::force_layout()
{
  layout(true);
}

void vorn_embedded_window::Refresh(bool erase_background, const wxRect* rect)
{
  wxWindow::Refresh(erase_background, rect);
}

bool vorn_embedded_window::on_animation_list() const
{
  for (const vorn_embedded_window* w = animation_head; w; w = w->next_animated_)
    if (w == this)
      return true;
  return false;
}

void vorn_embedded_window::start_animation()
{
  // Pushing a listed window again would point it at the old head, possibly itself, and break the
  // list.
  if (on_animation_list())
    return;
  next_animated_ = animation_head;
  // New windows go in at the head, which animate_all has already passed. A window started from
  // inside a callback is therefore first stepped on the next tick.
  animation_head = this;
}

void vorn_embedded_window::stop_animation()
{
  // link addresses the pointer that refers to the current node, so unlinking the head and
  // unlinking an inner node are the same assignment.
  for (vorn_embedded_window** link = &animation_head; *link; link = &(*link)->next_animated_) {
    if (*link != this)
      continue;
    if (animation_walk_next == this)
      animation_walk_next = next_animated_;
    *link = next_animated_;
    next_animated_ = nullptr;
    return;
  }
}

void vorn_embedded_window::animate_all(int ms)
{
  for (vorn_embedded_window* w = animation_head; w; w = animation_walk_next) {
    // The successor is read before the callback, which may stop or destroy windows; stop_animation
    // moves this saved pointer on if it is unlinked.
    animation_walk_next = w->next_animated_;
    if (!w->animation_callback(ms))
      w->stop_animation();
  }
  // Cleared after the walk so that no stale pointer is left for a later stop_animation to compare
  // against.
  animation_walk_next = nullptr;
}

std::vector<const vorn_embedded_window*> vorn_embedded_window::animation_list()
{
  std::vector<const vorn_embedded_window*> out;
  for (const vorn_embedded_window* w = animation_head; w; w = w->next_animated_)
    out.push_back(w);
  return out;
}

void vorn_embedded_window::refresh_window(wxWindow* window)
{
  if (window)
    window->Refresh(false);
}

void vorn_embedded_window::start_border_flash()
{
  // shown 0 and count 16 differ, so the first repaint happens right here rather than one tick
  // later.
  flash_shown = 0;
  flash_count = 16;
  flash_elapsed = 0;
  flash_period = 200;
  start_animation();
  if (flash_count != flash_shown) {
    flash_shown = flash_count;
    refresh_window(this);
  }
}

void vorn_embedded_window::advance_flash_clock(int ms)
{
  flash_elapsed += ms;
  if (flash_elapsed >= flash_period) {
    // Example with a period of 200: after ten 20 ms steps elapsed reaches 200 and carries 0. From
    // 190, a step of 20 carries 10. A 250 ms step is not shorter than the period, so it resets
    // elapsed to 0 and lowers the count by one only.
    flash_elapsed = ms < flash_period ? flash_elapsed - flash_period : 0;
    --flash_count;
  }
}

bool vorn_embedded_window::border_flash_step(int ms)
{
  advance_flash_clock(ms);
  // Repaints follow count changes, so they come about every 200 ms, not every 20 ms tick.
  if (flash_count != flash_shown) {
    flash_shown = flash_count;
    refresh_window(this);
  }
  // At 20 ms ticks the count reaches 0 after 16 times 200 ms, 3.2 s. Returning false then makes
  // animate_all remove the window.
  return flash_count > 0;
}

void vorn_embedded_window::on_paint(wxPaintEvent&)
{
  wxPaintDC dc(this);
  // The wxPaintDC is made before this check because a paint handler must create one even when it
  // draws nothing.
  if (!IsShown())
    return;
  repaint_internal(*offscreen_);
  // false draws no mask: the off-screen bitmap is copied opaque over the whole window.
  dc.DrawBitmap(*offscreen_, 0, 0, false);
}

void vorn_embedded_window::on_size(wxSizeEvent&) {}

// Left empty so the background is never erased before the blit.
void vorn_embedded_window::on_erase_background(wxEraseEvent&) {}
