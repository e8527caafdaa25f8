// The main window's small commands behind menu items and keyboard shortcuts
// (font, map, input and channel window sizes, the disconnect question) and
// its answer to the server's "config" tag.
#include "vorn_mw.h"
#include "vorn_status_display.h"
#include "vorn_hint_buttons.h"
#include "vorn_automap.h"

#include "config_tag_commands.h"
#include "dconfig.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_glyph_font.h"
#include "vorn_input_window.h"
#include "vorn_main_display.h"
#include "vorn_mw_services.h"
#include "vorn_channel_window.h"
#include "vorn_popup_manager.h"
#include "window_centering.h"

#include <wx/dialog.h>

namespace {

// The font sizes a configuration file may hold; the commands keep to them
// too, so a run of "bigger" can never build glyph sets of absurd size.
enum { SMALLEST_FONT_SIZE = 3, LARGEST_FONT_SIZE = 150 };
// Input height steps by 12 with a floor of 24 and no ceiling; channel height steps by 5 within 10
// to 80; map cells step by 2 with a floor of 5.
enum { SMALLEST_INPUT_HEIGHT = 24, INPUT_HEIGHT_STEP = 12 };
enum { SMALLEST_CHANNEL_HEIGHT = 10, LARGEST_CHANNEL_HEIGHT = 80, CHANNEL_HEIGHT_STEP = 5 };
enum { SMALLEST_CELL_SIZE = 5, CELL_SIZE_STEP = 2 };

// The server's panel words acting on this window.
class main_window_config_target : public config_tag_target {
public:
  // Holds only a reference to the window, so it must not outlive it; config_cmd_process builds one
  // on the stack for each tag.
  explicit main_window_config_target(vorn_mw& w) : w_(w) {}

  // Answers from the saved setting, not from whether the panel is on screen.
  bool automap_shown() override { return DConfig::GetAutomapDisplay() != 0; }
  // Only the automap setter goes through the window; the hint, fkey, health, popup, direction and
  // exp setters below change the stored DConfig value and nothing else.
  void set_automap_enabled(int on) override { w_.set_automap_enabled(on); }
  void flash_automap() override { w_.flash_panel(PANEL_FLASH_AUTOMAP); }
  void set_hint_buttons(int on) override { DConfig::SetHintButtonEnable(on); }
  void flash_hint_buttons() override { w_.flash_panel(PANEL_FLASH_HINT_BUTTONS); }
  void set_fkey_buttons(int on) override { DConfig::SetFkeyButtonDisplay(on); }
  void set_health_bars(int on) override { DConfig::SetHpbarEnable(on); }
  void flash_vitals() override { w_.flash_panel(PANEL_FLASH_VITALS); }
  void set_popup_buttons(int on) override { DConfig::SetPopupDisplay(on); }
  void flash_popup_buttons() override { w_.flash_panel(PANEL_FLASH_POPUP_BUTTONS); }
  void flash_main_display() override { w_.main_display->start_flash(); }
  void flash_input_window() override { w_.input_window->start_flash(); }
  void set_direction_buttons(int on) override { DConfig::SetDirectionButtonEnable(on); }
  void set_exp_bar(int on) override { DConfig::SetExpDisplay(on); }

private:
  vorn_mw& w_;
};

}  // namespace

// Pins a size into 3 to 150; for example 200 becomes 150 and 0 becomes 3.
int clamp_font_size(int size)
{
  return size < SMALLEST_FONT_SIZE ? SMALLEST_FONT_SIZE : (size > LARGEST_FONT_SIZE ? LARGEST_FONT_SIZE : size);
}

// Only stores the clamped size; nothing changes on screen until apply_main_font_size runs.
void vorn_mw::set_main_font_size(int size) { main_font_size = clamp_font_size(size); }

// The font object takes the new size first, then the display resumes following, and only then is
// apply_main_font called.
void vorn_mw::apply_main_font_size()
{
  main_font->SetPointSize(main_font_size);
  main_display->resume_follow();
  apply_main_font();
}

// At 150 nothing happens; below it the size grows by one and is applied at once.
void vorn_mw::font_bigger()
{
  if (main_font_size >= LARGEST_FONT_SIZE)
    return;
  ++main_font_size;
  apply_main_font_size();
}

