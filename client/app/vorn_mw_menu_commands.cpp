// The main window's menu commands: most switch one setting through its
// setter, which updates the window; the rest connect, save the scrollback,
// print help texts, open web pages and change fonts, colours and the map.
#include "vorn_mw.h"
#include "vorn_atomic_file_save.h"

#include "confirmation_dialogs.h"
#include "dconfig.h"
#include "dconfig_settings.h"
#include "menu_dialogs.h"
#include "menu_texts.h"
#include "menu_web_pages.h"
#include "server_settings.h"
#include "startup_command_line.h"
#include "vorn_ansi_display.h"
#include "vorn_config_directory.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_glyph_font.h"
#include "vorn_main_display.h"
#include "vorn_mw_services.h"
#include "window_centering.h"

#include <wx/dialog.h>
#include "wx_text_conversion.h"

#include <cstdio>

namespace {

// Flips the value through !get(): 0 becomes 1, and any nonzero value, for example 2, becomes 0.
// The setter then handles the rest.
void toggle(int (*get)(), void (*set)(int)) { set(!get()); }

// The connection state comes from the services, as in the command target.
bool connected() { return mw_services().is_connected(); }

}  // namespace

// ------------------------------------------------------------------ File

void vorn_mw::menu_file_connect(wxCommandEvent&)
{
  // When already connected, only a notice is printed. Otherwise "connect" goes through the command
  // processor with echo 0 and the user as origin.
  if (connected()) {
    begin_local_output();
    print("\nYou are already connected to the server.\n");
  } else {
    // The user's own menu: the connect word works while disconnected.
    process_input_command("connect", 0, COMMAND_FROM_USER);
  }
  // The display is refreshed in both branches.
  main_display->refresh_all();
}

void vorn_mw::menu_file_disconnect(wxCommandEvent&)
{
  // While disconnected, only a notice is printed. While creating a character or playing, the user
  // must confirm first. In any other connected state, for example while logging in, "//disconnect"
  // is run at once.
  if (!connected()) {
    begin_local_output();
    print("\nYou are not connected to the server.\n");
  } else if (login_state == LOGIN_STATE_CREATING || login_state == LOGIN_STATE_PLAYING) {
    verify_disconnect();
  } else {
    process_input_command("//disconnect", 0, COMMAND_FROM_USER);
  }
  main_display->refresh_all();
}

void vorn_mw::menu_file_save_logfile(wxCommandEvent&)
{
  // A cancelled dialog writes nothing and prints nothing.
  const save_log_choice choice = ask_save_log_file(this);
  if (!choice.ok)
    return;
  // Shown in the display in the client's 8-bit text; opened as chosen.
  vorn_fixed_string shown;
  // The name shown in the display is converted separately from the path used to open the file.
  wxstring_to_fixed_string(choice.path, shown);
  // Written to a fresh file beside the chosen name and renamed onto it: a
  // link at that name is replaced, not written through, and a full disk
  // leaves an older file of that name as it was.
  atomic_file_save out(std::string(choice.path.fn_str()));
  // filter_index 0 writes the HTML log; any other index writes plain text.
  const bool plain = choice.filter_index != 0;
  // Nothing is written when the file did not open; the message is still chosen by commit's result.
  if (out.opened()) {
    if (plain)
      main_display->save_text_log(out.stream());
    else
      main_display->save_html_log(out.stream());
  }
  // Success or failure is read only from commit.
  if (out.commit()) {
    print(plain ? "\n\nPlain text log saved to file '" : "\n\nHTML log saved to file '");
    print(shown.text);
    print("'.\n\n");
  } else {
    // The system's own words for the step that failed: a folder not found,
    // a directory at the name, a full disk.
    print("\n\nError - unable to save file '");
    print(shown.text);
    // The failure text is appended between the name and the final lines.
    print(("': " + out.failure_text() + ".\nLogfile was not saved!\n\n").c_str());
  }
  main_display->refresh_all();
}

void vorn_mw::menu_file_save_and_quit(wxCommandEvent&)
{
  // A character being created gets the newbie quit dialog, and a player in the game gets the save
  // dialog. In every other case, including while disconnected, the client shuts down at once.
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("vorn_mw::menu_file_save_and_quit()\n");
  if (connected() && login_state == LOGIN_STATE_CREATING)
    center_dialog_over(this, newbie_quit_dialog);
  else if (connected() && login_state == LOGIN_STATE_PLAYING)
    center_dialog_over(this, save_quit_dialog);
  else
    system_shutdown_handler();
}

