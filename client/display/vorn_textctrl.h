#pragma once
// The client's scrollback text widget. It lays out each appended run of text
// where its display already keeps it (the render list), or copies it once
// into its own text store when it keeps it changed (tabs laid out) or has
// no other copy and word-wraps it to the window width into
// display lines, draws the lines from the anchor line into the off-screen
// bitmap, and offers scrollback with a scroll lock, mouse selection copied to
// the primary selection at once, clickable URLs, auto-scroll while a
// selection is dragged outside the window, and the timed background fade that
// the server triggers (the colour flash). The display lines are the only
// record of the text: a re-wrap lays out the old lines' chunks again, so no
// second list of the appended runs is kept beside them.
//
// A change of width re-wraps at once only the rows in view, and the rest of
// the scrollback from the newest text back in steps of the animation tick
// (vorn_textctrl_rewrap.cpp).
//
// GUI thread only. Each control has its own mutex, held by append_text,
// clear, the re-wraps, trim_to_limit and repaint_internal around their work
// on the lines. The control owns its text store, line records (held in place in
// a deque), line chunks, row widths and flash records; the owning display
// (set in `owner`) owns the control.

#include <pthread.h>

#include <deque>
#include <string>
#include <vector>

#include "vorn_colors.h"
#include "vorn_embedded_window.h"
#include "vorn_log_once.h"
#include "vorn_render_runs.h"
#include "vorn_text_block.h"

class vorn_ansi_display;
class vorn_glyph_font;

// Every scrollback keeps between this many display lines and one block more:
// at 80 columns a day of heavy play is well under it, while a server that
// never stops sending cannot grow the client without end (about
// 45 MB of text and its structures at this bound).
enum {
  VORN_SCROLLBACK_LINE_LIMIT = 200000,
  VORN_SCROLLBACK_LINE_BLOCK = 10000,
};

// Characters one display line holds at most; the rest of a longer text line
// goes on the next display line, as a wrap would put it. Unwrapped (or not
// yet laid out) text would otherwise make one display line of a whole text
// line, however long, and the line being written is the one the scrollback's
// bounds can never drop. 16 384 is far past the widest window (a 4K screen
// shows about 500 columns), while the line being written, even with a colour
// change at every character (a chunk each), holds under 0.6 MB: about a
// fifth of a popup's 3 MiB.
enum { VORN_TEXTCTRL_ROW_CHARACTER_LIMIT = 16384 };

// Display lines one step of a spread re-wrap lays out again: whole text
// lines back from the end of the newest that waits (rows that arrived on it
// since the change included) until it holds this many or none are left, so
// it may pass this by up to a text line less a row. A full scrollback
// (about 210 000 lines) takes some 300 ms to re-wrap whole in a release
// build and several times that under a sanitizer: far past the 100 ms a
// repaint may wait and the half second a typed line may. A step of 4096
// lines costs a few milliseconds, under the 8 ms a pass of received text
// may take, so the window goes on drawing and reading input between steps,
// and a full scrollback settles within about 50 ticks (one second).
enum { VORN_TEXTCTRL_REWRAP_STEP_LINES = 4096 };

// One run of same-coloured text on a display line. It points into its
// control's text store, where each append's text is copied once right after
// the one before, so wrapping and re-wrapping never copy text. Text that
// continues the line's last chunk in the store and in colour (the next
// append in the same colour, or the rest of a run cut by a wrap when the
// text is laid out again) lengthens that chunk instead of taking one more.
// There are a few chunks per stored line, so the fields are packed to keep a
// chunk at 24 bytes.
struct vorn_textctrl_chunk {
  char* text;
  vorn_textctrl_chunk* next;  // also the free-list link while pooled
  // Characters of text that belong to this chunk: no more than one append
  // keeps, however many appends it was made of.
  unsigned length : 16;
  unsigned red : 8;
  unsigned green : 8;
  unsigned blue : 8;
  // Pixels, held at VORN_TEXTCTRL_CHUNK_WIDTH_MAX at most: widths are only
  // summed and compared with the window width, which stays far below it.
  unsigned width : 23;
  // Set when the text lies in the control's own store; else it lies in the
  // owner's (its display's render list), which keeps it while it is used.
  unsigned own : 1;
};
enum { VORN_TEXTCTRL_CHUNK_WIDTH_MAX = (1 << 23) - 1 };

