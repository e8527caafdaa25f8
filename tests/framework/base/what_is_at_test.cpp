/*
 * Checks vorn_look_at_path, which reports what a path names, both as a kind and as the words log
 * lines use, without following links. One of each kind is made in a temporary directory; the
 * socket file comes from binding a Unix socket. Each row is then checked against both the kind and
 * the words.
 */
#include "temp_dir.h"
#include "vorn_what_is_at.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// Each kind of thing at a name, in the words the log lines use; a link is
// told as a link whatever it leads to, and is never followed.
TEST(what_is_at, TellsEachKindWithoutFollowingALink)
{
  temp_dir dir;
  ASSERT_TRUE(write_file(dir.file("file"), "x"));
  ASSERT_EQ(0, mkdir(dir.file("folder").c_str(), 0700));
  ASSERT_EQ(0, symlink(dir.file("folder").c_str(), dir.file("to-folder").c_str()));
  ASSERT_EQ(0, symlink(dir.file("none").c_str(), dir.file("dangling").c_str()));
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir.file("socket");
  // sun_path is a fixed array, so the path and its terminator must fit.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  ASSERT_EQ(0, bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address));
  struct row {
    std::string path;
    vorn_path_kind kind;
    const char* words;
  };
  // A dangling link is still a link, and a path below a regular file is nothing.
  const row rows[] = {
      {dir.file("file"), VORN_PATH_REGULAR_FILE, "a regular file"},
      {dir.file("folder"), VORN_PATH_DIRECTORY, "a directory"},
      {dir.file("to-folder"), VORN_PATH_LINK, "a link"},
      {dir.file("dangling"), VORN_PATH_LINK, "a link"},
      {dir.file("fifo"), VORN_PATH_FIFO, "a FIFO"},
      {socket_path, VORN_PATH_SOCKET, "a socket"},
      {"/dev/null", VORN_PATH_DEVICE, "a device"},
      {dir.file("missing"), VORN_PATH_NOTHING, "nothing"},
      {dir.file("file/below"), VORN_PATH_NOTHING, "nothing"},
  };
  for (const row& r : rows) {
    const vorn_what_is_at there = vorn_look_at_path(r.path.c_str());
    EXPECT_EQ(r.kind, there.kind) << r.path;
    EXPECT_STREQ(r.words, there.words) << r.path;
  }
  // A null path also gives nothing.
  EXPECT_EQ(VORN_PATH_NOTHING, vorn_look_at_path(nullptr).kind);
  close(listening);
}

}  // namespace
