#include "ansi_display_text.h"
#include "client_test_configuration.h"
#include "dconfig.h"
#include "settings_save_notices.h"
#include "temp_dir.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A settings file the periodic save could not write is told in the main
// window's display, naming the file and why, and only once however often the save
// fails again.
TEST(SettingsSaveNotice, FileNotSavedIsToldInTheMainDisplayOnce)
{
  temp_dir dir;
  forget_settings_save_notices();
  vorn_mw* window = begin_offline_window_test(dir.path());
  ASSERT_TRUE(write_file(dir.file("char_configs"), "not a directory"));
  DConfig arlen;
  arlen.set_name("Arlen");
  DConfig::get_list().current_char_cfg = DConfig::add(arlen);
  save_system_config();
  save_system_config();
  const std::string shown = ansi_display_text(*window->main_display);
  const std::string notice =
      "Your settings could not be saved to '" + dir.file("char_configs/Arlen.cfg") + "': '" + dir.file("char_configs") +
      "' is not a directory.";
  const size_t first = shown.find(notice);
  EXPECT_NE(std::string::npos, first) << shown;
  EXPECT_EQ(first, shown.rfind(notice)) << shown;
  end_main_window_test();
  forget_settings_save_notices();
}

}  // namespace
