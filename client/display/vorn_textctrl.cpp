/*
 * Keeps a scrollback of display lines, each a chain of chunks pointing either into the control's
 * own text store or into bytes its owner keeps. Appends expand tabs, split text at line feeds and
 * extend or add chunks on the current line, moving overflow onto the next line once a row reaches
 * the client width. Painting goes up from the anchor line, or down from it when top-anchored.
 * Mouse handlers turn clicks and drags into a selection copied to the clipboard and open URLs when
 * hotlinking is on. The animation callback steps a pending re-wrap, blends colour flashes into the
 * background and auto-scrolls drags.
 */
#include "vorn_textctrl.h"

#include "vorn_hex_digit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "vorn_ansi_display.h"
#include "vorn_debug_log.h"
#include "vorn_display_hooks.h"
#include "vorn_fixed_string.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"
#include "vorn_url_detect.h"
#include "vorn_words.h"

namespace {

enum {
  // TEXT_LIMIT also caps one chunk, since merging a run into the last chunk stops there.
  TEXT_LIMIT = VORN_FIXED_STRING_SIZE - 1,  // characters kept of one append
  AUTO_SCROLL_LIMIT = 1000000,
  MAX_FLASH_SEQUENCES = 32,
};
static_assert(TEXT_LIMIT < (1 << 16), "a chunk's length field holds one append's text");
static_assert(sizeof(vorn_textctrl_chunk) == 24, "chunks are packed");

const vorn_rgb selection_grey{64, 64, 64};

// Diagnostics print only from debug level 2 up.
bool reporting()
{
  return vorn_debug_level >= 2;
}

// Locks for its whole scope, so every return path unlocks.
class mutex_hold {
public:
  explicit mutex_hold(pthread_mutex_t* m) : m_(m) { pthread_mutex_lock(m_); }
  ~mutex_hold() { pthread_mutex_unlock(m_); }
  mutex_hold(const mutex_hold&) = delete;
  mutex_hold& operator=(const mutex_hold&) = delete;

private:
  pthread_mutex_t* m_;
};

// Rounds toward negative infinity where C++ rounds toward zero: -7 by 2 gives -4, not -3, so a
// point above a row maps to the row above it.
long long floor_div(long long a, long long b)
{
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return q;
}

// Clamps in 64 bits before narrowing, so sums past int's range cannot wrap.
int clamp_int(long long v, long long lo, long long hi)
{
  return int(std::min(std::max(v, lo), hi));
}

// Copies the word at text (up to a separator) into out; false when empty.
bool copy_word(const char* text, char* out, int size)
{
  int n = 0;
  if (text)
    while (text[n] && !vorn_is_word_separator(text[n]) && n < size - 1) {
      out[n] = text[n];
      ++n;
    }
  out[n] = 0;
  return n > 0;
}

const char* first_word(const char* text)
{
  // Skips leading separators; null when nothing else remains.
  while (*text && vorn_is_word_separator(*text))
    ++text;
  return *text ? text : nullptr;
}

}  // namespace

wxBEGIN_EVENT_TABLE(vorn_textctrl, vorn_embedded_window)
  EVT_SET_FOCUS(vorn_textctrl::on_focus)
  EVT_MOUSE_CAPTURE_LOST(vorn_textctrl::mouse_event_handler)
  EVT_MOUSE_EVENTS(vorn_textctrl::on_mouse)
wxEND_EVENT_TABLE()

vorn_textctrl::vorn_textctrl(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& position,
                             const wxSize& size, long style)
    : vorn_embedded_window(parent, id, name, position, size, style), line_limit_(VORN_SCROLLBACK_LINE_LIMIT),
      line_block_(VORN_SCROLLBACK_LINE_BLOCK)
{
  pthread_mutex_init(&mutex_, nullptr);
  current_background = vorn_color_black;
  base_background = vorn_color_black;
  text_colour = vorn_color_white;
  client_width_ = GetClientSize().GetWidth();
  client_height_ = GetClientSize().GetHeight();
  get_line(0);
  // Creates the glyph fonts when no main font exists yet, so set_font has one to measure.
  if (!main_font)
    create_glyph_fonts(8);
  set_font(main_font);
  invalidate_rows();
}

vorn_textctrl::~vorn_textctrl()
{
  // A destroyed window must not keep holding the mouse.
  if (HasCapture())
    ReleaseMouse();
  // Chunks go back to the pool before the store their text may point into is released.
  free_all_lines();
  text_store_.release();
  free_flash_sequences();
  pthread_mutex_destroy(&mutex_);
}

int vorn_textctrl::client_width() const
{
  return client_width_;
}

int vorn_textctrl::client_height() const
{
  return client_height_;
}

int vorn_textctrl::chunk_text_width(const char* text, int length) const
{
  int w = 0;
  // Indexes by unsigned byte, so characters above 127 read valid width entries.
  for (int i = 0; i < length; ++i)
    w += glyph_widths_[static_cast<unsigned char>(text[i])];
  return w;
}

void vorn_textctrl::measure_chunk(vorn_textctrl_chunk* chunk) const
{
  const int width = chunk_text_width(chunk->text, int(chunk->length));
  // The stored width is capped at VORN_TEXTCTRL_CHUNK_WIDTH_MAX.
  chunk->width = unsigned(std::min<int>(width, VORN_TEXTCTRL_CHUNK_WIDTH_MAX));
}

// ---------------------------------------------------------------- content

