#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "vorn_config_directory.h"
#include "vorn_log.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs each test in a fresh working directory with HOME pointing into it, and
// puts the process back as it was afterwards. The "/tmp/" candidate uses a
// base name of its own per test, removed again at the end.
class config_directory : public ::testing::Test {
protected:
  void SetUp() override
  {
    char buffer[4096];
    ASSERT_NE(nullptr, getcwd(buffer, sizeof buffer));
    saved_cwd = buffer;
    const char* home = getenv("HOME");
    had_home = home != nullptr;
    if (home)
      saved_home = home;
    static int counter = 0;
    base_name = "tavlin-cfg-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    work = dir.file("work");
    home_dir = dir.file("home");
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(home_dir);
    ASSERT_EQ(0, chdir(work.c_str()));
    setenv("HOME", home_dir.c_str(), 1);
  }
  void TearDown() override
  {
    ASSERT_EQ(0, chdir(saved_cwd.c_str()));
    if (had_home)
      setenv("HOME", saved_home.c_str(), 1);
    else
      unsetenv("HOME");
    std::error_code ignored;
    std::filesystem::remove_all(tmp_candidate(), ignored);
  }

  std::string candidate(int index) const
  {
    switch (index) {
    case 0:
      return home_dir + "/." + base_name;
    case 1:
      return "." + base_name;
    case 2:
      return tmp_candidate();
    default:
      return base_name;
    }
  }
  std::string tmp_candidate() const { return "/tmp/" + base_name; }
  // What is kept of a candidate: the ones under the working directory as
  // full paths.
  std::string kept(int index) const
  {
    std::string path = candidate(index);
    if (path[0] == '/')
      return path;
    char cwd[4096];
    return std::string(getcwd(cwd, sizeof cwd)) + "/" + path;
  }
  // A regular file where the directory would go: even root cannot create it.
  void block_candidate(int index) { ASSERT_TRUE(write_file(candidate(index), "x")); }

  debug_log_capture log;
  debug_level_guard level{3};
  temp_dir dir;
  std::string saved_cwd, saved_home, base_name, work, home_dir;
  bool had_home = false;
};

// The candidates the last set-up passed over, each with its error number.
std::vector<std::pair<std::string, int>> passed_over()
{
  std::vector<std::pair<std::string, int>> found;
  for (int i = 0; i < vorn_client_passed_over_config_directory_count(); ++i) {
    int error = -1;
    const char* path = vorn_client_passed_over_config_directory(i, &error);
    found.emplace_back(path ? path : "(none)", error);
  }
  return found;
}

bool is_empty_directory_with_mode_0700(const std::string& path)
{
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 0777) != 0700)
    return false;
  return std::filesystem::is_empty(path);
}

TEST_F(config_directory, FirstUsableCandidateWinsInOrder)
{
  // Fewest blocked last: a set-up forgets what an earlier one passed over.
  for (int blocked = 3; blocked >= 0; --blocked) {
    SCOPED_TRACE("blocked candidates: " + std::to_string(blocked));
    TearDown();
    SetUp();
    for (int i = 0; i < blocked; ++i)
      block_candidate(i);
    ASSERT_EQ(1, vorn_client_set_up_config_directory(base_name.c_str()));
    EXPECT_EQ(kept(blocked), vorn_client_get_config_directory());
    EXPECT_TRUE(is_empty_directory_with_mode_0700(candidate(blocked)));
    // A file where a directory would go: the system says why it is no
    // directory to write into.
    std::vector<std::pair<std::string, int>> expected;
    for (int i = 0; i < blocked; ++i)
      expected.emplace_back(candidate(i), ENOTDIR);
    EXPECT_EQ(expected, passed_over());
    std::string text = log.text();
    for (int i = 0; i < blocked; ++i)
      EXPECT_NE(std::string::npos,
                text.find("Checking config directory: " + candidate(i) + " [FAIL]\n"));
    EXPECT_NE(std::string::npos,
              text.find("Checking config directory: " + candidate(blocked) + "\n"));
    EXPECT_NE(std::string::npos,
              text.find("vorn_client_set_up_config_directory() - got final config directory '" +
                        kept(blocked) + "'\n"));
  }
}

