/*
 * Turns a byte stream with ANSI escape codes into coloured text for a scrolling text control, and
 * keeps a render list of styled runs from which the control can be laid out again and the HTML and
 * plain-text logs are written. Bytes go from display_socket_data through process_ansi_code and
 * process_ansi_color, which set the pending style, to append_text, which adds the text to the
 * render list, hands it with its spans to the control and collects whole lines for line_complete.
 * The open run's style (run_*) lags the pending style until add_to_render_list or rerender_flush
 * closes the run, and open_length_ counts the bytes in that open run. Between suspend_updates and
 * resume_updates text reaches only the render list, and resume_updates rebuilds the control from
 * it. Scrolling has a follow mode that tracks the newest line; leaving it locks the view and, when
 * no flash is running, draws the border red.
 */
#include "vorn_ansi_display.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "vorn_debug_log.h"
#include "vorn_display_hooks.h"
#include "vorn_log.h"
#include "vorn_random.h"

namespace {

// PARSER_* are the values of parser_state, PIECE_LIMIT bounds the text handed to append_text in
// one call, and TEMP_LIMIT caps the bytes one open render run gathers before add_to_render_list
// closes it.
enum { PARSER_TEXT = 1, PARSER_ESCAPE = 2, PIECE_LIMIT = 256, TEMP_LIMIT = VORN_FIXED_STRING_SIZE - 1 };

// Set while a display collects lines, so that a line_complete override that
// writes to a display does not collect lines again. Shared by all displays.
int line_collection_active = 0;

bool reporting()
{
  // Debug notes are printed only from level 2 up.
  return vorn_debug_level >= 2;
}

vorn_rgb split_colour(int colour)
{
  // A colour is packed as 0xRRGGBB: 0x336699 splits into red 0x33, green 0x66, blue 0x99.
  return vorn_rgb{(colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff};
}

// Palette group of a colour code; -1 for a code that is not one.
int palette_group(int code)
{
  // The group picks a row of three palette entries (dim, normal, bold) at group * 3; code 0, set
  // by a reset, uses group 7 and '7' uses group 0, so '2' in bold reads entry 3 * 3 + 2 = 11.
  switch (code) {
  case 0: return 7;
  case '1': return 1;
  case '2': return 3;
  case '3': return 2;
  case '4': return 5;
  case '5': return 6;
  case '6': return 4;
  case '7': return 0;
  default: return -1;
  }
}

}  // namespace

// ---------------------------------------------------------------- scroll bar

wxBEGIN_EVENT_TABLE(vorn_scrollbar, wxScrollBar)
  EVT_SET_FOCUS(vorn_scrollbar::on_scrollbar_focus)
  EVT_SCROLL(vorn_scrollbar::on_scroll)
wxEND_EVENT_TABLE()

vorn_scrollbar::vorn_scrollbar(wxWindow* parent, wxWindowID id, long style)
    : wxScrollBar(parent, id, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, wxScrollBarNameStr)
{
}

void vorn_scrollbar::on_scrollbar_focus(wxFocusEvent& event)
{
  // Focus goes to the main input when the hooks take it; otherwise the toolkit focuses the bar as
  // usual.
  if (!display_hooks().transfer_focus_main(this))
    event.Skip();
}

void vorn_scrollbar::on_scroll(wxScrollEvent& event)
{
  // Only a bar whose parent is a display moves anything; the thumb position is passed on
  // unchanged.
  if (auto* display = dynamic_cast<vorn_ansi_display*>(GetParent()))
    display->scroll_to_position(event.GetPosition());
}

// ---------------------------------------------------------------- display

wxBEGIN_EVENT_TABLE(vorn_ansi_display, vorn_embedded_window)
  EVT_SET_FOCUS(vorn_ansi_display::on_focus)
  EVT_MOUSEWHEEL(vorn_ansi_display::on_mouse_wheel)
wxEND_EVENT_TABLE()

vorn_ansi_display::vorn_ansi_display(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      // The control's own notes (an over-long row, a spread re-wrap) speak
      // for the display, so it goes by the display's name.
      text_(this, wxID_ANY, name),
      scrollbar_(this, wxID_ANY, wxSB_VERTICAL)
{
  // The owner link lets the text control reach its display. Selecting '3' before '7' makes the
  // second call differ from the last applied code, so the skip in process_ansi_color cannot keep
  // the default colour from being set.
  text_.owner = this;
  color_code = '3';
  process_ansi_color();
  color_code = '7';
  process_ansi_color();
}

vorn_ansi_display::~vorn_ansi_display() = default;

// Overrides receive each finished line, without its '\n', from collect_line and
// flush_partial_line.
void vorn_ansi_display::line_complete(const char*) {}

// ---------------------------------------------------------------- parser

void vorn_ansi_display::display_socket_data(const char* bytes, int length)
{
  // The parser state, escape_step and parameter persist across calls, so an escape sequence split
  // between two blocks continues in the next call.
  if (!bytes || length <= 0)
    return;
  new_text = 1;
  char piece[PIECE_LIMIT + 1];
  int n = 0;
  // Terminates the collected piece, passes it on and starts a new piece.
  auto hand_over = [&] {
    piece[n] = 0;
    append_text(piece);
    n = 0;
  };
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (parser_state == PARSER_TEXT) {
      if (c == 27) {
        // Text before the escape is passed on first, so it is laid out in the style in force
        // before the code changes it.
        if (n > 0)
          hand_over();
        parser_state = PARSER_ESCAPE;
        escape_step = 0;
        parameter = 0;
      } else if (c == 9 || (c >= 28 && c <= 126) || c >= 128) {
        // Each byte from 128 up becomes one '.', so a character of several such bytes shows as
        // several dots.
        piece[n++] = c >= 128 ? '.' : char(c);
        // Handing over at PIECE_LIMIT keeps the piece within its PIECE_LIMIT + 1 bytes, the last
        // one kept for the terminator.
        if (n == PIECE_LIMIT)
          hand_over();
      } else if (c == 10) {
        // A newline ends the piece at once; process_ansi_color then reaches set_style only if the
        // style differs from the last one applied.
        piece[n++] = '\n';
        hand_over();
        process_ansi_color();
      }
      // Every other control byte (CR, BEL, NUL, DEL, ...) is dropped.
    } else if (escape_step == 0) {
      // The byte after ESC is either '[', which opens a parameter, or a one-byte code that ends
      // the sequence at once.
      if (c == '[') {
        escape_step = 1;
      } else {
        process_ansi_code(int(c));
        parser_state = PARSER_TEXT;
      }
    } else if (c >= '0' && c <= '9') {
      // One decimal digit per 4-bit nibble; a run of digits too long for an
      // int saturates instead of overflowing (no code is that large).
      parameter = parameter > (INT_MAX - 9) / 16 ? INT_MAX : parameter * 16 + (c - '0');
    } else {
      // The first non-digit byte is the final character, so a sequence carries a single parameter.
      process_ansi_code(parameter, int(c));
      parser_state = PARSER_TEXT;
    }
  }
  hand_over();
}

// Only 'm' codes are handled. The parameter arrives in nibble form, so "31m" gives 0x31 and sets
// colour code '1'. Each attribute replaces flags rather than adding to them, and
// process_ansi_color runs even for an unknown value.
void vorn_ansi_display::process_ansi_code(int value, int final_character)
{
  if (final_character != 'm') {
    if (reporting())
      vorn_client_debug_printf("process_ansi_code(2) - ignoring unhandled code %d.\n", final_character);
    return;
  }
  switch (value) {
  case 0x00:
    flags = VORN_ANSI_NONE;
    color_code = 0;
    break;
  case 0x01: flags = VORN_ANSI_BOLD; break;
  case 0x02: flags = VORN_ANSI_DIM; break;
  case 0x05: flags = VORN_ANSI_BLINK; break;
  case 0x07: flags = VORN_ANSI_REVERSE; break;
  case 0x22: flags = VORN_ANSI_NONE; break;
  case 0x31:
  case 0x32:
  case 0x33:
  case 0x34:
  case 0x35:
  case 0x36:
  // 0x34 from "34m", for example, gives '4'.
  case 0x37: color_code = '1' + (value - 0x31); break;
  default:
    if (reporting())
      vorn_client_debug_printf("error in vorn_ansi_display::process_ansi_code() - bad value '%d'.\n", value);
    break;
  }
  process_ansi_color();
}

void vorn_ansi_display::process_ansi_code(int character)
{
  // Only ESC c is handled: the colours are reset and the old text is pushed out of view, not
  // deleted, so the render list still holds it.
  if (character != 'c') {
    if (reporting())
      vorn_client_debug_printf("process_ansi_code(1) - got unhandled code %d.\n", character);
    return;
  }
  reset_colors();
  // With 24 visible lines this appends 49 newlines.
  const int lines = 2 * text_.get_visible_line_count() + 1;
  std::string newlines(size_t(lines), '\n');
  append_text(newlines.c_str());
}

void vorn_ansi_display::process_ansi_color()
{
  // Bold takes the third entry of the group, dim the first, and any other flags value the middle
  // one; code '1' in bold reads entry 1 * 3 + 2 = 5.
  const int group = palette_group(color_code);
  if (group < 0) {
    if (reporting())
      vorn_client_debug_printf("error in vorn_ansi_display::process_ansi_color() - bad color '%d'?\n", color_code);
    return;
  }
  // An unchanged style is not applied again; reapply_color makes the next call see a change.
  if (flags == last_applied_flags && color_code == last_applied_code)
    return;
  const int variant = flags == VORN_ANSI_BOLD ? 2 : flags == VORN_ANSI_DIM ? 0 : 1;
  set_style(vorn_ansi_current_palette[group * 3 + variant], color_code, flags);
  last_applied_flags = flags;
  last_applied_code = color_code;
}

void vorn_ansi_display::set_style(int colour, int code, int style_flags)
{
  // New text gets the pending style. With no run open, the run style follows it at once; otherwise
  // add_to_render_list closes the open run when it sees the difference. While updates are
  // suspended the control keeps its colours, and rerender applies the pending style on resume.
  set_pending_style(colour, code, style_flags);
  if (open_length_ == 0) {
    run_flags = pending_flags;
    run_code = pending_code;
    run_colour = pending_colour;
  }
  if (!updates_suspended)
    apply_colors(colour, style_flags);
}

void vorn_ansi_display::set_pending_style(int colour, int code, int style_flags)
{
  pending_flags = style_flags;
  pending_code = code;
  pending_colour = colour;
}

void vorn_ansi_display::apply_colors(int colour, int style_flags)
{
  // The background is the whole control's: reverse greys the whole window.
  text_.set_colors(split_colour(colour), style_flags & VORN_ANSI_REVERSE ? vorn_color_grey64 : vorn_color_black);
}

void vorn_ansi_display::apply_packed_color(int colour, int style_flags)
{
  apply_colors(colour, style_flags);
}

void vorn_ansi_display::reapply_color()
{
  // The next process_ansi_color then sees a change and applies the style again, as change_font
  // needs after a font swap.
  last_applied_flags = -1;
}

void vorn_ansi_display::set_ansi_attributes(int a, int b)
{
  // The values use the parsed nibble form and are applied in order, so (0x01, 0x31) gives bold
  // red, while a 0 in b clears what a set.
  process_ansi_code(a, 'm');
  process_ansi_code(b, 'm');
}

void vorn_ansi_display::reset_colors()
{
  // Flags are cleared first; the two colour steps work as in the constructor.
  flags = VORN_ANSI_NONE;
  color_code = '3';
  process_ansi_color();
  color_code = '7';
  process_ansi_color();
}

// ---------------------------------------------------------------- text sink

void vorn_ansi_display::append_text(const char* text)
{
  // The order matters: the render list is extended first so that spans_ describes this text, the
  // control then gets the text with those spans unless updates are suspended, and only then are
  // lines collected.
  if (!text)
    return;
  // spans_ holds the spans of this one call's text only.
  spans_.clear();
  if (*text)
    add_to_render_list(text);
  if (!updates_suspended) {
    text_.append_text(text, spans_.data(), int(spans_.size()));
    trim_scrollback();
  }
  // The flag stops a line_complete override that writes to any display from collecting lines
  // again.
  if (!line_collection_active) {
    line_collection_active = 1;
    collect_line(text);
    line_collection_active = 0;
  }
}

void vorn_ansi_display::append_plain_text(const char* text)
{
  // The text goes only to the control: it is not in the render list, so a rerender drops it and
  // the logs never hold it, and line_complete never sees it.
  text_.append_text(text);
  trim_scrollback();
}

void vorn_ansi_display::add_text_if_any(const char* text)
{
  if (text && *text)
    append_text(text);
}

void vorn_ansi_display::add_to_render_list(const char* text)
{
  // A style change closes the open run, and rerender_flush adopts the pending style; with no run
  // open the pending style is adopted directly.
  if (run_flags != pending_flags || run_colour != pending_colour) {
    if (open_length_ > 0) {
      rerender_flush();
    } else {
      run_flags = pending_flags;
      run_code = pending_code;
      run_colour = pending_colour;
    }
  }
  // A run longer than one append of the text control continues in a new
  // run of the same style, so that a re-render lays out every character.
  size_t remaining = std::strlen(text);
  while (remaining > 0) {
    // Example: with open_length_ at TEMP_LIMIT - 10 and 25 bytes to add, 10 bytes fill the run, it
    // is closed here, and the other 15 start a new run of the same style. open_length_ is then 0,
    // so the continue makes progress.
    if (open_length_ >= size_t(TEMP_LIMIT)) {
      rerender_flush();
      continue;
    }
    const size_t n = std::min(remaining, size_t(TEMP_LIMIT) - open_length_);
    const vorn_rgb colour = split_colour(run_colour);
    vorn_text_span written[2];
    const int count =
        render_runs_.append_open(text, n, colour.red, colour.green, colour.blue, run_flags, run_code, written);
    spans_.insert(spans_.end(), written, written + count);
    // render_newlines_ counts the '\n' bytes added to the render list.
    render_newlines_ += std::count(text, text + n, '\n');
    open_length_ += n;
    text += n;
    remaining -= n;
  }
}

void vorn_ansi_display::rerender_flush()
{
  // Closing an empty run only logs a debug note and leaves the style alone.
  if (open_length_ == 0) {
    if (reporting())
      vorn_client_debug_printf("vorn_ansi_display - rerender_flush() - temp space was empty, WTF?\n");
    return;
  }
  render_runs_.close_run();
  open_length_ = 0;
  // Shown text is held to the bounds once the control has it; a diverted
  // display's render list holds itself to them.
  if (updates_suspended)
    trim_render_list();
  // The next run starts in the style now pending.
  run_flags = pending_flags;
  run_code = pending_code;
  run_colour = pending_colour;
}

void vorn_ansi_display::release_unused_text()
{
  // The control's oldest and newest stored text bound what render_runs_ may still need; with no
  // stored text both are null.
  if (!render_runs_.has_retired())
    return;
  const char* oldest = text_.oldest_stored_text();
  render_runs_.release_retired(oldest, oldest ? text_.newest_stored_text() : nullptr);
}

void vorn_ansi_display::collect_line(const char* text)
{
  // Text after the last newline waits in line_buffer for a later call: "ab\ncd" hands "ab" to
  // line_complete and keeps "cd".
  for (const char* p = text; *p;) {
    const char* newline = std::strchr(p, '\n');
    const size_t length = newline ? size_t(newline - p) : std::strlen(p);
    // The rest of an over-long line is dropped.
    const size_t room = size_t(VORN_FIXED_STRING_SIZE - 1 - std::min(line_buffer.length, VORN_FIXED_STRING_SIZE - 1));
    const size_t n = std::min(length, room);
    std::memcpy(line_buffer.text + line_buffer.length, p, n);
    line_buffer.length += int(n);
    line_buffer.text[line_buffer.length] = 0;
    if (!newline)
      return;
    line_complete(line_buffer.text);
    line_buffer.clear();
    p = newline + 1;
  }
}

void vorn_ansi_display::flush_partial_line()
{
  if (line_buffer.length == 0)
    return;
  // The previous flag value is restored, so a call made while collect_line runs leaves it set.
  const int was_active = line_collection_active;
  line_collection_active = 1;
  line_complete(line_buffer.text);
  line_buffer.clear();
  line_collection_active = was_active;
}

// ---------------------------------------------------------------- render list

void vorn_ansi_display::clear()
{
  // The open run is closed first so that the render list drops all of it.
  if (open_length_ > 0)
    rerender_flush();
  render_runs_.clear();
  render_newlines_ = 0;
  render_line_start_dropped_ = 0;
  if (!updates_suspended)
    text_.clear();
  release_unused_text();
  // The styles are zeroed before reset_colors, so with no run open the run style follows the reset
  // colours.
  run_colour = pending_colour = 0;
  run_flags = pending_flags = 0;
  pending_code = 0;
  reset_colors();
}

void vorn_ansi_display::rerender()
{
  // The control is rebuilt from the render list alone, so text it got from append_plain_text is
  // not laid out again.
  if (open_length_ > 0)
    rerender_flush();
  text_.clear();
  release_unused_text();
  // The control is laid out again from the render list's oldest text on.
  render_line_start_dropped_ = 0;
  // A run cut by a block's end is laid out whole, as it was first shown.
  std::vector<vorn_text_span> pieces;
  std::string joined;
  vorn_render_run style{};
  // A single piece is passed as it is; several are joined because their texts need not be
  // contiguous. Example: runs A (new), B (continues) and C (new) lay out A and B together in A's
  // style, then C.
  auto lay_out = [&] {
    if (pieces.empty())
      return;
    apply_colors(style.colour(), style.flags);
    if (pieces.size() == 1) {
      text_.append_text(pieces[0].text, pieces.data(), 1);
    } else {
      joined.clear();
      for (const vorn_text_span& piece : pieces)
        joined.append(piece.text, piece.length);
      text_.append_text(joined.c_str(), pieces.data(), int(pieces.size()));
    }
    pieces.clear();
  };
  for (const vorn_render_run run : render_runs_) {
    if (!run.continues) {
      lay_out();
      style = run;
    }
    pieces.push_back(vorn_text_span{run.text, run.length});
  }
  lay_out();
  // Text that follows must come out in the style in force, not in the last
  // run's.
  apply_colors(pending_colour, pending_flags);
  // Laid out again, the text may take more memory than before (a resume
  // lays out what a diverted display's render list gathered alone).
  enforce_byte_bound();
  release_unused_text();
  scroll_to_end();
}

void vorn_ansi_display::suspend_updates()
{
  // Until resume_updates, text reaches only the render list and colour changes are not applied to
  // the control.
  updates_suspended = 1;
}

void vorn_ansi_display::resume_updates()
{
  // A resume without a suspend only logs a debug note.
  if (!updates_suspended) {
    if (reporting())
      vorn_client_debug_printf("Error in vorn_ansi_display::resume_updates(), updates were not suspended?\n");
    return;
  }
  updates_suspended = 0;
  rerender();
  refresh_all();
}

void vorn_ansi_display::set_wrap(int flag)
{
  // A wrap change alters the layout, so the control is rebuilt from the render list.
  text_.wrap = flag;
  rerender();
}

const char* vorn_ansi_display::render_get_html_color(int code, int style_flags)
{
  static const char* const names[8][3] = {
      {"white", "bwhite", "dwhite"},    {"red", "bred", "dred"},   {"green", "bgreen", "dgreen"},
      {"yellow", "byellow", "dyellow"}, {"blue", "bblue", "dblue"}, {"purple", "bpurple", "dpurple"},
      {"cyan", "bcyan", "dcyan"},       {"white", "bwhite", "dwhite"},
  };
  // Codes '1' to '7' pick rows 1 to 7 and code 0 picks row 0; bold is checked before dim, so bold
  // wins when both flags are set.
  int row;
  if (code == 0)
    row = 0;
  else if (code >= '1' && code <= '7')
    row = code - '0';
  else {
    if (reporting())
      vorn_client_debug_printf("error in render_get_html_color() - bad color '%d'?\n", code);
    return "bogus";
  }
  const int variant = (style_flags & VORN_ANSI_BOLD) ? 1 : (style_flags & VORN_ANSI_DIM) ? 2 : 0;
  return names[row][variant];
}

void vorn_ansi_display::save_html_log(FILE* file)
{
  // The open run is closed first so its text is in the list; this happens even when file is null.
  if (open_length_ > 0)
    rerender_flush();
  if (!file)
    return;
  const time_t now = time(nullptr);
  char when[64];
  // If the time cannot be formatted, the title gets an empty date.
  if (!ctime_r(&now, when))
    when[0] = 0;
  std::fputs("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n", file);
  std::fprintf(file, "<html>\n<head>\n<title>Yorvane Logfile - %s</title>\n", when);
  std::fputs("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >\n", file);
  std::fputs("<style type=\"text/css\">\n", file);
  std::fputs("body     {background-color:#000000}\n", file);
  static const char* const class_lines[21] = {
      ".dwhite  {color:%06x}\n", ".white   {color:%06x}\n", ".bwhite  {color:%06x}\n", ".dred    {color:%06x}\n",
      ".red     {color:%06x}\n", ".bred    {color:%06x}\n", ".dyellow {color:%06x}\n", ".yellow  {color:%06x}\n",
      ".byellow {color:%06x}\n", ".dgreen  {color:%06x}\n", ".green   {color:%06x}\n", ".bgreen  {color:%06x}\n",
      ".dcyan   {color:%06x}\n", ".cyan    {color:%06x}\n", ".bcyan   {color:%06x}\n", ".dblue   {color:%06x}\n",
      ".blue    {color:%06x}\n", ".bblue   {color:%06x}\n", ".dpurple {color:%06x}\n", ".purple  {color:%06x}\n",
      ".bpurple {color:%06x}\n",
  };
  // Class i takes palette entry i, so the dim, normal and bold lines of each colour line up with
  // the group * 3 + variant layout of the palette.
  for (int i = 0; i < 21; ++i)
    std::fprintf(file, class_lines[i], unsigned(vorn_ansi_palettes[0][i]));
  std::fputs("</style>\n", file);
  std::fputs("</head>\n", file);
  std::fputs("<body><pre><tt>\n", file);
  bool in_span = false;
  for (const vorn_render_run run : render_runs_) {
    // A piece cut from its run by a block's end stays in the run's span.
    if (!run.continues || !in_span) {
      if (in_span)
        std::fputs("</span>", file);
      std::fprintf(file, "<span class=\"%s\">", render_get_html_color(run.color_code, run.flags));
      in_span = true;
    }
    // Game text must never become markup in the saved log.
    for (const char* p = run.text; *p; ++p) {
      switch (*p) {
      case '<': std::fputs("&lt;", file); break;
      case '>': std::fputs("&gt;", file); break;
      case '&': std::fputs("&amp;", file); break;
      default: std::fputc(*p, file); break;
      }
    }
  }
  if (in_span)
    std::fputs("</span>", file);
  std::fputs("\n</tt></pre></body>\n</html>\n", file);
}

void vorn_ansi_display::save_text_log(FILE* file)
{
  if (open_length_ > 0)
    rerender_flush();
  if (!file)
    return;
  // The plain log is each run's bytes as stored, with no markup.
  for (const vorn_render_run run : render_runs_)
    std::fwrite(run.text, 1, run.length, file);
}

// ---------------------------------------------------------------- scrolling

void vorn_ansi_display::refresh_after_lock_change()
{
  // The border colour and the status bar both show the lock state, so both are redrawn.
  refresh_frame_and_text();
  display_hooks().refresh_status_bar();
}

void vorn_ansi_display::lock_scrolling()
{
  // With locking disabled the display stays in follow mode and only redraws.
  if (!lock_disabled) {
    following = 0;
    text_.scroll_lock = 1;
    scroll_to_end();
  }
  refresh_after_lock_change();
}

void vorn_ansi_display::unlock_scrolling()
{
  following = 1;
  text_.scroll_lock = 0;
  scroll_to_end();
  refresh_after_lock_change();
}

void vorn_ansi_display::pause_follow()
{
  // Each of these two switches only when the mode differs.
  if (following)
    lock_scrolling();
}

void vorn_ansi_display::resume_follow()
{
  if (!following)
    unlock_scrolling();
}

void vorn_ansi_display::scroll_to_end()
{
  const int page = text_.get_visible_line_count();
  // With a top anchor the position names the top line: current_line 99 and page 25 give 75;
  // otherwise it is the bottom line, 99.
  scroll_pos = text_.top_anchored ? text_.current_line + 1 - page : text_.current_line;
  text_.scroll_to(scroll_pos);
  update_scrollbar();
}

void vorn_ansi_display::scroll_lines(int n)
{
  const int page = text_.get_visible_line_count();
  // While following, new lines have moved the view since the position was
  // last set: count from the newest line, not from a stale position.
  if (following)
    scroll_pos = text_.top_anchored ? text_.current_line + 1 - page : text_.current_line;
  // Example with a top anchor, current_line 99 and page 25: positions run from 0 to 75; from 70, n
  // = 10 reaches 75, the end, and turns following back on. A bottom-anchored view cannot put its
  // bottom line above page - 1. The sum is taken in long long so a large n cannot overflow.
  const long long lower = text_.top_anchored ? 0 : page - 1;
  const long long upper =
      text_.top_anchored ? std::max(text_.current_line + 1 - page, 0) : std::max<long long>(text_.current_line, 0);
  long long position = (long long)scroll_pos + n;
  position = std::min(std::max(position, lower), upper);
  scroll_pos = int(position);
  if (position == upper && !following) {
    following = 1;
    text_.scroll_lock = 0;
    refresh_after_lock_change();
  }
  text_.scroll_to(scroll_pos);
  update_scrollbar();
}

void vorn_ansi_display::scroll_up(int n)
{
  const int page = text_.get_visible_line_count();
  // The step is capped at half a page and is at least 1: with page 25, n = 3 moves 3 lines; with
  // page 4 it moves 2.
  scroll_lines(-std::max(std::min(n, page / 2), 1));
}

void vorn_ansi_display::scroll_down(int n)
{
  const int page = text_.get_visible_line_count();
  scroll_lines(std::max(std::min(n, page / 2), 1));
}

void vorn_ansi_display::page_up()
{
  // A page step moves half the visible lines, at least 1.
  scroll_lines(-std::max(text_.get_visible_line_count() / 2, 1));
}

void vorn_ansi_display::page_down()
{
  scroll_lines(std::max(text_.get_visible_line_count() / 2, 1));
}

void vorn_ansi_display::scroll_to_position(int position)
{
  const int page = text_.get_visible_line_count();
  // end is the bar's range; a range no longer than a page means all text fits, and following
  // always resumes.
  const int end = text_.current_line + (text_.top_anchored ? page : 0);
  if (end > page) {
    scroll_pos = text_.scroll_top_to(position);
    // Dragging above the end leaves follow mode unless locking is disabled; reaching the end
    // resumes it.
    if (scroll_pos < end) {
      if (following && !lock_disabled) {
        following = 0;
        text_.scroll_lock = 1;
      }
      refresh_after_lock_change();
    } else if (!following) {
      unlock_scrolling();
    }
  } else {
    scroll_pos = position;
    if (!following)
      unlock_scrolling();
  }
  // Focus returns to the main input when the hooks take it, otherwise to the display.
  if (!display_hooks().transfer_focus_main(this))
    SetFocus();
}

int vorn_ansi_display::scroll_position() const
{
  // This is the bar's thumb, which can differ from scroll_pos.
  return scrollbar_.GetThumbPosition();
}

void vorn_ansi_display::scroll_to_line(int line)
{
  refresh_window(this);
  scroll_pos = text_.scroll_top_to(line);
  update_scrollbar();
}

void vorn_ansi_display::update_scrollbar()
{
  int first = 0, last = 0, page = 0;
  text_.get_scroll_range(&first, &last, &page);
  // Set twice so that the toolkit always sees a change.
  scrollbar_.SetScrollbar(first - 1, page, last, page);
  scrollbar_.SetScrollbar(first, page, last, page);
}

void vorn_ansi_display::follow_control_rewrap()
{
  // After the control re-wraps, its anchor is the new position.
  scroll_pos = text_.anchor;
  update_scrollbar();
}

void vorn_ansi_display::refresh_all()
{
  refresh_window(&text_);
  update_scrollbar();
}

void vorn_ansi_display::refresh_frame_and_text()
{
  refresh_window(this);
  refresh_window(&text_);
}

void vorn_ansi_display::show_scrollbar(int flag)
{
  // A layout runs only when the setting changes.
  if (flag == scrollbar_shown)
    return;
  scrollbar_shown = flag;
  force_layout();
}

int vorn_ansi_display::scrollbar_width() const
{
  return scrollbar_shown ? scrollbar_.GetSize().GetWidth() : 0;
}

void vorn_ansi_display::set_font(vorn_glyph_font* font)
{
  text_.set_font(font);
}

void vorn_ansi_display::change_font(vorn_glyph_font* font)
{
  set_font(font);
  // The current style is pushed to the control again and the scroll range is read again with the
  // new font.
  reapply_color();
  process_ansi_color();
  update_scrollbar();
  refresh_frame_and_text();
}

void vorn_ansi_display::start_flash()
{
  start_border_flash();
}

bool vorn_ansi_display::animation_callback(int ms)
{
  advance_flash_clock(ms);
  // The window is repainted only when the flash count has changed; the return tells whether
  // flashing is still running.
  if (flash_count != flash_shown) {
    flash_shown = flash_count;
    refresh_window(this);
    update_scrollbar();
  }
  return flash_count > 0;
}

void vorn_ansi_display::open_url(const char* url)
{
  display_hooks().open_url(url);
}

void vorn_ansi_display::middle_click_paste()
{
  display_hooks().middle_click_paste();
}

void vorn_ansi_display::on_focus(wxFocusEvent& event)
{
  if (!display_hooks().transfer_focus_main(this))
    event.Skip();
}

void vorn_ansi_display::on_mouse_wheel(wxMouseEvent& event)
{
  const int rotation = event.GetWheelRotation();
  if (rotation == 0)
    return;
  // Any wheel turn leaves follow mode first; scrolling down to the end turns it back on in
  // scroll_lines. Each notch moves 3 lines whatever its size.
  pause_follow();
  if (rotation > 0)
    scroll_up(3);
  else
    scroll_down(3);
}

// ---------------------------------------------------------------- window

void vorn_ansi_display::layout(bool)
{
  const wxSize client = GetClientSize();
  const int bar_width = scrollbar_.GetBestSize().GetWidth();
  // The bar sits at the right edge and is at least 1 pixel wide and high.
  scrollbar_.SetSize(std::max(client.GetWidth() - bar_width, 0), 0, std::max(bar_width, 1),
                     std::max(client.GetHeight(), 1));
  if (!following)
    unlock_scrolling();
  scrollbar_.Show(scrollbar_shown != 0);
  const int shown_width = scrollbar_shown ? bar_width : 0;
  // The bordered inset of 2 pixels on each side leaves room for the two-pixel frame drawn in
  // repaint_internal.
  if (bordered)
    text_.set_size(2, 2, client.GetWidth() - 4 - shown_width, client.GetHeight() - 4);
  else
    text_.set_size(0, 0, client.GetWidth() - shown_width, client.GetHeight());
  update_scrollbar();
}

void vorn_ansi_display::repaint_internal(vorn_bitmap& bitmap)
{
  const wxSize client = GetClientSize();
  const int W = client.GetWidth() - (scrollbar_shown ? scrollbar_.GetSize().GetWidth() : 0);
  const int H = client.GetHeight();
  vorn_rgb inner = vorn_color_grey128, outer = vorn_color_white;
  if (flash_count > 0) {
    // While flashing, an odd count draws white and an even one black; otherwise red marks a locked
    // view and grey on white a following one.
    inner = outer = flash_count % 2 ? vorn_color_white : vorn_color_black;
  } else if (!following) {
    inner = vorn_rgb{192, 0, 0};
    outer = vorn_color_red;
  }
  bitmap.DrawLine(1, 1, W - 1, 1, inner);
  bitmap.DrawLine(1, 1, 1, H - 1, inner);
  bitmap.DrawLine(1, H - 2, W - 1, H - 2, inner);
  bitmap.DrawLine(W - 2, 1, W - 2, H - 1, inner);
  bitmap.DrawLine(0, 0, W, 0, outer);
  bitmap.DrawLine(0, 0, 0, H, outer);
  bitmap.DrawLine(0, H - 1, W, H - 1, outer);
  bitmap.DrawLine(W - 1, 0, W - 1, H, outer);
}

// ---------------------------------------------------------------- debug

void vorn_ansi_display::stress_test()
{
  // 100000 lines of random words in random colours go straight to the control, bypassing the
  // render list; only the summary line goes through append_text. A word of length L reads down
  // from 'a' + L, so L = 3 gives "dcb ".
  long long characters = 0;
  // 10 letters, a space and the terminator fit in 12 bytes.
  char word[12];
  for (int line = 0; line < 100000; ++line) {
    const int words = vorn_random_range(1, 50);
    for (int w = 0; w < words; ++w) {
      const int length = vorn_random_range(1, 10);
      for (int i = 0; i < length; ++i)
        word[i] = char('a' + length - i);
      word[length] = ' ';
      word[length + 1] = 0;
      text_.set_colors(vorn_rgb{vorn_random_range(0, 255), vorn_random_range(0, 255), vorn_random_range(0, 255)},
                       vorn_rgb{vorn_random_range(0, 255), vorn_random_range(0, 255), vorn_random_range(0, 255)});
      text_.append_text(word);
      // The count takes each word's space but not the newlines.
      characters += length + 1;
    }
    text_.append_text("\n");
  }
  char summary[100];
  std::snprintf(summary, sizeof summary, "%d characters written (%d kb).\n", int(characters),
                int(characters / 1000));
  append_text(summary);
  const int entries = int(render_runs_.size());
  // The struct sizes and the render-list count are printed to standard output, not to the display.
  std::printf("size of vorn_textctrl_chunk %5d\n", int(sizeof(vorn_textctrl_chunk)));
  std::printf("size of vorn_textctrl_line  %5d\n", int(sizeof(vorn_textctrl_line)));
  std::printf("size of wxString            %5d\n", int(sizeof(wxString)));
  std::printf("size of vorn_render_list    %5d\n", int(sizeof(vorn_render_run_header)));
  std::printf("entries in render list   %8d\n", entries);
}