void vorn_textctrl::append_text(const char* text, const vorn_text_span* stored, int stored_count)
{
  if (!text)
    return;
  const char* given = text;
  // clear sets this flag, so only line feeds at the very start of the first text after a clear are
  // dropped.
  if (strip_leading_newlines) {
    while (*text == '\n')
      ++text;
    strip_leading_newlines = 0;
  }
  mutex_hold hold(&mutex_);
  char buffer[VORN_FIXED_STRING_SIZE];
  int n = 0;
  bool changed = false;
  // column counts characters since the last line feed or carriage return, across appends, so tabs
  // line up over several texts.
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    // Past TEXT_LIMIT bytes the rest is dropped, and the buffer no longer matches the owner's
    // bytes.
    if (n >= TEXT_LIMIT)
      changed = true;
    if (c == '\t') {
      changed = true;
      // Moves to the next multiple of 8: column 3 goes to 8, and column 8 goes a full stop to 16.
      const int next = column / 8 * 8 + 8;
      for (; column < next; ++column)
        if (n < TEXT_LIMIT)
          buffer[n++] = ' ';
    } else if (c == '\n' || c == '\r') {
      if (n < TEXT_LIMIT)
        buffer[n++] = c;
      column = 0;
    } else {
      if (n < TEXT_LIMIT)
        buffer[n++] = c;
      ++column;
    }
    // Only the column's place within a tab stop matters; keep it small.
    if (column >= (1 << 30))
      column &= 7;
  }
  // An empty text would lay out to nothing: it needs no room in the store.
  if (n == 0)
    return;
  // Expanded or cut text has no copy on the owner's side, so it goes into the store and its chunks
  // are marked owned.
  if (!stored || changed) {
    layout_text(text_store_.copy(buffer, n), n, text_colour, true);
    return;
  }
  // Laid out where the owner keeps the same bytes, past the line feeds
  // stripped from the front.
  size_t skip = size_t(text - given);
  for (int i = 0; i < stored_count; ++i) {
    if (skip >= stored[i].length) {
      skip -= stored[i].length;
      continue;
    }
    layout_text(stored[i].text + skip, int(stored[i].length - skip), text_colour, false);
    skip = 0;
  }
}

void vorn_textctrl::layout_text(const char* text, int length, const vorn_rgb& colour, bool own)
{
  const char* p = text;
  const char* end = p + length;
  for (;;) {
    // Only line feeds end a line; a carriage return stays in the piece as a character.
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    const int piece = int((newline ? newline : end) - p);
    // An empty piece adds nothing to the line, so it gets no chunk.
    if (piece > 0)
      add_to_line(p, piece, colour, own);
    if (!newline)
      return;
    end_line();
    p = newline + 1;
  }
}

void vorn_textctrl::end_line()
{
  // The tail cache belongs to the line just ended, so it is dropped.
  tail_line_ = -1;
  get_line(current_line)->ends_with_newline = 1;
  ++current_line;
  get_line(current_line);
  // While following (no scroll lock, bottom-anchored) the anchor tracks the newest line, so the
  // view stays at the bottom.
  if (!scroll_lock && !top_anchored)
    anchor = current_line;
}

vorn_textctrl_chunk* vorn_textctrl::take_chunk()
{
  return chunk_pool_.take();
}

void vorn_textctrl::give_back_chunk(vorn_textctrl_chunk* chunk)
{
  chunk_pool_.give_back(chunk);
}

// Starts a row like end_line but leaves ends_with_newline unset, so a copied selection joins the
// two rows without a line feed.
void vorn_textctrl::start_row_after_current()
{
  tail_line_ = -1;
  ++current_line;
  get_line(current_line);
  if (!scroll_lock && !top_anchored)
    anchor = current_line;
}

void vorn_textctrl::add_to_line(const char* text, int length, const vorn_rgb& colour, bool own)
{
  vorn_textctrl_line* line = get_line(current_line);
  int line_width = 0;
  int line_characters = 0;
  vorn_textctrl_chunk* last = nullptr;
  // The cache saves walking the line's chunks on every append; it holds only while tail_line_
  // still equals current_line.
  if (tail_line_ == current_line) {
    last = tail_;
    line_width = tail_width_;
    line_characters = tail_characters_;
  } else {
    for (vorn_textctrl_chunk* c = line->first; c; c = c->next) {
      line_width += int(c->width);
      line_characters += int(c->length);
      last = c;
    }
  }
  // A row holding the limit minus 3 characters that gets 10 more keeps 3 and passes 7 to a new
  // row; this repeats while the rest is still too long.
  if (line_characters + length > VORN_TEXTCTRL_ROW_CHARACTER_LIMIT) {
    if (row_limit_logged_.first_time()) {
      vorn_client_debug_printf("A text line longer than %d characters goes on in a new display line in '%s'.\n",
                               int(VORN_TEXTCTRL_ROW_CHARACTER_LIMIT), log_name().text());
    }
    const int fits = VORN_TEXTCTRL_ROW_CHARACTER_LIMIT - line_characters;
    const int row = current_line;
    if (fits > 0)
      add_to_line(text, fits, colour, own);
    // A wrap inside the part that fitted has already begun a new line.
    if (current_line == row)
      start_row_after_current();
    // fits can be 0 or less when the row is already full; then all the text goes to the new row.
    add_to_line(text + std::max(fits, 0), length - std::max(fits, 0), colour, own);
    return;
  }
  // The last chunk is extended only when the new bytes follow its own bytes in memory, with the
  // same ownership and colour, and the sum stays within TEXT_LIMIT.
  if (last && last->text + last->length == text && last->own == unsigned(own) &&
      int(last->length) + length <= TEXT_LIMIT &&
      last->red == unsigned(colour.red) && last->green == unsigned(colour.green) &&
      last->blue == unsigned(colour.blue)) {
    // The same run goes on: wrapping looks only at the characters, so one
    // longer chunk lays out as two would.
    const int added = chunk_text_width(text, length);
    last->width = unsigned(std::min<int>(int(last->width) + added, VORN_TEXTCTRL_CHUNK_WIDTH_MAX));
    last->length += unsigned(length);
    line_width += added;
    tail_ = last;
  } else {
    // Otherwise a new chunk from the pool is linked at the end of the line, or as its first chunk.
    vorn_textctrl_chunk* chunk = take_chunk();
    chunk->text = const_cast<char*>(text);
    chunk->next = nullptr;
    chunk->red = static_cast<unsigned char>(colour.red);
    chunk->green = static_cast<unsigned char>(colour.green);
    chunk->blue = static_cast<unsigned char>(colour.blue);
    chunk->length = unsigned(length);
    chunk->own = own ? 1u : 0u;
    measure_chunk(chunk);
    (last ? last->next : line->first) = chunk;
    line_width += int(chunk->width);
    tail_ = chunk;
  }
  tail_line_ = current_line;
  tail_width_ = line_width;
  tail_characters_ = line_characters + length;
  // A line whose first character is wider than the window is never cut
  // (find_break), so it need not be walked at every append.
  if (wrap && line_width >= client_width() &&
      glyph_widths_[static_cast<unsigned char>(line->first->text[0])] < client_width())
    calc_break_position(current_line);
}

