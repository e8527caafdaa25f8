// The package step of `./build.sh`, run as a user runs build.sh, with
// commands of the test's own on PATH in place of the system's: dpkg-query
// (some packages missing), id (root or another user), sudo (there or not)
// and apt-get, which only note how they were called, and cmake, which notes
// that the build began and stops it there. Root installs what is missing
// with apt-get, another user through sudo; a user without sudo is told which
// packages are missing and how root installs them, and the run ends with its
// own status before anything is built.
#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

// The status of the stand-in cmake: the run went on to the build.
constexpr int build_began = 42;

struct package_case {
  const char* name;
  const char* uid;       // what `id -u` says
  bool sudo;             // whether PATH has sudo
  const char* missing;   // the packages dpkg-query does not find, blank-separated
  int update_status;     // apt-get update's
  int status;            // the run's
  std::string calls;     // the stand-ins' notes, in order
  std::string err;
};

const std::string install = "apt-get install -y --no-install-recommends cmake xvfb\n";

const package_case package_cases[] = {
    {"root", "0", true, "cmake xvfb", 0, build_began, "apt-get update\n" + install + "cmake\n", ""},
    {"another user with sudo", "1000", true, "cmake xvfb", 0, build_began,
     "sudo apt-get update\napt-get update\nsudo " + install + install + "cmake\n", ""},
    {"another user without sudo", "1000", false, "cmake xvfb", 0, 3, "",
     "These Debian packages are missing: cmake xvfb\n"
     "Only root can install them here (there is no sudo). Install them as root, then run build.sh again:\n"
     "  su -c 'apt-get update && apt-get install -y --no-install-recommends cmake xvfb'\n"},
    {"nothing missing, no sudo", "1000", false, "", 0, build_began, "cmake\n", ""},
    {"the package lists cannot be had", "0", false, "cmake xvfb", 100, 100, "apt-get update\n", ""},
};

void write_command(const temp_dir& dir, const std::string& name, const std::string& body)
{
  ASSERT_TRUE(write_file(dir.file(name), "#!/bin/bash\n" + body));
  ASSERT_EQ(0, chmod(dir.file(name).c_str(), 0755));
}

TEST(DebianPackages, MissingPackagesAreInstalledOrTheUserIsToldHow)
{
  for (const package_case& c : package_cases) {
    SCOPED_TRACE(c.name);
    temp_dir commands, notes;
    const std::string calls = notes.file("calls");
    write_command(commands, "dpkg-query",
                  std::string("case ' ") + c.missing + " ' in *\" $3 \"*) exit 1 ;; esac\n"
                  "printf 'install ok installed'\n");
    write_command(commands, "id", std::string("echo ") + c.uid + "\n");
    write_command(commands, "apt-get",
                  "echo \"apt-get $*\" >>'" + calls + "'\n[ \"$1\" != update ] || exit " +
                      std::to_string(c.update_status) + "\n");
    if (c.sudo)
      write_command(commands, "sudo", "echo \"sudo $*\" >>'" + calls + "'\nexec \"$@\"\n");
    write_command(commands, "cmake", "echo cmake >>'" + calls + "'\nexit " + std::to_string(build_began) + "\n");
    for (const char* needed : {"dirname", "setsid"})
      ASSERT_EQ(0, symlink((std::string("/usr/bin/") + needed).c_str(), commands.file(needed).c_str()));
    child_process_options options;
    options.arguments = {"/bin/bash", TAVLIN_SOURCE_DIR "/build.sh", "test"};
    options.set_environment = {{"PATH", commands.path()}, {"JOBS", "1"}};
    options.stdout_path = notes.file("out");
    options.stderr_path = notes.file("err");
    child_process run(options);
    int status = -1;
    EXPECT_TRUE(run.wait(&status));
    EXPECT_EQ(c.status, status);
    EXPECT_EQ(c.calls, read_file(calls));
    EXPECT_EQ(c.err, read_file(notes.file("err")));
    EXPECT_EQ("", read_file(notes.file("out")));
  }
}

}  // namespace
