// The bound of a display's scrollback: its text control drops its oldest
// lines in blocks, and the render list (the source of re-renders and saved
// logs) then drops its oldest text lines down to as many as the control
// still holds, so a saved log starts where the display does. While updates
// are suspended the control takes nothing and keeps showing what it had,
// and the render list is held to the same bounds by itself (the line bound
// one block looser). GUI thread only.
#include "vorn_ansi_display.h"

#include <algorithm>
#include <cstring>

#include "vorn_debug_log.h"

void vorn_ansi_display::trim_scrollback()
{
  follow_control_drop(text_.trim_to_limit());
  enforce_byte_bound();
  release_unused_text();
}

void vorn_ansi_display::follow_control_drop(int dropped)
{
  if (dropped <= 0)
    return;
  // The view stays on the same text while locked in scrollback.
  scroll_pos = std::max(scroll_pos - dropped, 0);
  // While updates are suspended the render list holds other text than the
  // control, which a resume lays out again.
  if (updates_suspended)
    return;
  drop_render_lines(render_newlines_ - text_.line_ends_held());
  // The control may have kept only the end of its oldest text line (a line
  // of many display lines); the render list keeps as much of it.
  const long long partial = text_.partial_line_dropped() - render_line_start_dropped_;
  if (partial > 0)
    render_line_start_dropped_ += drop_render_line_start(partial);
}

void vorn_ansi_display::trim_render_list()
{
  const int limit = text_.line_limit();
  if (limit > 0 && render_newlines_ >= (long long)limit + 2LL * text_.line_block())
    drop_render_lines(render_newlines_ - limit);
  enforce_byte_bound();
  release_unused_text();
}

void vorn_ansi_display::enforce_byte_bound()
{
  size_t held = bytes_held();
  if (byte_limit_ == 0 || held <= byte_limit_)
    return;
  if (!byte_bound_logged_) {
    byte_bound_logged_ = true;
    vorn_client_debug_printf("The scrollback of '%s' reached its bound of %zu bytes: its oldest text goes.\n",
                             log_name().text(), byte_limit_);
  }
  const size_t target = byte_limit_ - byte_limit_ / VORN_DISPLAY_BYTE_BLOCK_SHARE;
  while (held > target) {
    // While updates are suspended the control goes on showing the text it
    // had, which the render list no longer holds: the render list's own text
    // goes first, and the control's only once the render list has none.
    if (updates_suspended) {
      if (!drop_render_text(held - target) && text_.trim_bytes(held - target) <= 0)
        return;
    } else {
      // About half the bytes are the control's; the render list's copy of
      // the same text follows it.
      const int dropped = text_.trim_bytes((held - target) / 2 + 1);
      if (dropped > 0)
        follow_control_drop(dropped);
      else if (!drop_render_text(held - target))
        return;
    }
    release_unused_text();
    const size_t now = bytes_held();
    if (now >= held)
      return;
    held = now;
  }
}

bool vorn_ansi_display::drop_render_text(size_t bytes)
{
  if (render_runs_.empty())
    return false;
  size_t sum = 0;
  long long lines = 0;
  for (const vorn_render_run run : render_runs_) {
    sum += sizeof(vorn_render_run_header) + run.length + 1;
    lines += std::count(run.text, run.text + run.length, '\n');
    if (sum >= bytes && lines > 0)
      break;
  }
  if (lines > 0) {
    drop_render_lines(lines);
    return true;
  }
  // One text line is all it holds: its oldest characters go.
  while (!render_runs_.empty() && bytes > 0) {
    const size_t take = std::min(bytes, render_runs_.front().length);
    render_runs_.drop_front_text(std::max<size_t>(take, 1));
    bytes -= std::min(bytes, std::max<size_t>(take, 1));
  }
  return true;
}

long long vorn_ansi_display::drop_render_line_start(long long count)
{
  long long dropped = 0;
  while (!render_runs_.empty() && dropped < count) {
    const vorn_render_run run = render_runs_.front();
    const char* newline = static_cast<const char*>(std::memchr(run.text, '\n', run.length));
    const size_t before = newline ? size_t(newline - run.text) : run.length;
    if (!newline && before == 0) {
      render_runs_.drop_front();  // an empty run holds nothing to keep
      continue;
    }
    const size_t take = size_t(std::min<long long>((long long)before, count - dropped));
    if (take > 0)
      render_runs_.drop_front_text(take);
    dropped += (long long)take;
    if (newline || take < before)
      break;
  }
  return dropped;
}

void vorn_ansi_display::drop_render_lines(long long count)
{
  while (!render_runs_.empty() && count > 0) {
    const vorn_render_run run = render_runs_.front();
    const long long lines = std::count(run.text, run.text + run.length, '\n');
    // A run whose last dropped line feed is followed by more text holds the
    // start of the first kept line: that text stays.
    const bool ends_at_cut = lines == count && run.length > 0 && run.text[run.length - 1] == '\n';
    if (lines > 0)
      render_line_start_dropped_ = 0;
    if (lines < count || ends_at_cut) {
      count -= lines;
      render_newlines_ -= lines;
      render_runs_.drop_front();
      continue;
    }
    // The cut falls inside this run: its text after the cut stays.
    const char* cut = run.text;
    for (long long n = 0; n < count; ++n)
      cut = static_cast<const char*>(std::memchr(cut, '\n', run.length - size_t(cut - run.text))) + 1;
    render_runs_.drop_front_text(size_t(cut - run.text));
    render_newlines_ -= count;
    count = 0;
  }
}