// Finds where a line must be cut: after the last blank before the width is reached, else after the
// last character that fit. With 8-pixel glyphs, limit 50 and "ab cdefg", 'f' reaches 56, so the
// cut comes after the space, at offset 3. It returns null when the first character alone is too
// wide, and the last chunk at its end when nothing overflows.
vorn_textctrl_chunk* vorn_textctrl::find_break(vorn_textctrl_chunk* first, int* offset)
{
  const int limit = client_width();
  int sum = 0;
  bool first_character = true;
  vorn_textctrl_chunk* blank_chunk = nullptr;
  int blank_offset = 0;
  vorn_textctrl_chunk* previous_chunk = nullptr;
  int previous_offset = 0;
  vorn_textctrl_chunk* last = nullptr;
  for (vorn_textctrl_chunk* c = first; c; c = c->next) {
    last = c;
    for (int i = 0; i < int(c->length); ++i) {
      const unsigned char ch = static_cast<unsigned char>(c->text[i]);
      sum += glyph_widths_[ch];
      if (sum >= limit) {
        if (blank_chunk) {
          *offset = blank_offset;
          return blank_chunk;
        }
        if (first_character)
          return nullptr;
        *offset = previous_offset;
        return previous_chunk;
      }
      if (ch == ' ' || ch == '\t') {
        blank_chunk = c;
        blank_offset = i + 1;
      }
      previous_chunk = c;
      previous_offset = i + 1;
      first_character = false;
    }
  }
  if (last)
    *offset = last->length;
  return last;
}

void vorn_textctrl::calc_break_position(int line_index)
{
  // Chunks are about to be split, so the tail cache no longer describes the line.
  tail_line_ = -1;
  const int limit = client_width();
  for (;;) {
    vorn_textctrl_line* line = get_line(line_index);
    int offset = 0;
    vorn_textctrl_chunk* brk = find_break(line->first, &offset);
    // A null break leaves the line uncut.
    if (!brk)
      return;
    vorn_textctrl_chunk* c = line->first;
    // Checks that the break chunk is in this line before relinking.
    while (c && c != brk)
      c = c->next;
    if (!c) {
      if (reporting())
        vorn_client_debug_printf("Error in vorn_textctrl::calc_break_position(), broken chunk not in list?\n");
      return;
    }
    vorn_textctrl_chunk* rest = brk->next;
    // A cut inside a chunk splits it in two; both still point into the same bytes.
    if (offset < int(brk->length)) {
      rest = take_chunk();
      rest->text = brk->text + offset;
      rest->length = brk->length - unsigned(offset);
      rest->red = brk->red;
      rest->green = brk->green;
      rest->blue = brk->blue;
      rest->own = brk->own;
      measure_chunk(rest);
      rest->next = brk->next;
      brk->length = unsigned(offset);
      measure_chunk(brk);
    }
    brk->next = nullptr;

    // The cut-off rest becomes the whole content of the line after current_line, which should
    // still be empty.
    ++current_line;
    if (!scroll_lock && !top_anchored)
      anchor = current_line;
    vorn_textctrl_line* next = get_line(current_line);
    if (next->first) {
      if (reporting())
        vorn_client_debug_printf("Error in vorn_textctrl::calc_break_position(), next line has stuff in it?\n");
      empty_line(next);
    }
    next->first = rest;
    int width = 0;
    for (const vorn_textctrl_chunk* r = rest; r; r = r->next)
      width += int(r->width);
    // Breaking goes on from the new line while the rest is still at least a window wide.
    if (width < limit)
      return;
    line_index = current_line;
  }
}

vorn_textctrl_line* vorn_textctrl::get_line(int index)
{
  if (index < 0)
    return nullptr;
  // Growing at the end leaves the records already held where they are.
  if (size_t(index) >= lines_.size())
    lines_.resize(size_t(index) + 1, vorn_textctrl_line{nullptr, 0, client_width()});
  return &lines_[size_t(index)];
}

void vorn_textctrl::line_text(int index, std::string* out)
{
  out->clear();
  // Lines outside the range give an empty string.
  if (index < 0 || index > current_line || size_t(index) >= lines_.size())
    return;
  for (const vorn_textctrl_chunk* c = lines_[size_t(index)].first; c; c = c->next)
    out->append(c->text, size_t(c->length));
}

void vorn_textctrl::empty_line(vorn_textctrl_line* line)
{
  for (vorn_textctrl_chunk* c = line->first; c;) {
    vorn_textctrl_chunk* next = c->next;
    give_back_chunk(c);
    c = next;
  }
  line->first = nullptr;
  line->ends_with_newline = 0;
}

