#include "vorn_mw.h"

#include "toolkit_idle_mode.h"

#include "config_system_settings.h"
#include "confirmation_dialogs.h"
#include "dconfig.h"
#include "main_window_display_hooks.h"
#include "main_window_line_edit_hooks.h"
#include "modal_dialogs.h"
#include "quit_signals.h"
#include "settings_save_notices.h"
#include "vorn_automap.h"
#include "vorn_map_frame.h"
#include "vorn_direction_buttons.h"
#include "vorn_fkey_manager.h"
#include "vorn_hint_buttons.h"
#include "vorn_clock.h"
#include "vorn_log_quote.h"
#include "vorn_debug_log.h"
#include "vorn_glyph_font.h"
#include "vorn_group_display.h"
#include "vorn_theme.h"
#include "vorn_app.h"
#include "vorn_channel_window.h"
#include "vorn_popup_manager.h"
#include "window_centering.h"
#include "vorn_log.h"
#include "vorn_main_display.h"
#include "vorn_mw_services.h"
#include "vorn_builtin_images.h"
#include "vorn_status_bar.h"
#include "vorn_status_display.h"

#include <wx/dialog.h>
#include <wx/menu.h>

#include <cstdio>
#include <cstring>

vorn_mw* main_window = nullptr;
int construction_finished = 0;
int focus_pending = 0;
char url_to_open[1024];
int url_open_pending = 0;
int partial_line_ticks = 0;

vorn_mw::vorn_mw() : vorn_mw("Yorvane", wxDefaultPosition, wxSize(984, 728)) {}

vorn_mw::vorn_mw(const wxString& title, const wxPoint& position, const wxSize& size)
    : vorn_frame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN),
      main_timer(this, TIMER_ID_MAIN), autosave_timer(this, TIMER_ID_AUTOSAVE), ping_timer(this, TIMER_ID_PING)
{
  main_window = this;
  construction_finished = 0;
  // The exit waits for the modal dialogs the window's handlers open.
  watch_modal_dialogs();
  // The menus and the layout are built from the current record. Start-up
  // loads it; should it not have, the window loads it here, since without it
  // every size would read as 0 and the exit save would write defaults over
  // the saved configuration.
  if (!DConfig::current()) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Warning in vorn_mw::vorn_mw() - configuration not loaded yet, loading it.\n");
    load_system_config();
  }
  // Start-up makes these; a window built without it still gets them.
  create_glyph_fonts(main_font_size);
  build_themes();
  if (!logo_bitmap)
    load_embedded_images();
  set_display_hooks(&the_main_window_display_hooks());
  // The themes are read through the hooks: only now do they follow the
  // record (before, every code reads as 0), and the buttons made next draw
  // their looks in them.
  switch_themes();
  create_children();
  create_dialogs();
  build_menus();
  // The text palette follows the record's font-colour setting from the start.
  apply_font_colors(DConfig::GetFontColorsSetting());
  SetBackgroundColour(*wxBLACK);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  input_window->line_edit->set_font(*main_font);
  input_window->line_edit->SetFocus();
  main_display->set_font(main_font);

  place_automap();
  place_group_display();
  show_automap();
  direction_buttons->setup();
  update_map_menu();
  do_layout();
  Refresh(true);
  construction_finished = 1;

  main_timer.Start(20);
  ping_timer.Start(15000);
  autosave_timer.Start(300000);

  if (DConfig::GetSystemAudio() && !mw_services().start_audio()) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf(
          "Warning in vorn_mw::delayed_initialization() - unable to open audio path.  Disabling in config.\n");
    DConfig::SetSystemAudio(0);
  }
  mw_services().start_connect();
}

