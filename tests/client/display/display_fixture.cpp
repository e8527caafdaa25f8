/*
 * Implements display_test: each test gets the glyph fonts, the recording hooks and a shown 900 by
 * 700 frame, and tear-down destroys the frame before removing the hooks. The helpers measure the
 * main font's 'm', size an ANSI display to a character grid, read back a text control's lines and
 * run the event loop until a condition holds.
 */
#include "display_fixture.h"

#include "text_control_text.h"

#include <wx/app.h>

#include <chrono>

#include "vorn_ansi_display.h"
#include "vorn_glyph_font.h"
#include "wait_until.h"

void display_test::SetUp()
{
  create_glyph_fonts(8);
  set_display_hooks(&hooks);
  frame = new wxFrame(nullptr, wxID_ANY, "t", wxDefaultPosition, wxSize(900, 700));
  frame->Show(true);
}

void display_test::TearDown()
{
  frame->Destroy();
  // The frame's deletion is deferred to idle time; ProcessIdle runs it while the hooks are still
  // set.
  wxTheApp->ProcessIdle();
  set_display_hooks(nullptr);
}

int display_test::char_width() const
{
  int w = 0;
  // The width of 'm' serves for every character of the fixed-pitch main font.
  main_font->get_char_size('m', &w, nullptr);
  return w;
}

void display_test::size_ansi_display(vorn_ansi_display* d, int columns, int rows) const
{
  const int h = d->text_control().line_height;
  // The width adds 4 and 2 pixels plus the scroll bar's width to the text. For example, 80 columns
  // of 6 pixels with a 16-pixel bar give 480 + 4 + 16 + 2 = 502. The height adds 4 to the rows
  // times the line height.
  d->set_size(0, 0, columns * char_width() + 4 + d->scrollbar_width() + 2, rows * h + 4);
}

std::string display_test::all_text(vorn_textctrl& control)
{
  return text_control_text(control);
}

std::vector<std::string> display_test::lines_of(vorn_textctrl& control)
{
  std::vector<std::string> out;
  std::string line;
  for (int i = 0; i < control.line_count(); ++i) {
    control.line_text(i, &line);
    out.push_back(line);
  }
  return out;
}

bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
  return wait_until(
      [&] {
        // wxYield lets pending events run before each test of the condition.
        wxYield();
        return condition();
      },
      timeout);
}

void display_test::move_frame_clear_of_others(int width, int height)
{
  // Puts the frame's bottom-right corner at (1270, 1010); a 400 by 300 frame goes to (870, 710).
  frame->SetSize(1270 - width, 1010 - height, width, height);
  frame->Raise();
  pump_until([this] { return frame->IsShownOnScreen(); });
}