void vorn_textctrl::free_all_lines()
{
  tail_line_ = -1;
  for (vorn_textctrl_line& line : lines_)
    empty_line(&line);
  // Swapping with an empty deque gives its memory back, which clear() would not.
  std::deque<vorn_textctrl_line>().swap(lines_);
}

void vorn_textctrl::clear()
{
  // clear_selection refreshes the window, so it runs before the mutex is taken.
  clear_selection();
  mutex_hold hold(&mutex_);
  current_line = 0;
  column = 0;
  anchor = 0;
  strip_leading_newlines = 1;
  partial_line_dropped_ = 0;
  last_dropped_own_ = nullptr;
  rewrap_boundary_ = 0;
  free_all_lines();
  text_store_.release();
  chunk_pool_.release();
  get_line(0);
}

void vorn_textctrl::set_colors(const vorn_rgb& text, const vorn_rgb& background)
{
  text_colour = text;
  base_background = background;
  current_background = background;
  invalidate_rows();
}

void vorn_textctrl::set_background(const vorn_rgb& colour)
{
  current_background = colour;
  invalidate_rows();
}

void vorn_textctrl::set_font(vorn_glyph_font* font)
{
  font_ = font;
  // New glyph widths change where lines break, so everything is rewrapped.
  measure_font();
  rewrap_all();
  invalidate_rows();
}

void vorn_textctrl::measure_font()
{
  std::fill(std::begin(glyph_widths_), std::end(glyph_widths_), 0);
  line_height = 0;
  if (!font_)
    return;
  for (int c = VORN_FIRST_GLYPH; c <= VORN_LAST_GLYPH; ++c)
    font_->get_char_size(c, &glyph_widths_[c], nullptr);
  line_height = font_->get_char_size('f', nullptr, nullptr);
  // Compact mode packs rows one pixel closer.
  if (display_hooks().GetCompactMode())
    --line_height;
}

void vorn_textctrl::get_char_size(int* width, int* height) const
{
  int widest = 0;
  // The widest glyph serves as the character width.
  for (int c = VORN_FIRST_GLYPH; c <= VORN_LAST_GLYPH; ++c)
    widest = std::max(widest, glyph_widths_[c]);
  if (width)
    *width = widest;
  if (height)
    *height = line_height;
}

int vorn_textctrl::text_width(const char* text) const
{
  return text ? chunk_text_width(text, int(std::strlen(text))) : 0;
}

char vorn_textctrl::get_char_from_line_and_offset(int line_index, int offset)
{
  if (line_index < 0 || line_index > current_line) {
    if (reporting())
      vorn_client_debug_printf("Error in get_char_from_line_and_offset(), null line %d.\n", line_index);
    // 'x' is returned for a line or offset out of range.
    return 'x';
  }
  int remaining = offset;
  for (const vorn_textctrl_chunk* c = lines_[size_t(line_index)].first; c; c = c->next) {
    if (remaining >= 0 && remaining < int(c->length))
      return c->text[remaining];
    remaining -= int(c->length);
  }
  if (reporting())
    vorn_client_debug_printf("Error in get_char_from_line_and_offset(), remaining offset was %d for line %d.\n",
                             remaining, line_index);
  return 'x';
}

// ---------------------------------------------------------------- scrolling

int vorn_textctrl::get_visible_line_count()
{
  if (line_height < 1) {
    if (reporting())
      vorn_client_debug_printf("Error in vorn_textctrl::get_visible_line_count(), font height %d.\n", line_height);
    // With no usable font height, 20 rows are assumed.
    return 20;
  }
  return std::max(client_height() / line_height, 1);
}

void vorn_textctrl::scroll_to(int line)
{
  // Bottom-anchored, the anchor is the bottom row's line and may go up to a page past the last
  // line; top-anchored, it stops at current_line.
  const long long high = top_anchored ? current_line : (long long)current_line + get_visible_line_count();
  anchor = clamp_int(line, 0, high);
  // A pending re-wrap of the view is finished now, under the mutex, so the new position paints
  // wrapped.
  if (rewrap_pending()) {
    pthread_mutex_lock(&mutex_);
    rewrap_view();
    pthread_mutex_unlock(&mutex_);
  }
  refresh_window(this);
}

int vorn_textctrl::scroll_top_to(int line)
{
  if (top_anchored) {
    scroll_to(line);
    return line;
  }
  // A top line becomes a bottom anchor one page further down: top 100 with 30 rows asks for 130;
  // the clamped anchor is returned.
  scroll_to(clamp_int((long long)line + get_visible_line_count(), INT_MIN, INT_MAX));
  return anchor;
}

void vorn_textctrl::get_scroll_range(int* first, int* last, int* page)
{
  const int p = get_visible_line_count();
  if (page)
    *page = p;
  // Bottom-anchored, the first shown line is a page above the anchor: anchor 130 and page 30 give
  // first 100.
  if (top_anchored) {
    if (first)
      *first = anchor;
    if (last)
      *last = current_line + p + 1;
  } else {
    if (first)
      *first = anchor - p;
    if (last)
      *last = current_line;
  }
}

// ---------------------------------------------------------------- painting

void vorn_textctrl::invalidate_rows()
{
  // One width slot per row that can show, plus one for a partial row: height 400 and line height
  // 16 give 26.
  const int rows = client_height() / std::max(line_height, 1) + 1;
  if (int(row_widths_.size()) != rows)
    row_widths_.assign(size_t(std::max(rows, 0)), 0);
  else
    std::fill(row_widths_.begin(), row_widths_.end(), 0);
  // The next paint clears the whole bitmap instead of only the drawn widths.
  full_clear_ = 1;
}

