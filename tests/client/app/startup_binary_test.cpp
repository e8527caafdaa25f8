// Starts the built client program itself and watches what it does.
#include "child_process.h"
#include "start_folders.h"
#include "tavlin_program.h"
#include "temp_dir.h"
#include "text_occurrences.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The output of a shell command (for the X window list).
std::string command_output(const std::string& command)
{
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return text;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    text.append(buffer.data(), n);
  pclose(pipe);
  return text;
}

std::string process_working_directory(pid_t pid)
{
  std::error_code error;
  fs::path cwd = fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
  return error ? std::string() : cwd.string();
}

TEST(StartUp, WithoutHomeItPrintsTheBootFailureAndEndsWithStatusOne)
{
  temp_dir dir;
  child_process_options options = tavlin_program_options();
  options.unset_environment = {"HOME"};
  options.working_directory = dir.path();
  options.stdout_path = dir.file("stdout.txt");
  child_process tavlin(options);
  int status = -1;
  ASSERT_TRUE(tavlin.wait(&status));
  EXPECT_EQ(1, status);
  EXPECT_EQ("Error in vorn_client_set_up_config_directory(), unable to fetch home directory - please "
            "set HOME environment variable and restart.\n"
            "Boot failed, unable to get at system config directory.\n",
            read_file(dir.file("stdout.txt")));
  EXPECT_EQ((std::vector<fs::path>{dir.file("stdout.txt")}),
            std::vector<fs::path>(fs::directory_iterator(dir.path()), fs::directory_iterator()));
}

