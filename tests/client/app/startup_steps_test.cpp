#include "ansi_display_text.h"
#include "client_debug_log_name.h"
#include "client_test_configuration.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "startup_command_line.h"
#include "startup_config_directory.h"
#include "start_folders.h"
#include "startup_steps.h"
#include "temp_dir.h"
#include "vorn_debug_log.h"
#include "vorn_frame.h"
#include "vorn_log.h"
#include "vorn_mw.h"
#include "vorn_transliteration.h"
#include "window_centering.h"
#include "wx_text_conversion.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The first start-up steps run in a child process, since they change the
// working directory and the process-wide debug log for good: with HOME and
// the working directory given and the debug level set, the child enters its
// configuration directory, then runs `then` and ends with its status (2 when
// the steps failed). The child's exit status, or -1.
int first_steps_in_child(const std::string& home, const std::string& work, int debug_level,
                         const std::function<int()>& then, const std::string& stderr_path = std::string())
{
  pid_t child = fork();
  if (child == 0) {
    if (!stderr_path.empty() && !freopen(stderr_path.c_str(), "w", stderr))
      _exit(3);
    reset_debug_log();
    setenv("HOME", home.c_str(), 1);
    if (chdir(work.c_str()) != 0)
      _exit(3);
    vorn_debug_level = debug_level;
    if (enter_config_directory_and_name_log())
      _exit(2);
    _exit(then());
  }
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// The launcher version is the program's own for its whole run: a case that
// reads a command line hands back what was there, or the About text of every
// later window in the same test program names a launcher.
class StartUpSteps : public ::testing::Test {
protected:
  StartUpSteps() { std::memcpy(kept_launcher_version_, launcher_version, sizeof kept_launcher_version_); }
  ~StartUpSteps() override
  {
    std::memcpy(launcher_version, kept_launcher_version_, sizeof kept_launcher_version_);
  }

private:
  char kept_launcher_version_[LAUNCHER_VERSION_SIZE];
  const debug_level_guard kept_debug_level_{vorn_debug_level.load()};
};

// Whether a start-up notice handed to a new main window shows in its main
// display.
bool shown_in_a_new_main_display(const std::string& notice)
{
  temp_dir config_dir;
  begin_test_configuration(config_dir.path());
  mw_services().start_connect = [] {};
  vorn_mw* window = new vorn_mw();
  startup_show_notice(*window, notice);
  const bool shown = ansi_display_text(*window->main_display).find(notice) != std::string::npos;
  end_main_window_test();
  return shown;
}

TEST_F(StartUpSteps, DebugLogIsNamedInsideTheHiddenDirectory)
{
  start_folders f;
  ASSERT_TRUE(f.ok());
  const std::string &home = f.home, &work = f.work;
  EXPECT_EQ(0, first_steps_in_child(home, work, 2, [] {
              vorn_client_debug_printf("first message\n");
              return 0;
            }));
  EXPECT_EQ("--------------------------- BOOT START --------------------------\nfirst message\n",
            read_file(home + "/.Yorvane/tavlin_log.txt"));
}

// A home directory others may write to is refused; the first steps (in a
// child, as above) say on standard error and in the log which directory
// holds the settings instead, at the default debug level, and the main
// window shows the same notice.
TEST_F(StartUpSteps, RefusedHomeDirectoryIsToldOnStandardErrorTheLogAndTheMainDisplay)
{
  start_folders f(0777);
  ASSERT_TRUE(f.ok());
  const std::string &home = f.home, &work = f.work;
  const std::string notice_file = f.dir.file("notice"), stderr_file = f.dir.file("stderr");
  ASSERT_EQ(0, first_steps_in_child(
                   home, work, 1, [&] { return write_file(notice_file, config_directory_notice()) ? 0 : 4; },
                   stderr_file));
  const std::string notice = read_file(notice_file);
  EXPECT_EQ(refused_home_notice(f), notice);
  EXPECT_EQ(notice, read_file(stderr_file));
  EXPECT_EQ(notice, read_file(f.fallback() + "/tavlin_log.txt"));
  EXPECT_TRUE(shown_in_a_new_main_display(notice));
}

// A home whose hidden directory cannot be made or written to, even by root
// (a file at its name, a home that is a file, a link to nowhere; a home
// nobody may write to where permissions count): the first steps say on
// standard error and in the log which directory was not used, the system's
// reason, and which one holds the settings instead; the main window shows
// the same notice. HOME is the user's environment: its bytes are quoted.
// At debug level 0 the log stays quiet, standard error does not.
TEST_F(StartUpSteps, UnwriteableHomeDirectoryIsToldOnStandardErrorTheLogAndTheMainDisplay)
{
  struct row {
    const char* planted;
    int error;
    int debug_level;
  };
  const row rows[] = {
      {"file at its name", ENOTDIR, 1},
      {"home is a file", ENOTDIR, 1},
      {"link to nowhere", ENOENT, 1},
      {"home nobody may write to", EACCES, 1},
      {"control bytes in HOME", ENOTDIR, 1},
      {"file at its name", ENOTDIR, 0},
  };
  std::string last_notice;
  for (const row& r : rows) {
    const std::string planted = r.planted;
    SCOPED_TRACE(planted + " at debug level " + std::to_string(r.debug_level));
    if (planted == "home nobody may write to" && geteuid() == 0)
      continue;  // root writes there all the same
    start_folders f;
    ASSERT_TRUE(f.ok());
    const temp_dir& dir = f.dir;
    std::string home = f.home, shown = f.hidden();
    if (planted == "file at its name") {
      ASSERT_TRUE(write_file(f.hidden(), "a file, not a directory"));
    } else if (planted == "home is a file") {
      home = dir.file("home file");
      ASSERT_TRUE(write_file(home, "a file, not a directory"));
      shown = home + "/.Yorvane";
    } else if (planted == "link to nowhere") {
      ASSERT_EQ(0, symlink(dir.file("gone").c_str(), f.hidden().c_str()));
    } else if (planted == "home nobody may write to") {
      ASSERT_EQ(0, chmod(home.c_str(), 0555));
    } else {
      home = dir.file("h\x1b[2J\nFORGED");
      ASSERT_EQ(0, mkdir(home.c_str(), 0755));
      ASSERT_TRUE(write_file(home + "/.Yorvane", "a file, not a directory"));
      shown = dir.file("h\\x1b[2J\\x0aFORGED/.Yorvane");
    }
    const std::string notice_file = dir.file("notice"), stderr_file = dir.file("stderr");
    ASSERT_EQ(0, first_steps_in_child(
                     home, f.work, r.debug_level,
                     [&] { return write_file(notice_file, config_directory_notice()) ? 0 : 4; }, stderr_file));
    const std::string notice = read_file(notice_file);
    EXPECT_EQ(unused_directory_notice(shown, unwriteable_directory_reason(r.error), f.fallback()), notice);
    EXPECT_EQ(notice, read_file(stderr_file)) << "once, and nothing else";
    EXPECT_EQ(r.debug_level > 0 ? notice : "", read_file(f.fallback() + "/tavlin_log.txt"));
    // Nothing was made where the link points.
    struct stat st;
    EXPECT_NE(0, lstat(dir.file("gone").c_str(), &st));
    chmod(f.home.c_str(), 0755);
    last_notice = notice;
  }
  EXPECT_TRUE(shown_in_a_new_main_display(last_notice));
}

// Something at the debug log's name that the log is never opened as (a
// link, to a file or to nothing, a FIFO with or without a reader holding
// it, a directory): the first steps say so once on standard error, naming
// what is there, and go on; the main window shows the same notice.
TEST_F(StartUpSteps, ADebugLogThatCannotBeOpenedIsToldOnStandardErrorAndTheMainDisplay)
{
  const std::string link = "a link is at its name, and the log is never written through one";
  const std::string fifo = "a FIFO is at its name";
  struct row {
    const char* planted;
    std::string reason;
  };
  const row rows[] = {
      {"link to a file", link},
      {"dangling link", link},
      {"FIFO", fifo},
      {"FIFO held by a reader", fifo},
      {"directory", "a directory is at its name"},
  };
  std::string last_notice;
  for (const row& r : rows) {
    SCOPED_TRACE(r.planted);
    start_folders f(0700);
    ASSERT_TRUE(f.ok());
    const temp_dir& dir = f.dir;
    const std::string &home = f.home, &work = f.work;
    const std::string log = f.hidden() + "/tavlin_log.txt";
    const std::string planted = r.planted;
    int reader = -1;
    if (planted == "link to a file") {
      ASSERT_TRUE(write_file(dir.file("precious"), "precious"));
      ASSERT_EQ(0, symlink(dir.file("precious").c_str(), log.c_str()));
    } else if (planted == "dangling link") {
      ASSERT_EQ(0, symlink(dir.file("made").c_str(), log.c_str()));
    } else if (planted == "directory") {
      ASSERT_EQ(0, mkdir(log.c_str(), 0700));
    } else {
      ASSERT_EQ(0, mkfifo(log.c_str(), 0600));
      if (planted == "FIFO held by a reader")
        reader = open(log.c_str(), O_RDONLY | O_NONBLOCK);  // never read
    }
    const std::string notice_file = dir.file("notice"), stderr_file = dir.file("stderr");
    EXPECT_EQ(0, first_steps_in_child(
                     home, work, 2,
                     [&] {
                       vorn_client_debug_printf("nowhere to go\n");
                       return write_file(notice_file, debug_log_notice()) ? 0 : 4;
                     },
                     stderr_file));
    if (reader >= 0)
      close(reader);
    const std::string notice = read_file(notice_file);
    EXPECT_EQ("The debug log '" + log + "' cannot be opened: " + r.reason +
                  ". The client goes on without a debug log.\n",
              notice);
    EXPECT_EQ(notice, read_file(stderr_file)) << "once, and nothing else";
    // Nothing was written where a link points.
    if (planted == "link to a file") {
      EXPECT_EQ("precious", read_file(dir.file("precious")));
    }
    struct stat st;
    EXPECT_NE(0, lstat(dir.file("made").c_str(), &st));
    last_notice = notice;
  }

  EXPECT_TRUE(shown_in_a_new_main_display(last_notice));
}

// A log that opens leaves no notice and nothing on standard error.
TEST_F(StartUpSteps, AnOpenDebugLogLeavesNoNotice)
{
  start_folders f;
  ASSERT_TRUE(f.ok());
  const temp_dir& dir = f.dir;
  const std::string &home = f.home, &work = f.work;
  const std::string notice_file = dir.file("notice"), stderr_file = dir.file("stderr");
  EXPECT_EQ(0, first_steps_in_child(
                   home, work, 1, [&] { return write_file(notice_file, debug_log_notice()) ? 0 : 4; }, stderr_file));
  EXPECT_EQ("", read_file(notice_file));
  EXPECT_EQ("", read_file(stderr_file));
  struct stat st;
  EXPECT_EQ(0, lstat((home + "/.Yorvane/tavlin_log.txt").c_str(), &st));
}

// The client's own log is never opened at the one name of one of the
// client's files: a name it cannot take from the file (here the file's own
// name, which it has no other) leaves the client without a log, and the
// file as it was.
TEST_F(StartUpSteps, TheClientsOwnLogNeverTakesTheOnlyNameOfOneOfItsFiles)
{
  start_folders f;
  ASSERT_TRUE(f.ok());
  const std::string result_file = f.dir.file("result");
  EXPECT_EQ(0, first_steps_in_child(f.home, f.work, 1, [&] {
              if (!write_file("yorvane.cfg", "kept as it is\n"))
                return 4;
              vorn_client_debug_logfile_close();
              const client_debug_log_naming naming = name_client_debug_log("yorvane.cfg");
              vorn_client_debug_printf("a line for the log\n");
              return write_file(result_file, naming.own_kind + "|" + naming.refused + "|" +
                                                 std::to_string(vorn_client_debug_logfile_failed()))
                         ? 0
                         : 4;
            }));
  EXPECT_EQ("one of the client's own settings files|the file has no other name|1", read_file(result_file));
  EXPECT_EQ("kept as it is\n", read_file(f.hidden() + "/yorvane.cfg"));
}

// The debug log's notices name its path as outside text: in a home whose
// name holds an escape and a line feed, the notice of a log that starts
// anew where one of the client's files had another name (the file keeps
// its bytes), and that of a log that cannot be opened, show them quoted.
TEST_F(StartUpSteps, TheDebugLogsNoticesQuoteItsPath)
{
  const std::string anew =
      " under another name; that file is left as it was, and the log starts as a new file of its own.\n";
  struct row {
    const char* planted;  // at "tavlin_log.txt"
    const char* own;      // the client's file it is a hard link to, if any
    std::string told;     // what follows the path in the notice
  };
  const row rows[] = {
      {"hard link to a kept copy", "yorvane.cfg.bad", "' was one of the client's own settings files" + anew},
      {"hard link to a sound pack list", "soundpack/update_exclude.lst",
       "' was one of the sound pack's lists" + anew},
      {"FIFO", nullptr, "' cannot be opened: a FIFO is at its name. The client goes on without a debug log.\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.planted);
    start_folders f;
    ASSERT_TRUE(f.ok());
    const std::string home = f.dir.file("h\x1b[2J\nFORGED");
    const std::string config = home + "/.Yorvane";
    ASSERT_EQ(0, mkdir(home.c_str(), 0755));
    ASSERT_EQ(0, mkdir(config.c_str(), 0700));
    ASSERT_EQ(0, mkdir((config + "/soundpack").c_str(), 0700));
    const std::string log = config + "/tavlin_log.txt";
    const std::string own = r.own ? config + "/" + r.own : std::string();
    if (r.own) {
      ASSERT_TRUE(write_file(own, "the client's own\n"));
      ASSERT_EQ(0, link(own.c_str(), log.c_str()));
    } else {
      ASSERT_EQ(0, mkfifo(log.c_str(), 0600));
    }
    const std::string notice_file = f.dir.file("notice"), stderr_file = f.dir.file("stderr");
    EXPECT_EQ(0, first_steps_in_child(
                     home, f.work, 1,
                     [&] {
                       vorn_client_debug_printf("a line for the log\n");
                       return write_file(notice_file, debug_log_notice()) ? 0 : 4;
                     },
                     stderr_file));
    const std::string notice = read_file(notice_file);
    EXPECT_EQ("The debug log '" + f.dir.file("h\\x1b[2J\\x0aFORGED/.Yorvane/tavlin_log.txt") + r.told, notice);
    EXPECT_EQ(notice, read_file(stderr_file)) << "once, and nothing else";
    if (r.own) {
      EXPECT_EQ("the client's own\n", read_file(own));
      struct stat own_file, log_file;
      ASSERT_EQ(0, stat(own.c_str(), &own_file));
      ASSERT_EQ(0, stat(log.c_str(), &log_file));
      EXPECT_NE(own_file.st_ino, log_file.st_ino);
    }
  }
}

TEST_F(StartUpSteps, CommandLineSetsTheLauncherVersion)
{
  const std::string long_version(300, 'v');
  struct row {
    std::vector<const char*> arguments;
    std::string expected;
  } rows[] = {
      {{"tavlin", "-l", "2.5"}, "2.5"},
      {{"tavlin", "-L", "2.5"}, "2.5"},
      {{"tavlin", "-l"}, "unchanged"},
      {{"tavlin", "-n"}, "(old style launcher)"},
      {{"tavlin", "-l", "1", "-n"}, "(old style launcher)"},
      {{"tavlin", "-n", "-l", "7"}, "7"},
      {{"tavlin", "--other", "x"}, "unchanged"},
      {{"tavlin", "-l", long_version.c_str()}, std::string(256, 'v')},
  };
  for (const row& r : rows) {
    strcpy(launcher_version, "unchanged");
    wxArrayString arguments;
    for (const char* a : r.arguments)
      arguments.Add(a);
    read_command_line(arguments);
    EXPECT_EQ(r.expected, launcher_version) << r.arguments.size();
  }
}

TEST_F(StartUpSteps, CommandLineIsTracedAboveDebugLevelOne)
{
  debug_log_capture log;
  wxArrayString arguments;
  for (const char* a : {"/usr/bin/tavlin", "-l", "3", "-n", "what"})
    arguments.Add(a);
  read_command_line(arguments);
  EXPECT_EQ("", log.text());
  {
    debug_level_guard verbose{2};
    read_command_line(arguments);
  }
  EXPECT_EQ("DEBUG - Command line executable name:  /usr/bin/tavlin\n"
            "DEBUG - Command line launcher flag:    -l\n"
            "DEBUG - Command line launcher version: 3\n"
            "DEBUG - Command line old launcher:     -n\n"
            "DEBUG - Unknown command line arg:      what\n",
            log.text());
}

TEST_F(StartUpSteps, ToolkitTextBecomesTransliteratedAscii)
{
  wxString text = wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x94 caf\xc3\xa9");
  vorn_fixed_string expected;
  utf8_to_ascii_append("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x94 caf\xc3\xa9", &expected);
  vorn_fixed_string out("> ");
  wxstring_to_fixed_string(text, out);
  EXPECT_EQ(std::string("> ") + expected.text, out.text);
  for (const char* c = out.text; *c; ++c)
    EXPECT_TRUE(*c >= 32 && *c < 127);

  vorn_fixed_string full;
  wxstring_to_fixed_string(wxString(7000, 'x'), full);
  EXPECT_EQ(5999u, strlen(full.text));

  char buffer[8];
  int length = wxstring_to_buffer("abcdefghij", buffer, sizeof buffer);
  EXPECT_EQ(7, length);
  EXPECT_STREQ("abcdefg", buffer);
}

TEST_F(StartUpSteps, FrameNameCarriesItsTitle)
{
  EXPECT_EQ(nullptr, get_app_icons());
  vorn_frame* frame = new vorn_frame(nullptr, wxID_ANY, "Yorvane Map", wxDefaultPosition,
                                     wxSize(300, 200));
  EXPECT_EQ("vorn frame Yorvane Map", frame->GetName());
  EXPECT_EQ("Yorvane Map", frame->GetTitle());
  frame->Destroy();
}

TEST_F(StartUpSteps, DialogLargerThanItsParentIsCentredAtNegativeOffsets)
{
  wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 50), wxSize(300, 200));
  parent->Show();
  wxDialog* dialog = new wxDialog(parent, wxID_ANY, "dialog", wxDefaultPosition, wxSize(500, 400));
  wxPoint origin = parent->GetPosition();
  center_dialog_over(parent, dialog);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(wxPoint(origin.x - 100, origin.y - 100), dialog->GetPosition());
  EXPECT_EQ(wxSize(500, 400), dialog->GetSize());
  dialog->Destroy();
  parent->Destroy();
}

}  // namespace