void vorn_textctrl::layout(bool)
{
  client_width_ = GetClientSize().GetWidth();
  client_height_ = GetClientSize().GetHeight();
  const int width = client_width();
  // Only a width change needs a re-wrap; begin_rewrap starts one that scroll_to and the animation
  // callback step through.
  if (width != laid_out_width) {
    laid_out_width = width;
    begin_rewrap();
  }
  invalidate_rows();
  refresh_window(this);
}

int vorn_textctrl::draw_run(vorn_bitmap& bitmap, const vorn_textctrl_chunk* chunk, int from, int to, int x, int y,
                            bool selected)
{
  if (to <= from)
    return x;
  const int width = chunk_text_width(chunk->text + from, to - from);
  // The selection fill goes under the glyphs, as tall as the glyph height of 'f'.
  if (selected && width > 0)
    bitmap.DrawFilledRectangle(x, y, x + width - 1, y + font_->glyph_height('f') - 1, selection_grey);
  bitmap.DrawTextTransparentN(*font_, chunk->text + from, to - from, x, y,
                              vorn_rgb{int(chunk->red), int(chunk->green), int(chunk->blue)});
  return x + width;
}

int vorn_textctrl::render_line(vorn_bitmap& bitmap, int line_index, int y)
{
  if (line_index < 0 || line_index > current_line || size_t(line_index) >= lines_.size())
    return 0;
  const vorn_textctrl_line* line = &lines_[size_t(line_index)];
  if (!line->first)
    return 0;
  // The selected characters of this line: [selected_from, selected_to).
  int selected_from = 0, selected_to = 0;
  if (selection_active && line_index >= selection_start_line && line_index <= selection_end_line) {
    selected_from = line_index == selection_start_line ? selection_start_offset : 0;
    // The end offset is inclusive, hence + 1; lines strictly inside the selection are selected to
    // their end.
    selected_to = line_index == selection_end_line ? selection_end_offset + 1 : INT_MAX;
    // Reversed offsets on a one-line selection select nothing.
    if (line_index == selection_start_line && line_index == selection_end_line &&
        selection_end_offset < selection_start_offset) {
      if (reporting())
        vorn_client_debug_printf(
            "Error in vorn_textctrl::render_partially_selected_nsn_line(), offset < start offset?\n");
      selected_from = selected_to = 0;
    }
  }
  // Text starts one pixel in from the left edge.
  int x = 1;
  int position = 0;
  for (const vorn_textctrl_chunk* c = line->first; c; c = c->next) {
    const int length = int(c->length);
    // The line's selected range is cut down to this chunk: a chunk at position 10, length 5, with
    // 12 to 20 selected gives a 2 and b 5.
    const int a = clamp_int((long long)selected_from - position, 0, length);
    const int b = clamp_int((long long)selected_to - position, a, length);
    x = draw_run(bitmap, c, 0, a, x, y, false);
    x = draw_run(bitmap, c, a, b, x, y, true);
    x = draw_run(bitmap, c, b, length, x, y, false);
    position += length;
  }
  // The row's right end is kept so the next paint erases only that width.
  return x;
}

void vorn_textctrl::repaint_internal(vorn_bitmap& bitmap)
{
  const int H = client_height();
  const int h = line_height;
  if (h < 1) {
    if (reporting())
      vorn_client_debug_printf("Error in vorn_textctrl::repaint_internal(), font height %d.\n", h);
    return;
  }
  mutex_hold hold(&mutex_);
  const int rows = int(row_widths_.size());
  if (full_clear_) {
    full_clear_ = 0;
    bitmap.Clear(current_background);
    std::fill(row_widths_.begin(), row_widths_.end(), 0);
  } else {
    // Erase only what was drawn last time.
    for (int j = 0; j < rows; ++j) {
      // Bottom-anchored, row j counts up from the bottom: it starts at H - h - 1 - j*h.
      const int y = top_anchored ? j * h : H - h - 1 - j * h;
      if (top_anchored ? y >= H : y <= -h)
        break;
      if (row_widths_[size_t(j)] > 0)
        bitmap.DrawFilledRectangle(0, y, row_widths_[size_t(j)], y + h, current_background);
      row_widths_[size_t(j)] = 0;
    }
  }
  if (!top_anchored) {
    if (H <= 1)
      return;
    int j = 0;
    for (int i = anchor, y = H - h - 1; i >= 0 && y > -h; --i, y -= h, ++j) {
      const int end = render_line(bitmap, i, y);
      if (j < rows)
        row_widths_[size_t(j)] = end;
    }
  } else {
    if (H <= 0)
      return;
    int j = 0;
    // Draws from the anchor downward until the last line or the bottom edge.
    for (int i = std::max(anchor, 0), y = 0; i <= current_line && y < H; ++i, y += h, ++j) {
      const int end = render_line(bitmap, i, y);
      if (j < rows)
        row_widths_[size_t(j)] = end;
    }
  }
}

// ---------------------------------------------------------------- selection

void vorn_textctrl::clear_selection()
{
  selection_active = 0;
  selection_start_line = selection_start_offset = 0;
  selection_end_line = selection_end_offset = 0;
  drag_anchor_line = drag_anchor_offset = 0;
  drag_current_line = drag_current_offset = 0;
  refresh_window(this);
}

bool vorn_textctrl::point_before(int line_a, int offset_a, int line_b, int offset_b) const
{
  return line_a < line_b || (line_a == line_b && offset_a < offset_b);
}

// Orders the two drag points so the selection runs forward whichever way the mouse moved, then
// copies it.
void vorn_textctrl::finish_selection()
{
  if (point_before(drag_anchor_line, drag_anchor_offset, drag_current_line, drag_current_offset)) {
    selection_start_line = drag_anchor_line;
    selection_start_offset = drag_anchor_offset;
    selection_end_line = drag_current_line;
    selection_end_offset = drag_current_offset;
  } else {
    selection_start_line = drag_current_line;
    selection_start_offset = drag_current_offset;
    selection_end_line = drag_anchor_line;
    selection_end_offset = drag_anchor_offset;
  }
  copy_selection_to_clipboard();
  refresh_window(this);
}

