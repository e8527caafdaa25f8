#pragma once
// The client's one main window. It owns every child window and panel, the
// menu bar, the confirmation dialogs and three timers; its 20 ms tick is the
// GUI thread's heartbeat: one framework iteration (all network input and
// output), one animation step and the client's deferred work.
// GUI thread only. Children belong to the toolkit's window tree; the timers
// are owned by value.

#include "command_origin.h"
#include "config_window_link.h"
#include "main_layout.h"
#include "local_text_output.h"
#include "vorn_fixed_string.h"
#include "vorn_input_window.h"
#include "vorn_mw_menu_ids.h"

#include "vorn_frame.h"

#include <wx/timer.h>

#include <cstdint>

class client_connection;
class vorn_ansi_display;
class vorn_main_display;
class vorn_status_bar;
class vorn_bitmap;
class vorn_group_display;
class vorn_status_display;
class vorn_automap;
class vorn_map_frame;
class vorn_channel_window;
class vorn_direction_buttons;
class vorn_fkey_manager;
class vorn_hint_buttons;
class vorn_popup_manager;
class wxDialog;
class wxMenuBar;

class vorn_mw;

// The main display as the place for the client's own texts.
class main_window_text_output : public local_text_output {
public:
  explicit main_window_text_output(vorn_mw& w) : w_(w) {}
  void begin_local_output() override;
  void print(const char* text) override;
  void set_ansi_attributes(int a, int b) override;
  void refresh() override;

private:
  vorn_mw& w_;
};

// The panels whose flash the server's "config" tag may ask for.
enum panel_flash {
  PANEL_FLASH_AUTOMAP,
  PANEL_FLASH_HINT_BUTTONS,
  PANEL_FLASH_VITALS,
  PANEL_FLASH_POPUP_BUTTONS,
};

// A font size held to what the configuration file may hold.
int clamp_font_size(int size);

// The game login as the main window tracks it (the packet manager's own
// login handshake has its states in vorn_login_state).
enum vorn_mw_login_state {
  LOGIN_STATE_LOGGED_OUT = 0,
  LOGIN_STATE_CREATING = 1,
  LOGIN_STATE_PLAYING = 2,
  LOGIN_STATE_LOGGING_OFF = 3,
};

class vorn_mw : public vorn_frame, public config_window_link {
public:
  vorn_mw(const wxString& title, const wxPoint& position, const wxSize& size);
  // The start-up's call: "Yorvane" at 984 x 728.
  vorn_mw();
  ~vorn_mw() override;

  // Fields other parts of the client read or write.
  wxTimer main_timer, autosave_timer, ping_timer;
  int64_t ping_sent_time = 0;
  wxMenuBar* menu_bar = nullptr;
  // The game connection: one object for the whole run, whichever window
  // uses it; never destroyed.
  client_connection* connection = nullptr;
  vorn_input_window* input_window = nullptr;
  vorn_main_display* main_display = nullptr;
  vorn_ansi_display* current_output = nullptr;  // where plain game text goes now
  vorn_group_display* group_display = nullptr;
  vorn_status_display* status_display = nullptr;
  vorn_status_bar* status_bar = nullptr;
  vorn_automap* automap = nullptr;
  vorn_map_frame* map_frame = nullptr;
  vorn_popup_manager* popup_manager = nullptr;
  vorn_fkey_manager* fkey_manager = nullptr;
  vorn_direction_buttons* direction_buttons = nullptr;
  vorn_hint_buttons* hint_buttons = nullptr;
  vorn_channel_window* channel_window = nullptr;
  wxDialog* newbie_quit_dialog = nullptr;
  wxDialog* save_quit_dialog = nullptr;
  wxDialog* pgm_exit_dialog = nullptr;
  wxDialog* newbie_disconnect_dialog = nullptr;
  wxDialog* disconnect_dialog = nullptr;
  vorn_bitmap* background_bitmap = nullptr;  // owned; made by the first layout
  int background_width = -1, background_height = -1;
  int caption_rect[4] = {0, 0, 0, 0};
  int exit_countdown = 0;
  int client_status_changed = 0;
  vorn_fixed_string pending_messages;
  int messages_pending = 0;
  int login_state = LOGIN_STATE_LOGGED_OUT;
  int last_width = -1, last_height = -1;
  int login_time = 0;
  int last_input_time = 0;
  int diverted_to_channel = 0;
  // Exit mask of the last dirs tag and the last ping time in ms.
  int direction_exits = 0;
  int last_ping_ms = 0;

