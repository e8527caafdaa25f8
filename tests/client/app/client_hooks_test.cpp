/*
 * Checks the client's hooks by what they print to standard output. client_startup_hook sets
 * client_section_name, and client_lag_detect_hook copies it to stall_section_name, which the stall
 * report reads, so the order of those calls decides what the reports show. These names and
 * resize_debug_depth are globals kept across tests.
 */
#include "stdout_capture.h"
#include "vorn_client_hooks.h"
#include "vorn_server_main.h"
#include "vorn_server_main_hooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns what one client_stall_report call writes, or an empty string when it prints nothing.
std::string stall_report_text(double seconds)
{
  stdout_capture out;
  client_stall_report(seconds);
  return out.text();
}

// The section names start null and are set once for the rest of the run, so
// their whole life is one test.
TEST(client_hooks, StallReportsNameTheSectionOnceTheWatchdogCopiedIt)
{
  ASSERT_EQ(nullptr, stall_section_name);
  EXPECT_EQ("Main loop stall detected - 1.500 seconds.\n", stall_report_text(1.5));
  EXPECT_EQ("Main loop stall detected - -2.000 seconds.\n", stall_report_text(-2.0));
  {
    stdout_capture out;
    client_crash_report_hook();
    std::string text = out.text();
    EXPECT_NE(std::string::npos, text.find("Stack backtrace:\nFrame: 0x")) << text;
    // 17 is the length of the final line when no section is named.
    EXPECT_EQ("\nSection: (null)\n", text.substr(text.size() - 17)) << text;
  }

  client_startup_hook();
  EXPECT_STREQ("boot complete", client_section_name);
  // The stall report reads the copy, not client_section_name, so the name is still absent here.
  EXPECT_EQ("Main loop stall detected - 1.500 seconds.\n", stall_report_text(1.5))
      << "no watchdog tick has copied the name yet";
  client_lag_detect_hook();
  EXPECT_EQ("Main loop stall detected - 1.500 seconds, section boot complete.\n",
            stall_report_text(1.5));
  EXPECT_EQ("Main loop stall detected - -2.000 seconds, section boot complete.\n",
            stall_report_text(-2.0));
  // Magnitudes of 1 second or less print nothing, whatever their sign.
  for (double quiet : {1.0, -1.0, 0.02, 0.0})
    EXPECT_EQ("", stall_report_text(quiet)) << quiet;
  {
    stdout_capture out;
    client_crash_report_hook();
    std::string text = out.text();
    EXPECT_EQ("\nSection: boot complete\n", text.substr(text.size() - 24)) << text;
  }
}

TEST(client_hooks, ShutdownOfTheFrameworkSucceeds) { EXPECT_EQ(1, vorn_server_main_shutdown()); }

TEST(client_hooks, ResizeTracePrintsAnIndentedTree)
{
  stdout_capture out;
  // A second argument of 0 opens a level and indents what follows by three blanks, and 1 closes
  // one; a null window prints 0, 0.
  resize_debug_function("outer", 0, 984, 728);
  resize_debug_event("inner", 0, wxSize(10, 20));
  resize_debug_event("inner", 1, wxSize(10, 20));
  resize_debug_window("outer", 1, nullptr);
  resize_debug_function("stray", 1, 1, 2);
  EXPECT_EQ(
      "outer - start  984,  728\n"
      "   inner - start   10,   20\n"
      "   inner - end     10,   20\n"
      "outer - end      0,    0\n"
      "stray - end      1,    2\n"
      "Error in resize_debug_function(), negative depth -3?\n",
      out.text());
  // The stray end left this global depth negative.
  resize_debug_depth = 0;
}

}  // namespace