// No menu item carries this id.
void vorn_mw::menu_file_exit(wxCommandEvent&) {}

void vorn_mw::menu_file_clear_scrollback(wxCommandEvent&)
{
  main_display->clear();
  // Clearing the scrollback also clears the channels, not only the main display.
  clear_channels();
  begin_local_output();
  print("\n");
  print("\n");
  print("Scrollback cleared.\n");
  print("\n");
  main_display->refresh_all();
}

// ------------------------------------------------------------ Preferences

void vorn_mw::menu_layout_embedded(wxCommandEvent&) { DConfig::SetCurrentLayout(0); }
// Layout 0 is the embedded layout that place_automap and place_group_display test for; these
// handlers only set the number.
void vorn_mw::menu_layout_left_top(wxCommandEvent&) { DConfig::SetCurrentLayout(1); }
void vorn_mw::menu_layout_left_bottom(wxCommandEvent&) { DConfig::SetCurrentLayout(2); }

void vorn_mw::menu_preferences_popup_buttons(wxCommandEvent&)
{
  // Each preference below flips its own setting through toggle; none of them touches the window
  // directly.
  toggle(DConfig::GetPopupDisplay, DConfig::SetPopupDisplay);
}
void vorn_mw::menu_preferences_hint_buttons(wxCommandEvent&)
{
  toggle(DConfig::GetHintButtonEnable, DConfig::SetHintButtonEnable);
}
void vorn_mw::menu_preferences_direction_buttons(wxCommandEvent&)
{
  toggle(DConfig::GetDirectionButtonEnable, DConfig::SetDirectionButtonEnable);
}
void vorn_mw::menu_preferences_fkey_buttons(wxCommandEvent&)
{
  toggle(DConfig::GetFkeyButtonDisplay, DConfig::SetFkeyButtonDisplay);
}
void vorn_mw::menu_preferences_status_bar(wxCommandEvent&) { toggle(DConfig::GetStatusBar, DConfig::SetStatusBar); }
void vorn_mw::menu_preferences_sky_bar(wxCommandEvent&) { toggle(DConfig::GetSkyBar, DConfig::SetSkyBar); }
void vorn_mw::menu_preferences_hp_bar(wxCommandEvent&) { toggle(DConfig::GetHpbarEnable, DConfig::SetHpbarEnable); }
void vorn_mw::menu_preferences_exp_bar(wxCommandEvent&) { toggle(DConfig::GetExpDisplay, DConfig::SetExpDisplay); }
void vorn_mw::menu_preferences_enemy_hp_bar(wxCommandEvent&)
{
  toggle(DConfig::GetEnemyHpbarEnable, DConfig::SetEnemyHpbarEnable);
}
// The numbers do not follow the menu order: off is 0, vertical is 1 and horizontal is 2.
void vorn_mw::menu_group_display_off(wxCommandEvent&) { DConfig::SetGroupStatusDisplay(0); }
void vorn_mw::menu_group_display_horizontal(wxCommandEvent&) { DConfig::SetGroupStatusDisplay(2); }
void vorn_mw::menu_group_display_vertical(wxCommandEvent&) { DConfig::SetGroupStatusDisplay(1); }
void vorn_mw::menu_group_display_bar_invert(wxCommandEvent&)
{
  toggle(DConfig::GetGroupStatusInvertedBars, DConfig::SetGroupStatusInvertedBars);
}
void vorn_mw::menu_preferences_channel_window(wxCommandEvent&)
{
  toggle(DConfig::GetChannelWindowEnable, DConfig::SetChannelWindowEnable);
}
void vorn_mw::menu_preferences_channel_dupe(wxCommandEvent&)
{
  toggle(DConfig::GetChannelWindowDupe, DConfig::SetChannelWindowDupe);
}
void vorn_mw::menu_preferences_color_flash(wxCommandEvent&)
{
  toggle(DConfig::GetColorflashEnable, DConfig::SetColorflashEnable);
}
void vorn_mw::menu_preferences_select_last_command(wxCommandEvent&)
{
  toggle(DConfig::GetCmdPushthrough, DConfig::SetCmdPushthrough);
}
void vorn_mw::menu_preferences_command_separator(wxCommandEvent&)
{
  toggle(DConfig::GetCmdSeparator, DConfig::SetCmdSeparator);
}
void vorn_mw::menu_preferences_local_echo(wxCommandEvent&) { toggle(DConfig::GetLocalEcho, DConfig::SetLocalEcho); }
void vorn_mw::menu_preferences_number_pad(wxCommandEvent&)
{
  toggle(DConfig::GetKeypadWalking, DConfig::SetKeypadWalking);
}
void vorn_mw::menu_preferences_main_scrollbar(wxCommandEvent&)
{
  toggle(DConfig::GetMwScrollbarEnable, DConfig::SetMwScrollbarEnable);
}
void vorn_mw::menu_preferences_locking_scrollback(wxCommandEvent&)
{
  toggle(DConfig::GetLockingScrollbackEnable, DConfig::SetLockingScrollbackEnable);
}
void vorn_mw::menu_preferences_url_linking(wxCommandEvent&)
{
  toggle(DConfig::GetUrlHotlinking, DConfig::SetUrlHotlinking);
}
void vorn_mw::menu_preferences_enable_sounds(wxCommandEvent&)
{
  toggle(DConfig::GetSystemAudio, DConfig::SetSystemAudio);
}
// One call resets every setting to its default.
void vorn_mw::menu_preferences_use_defaults(wxCommandEvent&) { DConfig::reset_to_defaults(); }