// Every one of the four places is unusable: the home directory is a file,
// and files sit where ".Yorvane" and "Yorvane" would go in the working
// directory and under "/tmp/". The shared "/tmp/" is left alone: the client
// runs in a private mount namespace with its own empty "/tmp/".
TEST(StartUp, WithAnUnusableHomeAndNoOtherPlaceItEndsWithStatusOne)
{
  if (system("unshare -m /bin/true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no private mount namespace here (unshare -m refused)";
  // Outside "/tmp/", which the client will not see.
  temp_dir dir(TAVLIN_BINARY_DIR);
  std::string work = dir.file("work");
  fs::create_directory(work);
  ASSERT_TRUE(write_file(dir.file("home"), "a file, not a directory"));
  ASSERT_TRUE(write_file(work + "/.Yorvane", ""));
  ASSERT_TRUE(write_file(work + "/Yorvane", ""));
  child_process_options options = tavlin_program_options();
  if (const char* xauthority = getenv("XAUTHORITY")) {
    fs::copy_file(xauthority, dir.file("xauthority"));
    options.set_environment["XAUTHORITY"] = dir.file("xauthority");
  }
  // The test directory (and the build) may itself lie under "/tmp/", which the
  // private tmpfs hides: it is reached through "/mnt" instead, and the client
  // runs from a copy there. The working directory stays reachable as it is
  // entered before the mount.
  if (!fs::is_directory("/mnt"))
    GTEST_SKIP() << "no /mnt to mount the test directory on";
  fs::copy_file(tavlin_binary, dir.file("tavlin"));
  if (options.set_environment.count("XAUTHORITY"))
    options.set_environment["XAUTHORITY"] = "/mnt/xauthority";
  options.arguments = {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                       "mount --bind \"$0\" /mnt && mount -t tmpfs tmpfs /tmp && : > /tmp/Yorvane && "
                       "exec /mnt/tavlin",
                       dir.path()};
  options.set_environment["HOME"] = "/mnt/home";
  options.working_directory = work;
  options.stdout_path = dir.file("stdout.txt");
  child_process tavlin(options);
  int status = -1;
  ASSERT_TRUE(tavlin.wait(&status));
  EXPECT_EQ(1, status);
  EXPECT_EQ("vorn_client_set_up_config_directory() - Giving up.  Cannot create config directory.\n"
            "Boot failed, unable to get at system config directory.\n",
            read_file(dir.file("stdout.txt")));
}

// With a fresh home directory the client makes its private hidden directory,
// works inside it, and opens its 984 x 728 main window. It runs until killed.
TEST(StartUp, WithAFreshHomeItEntersItsPrivateDirectoryAndShowsTheWindow)
{
  start_folders f;
  ASSERT_TRUE(f.ok());
  const std::string &home = f.home, &work = f.work;
  child_process_options options = tavlin_program_options(home, work);
  options.arguments = {tavlin_binary, "-l", "2.5"};
  options.stdout_path = f.dir.file("stdout.txt");
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());

  std::string hidden = home + "/.Yorvane";
  EXPECT_TRUE(wait_until([&] { return process_working_directory(tavlin.pid()) == hidden; }))
      << "working directory: " << process_working_directory(tavlin.pid());
  struct stat st;
  ASSERT_EQ(0, lstat(hidden.c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(0700u, st.st_mode & 0777);

  // GTK names the window class after the program.
  EXPECT_TRUE(wait_until([] {
    std::string windows = command_output("xwininfo -root -children 2>/dev/null");
    return windows.find("(\"tavlin\" \"Tavlin\")  984x728") != std::string::npos;
  })) << command_output("xwininfo -root -children 2>&1");
  EXPECT_TRUE(tavlin.running());
  // The log is named relative to the hidden directory once the client is in
  // it; the loading of the (missing) configuration before the window opens
  // already writes to it.
  // Waited for on its own: the window seen above may be another test's client.
  EXPECT_TRUE(wait_until([&] { return fs::is_regular_file(hidden + "/tavlin_log.txt"); }));
  tavlin.kill_and_wait();

  EXPECT_TRUE(fs::is_empty(work)) << "nothing may be written in the start-up directory";
  // A stall report is the client's own word on a loaded machine, not a fault.
  std::string out = read_file(f.dir.file("stdout.txt")), kept;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    if (out.compare(at, 25, "Main loop stall detected ") != 0)
      kept += out.substr(at, end - at);
    at = end;
  }
  EXPECT_EQ("", kept);
}

// A hidden directory in the home directory that the client does not use:
// one others may write to (refused), or a file where it would go (which
// stops root too). The client says so on standard error and in its log at
// the default level, naming the directory, why, and the one that holds the
// settings instead; it runs on, and leaves what it found as it was.
TEST(StartUp, UnusedHomeDirectoryIsToldOnStandardErrorAndInTheLog)
{
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "others may write to it" : "a file at its name");
    std::unique_ptr<start_folders> made = shared ? std::make_unique<start_folders>(0777)
                                                 : std::make_unique<start_folders>();
    start_folders& f = *made;
    ASSERT_TRUE(f.ok());
    if (!shared) {
      ASSERT_TRUE(write_file(f.hidden(), "a file, not a directory"));
    }
    child_process_options options = tavlin_program_options(f.home, f.work);
    options.stdout_path = f.dir.file("stdout.txt");
    options.stderr_path = f.dir.file("stderr.txt");
    child_process tavlin(options);
    ASSERT_TRUE(tavlin.started());
    const std::string log = f.fallback() + "/tavlin_log.txt";
    const std::string line = shared ? refused_home_notice(f) : unwriteable_home_notice(f, ENOTDIR);
    EXPECT_TRUE(wait_until([&] { return read_file(log).find(line) != std::string::npos; })) << read_file(log);
    EXPECT_TRUE(wait_until([&] { return read_file(f.dir.file("stderr.txt")).find(line) != std::string::npos; }))
        << read_file(f.dir.file("stderr.txt"));
    EXPECT_TRUE(tavlin.running());
    tavlin.kill_and_wait();
    if (shared)
      EXPECT_TRUE(fs::is_empty(f.hidden()));
    else
      EXPECT_EQ("a file, not a directory", read_file(f.hidden()));
  }
}