  // Life.
  void system_shutdown_handler();
  // SIGINT, SIGTERM or SIGHUP came (quit_signals.h): says so on standard
  // output and quits as the Quit menu does, without asking.
  void quit_on_signal(int signal_number);

  // Event handlers (bound by the static event table).
  void OnTimer(wxTimerEvent& event);
  void ping_timer_handler(wxTimerEvent& event);
  void autosave_timer_handler(wxTimerEvent& event);
  void close_handler(wxCloseEvent& event);
  void focus_handler(wxFocusEvent& event);
  void OnResize(wxSizeEvent& event);
  void repaint_handler(wxPaintEvent& event);
  void erase_background_handler(wxEraseEvent& event);
  void mouse_handler(wxMouseEvent& event);
  // Rebuilds the background picture when the window outgrew it, the style
  // or theme changed, or force is set.
  void update_background_bitmap(int force);
#define VORN_MW_DECLARE_MENU_HANDLER(id, name) void name(wxCommandEvent& event);
  VORN_MW_MENU_HANDLERS(VORN_MW_DECLARE_MENU_HANDLER)
#undef VORN_MW_DECLARE_MENU_HANDLER

  // The tick's work, also run by tests without a timer.
  void tick();
  // No step of the tick has work waiting: focus to give, messages or a link
  // to show, an exit under way, a partial line to flush, a status to send.
  bool tick_steps_idle() const;
  // Received-text intake (vorn_mw_intake.cpp): one framework iteration, and
  // while reads fill their bound more iterations between ticks; the main
  // display repaints at most once per tick for all of them.
  void run_framework_iteration();
  void catch_up_iteration();
  void on_catch_up_idle(wxIdleEvent& event);
  void repaint_received_text();
  int catch_up_scheduled = 0;
  int catch_up_bound = 0;
  int received_text_repaint_pending = 0;
  void ping();
  void autosave();

  // Client messages.
  void print(const char* text);
  void begin_local_output();
  void queue_message(const char* text);
  int launch_browser(const char* url);
  void open_url(const char* url);
  void send_client_status();
  // The client status line without sending it.
  static void build_client_status(vorn_fixed_string* line);

  // Commands. The origin is always given: a line whose text the server may
  // have chosen never runs a control command.
  void process_input_command(const char* line, int echo, command_origin origin);
  // Forwarders to the input line: paste (returns 0), the history listing,
  // and the telnet echo negotiation's show and hide.
  int paste_clipboard();
  void show_command_history();
  void input_echo_on();
  void input_echo_off();
  void send_command(const char* line);
  void verify_program_exit();

  // Menu and keyboard commands (vorn_mw_menu_commands.cpp,
  // vorn_mw_window_commands.cpp).
  void verify_disconnect();
  void font_bigger();
  void font_smaller();
  void set_main_font_size(int size);
  void apply_main_font_size();
  void toggle_automap();
  void map_size_increase();
  void map_size_decrease();
  void set_map_cell_size(int cell_size);
  void input_window_bigger();
  void input_window_smaller();
  void channel_window_bigger();
  void channel_window_smaller();
  void select_font_colors(int setting, const char* word);
  void show_in_game_help(const char* word);
  void open_web_page(int menu_id);
  void launch_pending_url();
  void config_cmd_process(const char* data);
  void flash_panel(panel_flash which);
  void clear_channels();
  // The message a web page prints once its deferred launch succeeded.
  const char* url_open_message = nullptr;