// ----------------------------------------------------------------- Themes

void vorn_mw::menu_background_colors_red(wxCommandEvent&) { DConfig::SetCurrentBackgroundTheme(2); }
// The background and button lists use the same number for each colour; for example, brown is 40 in
// both.
void vorn_mw::menu_background_colors_brown(wxCommandEvent&) { DConfig::SetCurrentBackgroundTheme(40); }
void vorn_mw::menu_background_colors_yellow(wxCommandEvent&) { DConfig::SetCurrentBackgroundTheme(0); }
void vorn_mw::menu_background_colors_ygreen(wxCommandEvent&) { DConfig::SetCurrentBackgroundTheme(50); }
void vorn_mw::menu_background_colors_green(wxCommandEvent&) { DConfig::SetCurrentBackgroundTheme(60); }
void vorn_mw::menu_background_colors_cyan(wxCommandEvent&) { DConfig::SetCurrentBackgroundTheme(70); }
void vorn_mw::menu_background_colors_blue(wxCommandEvent&) { DConfig::SetCurrentBackgroundTheme(1); }
void vorn_mw::menu_background_colors_purple(wxCommandEvent&) { DConfig::SetCurrentBackgroundTheme(80); }
void vorn_mw::menu_background_colors_grey(wxCommandEvent&) { DConfig::SetCurrentBackgroundTheme(90); }
void vorn_mw::menu_button_colors_red(wxCommandEvent&) { DConfig::SetCurrentTheme(2); }
void vorn_mw::menu_button_colors_brown(wxCommandEvent&) { DConfig::SetCurrentTheme(40); }
void vorn_mw::menu_button_colors_yellow(wxCommandEvent&) { DConfig::SetCurrentTheme(0); }
void vorn_mw::menu_button_colors_ygreen(wxCommandEvent&) { DConfig::SetCurrentTheme(50); }
void vorn_mw::menu_button_colors_green(wxCommandEvent&) { DConfig::SetCurrentTheme(60); }
void vorn_mw::menu_button_colors_cyan(wxCommandEvent&) { DConfig::SetCurrentTheme(70); }
void vorn_mw::menu_button_colors_blue(wxCommandEvent&) { DConfig::SetCurrentTheme(1); }
void vorn_mw::menu_button_colors_purple(wxCommandEvent&) { DConfig::SetCurrentTheme(80); }
void vorn_mw::menu_button_colors_grey(wxCommandEvent&) { DConfig::SetCurrentTheme(90); }
void vorn_mw::menu_background_style_none(wxCommandEvent&) { DConfig::SetThemeBgSetting(0); }
void vorn_mw::menu_background_style_solid(wxCommandEvent&) { DConfig::SetThemeBgSetting(1); }
void vorn_mw::menu_background_style_maze1(wxCommandEvent&) { DConfig::SetThemeBgSetting(2); }
void vorn_mw::menu_background_style_maze2(wxCommandEvent&) { DConfig::SetThemeBgSetting(3); }
// maze3 is 5 and bubbles is 4, so the numbers do not follow the menu order here either.
void vorn_mw::menu_background_style_maze3(wxCommandEvent&) { DConfig::SetThemeBgSetting(5); }
void vorn_mw::menu_background_style_bubbles(wxCommandEvent&) { DConfig::SetThemeBgSetting(4); }