// A TAVLIN_SERVER that is no host:port is refused on standard error (and the
// client connects nowhere) instead of being replaced by the default server.
// The value is quoted: it can neither reach the terminal nor forge a line.
TEST(StartUp, MalformedServerVariableIsRefusedOnStandardError)
{
  struct row {
    const char* value;
    const char* shown;
  };
  const row rows[] = {
      {"nowhere:", "nowhere:"},
      {"host:0", "host:0"},
      {"two words:4000", "two words:4000"},
      {"\x1b[2J:1\nforged", "\\x1b[2J:1\\x0aforged"},
  };
  for (const row& r : rows) {
    const char* value = r.value;
    SCOPED_TRACE(r.shown);
    start_folders f;
    ASSERT_TRUE(f.ok());
    const temp_dir& dir = f.dir;
    child_process_options options = tavlin_program_options(f.home, f.work);
    options.set_environment["TAVLIN_SERVER"] = value;
    options.stdout_path = dir.file("stdout.txt");
    options.stderr_path = dir.file("stderr.txt");
    child_process tavlin(options);
    ASSERT_TRUE(tavlin.started());
    const std::string line = std::string("TAVLIN_SERVER '") + r.shown +
                             "' is not a valid host:port (for example localhost:3020): not connecting.\n";
    EXPECT_TRUE(wait_until([&] { return read_file(dir.file("stderr.txt")).find(line) != std::string::npos; }))
        << read_file(dir.file("stderr.txt"));
    EXPECT_EQ(std::string::npos, read_file(dir.file("stderr.txt")).find('\x1b'));
    tavlin.kill_and_wait();
  }
}

// A FIFO at the debug log's name that another process holds open and never
// reads: the client does not take it for its log (its writes would stop the
// window thread once the pipe is full), says so on standard error, and runs.
TEST(StartUp, AFifoAtTheDebugLogsNameIsRefusedOnStandardErrorAndTheClientRuns)
{
  start_folders f(0700);
  ASSERT_TRUE(f.ok());
  const temp_dir& dir = f.dir;
  const std::string log = f.hidden() + "/tavlin_log.txt";
  ASSERT_EQ(0, mkfifo(log.c_str(), 0600));
  const int reader = open(log.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  child_process_options options = tavlin_program_options(f.home, f.work);
  options.stdout_path = dir.file("stdout.txt");
  options.stderr_path = dir.file("stderr.txt");
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());
  const std::string line = "The debug log '" + log +
                           "' cannot be opened: a FIFO is at its name. "
                           "The client goes on without a debug log.\n";
  EXPECT_TRUE(wait_until([&] { return read_file(dir.file("stderr.txt")).find(line) != std::string::npos; }))
      << read_file(dir.file("stderr.txt"));
  EXPECT_TRUE(tavlin.running());
  tavlin.kill_and_wait();
  close(reader);
  std::string said = read_file(dir.file("stderr.txt"));
  EXPECT_EQ(said.find(line), said.rfind(line)) << "said once";
}

}  // namespace

namespace {

// The client's start-up that writes out what its main display shows.
const std::string display_probe = TAVLIN_BINARY_DIR "/tests/client/app/startup_display_probe";

// A refused home directory and a directory at the debug log's name: when the
// window opens, its main display tells both, once each, with the start-up
// run as the program runs it.
TEST(StartUp, TheMainDisplayTellsTheRefusedHomeDirectoryAndTheDebugLogThatCannotBeOpened)
{
  start_folders f(0777);
  ASSERT_TRUE(f.ok());
  const temp_dir& dir = f.dir;
  const std::string used = f.fallback();
  fs::create_directories(used + "/tavlin_log.txt");
  ASSERT_EQ(0, chmod(used.c_str(), 0700));
  child_process_options options = tavlin_program_options(f.home, f.work);
  options.arguments = {display_probe};
  options.set_environment["TAVLIN_PROBE_DISPLAY_FILE"] = dir.file("display.txt");
  options.stdout_path = dir.file("stdout.txt");
  options.stderr_path = dir.file("stderr.txt");
  child_process probe(options);
  int status = -1;
  ASSERT_TRUE(probe.wait(&status));
  ASSERT_EQ(0, status) << read_file(dir.file("stderr.txt"));

  const std::string shown = read_file(dir.file("display.txt"));
  const std::string config_notice = refused_home_notice(f);
  const std::string log_notice = "The debug log '" + used +
                                 "/tavlin_log.txt' cannot be opened: a directory is at its name. The client goes on "
                                 "without a debug log.\n";
  EXPECT_EQ(1, occurrences(shown, config_notice)) << shown;
  EXPECT_EQ(1, occurrences(shown, log_notice)) << shown;
}

}  // namespace
