// Test entry point for programs that touch wx. wx is started once for the
// whole run, and a wx assert becomes a test failure: under Xvfb an assert
// dialog would block the run for ever.
#include "toolkit_leak_suppressions.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/image.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void fail_on_wx_assert(const wxString& file, int line, const wxString& func,
                       const wxString& cond, const wxString& msg)
{
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wx assert in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
      << " " << msg.utf8_str().data();
}

}  // namespace

// On a heavily loaded machine the toolkit now and then fails to open the
// display when many test programs start at once, and it cannot be started a
// second time in one process: run the program afresh a few times instead.
void restart_after_failed_start(char** original_argv)
{
  const char* tries = getenv("TAVLIN_WX_START_TRIES");
  const int done = tries ? atoi(tries) : 0;
  if (done >= 5)
    return;
  setenv("TAVLIN_WX_START_TRIES", std::to_string(done + 1).c_str(), 1);
  usleep(useconds_t(100000 * (done + 1)));
  execv("/proc/self/exe", original_argv);
}

int main(int argc, char** argv)
{
  std::vector<char*> original_argv(argv, argv + argc);
  original_argv.push_back(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken the --gtest_* arguments out of argv,
  // so ask GoogleTest itself whether this run only lists the tests.
  if (::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();
  wxApp::GTKAllowDiagnosticsControl();
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    restart_after_failed_start(original_argv.data());
    fprintf(stderr, "wx could not start (is DISPLAY set?)\n");
    return 1;
  }
  wxSetAssertHandler(fail_on_wx_assert);
  wxApp::GTKSuppressDiagnostics();
  wxInitAllImageHandlers();
  int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  return result;
}
