// The bound of a text control's scrollback: the oldest display lines go in
// blocks, with the text store blocks that held only their text (a later
// re-wrap lays out the lines that stay, so it shows the same text).
// GUI thread only; the control's mutex is held while the structures change.
#include "vorn_textctrl.h"

#include <algorithm>

namespace {

// Moves a (line, offset) point down by `count` lines; a point inside the
// dropped lines goes to the start of what is left.
void shift_point(int* line, int* offset, int count)
{
  *line -= count;
  if (*line < 0) {
    *line = 0;
    *offset = 0;
  }
}

}  // namespace

void vorn_textctrl::set_line_limit(int limit, int block)
{
  line_limit_ = std::max(limit, 0);
  line_block_ = std::max(block, 1);
}

int vorn_textctrl::find_trim_point(int from) const
{
  // Looking a little further keeps the cut at the start of a text line,
  // where a later re-wrap starts one too.
  const int last = std::min(current_line, from + 1000);
  int any = -1;
  for (int i = from; i < last; ++i) {
    if (!lines_[size_t(i)].first)
      continue;
    if (i > 0 && lines_[size_t(i - 1)].ends_with_newline)
      return i;
    if (any < 0)
      any = i;
  }
  return any;
}

void vorn_textctrl::drop_first_lines(int count)
{
  tail_line_ = -1;
  for (int i = 0; i < count; ++i) {
    vorn_textctrl_line& line = lines_[size_t(i)];
    for (const vorn_textctrl_chunk* c = line.first; c; c = c->next) {
      partial_line_dropped_ += c->length;
      if (c->own)
        last_dropped_own_ = c->text;
    }
    if (line.ends_with_newline)
      partial_line_dropped_ = 0;
    empty_line(&line);
  }
  lines_.erase(lines_.begin(), lines_.begin() + count);
  current_line -= count;
  anchor = std::max(anchor - count, 0);
  rewrap_boundary_ = std::max(rewrap_boundary_ - count, 0);
  if (selection_active && selection_end_line < count)
    selection_active = 0;
  shift_point(&selection_start_line, &selection_start_offset, count);
  shift_point(&selection_end_line, &selection_end_offset, count);
  shift_point(&drag_anchor_line, &drag_anchor_offset, count);
  shift_point(&drag_current_line, &drag_current_offset, count);
}

long long vorn_textctrl::line_ends_held() const
{
  long long count = 0;
  for (int i = 0; i <= current_line && size_t(i) < lines_.size(); ++i)
    if (lines_[size_t(i)].ends_with_newline)
      ++count;
  return count;
}

int vorn_textctrl::drop_lines_before(int from)
{
  pthread_mutex_lock(&mutex_);
  int cut = find_trim_point(from);
  // No line near holds text: every line before `from` may go, and no kept
  // line holds text before the next one that does.
  if (cut < 0 && from > 0 && from <= current_line)
    cut = from;
  if (cut > 0) {
    drop_first_lines(cut);
    // Text is copied to the own store in the order it is laid out, so no
    // kept line shows text of a block before the one holding the newest
    // dropped text.
    if (last_dropped_own_)
      text_store_.release_blocks_before(last_dropped_own_);
  }
  pthread_mutex_unlock(&mutex_);
  if (cut <= 0)
    return 0;
  refresh_window(this);
  return cut;
}

int vorn_textctrl::trim_to_limit()
{
  if (line_limit_ <= 0 || current_line < line_limit_ + line_block_)
    return 0;
  return drop_lines_before(current_line - line_limit_);
}

int vorn_textctrl::trim_bytes(size_t bytes)
{
  size_t sum = 0;
  int from = 0;
  while (from < current_line && sum < bytes) {
    sum += sizeof(vorn_textctrl_line);
    for (const vorn_textctrl_chunk* c = lines_[size_t(from)].first; c; c = c->next)
      sum += sizeof(vorn_textctrl_chunk) + c->length;
    ++from;
  }
  return from > 0 ? drop_lines_before(from) : 0;
}

size_t vorn_textctrl::bytes_held() const
{
  // The deque keeps its records in nodes of 512 bytes (or one record, when
  // larger) behind a map of node pointers.
  const size_t per_node = std::max<size_t>(512 / sizeof(vorn_textctrl_line), 1);
  const size_t nodes = lines_.size() / per_node + 1;
  const size_t line_bytes = nodes * (per_node * sizeof(vorn_textctrl_line) + 2 * sizeof(void*));
  return text_store_.bytes_held() + chunk_pool_.bytes_held() + line_bytes +
         row_widths_.capacity() * sizeof(int);
}

const char* vorn_textctrl::oldest_stored_text() const
{
  for (int i = 0; i <= current_line && size_t(i) < lines_.size(); ++i)
    for (const vorn_textctrl_chunk* c = lines_[size_t(i)].first; c; c = c->next)
      if (!c->own)
        return c->text;
  return nullptr;
}

const char* vorn_textctrl::newest_stored_text() const
{
  for (int i = std::min(current_line, int(lines_.size()) - 1); i >= 0; --i) {
    const char* newest = nullptr;
    for (const vorn_textctrl_chunk* c = lines_[size_t(i)].first; c; c = c->next)
      if (!c->own)
        newest = c->text;
    if (newest)
      return newest;
  }
  return nullptr;
}