// Below the floor the size is pinned and the call returns without applying it; at 3, size 2 fails
// the test, main_font_size stays 3 and nothing is redrawn.
void vorn_mw::font_smaller()
{
  const int size = main_font_size - 1;
  if (size < SMALLEST_FONT_SIZE) {
    main_font_size = SMALLEST_FONT_SIZE;
    return;
  }
  main_font_size = size;
  apply_main_font_size();
}

void vorn_mw::toggle_automap() { set_automap_enabled(!DConfig::GetAutomapDisplay()); }

// No upper bound is applied here; the step is simply added to the saved size.
void vorn_mw::map_size_increase() { set_map_cell_size(DConfig::GetAutomapSize() + CELL_SIZE_STEP); }

// At 6 the step gives 4, which is raised to 5; at 5 it stays 5.
void vorn_mw::map_size_decrease()
{
  const int size = DConfig::GetAutomapSize() - CELL_SIZE_STEP;
  set_map_cell_size(size < SMALLEST_CELL_SIZE ? SMALLEST_CELL_SIZE : size);
}

// From 30 the step gives 18, which is raised to 24; layout then runs and the whole window is
// repainted.
void vorn_mw::input_window_smaller()
{
  const int height = DConfig::GetInputHeight() - INPUT_HEIGHT_STEP;
  DConfig::SetInputHeight(height < SMALLEST_INPUT_HEIGHT ? SMALLEST_INPUT_HEIGHT : height);
  do_layout();
  Refresh(true);
}

void vorn_mw::input_window_bigger()
{
  DConfig::SetInputHeight(DConfig::GetInputHeight() + INPUT_HEIGHT_STEP);
  do_layout();
  Refresh(true);
}

// 75 plus 5 gives 80; 78 plus 5 gives 83, which is capped at 80. These channel commands only lay
// out, with no forced repaint.
void vorn_mw::channel_window_bigger()
{
  const int height = DConfig::GetChannelWindowHeight() + CHANNEL_HEIGHT_STEP;
  DConfig::SetChannelWindowHeight(height > LARGEST_CHANNEL_HEIGHT ? LARGEST_CHANNEL_HEIGHT : height);
  do_layout();
}

void vorn_mw::channel_window_smaller()
{
  const int height = DConfig::GetChannelWindowHeight() - CHANNEL_HEIGHT_STEP;
  DConfig::SetChannelWindowHeight(height < SMALLEST_CHANNEL_HEIGHT ? SMALLEST_CHANNEL_HEIGHT : height);
  do_layout();
}

// Asks only while a connection is live; during character creation a separate dialog is shown.
void vorn_mw::verify_disconnect()
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("vorn_mw::verify_disconnect\n");
  if (!mw_services().is_connected())
    return;
  center_dialog_over(this, login_state == LOGIN_STATE_CREATING ? newbie_disconnect_dialog : disconnect_dialog);
}

// layout_deferred is raised for the whole command run and lowered afterwards, so it stays balanced
// and code reading it meanwhile sees a command in progress.
void vorn_mw::config_cmd_process(const char* data)
{
  main_window_config_target target(*this);
  ++layout_deferred;
  ::config_cmd_process(target, data);
  --layout_deferred;
}

// The text-output adapter forwards each call to its window: text goes through the window itself,
// attributes and refresh straight to the main display.
void main_window_text_output::begin_local_output() { w_.begin_local_output(); }
void main_window_text_output::print(const char* text) { w_.print(text); }
void main_window_text_output::set_ansi_attributes(int a, int b) { w_.main_display->set_ansi_attributes(a, b); }
void main_window_text_output::refresh() { w_.main_display->refresh_all(); }

// A value other than the four listed does nothing.
void vorn_mw::flash_panel(panel_flash which)
{
  switch (which) {
  case PANEL_FLASH_VITALS: status_display->flash(); break;
  case PANEL_FLASH_AUTOMAP: automap->start_flash(); break;
  case PANEL_FLASH_HINT_BUTTONS: hint_buttons->flash_all(); break;
  case PANEL_FLASH_POPUP_BUTTONS: popup_manager->flash_buttons(); break;
  }
}

void vorn_mw::clear_channels() { channel_window->clear_channels(); }
