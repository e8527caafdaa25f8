// The bound of a display's scrollback: its text control drops its oldest
// lines in blocks, and the render list (the source of re-renders and saved
// logs) then drops its oldest text lines down to as many as the control
// still holds, so a saved log starts where the display does. While updates
// are suspended the control takes nothing, and the render list is held to
// the same bound by itself (one block looser). GUI thread only.
#include "vorn_ansi_display.h"

#include <algorithm>
#include <cstring>

void vorn_ansi_display::trim_scrollback()
{
  const int dropped = text_.trim_to_limit();
  if (dropped <= 0)
    return;
  // The view stays on the same text while locked in scrollback.
  scroll_pos = std::max(scroll_pos - dropped, 0);
  const long long held = render_newlines_ + std::count(temp_space_.text, temp_space_.text + temp_space_.length, '\n');
  drop_render_lines(held - text_.line_ends_held());
}

void vorn_ansi_display::trim_render_list()
{
  const int limit = text_.line_limit();
  if (limit > 0 && render_newlines_ >= (long long)limit + 2LL * text_.line_block())
    drop_render_lines(render_newlines_ - limit);
}

void vorn_ansi_display::drop_render_lines(long long count)
{
  while (!render_runs_.empty() && count > 0) {
    const vorn_render_run run = render_runs_.front();
    const long long lines = std::count(run.text, run.text + run.length, '\n');
    // A run whose last dropped line feed is followed by more text holds the
    // start of the first kept line: that text stays.
    const bool ends_at_cut = lines == count && run.length > 0 && run.text[run.length - 1] == '\n';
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