void vorn_textctrl::copy_selection_to_clipboard()
{
  std::string out;
  std::string line;
  for (int i = selection_start_line; i <= selection_end_line; ++i) {
    if (i < 0 || i > current_line) {
      if (reporting())
        vorn_client_debug_printf("Error in copy_selection_to_clipboard(), line %d NULL.\n", i);
      return;
    }
    line_text(i, &line);
    const int length = int(line.size());
    // Offsets are clamped to the line's text; the end offset is inclusive.
    const int from = i == selection_start_line ? clamp_int(selection_start_offset, 0, length) : 0;
    const int to = i == selection_end_line ? clamp_int((long long)selection_end_offset + 1, from, length) : length;
    out.append(line, size_t(from), size_t(to - from));
    // A line feed is added only after a line that ended in one, so rows cut by wrapping copy as
    // one line.
    if (i != selection_end_line && lines_[size_t(i)].ends_with_newline)
      out += '\n';
  }
  display_hooks().set_clipboard_data(out.c_str());
}

void vorn_textctrl::translate_xy_to_line_and_offset(int x, int y, int* line, int* offset)
{
  const int h = line_height;
  if (h < 1) {
    if (reporting())
      vorn_client_debug_printf("Error in vorn_textctrl::translate_xy_to_line_and_offset(), font height %d.\n", h);
    *line = 0;
    *offset = 0;
    return;
  }
  x = std::max(x, 0);
  const long long base = top_anchored ? 0 : client_height() - h;
  const long long first = top_anchored ? std::max(anchor, 0) : anchor;
  const int index = clamp_int(first + floor_div((long long)y - base, h), 0, current_line);
  *line = index;
  const vorn_textctrl_line* record = size_t(index) < lines_.size() ? &lines_[size_t(index)] : nullptr;
  // A line with no record maps to the last line, offset 0.
  if (!record) {
    if (index != 0 && reporting())
      vorn_client_debug_printf("Error in vorn_textctrl::translate_xy_to_line_and_offset(), null line %d\n", index);
    *line = current_line;
    *offset = 0;
    return;
  }
  int sum = 0;
  int position = 0;
  for (const vorn_textctrl_chunk* c = record->first; c; c = c->next)
    for (int i = 0; i < int(c->length); ++i, ++position) {
      sum += glyph_widths_[static_cast<unsigned char>(c->text[i])];
      // The offset is that of the first character whose running width reaches x; x past the text
      // gives the line's length.
      if (sum >= x) {
        *offset = position;
        return;
      }
    }
  *offset = position;
}

void vorn_textctrl::hit_point(int x, int y, int* line, int* offset)
{
  translate_xy_to_line_and_offset(x, y, line, offset);
}

int vorn_textctrl::url_clicked_on(int line_index, int offset)
{
  if (line_index < 0 || line_index > current_line) {
    if (line_index != 0 && reporting())
      vorn_client_debug_printf("Error in url_clicked_on(), null line %d.\n", line_index);
    return 0;
  }
  vorn_fixed_string joined;
  for (const vorn_textctrl_chunk* c = lines_[size_t(line_index)].first; c; c = c->next) {
    // The chunks are joined into one string, cut at TEXT_LIMIT, for the URL search.
    const int room = TEXT_LIMIT - joined.length;
    const int n = std::min(room, int(c->length));
    std::memcpy(joined.text + joined.length, c->text, size_t(n));
    joined.length += n;
    joined.text[joined.length] = 0;
  }
  vorn_fixed_string url;
  int first = 0, last = 0;
  if (!find_url_at_position(&url, joined.text, offset, &first, &last))
    return 0;
  // The URL is opened, selected and copied; the rest of the click is ignored until the left button
  // is released.
  vorn_ansi_display::open_url(url.text);
  selection_active = 1;
  selection_start_line = selection_end_line = line_index;
  selection_start_offset = first;
  selection_end_offset = last;
  drag_anchor_line = drag_current_line = line_index;
  drag_anchor_offset = first;
  drag_current_offset = last;
  copy_selection_to_clipboard();
  refresh_window(this);
  ignore_until_button_up = 1;
  return 1;
}

int vorn_textctrl::url_click_if_enabled(int line_index, int offset)
{
  return display_hooks().GetUrlHotlinking() ? url_clicked_on(line_index, offset) : 0;
}

// ---------------------------------------------------------------- mouse

void vorn_textctrl::set_flash_counter_at_least(int count)
{
  // Only raises the count; a longer flash already running is left alone.
  if (flash_count >= count)
    return;
  flash_count = count;
  flash_shown = 0;
  flash_elapsed = 0;
  flash_period = 15;
  start_animation();
}

void vorn_textctrl::on_focus(wxFocusEvent& event)
{
  // When the hooks do not take the focus, the event is skipped so the default focus handling runs.
  if (!display_hooks().transfer_focus_main(this))
    event.Skip();
}

void vorn_textctrl::mouse_event_handler(wxMouseCaptureLostEvent&)
{
  if (reporting())
    vorn_client_debug_printf("vorn_textctrl::mouse_event_handler()\n");
  if (selection_active)
    finish_selection();
  selection_active = 0;
  // The capture is gone whatever the selection state, so the flag follows it.
  captured = 0;
}