// By the numbers above, the defaults are blue buttons (1), a red background (2) and the maze2
// style (3).
void vorn_mw::menu_themes_default_colors(wxCommandEvent&)
{
  DConfig::SetCurrentTheme(1);
  DConfig::SetCurrentBackgroundTheme(2);
  DConfig::SetThemeBgSetting(3);
}

// The setting is stored, the menu check follows it, the palette is applied to the display, and
// then the choice is announced under the given word.
void vorn_mw::select_font_colors(int setting, const char* word)
{
  DConfig::SetFontColorsSetting(setting);
  // Its setter leaves the menu alone; the item follows here, whoever picked.
  check_menu_item(font_colors_menu_item(setting), true);
  apply_font_colors(setting);
  main_window_text_output out(*this);
  announce_ansi_colors(out, word);
}

// The setting numbers are 0 for default, 1 for bright, 2 for ZMud-style and 3 for GMud-style.
void vorn_mw::menu_font_colors_default(wxCommandEvent&) { select_font_colors(0, "default"); }
void vorn_mw::menu_font_colors_zmud(wxCommandEvent&) { select_font_colors(2, "ZMud-style"); }
void vorn_mw::menu_font_colors_gmud(wxCommandEvent&) { select_font_colors(3, "GMud-style"); }
void vorn_mw::menu_font_colors_bright(wxCommandEvent&) { select_font_colors(1, "bright"); }
void vorn_mw::menu_themes_bigger_font(wxCommandEvent&) { font_bigger(); }
void vorn_mw::menu_themes_smaller_font(wxCommandEvent&) { font_smaller(); }
void vorn_mw::menu_themes_compact_font(wxCommandEvent&) { toggle(DConfig::GetCompactMode, DConfig::SetCompactMode); }

// A cancelled font dialog changes nothing. Otherwise the size passes through set_main_font_size,
// and the font takes main_font_size as that call left it.
void vorn_mw::menu_themes_change_font(wxCommandEvent&)
{
  wxFont chosen;
  if (!ask_font(this, *main_font, &chosen))
    return;
  set_main_font_size(chosen.GetPointSize());
  main_font->set_font(chosen);
  main_font->SetPointSize(main_font_size);
  DConfig::pick_main_font(*main_font);
  apply_main_font();
}

void vorn_mw::menu_themes_change_ui_font(wxCommandEvent&)
{
  wxFont chosen;
  if (!ask_font(this, *button_font, &chosen))
    return;
  // The UI font's size is clamped, and the large button font is always two points bigger; for
  // example, 10 gives a large font of 12.
  const int size = clamp_font_size(chosen.GetPointSize());
  button_font->set_font(chosen);
  button_font->SetPointSize(size);
  button_font_large->set_font(chosen);
  button_font_large->SetPointSize(size + 2);
  DConfig::pick_button_font(*button_font);
  apply_button_font();
}

// ------------------------------------------------------------------- Maps

void vorn_mw::menu_maps_automap(wxCommandEvent&) { toggle_automap(); }

// Docking the map while it is off first turns the map on. Then docking flips, item 70 follows the
// new value, and the map is reparented before the layout.
void vorn_mw::menu_maps_docked_map(wxCommandEvent&)
{
  if (!DConfig::GetAutomapDisplay()) {
    DConfig::SetAutomapDisplay(1);
    set_automap_enabled(1);
  }
  toggle(DConfig::GetAutomapDocked, DConfig::SetAutomapDocked);
  check_menu_item(70, DConfig::GetAutomapDocked() != 0);
  place_automap();
  do_layout();
  Refresh(true);
}

// set_automap_zoom may already have laid out the window; another layout and a full repaint follow
// anyway.
void vorn_mw::set_map_cell_size(int cell_size)
{
  set_automap_zoom(cell_size);
  do_layout();
  Refresh(true);
}