vorn_mw::~vorn_mw()
{
  ping_timer.Stop();
  autosave_timer.Stop();
  main_timer.Stop();
  if (DConfig::window_link() == this)
    DConfig::set_window_link(nullptr);
  // A page asked for but not yet launched goes with the window that was to
  // launch it on its tick: the next window must not open it unasked.
  url_open_pending = 0;
  // The panels delete their own children while the window still has them.
  delete popup_manager;
  popup_manager = nullptr;
  delete channel_window;
  channel_window = nullptr;
  // The button panels only place their buttons; the buttons are the
  // window's children and go with it.
  delete direction_buttons;
  direction_buttons = nullptr;
  delete hint_buttons;
  hint_buttons = nullptr;
  delete fkey_manager;
  fkey_manager = nullptr;
  set_display_hooks(nullptr);
  delete background_bitmap;
  background_bitmap = nullptr;
  // A window destroyed in a test leaves no dangling pointer behind.
  if (main_window == this) {
    main_window = nullptr;
    construction_finished = 0;
  }
}

void vorn_mw::create_children()
{
  input_window = new vorn_input_window(this, wxID_ANY, "main input window");
  input_window->line_edit->set_hooks(&the_main_window_line_edit_hooks());
  main_display = new vorn_main_display(this, wxID_ANY, "main display");
  current_output = main_display;
  ping_sent_time = 0;
  menu_bar = new wxMenuBar;
  direction_buttons = new vorn_direction_buttons(this);
  hint_buttons = new vorn_hint_buttons(this);
  fkey_manager = new vorn_fkey_manager(this);
  popup_manager = new vorn_popup_manager(this, menu_bar, screen_width, screen_height);
  channel_window = new vorn_channel_window(this);
  group_display = new vorn_group_display(this, wxID_ANY, "main group display");
  group_display->Hide();
  status_display = new vorn_status_display(this, wxID_ANY, "main status display");
  status_bar = new vorn_status_bar(this, wxID_ANY, "main status bar");
  map_frame = new vorn_map_frame(this, wxID_ANY, "Yorvane Map");
  map_frame->close_action = [this] { set_automap_enabled(0); };
  automap = new vorn_automap(this, wxID_ANY, "main automap");
}

void vorn_mw::create_dialogs()
{
  newbie_quit_dialog = new vorn_newbie_quit_dialog(this, wxID_ANY, "Quit Yorvane?");
  save_quit_dialog = new vorn_save_quit_dialog(this, wxID_ANY, "Save and Leave Yorvane?");
  pgm_exit_dialog = new vorn_pgm_exit_dialog(this, wxID_ANY, "Logoff Warning");
  newbie_disconnect_dialog = new vorn_newbie_disconnect_dialog(this, wxID_ANY, "Disconnect Warning");
  disconnect_dialog = new vorn_disconnect_dialog(this, wxID_ANY, "Disconnect Warning");
}

void vorn_mw::system_shutdown_handler()
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("vorn_mw system_shutdown_handler.\n");
  exit_countdown = 10;
}

// The line goes where the framework's signal reports go. It comes once:
// the signals after the first are never taken (quit_signals.h).
void vorn_mw::quit_on_signal(int signal_number)
{
  std::printf("\nSignal %d caught.  Quitting.\n", signal_number);
  std::fflush(stdout);
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("vorn_mw::quit_on_signal(%d)\n", signal_number);
  if (exit_countdown == 0)
    system_shutdown_handler();
}

void vorn_mw::OnTimer(wxTimerEvent&) { tick(); }

bool vorn_mw::tick_steps_idle() const
{
  return !focus_pending && !messages_pending && !url_open_pending && exit_countdown == 0 &&
         !main_display->has_partial_line() && !(login_state == LOGIN_STATE_PLAYING && client_status_changed);
}

