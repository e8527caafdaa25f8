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
  while (render_head_ && count > 0) {
    vorn_render_list* entry = render_head_;
    char* text = entry->text;
    const size_t length = std::strlen(text);
    const long long lines = std::count(text, text + length, '\n');
    if (lines <= count) {
      count -= lines;
      render_newlines_ -= lines;
      render_head_ = entry->next;
      entry->next = nullptr;
      vorn_render_list::free_all(entry);
      continue;
    }
    // The cut falls inside this run: its text after the cut stays.
    char* cut = text;
    for (long long n = 0; n < count; ++n)
      cut = static_cast<char*>(std::memchr(cut, '\n', length - size_t(cut - text))) + 1;
    std::memmove(text, cut, length - size_t(cut - text) + 1);
    render_newlines_ -= count;
    count = 0;
  }
  if (!render_head_)
    render_tail_ = &render_head_;
}
