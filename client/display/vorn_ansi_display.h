#pragma once
// The window that shows game text. It interprets the ANSI colour sequences in
// the server's text, feeds the text in coloured runs to its scrollback text
// control, and keeps beside it:
//  - the render list: every run it ever showed with its colour, from which it
//    redraws everything (wrap change, divert) and writes the saved logs; its
//    text is written there as it arrives, and the text control shows it from
//    there, so the text is kept once;
//  - a vertical scroll bar and the scrollback state (following the newest
//    text, or locked in scrollback), shown by a 2-pixel frame that also
//    flashes on request;
//  - a line collector that hands each completed line to line_complete.
// GUI thread only. The display owns its text control, scroll bar and render
// list; the palette pointer and the line-collection flag are process-wide.

#include <wx/scrolbar.h>

#include <cstdio>
#include <vector>

#include "vorn_embedded_window.h"
#include "vorn_fixed_string.h"
#include "vorn_render_runs.h"
#include "vorn_textctrl.h"

class vorn_glyph_font;

// The most memory one display holds for its scrollback (its text control's
// text, chunks and line records, and its render list), beside the bound on
// display lines. A server decides how long its lines are, so rows alone do
// not bound memory: 200 000 unwrapped lines of 59 000 characters are
// gigabytes. The count is what these pieces take on the heap (blocks at
// their capacity; chunks at the blocks of the control's own pool, which
// keeps them until the control clears or goes), within a fraction of a
// percent, even when every character is a colour run of its own. All of it
// goes back to the heap with the display, so the displays of a closed
// connection leave nothing that the next connection's do not count. A server
// may open 64 popups and 64 channel tabs; at 3 MiB each (about 13 000
// coloured 80-column lines) they hold at most 384 MiB, and the main
// display 96 MiB (room for its 200 000-line bound of ordinary text, about
// 42 MB). The rest of the client's budget is its own and the decoded
// sounds': the program logged in takes about 120 MiB, each popup or channel
// window with its empty display about 1.2 MiB more, and the sound cache up
// to 64 MiB (client_memory_budget.cpp adds it up). Past
// the bound the oldest text goes until one share (1/16) of the bound is
// free again, so that dropping, like the line bound's, happens in blocks
// spread over many appends.
enum : size_t {
  VORN_DISPLAY_BYTE_LIMIT = size_t(3) << 20,
  VORN_MAIN_DISPLAY_BYTE_LIMIT = size_t(96) << 20,
  VORN_DISPLAY_BYTE_BLOCK_SHARE = 16,
};

// The attribute values of the SGR codes the parser knows.
enum vorn_ansi_flags {
  VORN_ANSI_NONE = 0,
  VORN_ANSI_BLINK = 2,
  VORN_ANSI_BOLD = 4,
  VORN_ANSI_DIM = 8,
  VORN_ANSI_REVERSE = 16,
};

// Four palettes of 8 colour groups (white, red, yellow, green, cyan, blue,
// magenta, default), each dim, normal, bright; values 0xRRGGBB.
enum { VORN_PALETTE_SIZE = 24, VORN_PALETTE_COUNT = 4 };
extern const int vorn_ansi_palettes[VORN_PALETTE_COUNT][VORN_PALETTE_SIZE];
extern const char* const vorn_ansi_palette_names[VORN_PALETTE_COUNT];
extern const int* vorn_ansi_current_palette;
// Points the current palette at setting 0..3 (anything else: 0).
void vorn_ansi_select_palette(int setting);

// The client's scroll bar: the toolkit's, with an event table of its own.
class vorn_scrollbar : public wxScrollBar {
public:
  vorn_scrollbar(wxWindow* parent, wxWindowID id, long style);

private:
  void on_scrollbar_focus(wxFocusEvent& event);
  void on_scroll(wxScrollEvent& event);
  wxDECLARE_EVENT_TABLE();
};

class vorn_ansi_display : public vorn_embedded_window {
public:
  vorn_ansi_display(wxWindow* parent, wxWindowID id, const wxString& name);
  ~vorn_ansi_display() override;

  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;
  bool animation_callback(int ms) override;
  // Called with each completed text line; the default does nothing.
  virtual void line_complete(const char* line);

  // Received and local text.
  void display_socket_data(const char* bytes, int length);
  void append_text(const char* text);
  void set_ansi_attributes(int a, int b);
  void reset_colors();
  void process_ansi_code(int value, int final_character);
  void process_ansi_code(int character);
  void process_ansi_color();
  void set_style(int colour, int code, int flags);
  void apply_colors(int colour, int flags);
  bool has_partial_line() const { return line_buffer.length > 0; }
  void flush_partial_line();