// HOME is the user's environment, not the client's: its bytes reach the log
// quoted, so a control byte in it neither starts a line of its own nor
// reaches the terminal of whoever reads the log.
TEST_F(config_directory, PathsFromHomeAreQuotedInTheLog)
{
  const std::string home = dir.file("h\x1b[2J\nFORGED");
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  ASSERT_TRUE(write_file(home + "/." + base_name, "x"));
  ASSERT_EQ(1, vorn_client_set_up_config_directory(base_name.c_str()));
  const std::string quoted_home = dir.file("h\\x1b[2J\\x0aFORGED");
  const std::string text = log.text();
  EXPECT_NE(std::string::npos, text.find("Checking config directory: " + quoted_home + "/." + base_name + " [FAIL]\n"))
      << text;
  EXPECT_EQ(std::string::npos, text.find('\x1b')) << text;
  EXPECT_EQ(std::string::npos, text.find("\nFORGED")) << text;
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{home + "/." + base_name, ENOTDIR}}), passed_over());
}

TEST_F(config_directory, AllCandidatesBlockedGivesUp)
{
  for (int i = 0; i < 4; ++i)
    block_candidate(i);
  EXPECT_EQ(0, vorn_client_set_up_config_directory(base_name.c_str()));
  EXPECT_NE(std::string::npos,
            log.text().find(
                "vorn_client_set_up_config_directory() - Giving up.  Cannot create config directory.\n"));
}

TEST_F(config_directory, WithoutHomeNoCandidateIsTried)
{
  unsetenv("HOME");
  EXPECT_EQ(0, vorn_client_set_up_config_directory(base_name.c_str()));
  std::string text = log.text();
  EXPECT_NE(std::string::npos,
            text.find("Error in vorn_client_set_up_config_directory(), unable to fetch home "
                      "directory - please set HOME environment variable and restart.\n"));
  EXPECT_EQ(std::string::npos, text.find("Checking config directory"));
  EXPECT_FALSE(std::filesystem::exists(candidate(1)));
  EXPECT_FALSE(std::filesystem::exists(tmp_candidate()));
}

// An existing directory under "/tmp/" that is a symlink, someone else's, or
// writeable by others is passed over untouched.
TEST_F(config_directory, ForeignOrSharedTmpDirectoryIsRefused)
{
  enum kind { symlink_to_directory, other_owner, group_writeable, other_writeable };
  for (kind k : {symlink_to_directory, other_owner, group_writeable, other_writeable}) {
    SCOPED_TRACE("kind " + std::to_string(k));
    if (k == other_owner && geteuid() != 0)
      continue;  // only root can give a directory to someone else
    TearDown();
    SetUp();
    block_candidate(0);
    block_candidate(1);
    std::string foreign = dir.file("foreign");
    std::filesystem::create_directories(foreign);
    std::string tmp = tmp_candidate();
    if (k == symlink_to_directory) {
      ASSERT_EQ(0, symlink(foreign.c_str(), tmp.c_str()));
    } else {
      ASSERT_EQ(0, mkdir(tmp.c_str(), 0700));
      if (k == other_owner) {
        ASSERT_EQ(0, chown(tmp.c_str(), geteuid() + 4242, getegid()));
      }
      ASSERT_EQ(0, chmod(tmp.c_str(), k == group_writeable   ? 0770
                                      : k == other_writeable ? 0707
                                                             : 0700));
    }
    ASSERT_EQ(1, vorn_client_set_up_config_directory(base_name.c_str()));
    EXPECT_EQ(kept(3), vorn_client_get_config_directory());
    // Kept for the client to tell once its log is ready: error 0 is a
    // refusal of the client's own, not the system's.
    const std::vector<std::pair<std::string, int>> expected = {
        {candidate(0), ENOTDIR}, {candidate(1), ENOTDIR}, {tmp, 0}};
    EXPECT_EQ(expected, passed_over());
    EXPECT_TRUE(std::filesystem::is_empty(foreign));
    if (k != symlink_to_directory) {
      EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
    EXPECT_NE(std::string::npos,
              log.text().find("vorn_client_set_up_config_directory() - refusing '" + tmp +
                              "', not a private directory of this user.\nChecking config "
                              "directory: " + tmp + " [FAIL]\n"));
    unlink(tmp.c_str());
  }
}

// Settings kept elsewhere and linked into the home directory are found;
// the directory the link names must still be a private one of this user.
TEST_F(config_directory, HomeCandidateMayBeASymlinkToAPrivateDirectory)
{
  for (mode_t mode : {0700, 0770}) {
    SCOPED_TRACE("target mode " + std::to_string(mode));
    TearDown();
    SetUp();
    std::string kept_elsewhere = dir.file("dotfiles/" + base_name);
    std::filesystem::create_directories(kept_elsewhere);
    ASSERT_EQ(0, chmod(kept_elsewhere.c_str(), mode));
    ASSERT_TRUE(write_file(kept_elsewhere + "/yorvane.cfg", "settings"));
    ASSERT_EQ(0, symlink(kept_elsewhere.c_str(), candidate(0).c_str()));
    ASSERT_EQ(1, vorn_client_set_up_config_directory(base_name.c_str()));
    if (mode == 0700) {
      EXPECT_EQ(candidate(0), vorn_client_get_config_directory());
      EXPECT_TRUE(passed_over().empty());
    } else {
      EXPECT_EQ(kept(1), vorn_client_get_config_directory());
      EXPECT_EQ((std::vector<std::pair<std::string, int>>{{candidate(0), 0}}), passed_over());
      EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(kept_elsewhere),
                                  std::filesystem::directory_iterator()));
    }
    unlink(candidate(0).c_str());
  }
}

