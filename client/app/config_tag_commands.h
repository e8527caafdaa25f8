#pragma once
// The server's "config" tag: a panel word and what to do with it ("enable",
// "disable" or "flash"). Its text is the server's, so it only switches and
// flashes panels through the target below; it never reaches the client's own
// control commands. GUI thread only.

class config_tag_target {
public:
  virtual ~config_tag_target() = default;

  virtual bool automap_shown() = 0;
  virtual void set_automap_enabled(int on) = 0;
  virtual void flash_automap() = 0;
  virtual void set_hint_buttons(int on) = 0;
  virtual void flash_hint_buttons() = 0;
  virtual void set_fkey_buttons(int on) = 0;
  // The "status_bar" word switches the health bars of the vitals display.
  virtual void set_health_bars(int on) = 0;
  virtual void flash_vitals() = 0;
  virtual void set_popup_buttons(int on) = 0;
  virtual void flash_popup_buttons() = 0;
  virtual void flash_main_display() = 0;
  virtual void flash_input_window() = 0;
  virtual void set_direction_buttons(int on) = 0;
  virtual void set_exp_bar(int on) = 0;
};

// Runs one "config" tag's data against the target; bad data is only logged.
void config_cmd_process(config_tag_target& target, const char* data);
