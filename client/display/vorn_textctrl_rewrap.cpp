// Re-wrapping a text control's lines when its width changes. A layout change
// (a panel shown or hidden, a window resized) must not stall the window
// however full the scrollback is, so the lines in view are laid out at once
// and the rest from the newest text back, a bounded share per animation
// step; each line remembers the width it was laid out at, so lines that a
// quick change back to an earlier width finds right are not laid out again.
// Lines are laid out again a text line at a time (a wrap depends on all of
// its text line before it), in their place in the line deque.
// GUI thread only; the control's mutex is held while the lines change.
#include "vorn_textctrl.h"

#include <algorithm>
#include <vector>

#include "vorn_ansi_display.h"
#include "vorn_debug_log.h"

namespace {

// A (line, offset) point inside lines being laid out again, held as its
// character position from the first of them; the end of a text line counts
// as one character, so that the end of one text line and the start of the
// next stay apart.
struct carried_point {
  int* line;
  int* offset;
  long long position;
};

int line_length(const vorn_textctrl_line& line)
{
  int n = 0;
  for (const vorn_textctrl_chunk* c = line.first; c; c = c->next)
    n += int(c->length);
  return n;
}

}  // namespace

bool vorn_textctrl::waits_for_rewrap(int index) const
{
  return lines_[size_t(index)].wrapped_width != client_width();
}

int vorn_textctrl::text_line_start(int index) const
{
  while (index > 0 && !lines_[size_t(index - 1)].ends_with_newline)
    --index;
  return index;
}

int vorn_textctrl::text_line_end(int index) const
{
  int end = index + 1;
  while (end <= current_line && !lines_[size_t(end - 1)].ends_with_newline)
    ++end;
  return end;
}

void vorn_textctrl::rewrap_all()
{
  clear_selection();
  pthread_mutex_lock(&mutex_);
  rewrap_lines(0, current_line + 1);
  rewrap_boundary_ = 0;
  pthread_mutex_unlock(&mutex_);
}

void vorn_textctrl::begin_rewrap()
{
  clear_selection();
  pthread_mutex_lock(&mutex_);
  rewrap_boundary_ = current_line + 1;
  rewrap_view();
  pthread_mutex_unlock(&mutex_);
  // A scrollback that one step lays out settles at once; a larger one goes
  // on in the steps of the ticks.
  if (current_line < VORN_TEXTCTRL_REWRAP_STEP_LINES)
    rewrap_step();
  if (rewrap_pending()) {
    if (rewrap_spread_logged_.first_time()) {
      vorn_client_debug_printf("'%s' re-wraps its text over several steps of %d lines each.\n",
                               log_name().text(), int(VORN_TEXTCTRL_REWRAP_STEP_LINES));
    }
    start_animation();
  }
}

void vorn_textctrl::rewrap_view()
{
  // The rows drawn: a page and the part-row at its far edge.
  const int rows = get_visible_line_count() + 1;
  // Laying out the lines in view again changes their count, which may bring
  // other waiting lines into view; each round lays out at least one.
  for (;;) {
    int first, last;
    if (top_anchored) {
      first = std::min(std::max(anchor, 0), current_line);
      last = std::min(current_line, first + rows);
    } else {
      last = std::min(std::max(anchor, 0), current_line);
      first = std::max(last - rows, 0);
    }
    int oldest = -1, newest = -1;
    for (int i = first; i <= last; ++i)
      if (waits_for_rewrap(i)) {
        if (oldest < 0)
          oldest = i;
        newest = i;
      }
    if (oldest < 0)
      return;
    rewrap_lines(text_line_start(oldest), text_line_end(newest));
  }
}