// Where a control takes its chunks from: blocks of its own, handed out a
// chunk at a time and taken back onto a free list, freed together once no
// chunk is out (when the control clears or goes). A pool shared by every
// control kept the chunks of displays that were gone (the popups and
// channel tabs of a closed connection) where no display counted them, and
// the next connection's displays came on top; a control's own blocks are
// its to count and go back to the heap with it. Blocks are of the size of
// the text store's and render list's blocks, so the next display's text
// of any kind takes their place.
class vorn_textctrl_chunk_pool {
public:
  vorn_textctrl_chunk_pool() = default;
  ~vorn_textctrl_chunk_pool() { release(); }
  vorn_textctrl_chunk_pool(const vorn_textctrl_chunk_pool&) = delete;
  vorn_textctrl_chunk_pool& operator=(const vorn_textctrl_chunk_pool&) = delete;
  // Uninitialised; the caller sets every field.
  vorn_textctrl_chunk* take();
  // The chunk back on the free list (its text belongs to its store).
  void give_back(vorn_textctrl_chunk* chunk);
  // Frees every block, when no chunk is out; else nothing.
  void release();
  // Bytes of the blocks held: what the chunks, taken or free, cost.
  size_t bytes_held() const { return blocks_.size() * VORN_TEXT_BLOCK_BYTES; }
  size_t chunks_out() const { return out_; }

private:
  std::vector<void*> blocks_;
  vorn_textctrl_chunk* free_ = nullptr;
  size_t out_ = 0;
};

// One display line, held in place in its control's line deque. Text is only
// ever added to the current line, whose chunks add_to_line walks anyway to
// sum their widths, so the line needs no tail link.
struct vorn_textctrl_line {
  vorn_textctrl_chunk* first;  // null for an empty line
  int ends_with_newline;
  // The window width the line was laid out at: a line of another width waits
  // for the spread re-wrap (it fills the record's padding).
  int wrapped_width;
};

// Where a control keeps the appended text: large blocks filled one after the
// other, released together by a clear or from the oldest on by the
// scrollback's bound. Text is never freed one chunk at a time, so a per-chunk
// allocation would only add overhead.
class vorn_text_store {
public:
  vorn_text_store() = default;
  ~vorn_text_store() { release(); }
  vorn_text_store(const vorn_text_store&) = delete;
  vorn_text_store& operator=(const vorn_text_store&) = delete;
  // A copy of the first length bytes of text, placed right after the
  // previous copy when the current block has room. Chunks know their
  // lengths, so no terminator is kept.
  char* copy(const char* text, int length);
  void release();
  // Frees the blocks filled before the one holding `kept` (text the
  // scrollback dropped); nothing when no block holds it.
  void release_blocks_before(const char* kept);
  // Bytes of the blocks held.
  size_t bytes_held() const { return bytes_; }

private:
  std::vector<char*> blocks_;
  std::vector<size_t> block_sizes_;
  char* free_ = nullptr;
  size_t room_ = 0;
  size_t bytes_ = 0;
};

struct vorn_colorflash_step {
  int red, green, blue;
  int duration;  // ticks
  int elapsed;
  vorn_colorflash_step* next;
};

struct vorn_colorflash_sequence {
  int red, green, blue;
  vorn_colorflash_step* current;
  vorn_colorflash_sequence* next;
};