void vorn_mw::tick()
{
  if (!construction_finished) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("vorn_mw::OnTimer() - constructor not finished?\n");
    return;
  }
  vorn_mw_services& services = mw_services();
  if (const int signal_number = take_quit_signal())
    quit_on_signal(signal_number);
  clear_idle_wakeup_skip();
  const bool quiet_start = tick_steps_idle();
  if (focus_pending) {
    input_window->line_edit->SetFocus();
    focus_pending = 0;
  }
  run_framework_iteration();
  // Animation steps are not counted: the automap stays on the animation list
  // for good, and a step that changes what a window shows repaints it, which
  // brings its own wake-up. The iteration may itself have left work for the
  // steps, so they are asked again after it.
  const bool quiet_intake = !received_text_repaint_pending && !catch_up_scheduled &&
                            !(services.iteration_worked && services.iteration_worked());
  if (quiet_start && quiet_intake && tick_steps_idle())
    request_idle_wakeup_skip();
  repaint_received_text();
  services.animate_all(20);
  if (login_state == LOGIN_STATE_PLAYING && client_status_changed)
    send_client_status();
  if (messages_pending) {
    begin_local_output();
    main_display->append_text(pending_messages.text);
    main_display->refresh_all();
    messages_pending = 0;
    pending_messages.clear();
  }
  if (url_open_pending) {
    url_open_pending = 0;
    launch_pending_url();
  }
  if (main_display->has_partial_line()) {
    if (++partial_line_ticks > 2) {
      main_display->flush_partial_line();
      partial_line_ticks = 0;
    }
  } else {
    partial_line_ticks = 0;
  }
  // A modal dialog's loop runs this tick from inside the handler that opened
  // the dialog, which returns into the window only once the dialog has
  // ended: the dialog is ended first, and the count waits until the
  // handler has gone.
  if (exit_countdown > 0 && modal_dialog_open()) {
    end_innermost_modal_dialog();
  } else if (exit_countdown > 0) {
    --exit_countdown;
    if (exit_countdown == 0) {
      if (vorn_debug_level > 1)
        vorn_client_debug_printf("vorn_mw::shutdown - exit forced.\n");
      services.exit_process(quit_signal_exit_status());
      return;
    }
    if (exit_countdown == 1) {
      if (vorn_debug_level > 1)
        vorn_client_debug_printf("vorn_mw::shutdown - requested exit\n");
      services.release_audio();
      do_exit_work();
    }
  }
}

// Popups are cleared (their positions saved) and the configuration written
// before the window goes.
void vorn_mw::do_exit_work()
{
  popup_manager->clear();
  // The window goes in this call, and with it any notice it would show.
  tell_settings_save_notices_at_exit();
  save_system_config();
  Destroy();
}

void vorn_mw::ping_timer_handler(wxTimerEvent&) { ping(); }

void vorn_mw::ping()
{
  if (login_state != LOGIN_STATE_PLAYING)
    return;
  send_command("tvping");
  ping_sent_time = vorn_gettimeofday_useconds();
}

void vorn_mw::autosave_timer_handler(wxTimerEvent&) { autosave(); }

void vorn_mw::autosave()
{
  popup_manager->save_positions();
  save_system_config();
}

void vorn_mw::close_handler(wxCloseEvent& event)
{
  if (exit_countdown != 1 && event.CanVeto()) {
    event.Veto();
    verify_program_exit();
    return;
  }
  popup_manager->clear();
  tell_settings_save_notices_at_exit();
  save_system_config();
  mw_services().framework_shutdown();
  Destroy();
}

void vorn_mw::verify_program_exit()
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("vorn_mw::verify_program_exit()\n");
  const bool connected = mw_services().is_connected();
  if (connected && login_state == LOGIN_STATE_CREATING) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("vorn_mw::verify_program_exit() - raising dialog for newbie create mode\n");
    center_dialog_over(this, newbie_quit_dialog);
  } else if (connected && login_state == LOGIN_STATE_PLAYING) {
    process_input_command("quit -check", 0, COMMAND_FROM_USER);
    center_dialog_over(this, pgm_exit_dialog);
  } else {
    system_shutdown_handler();
  }
}

void vorn_mw::focus_handler(wxFocusEvent&)
{
  input_window->line_edit->SetFocus();
}

void vorn_mw::OnResize(wxSizeEvent&)
{
  if (!construction_finished) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf(
          "vorn_mw::OnResize() - windows bug triggered, constructor not yet finished.  Ignoring.\n");
    return;
  }
  const wxSize size = GetClientSize();
  if (size.GetWidth() == last_width && size.GetHeight() == last_height) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("vorn_mw::OnResize() - ignoring double resize.\n");
    return;
  }
  if (size.GetWidth() != 0 && size.GetHeight() != 0) {
    last_width = size.GetWidth();
    last_height = size.GetHeight();
  }
  do_layout();
  Refresh(true);
}