  // The game connection (vorn_mw_connection.cpp).
  client_connection* game_connection();
  void start_connect(int port);
  void start_ssl_connect(int port);
  void report_failed_start();
  void close_connection(const char* reason);
  bool is_connected();
  void write_raw_data(const char* bytes, int length);
  void socket_update_start_connection_status(client_connection* link, int status);
  void handle_connection_closed(const char* reason);
  void select_input_history(int list);

  // Received text and tags (vorn_mw_tag_dispatch.cpp, vorn_mw_routing.cpp).
  void begin_socket_data();
  void end_socket_data();
  void route_socket_text(const char* text, int length);
  void process_tagged_data(const char* tag_word, const char* data, int length);
  void handle_login_tag(const char* data);
  void handle_dirs_tag(const char* data);
  void handle_event_tag(const char* data);
  void parse_hp(const char* data);
  void parse_xpp(const char* data);
  void parse_enemyhp(const char* data);
  void divert_to_popup(const char* name);
  void undivert();
  void append_to_popup(const char* name);
  void unappend();
  void report_no_popup();
  void start_channel_divert(const char* data);
  void stop_channel_divert();
  void parse_group(const char* data);

  // Layout (the rules are compute_main_layout's).
  void do_layout() override;
  // The server's "config" tags may switch panels hundreds of times a
  // second, and each layout costs the toolkit milliseconds of work; so
  // while one is run a layout only becomes pending, and the framework
  // iteration lays the window out once for all the tags it handed on. The
  // settings and menu checks change at once; the layout follows them.
  int layout_deferred = 0;
  int layout_pending = 0;
  void do_pending_layout();
  main_layout_input layout_input() const;
  void place_group_display();
  void place_automap();
  void show_automap() override;
  void set_automap_enabled(int flag);
  void refresh_all_windows(bool force_background) override;
  void relayout_windows() override;
  void update_map_menu() override;

  // Forwarders to the children.
  void display_scroll_up(int n);
  void display_scroll_down(int n);
  void display_unlock();
  void display_lock();
  void display_page_up();
  void display_page_down();
  bool display_is_following() const;
  void unfreeze_scrolling() { display_unlock(); }
  void freeze_scrolling() { display_lock(); }
  void send_break();
  void send_ctrl_z();
  void refresh_status_bar();
  void toggle_popup(int n);
  // Popup items in the "&Popups" menu (0..16); the menu keeps the count.
  int popup_menu_base() const;
  bool channel_window_is_following();
  void channel_window_set_following(bool follow);
  void channel_window_clear_selection();

  // config_window_link: what the configuration setters do to the window.
  void check_menu_item(int id, bool on) override;
  bool is_playing() const override { return login_state == LOGIN_STATE_PLAYING; }
  void repaint() override;
  void flag_client_status() override { client_status_changed = 1; }
  void apply_main_font() override;
  void apply_button_font() override;
  void apply_main_scrollbar_setting() override;
  void set_automap_zoom(int cell_size) override;
  void apply_font_colors(int setting) override;
  void show_notice(const std::string& text) override;
  void show_status_bar(bool on) override;
  void show_sky_display(bool on) override;
  void set_vitals_bar(int which, bool on) override;
  void show_vitals_display(bool on) override;
  void hide_group_display() override;
  void show_channel_window(bool on) override;
  bool start_audio() override;
  void stop_audio() override;

private:
  void create_children();
  void create_dialogs();
  void build_menus();
  void do_exit_work();

  wxDECLARE_EVENT_TABLE();
};

// The one main window, from the start of its constructor.
extern vorn_mw* main_window;
// 0 until the constructor has laid the window out; ticks and size events
// do nothing before.
extern int construction_finished;
extern int focus_pending;
extern char url_to_open[1024];
extern int url_open_pending;
extern int partial_line_ticks;

// Hands the keyboard focus back to the input line from a child window;
// windows inside the floating frames keep it. 1 when the focus moved.
int transfer_focus_main(wxWindow* w);
