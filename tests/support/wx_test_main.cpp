// Test entry point for programs that touch wx. wx is started once for the
// whole run, and a wx assert becomes a test failure: under Xvfb an assert
// dialog would block the run for ever.
#include "toolkit_leak_suppressions.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/image.h>

namespace {

void fail_on_wx_assert(const wxString& file, int line, const wxString& func,
                       const wxString& cond, const wxString& msg)
{
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wx assert in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
      << " " << msg.utf8_str().data();
}

}  // namespace

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken the --gtest_* arguments out of argv,
  // so ask GoogleTest itself whether this run only lists the tests.
  if (::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();
  wxApp::GTKAllowDiagnosticsControl();
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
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