void vorn_textctrl::on_mouse(wxMouseEvent& event)
{
  // Auto-scroll is reset on every event, so it goes on only while motion keeps the pointer outside
  // the window.
  auto_scroll_amount = 0;
  const bool left_release = event.LeftUp();
  if (ignore_until_button_up) {
    if (left_release)
      ignore_until_button_up = 0;
    return;
  }
  const bool held = event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown() || event.Aux1IsDown() ||
                    event.Aux2IsDown() || event.ButtonDown() || event.ButtonDClick();
  const int rotation = event.GetWheelRotation();
  // Plain moves with no button, wheel or release are ignored.
  if (!held && rotation == 0 && !left_release)
    return;
  if (rotation != 0) {
    // The wheel scrolls the owner 3 lines at a time and stops it following.
    if (owner) {
      owner->pause_follow();
      if (rotation > 0)
        owner->scroll_up(3);
      else
        owner->scroll_down(3);
    }
    return;
  }
  // A right press sends the owner back to following.
  if (event.RightIsDown() || event.RightDown()) {
    if (owner)
      owner->resume_follow();
    return;
  }
  if (event.MiddleDown() || event.MiddleDClick()) {
    if (owner)
      vorn_ansi_display::middle_click_paste();
    return;
  }
  const bool left_press = event.LeftDown() || event.LeftDClick();
  if (!(event.LeftIsDown() || left_press || left_release))
    return;

  int x = event.GetX();
  int y = event.GetY();
  // A point left of the window counts as the end of the row above.
  if (x < 0) {
    x = client_width();
    y -= line_height;
  }
  int line = 0, offset = 0;
  hit_point(x, y, &line, &offset);

  if (left_press) {
    // With hotlinking on, a press on a URL opens it instead of starting a selection.
    if (display_hooks().GetUrlHotlinking() && url_clicked_on(line, offset))
      return;
    selection_active = 0;
    drag_anchor_line = drag_current_line = line;
    drag_anchor_offset = drag_current_offset = offset;
    // The capture keeps drag events coming when the pointer leaves the window.
    if (!captured) {
      CaptureMouse();
      captured = 1;
    }
    refresh_window(this);
  } else if (event.GetEventType() == wxEVT_MOTION) {
    drag_current_line = line;
    drag_current_offset = offset;
    const long long H = std::max(client_height(), 1);
    const long long h = line_height;
    if (y < 0) {
      // Speed grows with the distance out: y -100, h 16 and H 400 give -8 lines per step; the
      // flash counter keeps animation ticks coming to do the scrolling.
      auto_scroll_amount = clamp_int(2LL * y * h / H, -AUTO_SCROLL_LIMIT, 0);
      set_flash_counter_at_least(15);
      // Above the window the selection end is pinned to the top visible row.
      hit_point(0, 0, &drag_current_line, &drag_current_offset);
    } else if (y > H) {
      auto_scroll_amount = clamp_int(2LL * (y - H) * h / H, 0, AUTO_SCROLL_LIMIT);
      set_flash_counter_at_least(15);
      // Twice the height maps below the last row, and the line index is clamped to the last line.
      hit_point(0, clamp_int(2 * H, 0, INT_MAX), &drag_current_line, &drag_current_offset);
    } else if ((drag_current_line != drag_anchor_line || drag_current_offset != drag_anchor_offset) && owner) {
      owner->pause_follow();
    }
  } else if (left_release) {
    if (captured) {
      captured = 0;
      drag_current_line = line;
      drag_current_offset = offset;
      if (HasCapture())
        ReleaseMouse();
    }
  }

  // Once the end differs from the anchor the selection is active and is re-copied on every event;
  // a press resets it, so a click without a drag selects nothing.
  if (drag_current_line != drag_anchor_line || drag_current_offset != drag_anchor_offset) {
    selection_active = 1;
    finish_selection();
  } else if (selection_active) {
    finish_selection();
  }
}

// ---------------------------------------------------------------- colour flash

vorn_rgb vorn_textctrl::GetColorFromHexString(const char* text)
{
  // Needs six hex digits, two per channel: "ff8000" gives (255, 128, 0); anything else gives
  // black.
  if (!text || std::strlen(text) < 6) {
    if (reporting())
      vorn_client_debug_printf("vorn_textctrl::GetColorFromHexString() - string too short.\n");
    return vorn_color_black;
  }
  int value[6];
  for (int i = 0; i < 6; ++i) {
    value[i] = vorn_hex_digit_value(text[i]);
    if (value[i] < 0) {
      if (reporting())
        vorn_client_debug_printf("vorn_textctrl::GetColorFromHexString() - string doesn't appear to be hex.\n");
      return vorn_color_black;
    }
  }
  return vorn_rgb{value[0] * 16 + value[1], value[2] * 16 + value[3], value[4] * 16 + value[5]};
}

void vorn_textctrl::free_sequence_chain(vorn_colorflash_sequence* sequence)
{
  while (sequence) {
    vorn_colorflash_sequence* next = sequence->next;
    // Earlier steps of a sequence were already deleted by flash_step, so freeing starts at
    // current.
    for (vorn_colorflash_step* s = sequence->current; s;) {
      vorn_colorflash_step* n = s->next;
      delete s;
      s = n;
    }
    delete sequence;
    sequence = next;
  }
}

void vorn_textctrl::free_flash_sequences()
{
  free_sequence_chain(flash_sequences_);
  flash_sequences_ = nullptr;
}

int vorn_textctrl::flash_sequence_count() const
{
  int n = 0;
  for (const vorn_colorflash_sequence* s = flash_sequences_; s; s = s->next)
    ++n;
  return n;
}