// The cell sizes are 13 for big, 9 for medium and 7 for small.
void vorn_mw::menu_maps_big_map(wxCommandEvent&) { set_map_cell_size(13); }
void vorn_mw::menu_maps_medium_map(wxCommandEvent&) { set_map_cell_size(9); }
void vorn_mw::menu_maps_small_map(wxCommandEvent&) { set_map_cell_size(7); }
void vorn_mw::menu_maps_increase_size(wxCommandEvent&) { map_size_increase(); }
void vorn_mw::menu_maps_decrease_size(wxCommandEvent&) { map_size_decrease(); }

// ------------------------------------------------------------------- Help

void vorn_mw::menu_help_keyboard_shortcuts(wxCommandEvent&)
{
  main_window_text_output out(*this);
  print_keyboard_shortcuts(out, login_state == LOGIN_STATE_PLAYING);
}

// The word goes to the server only when connected and playing. Otherwise a local text is printed,
// which differs by whether the client is connected at all.
void vorn_mw::show_in_game_help(const char* word)
{
  if (connected() && login_state == LOGIN_STATE_PLAYING) {
    send_command(word);
    return;
  }
  main_window_text_output out(*this);
  print_in_game_help_unavailable(out, connected());
}

void vorn_mw::menu_help_basic_commands(wxCommandEvent&) { show_in_game_help("help"); }
void vorn_mw::menu_help_more_commands(wxCommandEvent&) { show_in_game_help("help me"); }

// The local text always prints; the server is asked for its version only while playing.
void vorn_mw::menu_help_about(wxCommandEvent&)
{
  const bool ask_server = connected() && login_state == LOGIN_STATE_PLAYING;
  main_window_text_output out(*this);
  print_about(out, launcher_version, vorn_client_get_config_directory(), ask_server);
  // The server's answer shows its own version.
  if (ask_server)
    send_command("version");
}

// ------------------------------------------------------------ Online Info

void vorn_mw::open_web_page(int menu_id)
{
  // A menu id with no page entry does nothing.
  const menu_web_page* page = find_menu_web_page(menu_id);
  if (!page)
    return;
  const std::string url = menu_web_page_url(*page, web_host_for_use());
  // Started on the next tick, which prints the page's message once the
  // browser is on its way (a failed launch queues its own text instead).
  open_url(url.c_str());
  // The message is stored after open_url; launch_pending_url takes it from there.
  url_open_message = page->message;
}

// The message is taken and cleared before the launch, so it prints at most once. Nothing prints
// when the launch fails or when there is no message.
void vorn_mw::launch_pending_url()
{
  const char* message = url_open_message;
  url_open_message = nullptr;
  if (!launch_browser(url_to_open) || !message)
    return;
  begin_local_output();
  print("\n");
  print(message);
  print("\n");
  main_display->refresh_all();
}

// Each handler passes its own menu id to open_web_page.
void vorn_mw::menu_info_web_site(wxCommandEvent&) { open_web_page(79); }
void vorn_mw::menu_info_forums(wxCommandEvent&) { open_web_page(80); }
void vorn_mw::menu_info_guides(wxCommandEvent&) {}  // no menu item carries this id
void vorn_mw::menu_info_help_search(wxCommandEvent&) { open_web_page(82); }
void vorn_mw::menu_info_maps(wxCommandEvent&) { open_web_page(83); }
void vorn_mw::menu_info_shops(wxCommandEvent&) { open_web_page(84); }
void vorn_mw::menu_info_spells(wxCommandEvent&) { open_web_page(85); }
void vorn_mw::menu_info_quests(wxCommandEvent&) { open_web_page(86); }
void vorn_mw::menu_info_areas(wxCommandEvent&) {}  // no menu item carries this id
void vorn_mw::menu_info_rules(wxCommandEvent&) { open_web_page(88); }
void vorn_mw::menu_info_commands(wxCommandEvent&) { open_web_page(89); }
void vorn_mw::menu_info_socials(wxCommandEvent&) { open_web_page(90); }
void vorn_mw::menu_info_faq(wxCommandEvent&) { open_web_page(91); }
void vorn_mw::menu_info_changes(wxCommandEvent&) { open_web_page(92); }