TEST_F(config_directory, OwnPrivateTmpDirectoryIsAccepted)
{
  block_candidate(0);
  block_candidate(1);
  ASSERT_EQ(0, mkdir(tmp_candidate().c_str(), 0750));
  ASSERT_EQ(1, vorn_client_set_up_config_directory(base_name.c_str()));
  EXPECT_EQ(tmp_candidate(), vorn_client_get_config_directory());
}

TEST_F(config_directory, SecondSetUpComplainsAndReplacesThePath)
{
  ASSERT_EQ(1, vorn_client_set_up_config_directory(base_name.c_str()));
  std::string first = vorn_client_get_config_directory();
  std::string other = base_name + "-b";
  ASSERT_EQ(1, vorn_client_set_up_config_directory(other.c_str()));
  EXPECT_EQ(home_dir + "/." + other, vorn_client_get_config_directory());
  EXPECT_NE(std::string::npos,
            log.text().find("Error in vorn_client_set_up_config_directory(), attempt to change "
                            "config directory path after initial configuration.\nOld path '" +
                            first + "', new base name '" + other + "'\n"));
  EXPECT_EQ(0, vorn_client_set_up_config_directory(nullptr));
}

TEST_F(config_directory, EnteringTheDirectoryKeepsTheStartUpDirectory)
{
  std::string startup = vorn_client_get_startup_directory();
  EXPECT_FALSE(startup.empty());
  ASSERT_EQ(1, vorn_client_set_up_config_directory(base_name.c_str()));
  ASSERT_EQ(1, vorn_client_cd_to_config_directory());
  EXPECT_EQ(std::filesystem::canonical(candidate(0)), std::filesystem::current_path());
  EXPECT_EQ(startup, vorn_client_get_startup_directory());
}

// The configuration files are named from the stored directory after the
// client has entered it: a candidate under the working directory must still
// name the same directory then, not one of the same name inside it.
TEST_F(config_directory, CandidateUnderTheWorkingDirectoryStillNamesItOnceEntered)
{
  for (int chosen : {1, 3}) {
    SCOPED_TRACE("candidate " + std::to_string(chosen));
    TearDown();
    SetUp();
    for (int i = 0; i < chosen; ++i)
      block_candidate(i);
    ASSERT_EQ(1, vorn_client_set_up_config_directory(base_name.c_str()));
    ASSERT_EQ(1, vorn_client_cd_to_config_directory());
    std::string stored = vorn_client_get_config_directory();
    ASSERT_TRUE(std::filesystem::is_directory(stored)) << stored;
    EXPECT_TRUE(std::filesystem::equivalent(stored, std::filesystem::current_path())) << stored;
  }
}

TEST_F(config_directory, EnteringFailuresAreNamed)
{
  ASSERT_EQ(1, vorn_client_set_up_config_directory(base_name.c_str()));
  std::string chosen = candidate(0);
  ASSERT_EQ(0, rmdir(chosen.c_str()));
  EXPECT_EQ(0, vorn_client_cd_to_config_directory());
  ASSERT_TRUE(write_file(chosen, "x"));
  EXPECT_EQ(0, vorn_client_cd_to_config_directory());
  std::string text = log.text();
  EXPECT_NE(std::string::npos,
            text.find("Error in vorn_client_cd_to_config_directory(), target path does not exist.\n"));
  EXPECT_NE(std::string::npos,
            text.find("Error in vorn_client_cd_to_config_directory(), target path is not a directory.\n"));
}

}  // namespace