class vorn_textctrl : public vorn_embedded_window {
public:
  vorn_textctrl(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
  ~vorn_textctrl() override;

  // Content. When `stored` is given, the text's bytes lie there too (in
  // order, over `stored_count` spans) and stay there while any line shows
  // them: the control then keeps no copy of its own unless it changes the
  // text (tabs become blanks, an over-long append is cut).
  void append_text(const char* text, const vorn_text_span* stored = nullptr, int stored_count = 0);
  void clear();
  // Lays out every line again at once (a new font measures differently).
  void rewrap_all();
  // Whether lines laid out at an earlier width still wait for the spread
  // re-wrap; each animation step lays out a bounded share of them.
  bool rewrap_pending() const { return rewrap_boundary_ > 0; }
  // Display lines laid out again by re-wraps so far (the work they did).
  long long lines_rewrapped() const { return lines_rewrapped_; }
  void set_colors(const vorn_rgb& text, const vorn_rgb& background);
  void set_background(const vorn_rgb& colour);
  void set_font(vorn_glyph_font* font);
  void measure_font();
  void get_char_size(int* width, int* height) const;
  int text_width(const char* text) const;
  char get_char_from_line_and_offset(int line, int offset);

  // Scrolling.
  int get_visible_line_count();
  void scroll_to(int line);
  int scroll_top_to(int line);
  void get_scroll_range(int* first, int* last, int* page);

  // Selection and mouse.
  bool has_selection() const { return selection_active != 0; }
  void clear_selection();
  void finish_selection();
  void copy_selection_to_clipboard();
  void translate_xy_to_line_and_offset(int x, int y, int* line, int* offset);
  int url_clicked_on(int line, int offset);
  int url_click_if_enabled(int line, int offset);

  // Colour flash.
  void parse_colorflash(const char* data);
  static vorn_rgb GetColorFromHexString(const char* text);
  vorn_rgb flash_step();
  int flash_sequence_count() const;

  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;
  bool animation_callback(int ms) override;

  void on_focus(wxFocusEvent& event);
  void mouse_event_handler(wxMouseCaptureLostEvent& event);
  void on_mouse(wxMouseEvent& event);

  void invalidate_rows();
  // The scrollback's bound (vorn_textctrl_trim.cpp): once more than
  // limit + block display lines are held, the oldest go, so that about
  // `limit` stay; 0 means no bound. Lines go in blocks so that the cost of
  // dropping is spread over many appends.
  void set_line_limit(int limit, int block);
  int line_limit() const { return line_limit_; }
  int line_block() const { return line_block_; }
  // Drops the oldest lines when over the bound; the number dropped. Line
  // indices (current line, anchor, selection, drag) move down with the
  // text; a selection that reached into the dropped lines keeps its rest.
  int trim_to_limit();
  // How many held lines were ended by a line feed of the text.
  long long line_ends_held() const;
  // Characters of the oldest held text line that the bounds dropped with
  // display lines before the first one held (0 when that line starts a text
  // line): its owner drops as much from its own copy of that line.
  long long partial_line_dropped() const { return partial_line_dropped_; }
  // Drops the oldest display lines that hold about `bytes` of this
  // control's memory (their records, chunks and text), from a place where
  // dropping may stop; the number dropped (0: none could go).
  int trim_bytes(size_t bytes);
  // Bytes of memory this control holds for its text: the text store's
  // blocks, the most chunks it held at once, its line records and row
  // widths.
  size_t bytes_held() const;
  // Bytes of the blocks of its own text store alone.
  size_t own_text_bytes() const { return text_store_.bytes_held(); }
  // The oldest text a line shows that is not in the control's own store
  // (null when there is none): its owner keeps that text and what follows.
  const char* oldest_stored_text() const;
  // The newest such text (null when there is none).
  const char* newest_stored_text() const;
  // The line record of index, made on first use; callers ask only for
  // existing lines or the one after the current line. The record stays at
  // its address while text is appended; a re-wrap, a clear or the bound's
  // trim replaces the records.
  vorn_textctrl_line* get_line(int index);
  // Plain text of a line (its chunks joined), for tests and URL clicks.
  void line_text(int index, std::string* out);
  int line_count() const { return current_line + 1; }

  vorn_ansi_display* owner = nullptr;
  int scroll_lock = 0;
  int auto_scroll_amount = 0;
  int ignore_until_button_up = 0;
  int captured = 0;
  int selection_active = 0;
  int selection_start_line = 0, selection_start_offset = 0;
  int selection_end_line = 0, selection_end_offset = 0;
  int drag_anchor_line = 0, drag_anchor_offset = 0;
  int drag_current_line = 0, drag_current_offset = 0;
  int current_line = 0;
  int column = 0;
  int strip_leading_newlines = 1;
  vorn_rgb current_background{0, 0, 0};
  vorn_rgb base_background{0, 0, 0};
  vorn_rgb text_colour{255, 255, 255};
  int line_height = 0;
  int wrap = 1;
  int top_anchored = 0;
  int anchor = 0;
  int laid_out_width = -1;

private:
  void add_to_line(const char* text, int length, const vorn_rgb& colour, bool own);
  void layout_text(const char* text, int length, const vorn_rgb& colour, bool own);
  void end_line();
  vorn_textctrl_chunk* find_break(vorn_textctrl_chunk* first, int* offset);
  void calc_break_position(int line_index);
  void empty_line(vorn_textctrl_line* line);
  void free_all_lines();
  void free_flash_sequences();
  static void free_sequence_chain(vorn_colorflash_sequence* sequence);
  void start_line(int index);
  int client_width() const;
  int client_height() const;
  int chunk_text_width(const char* text, int length) const;
  void measure_chunk(vorn_textctrl_chunk* chunk) const;
  int render_line(vorn_bitmap& bitmap, int line_index, int y);
  int draw_run(vorn_bitmap& bitmap, const vorn_textctrl_chunk* chunk, int from, int to, int x, int y,
               bool selected);
  void hit_point(int x, int y, int* line, int* offset);
  bool point_before(int line_a, int offset_a, int line_b, int offset_b) const;
  void set_flash_counter_at_least(int count);

  // The first line at or after `from` (and before the current line) where
  // dropping may stop: one that starts a text line, else any that holds
  // text; -1 when there is none near.
  int find_trim_point(int from) const;
  void drop_first_lines(int count);
  // Drops the lines before a trim point at or after `from`; the number
  // dropped.
  int drop_lines_before(int from);
  vorn_textctrl_chunk* take_chunk();
  void give_back_chunk(vorn_textctrl_chunk* chunk);
  void start_row_after_current();

  // The spread re-wrap (vorn_textctrl_rewrap.cpp). A width change marks
  // every line as waiting and lays out the lines in view; each step then
  // takes the newest waiting text lines.
  void begin_rewrap();
  void rewrap_step();
  // Lays out the lines in view again where they are of another width.
  void rewrap_view();
  // Lays out lines [start, end), whole text lines, again at the current
  // width in their place; indices after them move with the count, and the
  // anchor, selection and drag points inside stay on their characters.
  void rewrap_lines(int start, int end);
  // The first display line of the text line holding `index`.
  int text_line_start(int index) const;
  // One past the last display line of the text line holding `index`.
  int text_line_end(int index) const;
  bool waits_for_rewrap(int index) const;

  pthread_mutex_t mutex_;
  vorn_text_store text_store_;
  // Chunks given back stay in the pool for the control's next text until
  // it clears or goes, so all its blocks count against the bound whatever
  // text the control holds now.
  vorn_textctrl_chunk_pool chunk_pool_;
  // The newest text of the own store that the bounds dropped.
  const char* last_dropped_own_ = nullptr;
  // The current line's last chunk, width and characters, kept while text is
  // added to it so that a long line is not walked again at every append;
  // tail_line_ is -1 once anything else changes the lines.
  vorn_textctrl_chunk* tail_ = nullptr;
  int tail_line_ = -1;
  int tail_width_ = 0;
  int tail_characters_ = 0;
  long long partial_line_dropped_ = 0;
  vorn_log_once row_limit_logged_;
  // Lines before this index may still wait for the spread re-wrap; those
  // from it on are laid out at the current width.
  int rewrap_boundary_ = 0;
  long long lines_rewrapped_ = 0;
  vorn_log_once rewrap_spread_logged_;
  int line_limit_;
  int line_block_;
  // The client size as of the last layout: sizes change only through
  // set_size and resize, which lay out again.
  int client_width_ = 0;
  int client_height_ = 0;
  vorn_glyph_font* font_ = nullptr;
  // A deque keeps each record where it is while lines are added and while
  // the bound drops the oldest, and takes no room for slots ahead of use.
  std::deque<vorn_textctrl_line> lines_;
  int glyph_widths_[256] = {};
  vorn_colorflash_sequence* flash_sequences_ = nullptr;
  std::vector<int> row_widths_;
  int full_clear_ = 1;

  wxDECLARE_EVENT_TABLE();
};