void vorn_textctrl::rewrap_step()
{
  pthread_mutex_lock(&mutex_);
  // Text lines already at this width (a change back to an earlier width
  // finds many) are passed over: a look at each line's width.
  int end = std::min(rewrap_boundary_, current_line + 1);
  // Text that arrived on the newest text line since the change went on
  // after its waiting rows at the new width, past the boundary: the step
  // takes the whole text line, or the old rows' end would stay a break.
  if (end > 0)
    end = text_line_end(end - 1);
  while (end > 0) {
    const int start = text_line_start(end - 1);
    bool waiting = false;
    for (int i = start; i < end && !waiting; ++i)
      waiting = waits_for_rewrap(i);
    if (waiting)
      break;
    end = start;
  }
  int start = end;
  while (start > 0 && end - start < VORN_TEXTCTRL_REWRAP_STEP_LINES)
    start = text_line_start(start - 1);
  if (start < end)
    rewrap_lines(start, end);
  rewrap_boundary_ = start;
  pthread_mutex_unlock(&mutex_);
  if (start < end && owner)
    owner->follow_control_rewrap();
}

void vorn_textctrl::rewrap_lines(int start, int end)
{
  tail_line_ = -1;
  lines_rewrapped_ += end - start;
  const bool following = !scroll_lock && !top_anchored;
  int anchor_offset = 0;
  carried_point points[] = {
      {&anchor, &anchor_offset, 0},
      {&selection_start_line, &selection_start_offset, 0},
      {&selection_end_line, &selection_end_offset, 0},
      {&drag_anchor_line, &drag_anchor_offset, 0},
      {&drag_current_line, &drag_current_offset, 0},
  };
  for (carried_point& p : points) {
    if (*p.line < start || *p.line >= end)
      continue;
    long long position = *p.offset;
    for (int i = start; i < *p.line; ++i)
      position += line_length(lines_[size_t(i)]) + lines_[size_t(i)].ends_with_newline;
    p.position = position;
  }

  // The lines are laid out as appended text is: into a deque of their own,
  // from line 0, giving each old line's chunks back as soon as it is read.
  const int old_current = current_line;
  const int old_anchor = anchor;
  const bool ends_text_line = lines_[size_t(end - 1)].ends_with_newline != 0;
  std::deque<vorn_textctrl_line> held;
  held.swap(lines_);
  current_line = 0;
  get_line(0);
  for (int i = start; i < end; ++i) {
    vorn_textctrl_line* line = &held[size_t(i)];
    for (const vorn_textctrl_chunk* c = line->first; c; c = c->next)
      add_to_line(c->text, int(c->length), vorn_rgb{int(c->red), int(c->green), int(c->blue)}, c->own != 0);
    if (line->ends_with_newline)
      end_line();
    empty_line(line);
  }
  // A last line ended by a line feed leaves the empty line after it, which
  // belongs to the text that follows.
  const int made = ends_text_line ? current_line : current_line + 1;
  held.swap(lines_);
  std::deque<vorn_textctrl_line>& fresh = held;
  tail_line_ = -1;
  current_line = old_current;
  anchor = old_anchor;

  // Into place: the first lines over the old ones, the rest inserted or the
  // old surplus erased; the deque moves whichever side is shorter.
  const int old_count = end - start;
  const int common = std::min(old_count, made);
  std::copy(fresh.begin(), fresh.begin() + common, lines_.begin() + start);
  if (made > old_count)
    lines_.insert(lines_.begin() + end, fresh.begin() + old_count, fresh.begin() + made);
  else if (made < old_count)
    lines_.erase(lines_.begin() + start + made, lines_.begin() + end);
  const int moved = made - old_count;

  current_line = current_line >= end ? current_line + moved : start + made - 1;
  for (carried_point& p : points) {
    if (*p.line >= end) {
      *p.line += moved;
      continue;
    }
    if (*p.line < start)
      continue;
    long long position = p.position;
    int row = start;
    while (row < start + made - 1) {
      const vorn_textctrl_line& line = lines_[size_t(row)];
      const long long span = line_length(line) + line.ends_with_newline;
      if (position < span)
        break;
      position -= span;
      ++row;
    }
    *p.line = row;
    *p.offset = int(position);
  }
  if (following)
    anchor = current_line;
  if (rewrap_boundary_ >= end)
    rewrap_boundary_ += moved;
  else if (rewrap_boundary_ > start)
    rewrap_boundary_ = start;
}
