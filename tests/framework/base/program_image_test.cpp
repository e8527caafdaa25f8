/*
 * Tests the program image helpers: the size check on a boot file, starting an image in a child
 * with vorn_fork_exec, and the log text written when vorn_fork_exec or vorn_boot_exec fails. Each
 * test works in a temp_dir and reads log output through debug_log_capture.
 */
#include "debug_log_capture.h"
#include "vorn_program_image.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

TEST(ProgramImage, ImagesUnder100BytesAreBad)
{
  temp_dir dir;
  debug_log_capture log;
  std::string small = dir.file("small"), enough = dir.file("enough");
  ASSERT_TRUE(write_file(small, std::string(99, 'x')));
  ASSERT_TRUE(write_file(enough, std::string(100, 'x')));
  EXPECT_EQ(1, vorn_is_boot_file_bad(small.c_str()));
  EXPECT_EQ(0, vorn_is_boot_file_bad(enough.c_str()));
  // A missing file also counts as bad, but it adds no line to the log.
  EXPECT_EQ(1, vorn_is_boot_file_bad(dir.file("missing").c_str()));
  EXPECT_EQ("vorn_is_boot_file_bad() - image '" + small + "' is too small to be valid.\n",
            log.text());
}

TEST(ProgramImage, ForkExecRunsTheImageWithItsArguments)
{
  temp_dir dir;
  std::string script = dir.file("run.sh"), out = dir.file("out");
  // The script also tells whether it inherited a descriptor opened here
  // without close-on-exec (a stand-in for the game socket).
  ASSERT_TRUE(write_file(script, "#!/bin/sh\n"
                                 "state=clean; [ -e /proc/$$/fd/$3 ] && state=leaked\n"
                                 "echo \"$1 $2 $state\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n"));
  // Opened without O_CLOEXEC, so the child sees this descriptor only if vorn_fork_exec lets it
  // through; its number reaches the script as $3.
  int stand_in = open(dir.file("socket-stand-in").c_str(), O_WRONLY | O_CREAT, 0600);
  // At least 3, so it cannot be one of the standard streams.
  ASSERT_GE(stand_in, 3);
  char arg0[] = "run.sh";
  std::string first = out;
  char second[] = "two";
  std::string third = std::to_string(stand_in);
  char* argv[] = {arg0, first.data(), second, third.data(), nullptr};
  ASSERT_EQ(1, vorn_fork_exec(script.c_str(), argv));
  // The script writes to a temporary name and then renames it, so the output file appears only
  // when it is complete.
  ASSERT_TRUE(wait_until([&] { return access(out.c_str(), F_OK) == 0; }));
  close(stand_in);
  EXPECT_EQ(out + " two clean\n", read_file(out));
  struct stat st;
  ASSERT_EQ(0, stat(script.c_str(), &st));
  // vorn_fork_exec has made the script executable by its owner only.
  EXPECT_EQ(0700u, st.st_mode & 0777);
}

TEST(ProgramImage, FailuresAreLoggedWithTheFileName)
{
  temp_dir dir;
  debug_log_capture log;
  std::string missing = dir.file("missing");
  char arg0[] = "x";
  char* argv[] = {arg0, nullptr};
  // Error codes 2 and 8 are errno ENOENT and ENOEXEC. The missing file fails at the chmod; the
  // text file passes the chmod and fails at the exec. A failed vorn_fork_exec returns 0.
  EXPECT_EQ(0, vorn_fork_exec(missing.c_str(), argv));
  vorn_boot_exec(missing.c_str(), argv);
  std::string not_a_program = dir.file("text");
  ASSERT_TRUE(write_file(not_a_program, "\x01\x02 not a program"));
  vorn_boot_exec(not_a_program.c_str(), argv);  // returns: the exec fails
  EXPECT_EQ("Error in vorn_fork_exec(), chmod failed.  Return code -1, error code 2. Filename: " +
                missing + "\n"
                "Error in vorn_boot_exec(), chmod failed.  Return code -1, error code 2. Filename: " +
                missing + "\n"
                "Error in vorn_boot_exec(), exec failed.  Return code -1, error code 8. Filename: " +
                not_a_program + "\n",
            log.text());
}

}  // namespace