  // Render list.
  void clear();
  void rerender();
  void suspend_updates();
  void resume_updates();
  void set_wrap(int flag);
  void save_html_log(FILE* file);
  void save_text_log(FILE* file);

  // Scrolling and window.
  void lock_scrolling();
  void unlock_scrolling();
  void pause_follow();
  void resume_follow();
  void scroll_lines(int n);
  void scroll_up(int n);
  void scroll_down(int n);
  void page_up();
  void page_down();
  void scroll_to_end();
  void scroll_to_line(int line);
  void scroll_to_position(int position);
  int scroll_position() const;
  void update_scrollbar();
  // After a step of the text control's spread re-wrap changed its line
  // count: the scroll position stays on the text in view.
  void follow_control_rewrap();
  void refresh_all();
  void refresh_frame_and_text();
  void show_scrollbar(int flag);
  int scrollbar_width() const;
  void set_font(vorn_glyph_font* font);
  void change_font(vorn_glyph_font* font);
  void start_flash();

  static void open_url(const char* url);
  static void middle_click_paste();

  void on_focus(wxFocusEvent& event);
  void on_mouse_wheel(wxMouseEvent& event);

  // Also offered.
  void append_plain_text(const char* text);
  void apply_packed_color(int colour, int flags);
  void set_pending_style(int colour, int code, int flags);
  void reapply_color();
  void add_text_if_any(const char* text);

  void stress_test();

  // The memory bound of the scrollback; 0 means none.
  void set_byte_limit(size_t limit) { byte_limit_ = limit; }
  // Bytes this display holds for its scrollback: its text control's text
  // store, chunks and line records, and its render list's blocks.
  size_t bytes_held() const { return text_.bytes_held() + render_runs_.bytes_held(); }

  vorn_textctrl& text_control() { return text_; }
  const vorn_render_runs& render_list() const { return render_runs_; }
  // The class name of a render-list run in the saved HTML log.
  static const char* render_get_html_color(int color_code, int flags);

  vorn_fixed_string line_buffer;
  int scrollbar_shown = 1;
  int new_text = 0;
  int parser_state = 1;
  int escape_step = 0;
  int parameter = 0;
  int flags = 0;
  int last_applied_flags = 0;
  int color_code = 0;
  int last_applied_code = 0;
  int updates_suspended = 0;
  int bordered = 1;
  int following = 1;
  int scroll_pos = 0;
  int lock_disabled = 0;
  int run_flags = 0, run_code = 0, run_colour = 0;
  int pending_flags = 0, pending_code = 0, pending_colour = 0;

  // Closes the current style run into the render list.
  void rerender_flush();

private:
  // The scrollback's bound (vorn_ansi_display_bound.cpp): the text control
  // drops its oldest lines, the scroll position follows them, and the render
  // list (and with it the saved logs) keeps the text lines the control
  // still holds.
  void trim_scrollback();
  void trim_render_list();
  // After the text control dropped `dropped` display lines: the scroll
  // position and the render list follow.
  void follow_control_drop(int dropped);
  // Holds the display to its byte bound (the control's lines first).
  void enforce_byte_bound();
  // Drops the render list's oldest `count` text lines (line feeds).
  void drop_render_lines(long long count);
  // Drops up to `count` characters from the front of the render list's
  // oldest text line, never its line feed; the number dropped.
  long long drop_render_line_start(long long count);
  // The render list alone drops about `bytes` of its oldest text, whole
  // lines where it holds any; false when it holds nothing.
  bool drop_render_text(size_t bytes);
  // Adds the text to the render list's open run (a new run when the style
  // changed or the run is full); spans_ gets where it went.
  void add_to_render_list(const char* text);
  // Frees the render list's retired blocks that the text control no longer
  // shows.
  void release_unused_text();
  void collect_line(const char* text);
  void refresh_after_lock_change();

  vorn_textctrl text_;
  vorn_scrollbar scrollbar_;
  vorn_render_runs render_runs_;
  long long render_newlines_ = 0;  // line feeds in the render list's closed runs
  // Characters already dropped from the render list's oldest text line
  // because the control dropped the display lines that held them.
  long long render_line_start_dropped_ = 0;
  size_t byte_limit_ = VORN_DISPLAY_BYTE_LIMIT;
  bool byte_bound_logged_ = false;
  // Characters in the render list's open run; a run keeps at most as many
  // as one append of the text control.
  size_t open_length_ = 0;
  std::vector<vorn_text_span> spans_;

  wxDECLARE_EVENT_TABLE();
};
