/*
 * Creates the eight F-key buttons, places them as equal squares in one row, and passes look
 * changes, the lit flag and clearing to all of them; setup_button turns one numbered "bf" tag into
 * the label of the button it names.
 */
#include "vorn_fkey_manager.h"

#include "numbered_button_data.h"
#include "numbered_tag_word.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <algorithm>
#include <cstring>
#include <string>

vorn_fkey_manager::vorn_fkey_manager(wxWindow* parent) : vorn_button_panel(parent)
{
  for (int i = 0; i < FKEY_BUTTONS; ++i)
    buttons_[i] = new vorn_fkey_button(parent, i + 1);
}

void vorn_fkey_manager::show(bool shown)
{
  for (vorn_fkey_button* b : buttons_)
    b->Show(shown);
}

void vorn_fkey_manager::layout()
{
  // Squares three pixels apart with a three-pixel margin: at h = 30 the side is 25 and button i
  // starts at x + 3 + 28 i.
  const int side = std::max(h - 5, 1);
  for (int i = 0; i < FKEY_BUTTONS; ++i)
    buttons_[i]->set_size(x + 3 + i * (side + 3), y + 3, side, side);
}

void vorn_fkey_manager::restyle()
{
  for (vorn_fkey_button* b : buttons_)
    b->build_bitmaps();
}

void vorn_fkey_manager::set_active_all(int flag)
{
  for (vorn_fkey_button* b : buttons_)
    b->set_active(flag);
}

void vorn_fkey_manager::clear_all()
{
  for (vorn_fkey_button* b : buttons_)
    b->clear();
}

void vorn_fkey_manager::setup_button(const char* tag_word, const char* data)
{
  const int n = read_numbered_tag_word(tag_word, 2).number;
  if (n < 1 || n > 12) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf(
          "Warning in vorn_fkey_manager::setup_button(), requested button number %d is bogus.  Ignoring.\n", n);
    return;
  }
  // The server may name keys the strip has no button for.
  if (n > FKEY_BUTTONS)
    return;
  // An empty label clears the button; any other label is set with the active flag on.
  const std::string label = read_fkey_button_label(data);
  if (label.empty())
    buttons_[n - 1]->clear();
  else
    buttons_[n - 1]->set(label.c_str(), 1);
}