void vorn_textctrl::parse_colorflash(const char* data)
{
  if (!data)
    return;
  char word[64];
  const char* w = first_word(data);
  // The data reads start colour, target colour, duration, then any number of colour and duration
  // pairs.
  copy_word(w, word, sizeof word);
  const vorn_rgb start = GetColorFromHexString(word);
  w = w ? next_arg(w) : nullptr;
  copy_word(w, word, sizeof word);
  const vorn_rgb target = GetColorFromHexString(word);
  w = w ? next_arg(w) : nullptr;
  copy_word(w, word, sizeof word);
  int duration = 0;
  // A missing or bad first duration drops the whole flash.
  if (!w || !is_number_arg(word, &duration)) {
    if (reporting())
      vorn_client_debug_printf("vorn_textctrl::parse_colorflash() - bad duration.\n");
    return;
  }
  // Durations count ticks; a negative one counts as none.
  auto* first_step = new vorn_colorflash_step{target.red, target.green, target.blue, std::max(duration, 0), 0,
                                              nullptr};
  auto* sequence = new vorn_colorflash_sequence{start.red, start.green, start.blue, first_step, nullptr};
  vorn_colorflash_step* last = first_step;
  // Each step lasts its duration plus one tick: durations 10 and 5 give 17 ticks.
  long long length = (long long)first_step->duration + 1;
  for (;;) {
    w = next_arg(w);
    if (!w)
      break;
    copy_word(w, word, sizeof word);
    const vorn_rgb colour = GetColorFromHexString(word);
    w = next_arg(w);
    copy_word(w, word, sizeof word);
    // A bad later pair ends the list; the steps read so far are kept.
    if (!w || !is_number_arg(word, &duration)) {
      if (reporting())
        vorn_client_debug_printf("vorn_textctrl::parse_colorflash() - bad subsequent duration.\n");
      break;
    }
    last->next = new vorn_colorflash_step{colour.red, colour.green, colour.blue, std::max(duration, 0), 0, nullptr};
    last = last->next;
    length += (long long)last->duration + 1;
  }
  // The server decides how many flashes overlap; keep the newest few so a
  // flood of them cannot make every tick walk an endless list.
  vorn_colorflash_sequence** link = &flash_sequences_;
  // At most 31 older sequences are kept and the rest are freed, so with the new one prepended no
  // more than 32 remain.
  for (int kept = 1; *link && kept < MAX_FLASH_SEQUENCES; ++kept)
    link = &(*link)->next;
  free_sequence_chain(*link);
  *link = nullptr;
  sequence->next = flash_sequences_;
  flash_sequences_ = sequence;

  // The background takes the flash's first colour at once.
  current_background = flash_step();
  invalidate_rows();
  const int ticks = clamp_int(length, 1, INT_MAX);
  // The count is raised to cover the new flash, and the animation started only when none was
  // running.
  if (flash_count == 0 || flash_count < ticks) {
    if (flash_count == 0)
      start_animation();
    flash_count = ticks;
    flash_shown = 0;
    flash_elapsed = 0;
    flash_period = 15;
  }
  if (flash_count != flash_shown) {
    flash_shown = flash_count;
    refresh_window(this);
  }
}

vorn_rgb vorn_textctrl::flash_step()
{
  int red = 0, green = 0, blue = 0;
  bool walked = false;
  for (vorn_colorflash_sequence** link = &flash_sequences_; *link;) {
    vorn_colorflash_sequence* sequence = *link;
    vorn_colorflash_step* step = sequence->current;
    // A sequence with no step left is unlinked and deleted.
    if (!step) {
      *link = sequence->next;
      delete sequence;
      break;
    }
    const long long d = step->duration;
    const long long e = step->elapsed;
    const long long divisor = std::max(d, 1LL);
    const long long kept = std::max(divisor - e, 0LL);
    red = std::max(red, int((sequence->red * kept + step->red * e) / divisor));
    green = std::max(green, int((sequence->green * kept + step->green * e) / divisor));
    blue = std::max(blue, int((sequence->blue * kept + step->blue * e) / divisor));
    walked = true;
    // When elapsed reaches duration the step's colour becomes the base and the next step begins; a
    // duration of 0 finishes in one tick.
    if (d - e < 1) {
      sequence->red = step->red;
      sequence->green = step->green;
      sequence->blue = step->blue;
      sequence->current = step->next;
      delete step;
    } else {
      ++step->elapsed;
    }
    link = &sequence->next;
  }
  // With no sequences left, the background goes back to base_background.
  return walked ? vorn_rgb{red, green, blue} : base_background;
}

bool vorn_textctrl::animation_callback(int ms)
{
  // A pending re-wrap advances one step every tick, flash or not.
  if (rewrap_pending())
    rewrap_step();
  // A control stepped only for its re-wrap has no flash to count down.
  if (flash_count <= 0)
    return rewrap_pending();
  advance_flash_clock(ms);
  if (flash_sequences_) {
    current_background = flash_step();
    invalidate_rows();
  }
  // Auto-scroll runs on every fourth tick, and flash_count is held at 4 or more so ticks go on
  // while the drag lasts.
  if (auto_scroll_amount != 0 && flash_count % 4 == 1) {
    if (flash_count <= 3) {
      flash_count = 4;
      flash_shown = 0;
      flash_period = 15;
      flash_elapsed = 0;
    }
    if (owner)
      owner->pause_follow();
    if (auto_scroll_amount < 0) {
      if (owner)
        owner->scroll_up(-auto_scroll_amount);
      hit_point(0, 0, &drag_current_line, &drag_current_offset);
    } else {
      if (owner)
        owner->scroll_down(auto_scroll_amount);
      // Four heights down maps past the bottom row, so the end sits on the last line shown.
      hit_point(0, clamp_int(4LL * client_height(), 0, INT_MAX), &drag_current_line, &drag_current_offset);
    }
    finish_selection();
  }
  if (flash_count != flash_shown) {
    flash_shown = flash_count;
    refresh_window(this);
  }
  // True keeps the animation running.
  return flash_count > 0 || rewrap_pending();
}