void vorn_mw::print(const char* text) { main_display->append_text(text); }

void vorn_mw::begin_local_output()
{
  main_display->resume_follow();
  main_display->reset_colors();
  main_display->append_text("\n");
}

void vorn_mw::queue_message(const char* text)
{
  pending_messages.append(text);
  messages_pending = 1;
}

int vorn_mw::launch_browser(const char* url)
{
  const int result = mw_services().launch_browser(url);
  if (result)
    return result;
  messages_pending = 1;
  pending_messages.append("\n");
  pending_messages.append("\n");
  pending_messages.append(
      "Sorry, but I can't seem invoke the FireFox browser.  This is the only browser I currently trust.\n");
  pending_messages.append("You can try to get to the link manually by going to:\n");
  pending_messages.append(url);
  pending_messages.append("\n");
  pending_messages.append("\n");
  return 0;
}

void vorn_mw::open_url(const char* url)
{
  url_open_message = nullptr;
  std::snprintf(url_to_open, sizeof url_to_open, "%s", url ? url : "(null)");
  // Quoted from the address as given, so the log says its whole length and
  // not that of the kept copy.
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("open_url() - '%s'.\n", vorn_log_quote(url).text());
  url_open_pending = 1;
}

void vorn_mw::build_client_status(vorn_fixed_string* line)
{
  auto flag = [](int v) { return v ? '1' : '0'; };
  auto one_two = [](int v) { return v == 1 ? '1' : (v == 2 ? '2' : '0'); };
  const int colors = DConfig::GetFontColorsSetting();
  const char digits[] = {
      flag(DConfig::GetSystemAudio()),
      flag(DConfig::GetCmdSeparator()),
      flag(DConfig::GetDirectionButtonEnable()),
      flag(DConfig::GetHintButtonEnable()),
      flag(DConfig::GetFkeyButtonDisplay()),
      flag(DConfig::GetStatusBar()),
      flag(DConfig::GetSkyBar()),
      flag(DConfig::GetExpDisplay()),
      flag(DConfig::GetHpbarEnable()),
      flag(DConfig::GetEnemyHpbarEnable()),
      flag(DConfig::GetPopupDisplay()),
      one_two(DConfig::GetGroupStatusDisplay()),
      one_two(DConfig::GetCurrentLayout()),
      flag(DConfig::GetAutomapDisplay()),
      flag(DConfig::GetAutomapDocked()),
      flag(DConfig::GetChannelWindowEnable()),
      flag(DConfig::GetChannelWindowDupe()),
      flag(DConfig::GetColorflashEnable()),
      (colors >= 0 && colors <= 3) ? static_cast<char>('0' + colors) : '0',
      flag(voting_reminders),
      0,
  };
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " %2d %2d %2d", DConfig::GetCurrentTheme(),
                DConfig::GetCurrentBackgroundTheme(), DConfig::GetThemeBgSetting());
  line->clear();
  line->append("tvlstatus ");
  line->append(digits);
  line->append(numbers);
}

void vorn_mw::send_client_status()
{
  client_status_changed = 0;
  vorn_fixed_string line;
  build_client_status(&line);
  // The status line holds text the server chose (the character name).
  process_input_command(line.text, 0, COMMAND_FROM_SERVER);
}

void vorn_mw::send_command(const char* line) { mw_services().send_command(line); }

int transfer_focus_main(wxWindow* w)
{
  if (!w) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("Error in transfer_focus_main() - null w?\n");
    return 0;
  }
  for (wxWindow* at = w; at; at = at->GetParent()) {
    if (main_window && at == main_window) {
      main_window->input_window->line_edit->SetFocus();
      focus_pending = 1;
      return 1;
    }
    // The floating frames (popup windows, the detached map) keep the focus.
    // The bit means that only on a frame: on a child window it is another
    // style (a vertical scroll bar's, for one).
    if (at->IsTopLevel() && (at->GetWindowStyleFlag() & wxFRAME_FLOAT_ON_PARENT))
      return 0;
  }
  if (w->GetParent()) {
    w->GetParent()->SetFocus();
    return 1;
  }
  return 0;
}
