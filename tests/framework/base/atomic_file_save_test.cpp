// A save that fails keeps the old file and says which step failed, in the
// system's own words, for the line that tells the user.
#include "bounded_forked_call.h"
#include "temp_dir.h"
#include "vorn_atomic_file_save.h"
#include "vorn_atomic_save_leftovers.h"
#include "vorn_content_digest.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Writes content through a save of path and commits it; the failure the save
// kept (0 for none).
int save(const std::string& path, const std::string& content)
{
  atomic_file_save out(path);
  if (out.opened())
    std::fwrite(content.data(), 1, content.size(), out.stream());
  const bool committed = out.commit();
  EXPECT_EQ(committed, out.failure() == 0);
  EXPECT_EQ(out.failure() == 0 ? std::string() : std::string(std::strerror(out.failure())), out.failure_text());
  return out.failure();
}

// The same in a child whose files may not grow past 100 bytes: every write
// beyond fails as on a full disk.
int save_with_little_room(const std::string& path, const std::string& content)
{
  return exit_code_of_bounded_forked_call([&] {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    return save(path, content);
  });
}

TEST(atomic_file_save, EachFailureKeepsTheOldFileAndTheSystemsReason)
{
  temp_dir dir;
  const std::string old_content = "the old settings";
  const struct {
    const char* name;
    std::string path;
    std::function<void(const std::string&)> make;  // what stands in the way
    std::function<int(const std::string&, const std::string&)> save_as;
    std::string content;
    int error;
  } cases[] = {
      {"no folder for the temporary", dir.file("none/settings.cfg"), [](const std::string&) {}, save, "new", ENOENT},
      {"a file where the folder is", dir.file("plain/settings.cfg"),
       [&](const std::string&) { ASSERT_TRUE(write_file(dir.file("plain"), "x")); }, save, "new", ENOTDIR},
      {"a write that fails while the content is written", dir.file("big.cfg"),
       [&](const std::string& path) { ASSERT_TRUE(write_file(path, old_content)); }, save_with_little_room,
       std::string(100000, 'x'), EFBIG},
      {"a write that fails when the last of the content is flushed", dir.file("small.cfg"),
       [&](const std::string& path) { ASSERT_TRUE(write_file(path, old_content)); }, save_with_little_room,
       std::string(200, 'x'), EFBIG},
      {"a folder at the name", dir.file("folder.cfg"),
       [&](const std::string& path) {
         fs::create_directory(path);
         ASSERT_TRUE(write_file(path + "/inside", old_content));
       },
       save, "new", EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(c.path);
    const std::string before = fs::is_regular_file(c.path) ? read_file(c.path) : std::string();
    EXPECT_EQ(c.error, c.save_as(c.path, c.content)) << std::strerror(c.error);
    if (fs::is_regular_file(c.path)) {
      EXPECT_EQ(before, read_file(c.path));
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      EXPECT_EQ(std::string::npos, entry.path().string().find(".tmp.")) << "temporary left: " << entry.path();
  }
}

TEST(atomic_file_save, ASaveThatWorksHasNoFailure)
{
  temp_dir dir;
  const std::string path = dir.file("settings.cfg");
  ASSERT_TRUE(write_file(path, "old"));
  EXPECT_EQ(0, save(path, "new content"));
  EXPECT_EQ("new content", read_file(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
}

// The save knows what it wrote by its digest, every byte of it however the
// stream cut it into writes.
TEST(atomic_file_save, TheDigestOfWhatWasWrittenIsKept)
{
  temp_dir dir;
  const std::string path = dir.file("settings.cfg");
  std::string content;
  for (int i = 0; i < 100000; ++i)
    content += static_cast<char>('a' + i % 23);
  atomic_file_save out(path);
  ASSERT_TRUE(out.opened());
  std::fwrite(content.data(), 1, content.size() / 2, out.stream());
  std::fwrite(content.data() + content.size() / 2, 1, content.size() - content.size() / 2, out.stream());
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(content, read_file(path));
  EXPECT_TRUE(vorn_digest_of(content.data(), content.size()) == out.written());
  EXPECT_FALSE(vorn_digest_of(content.data(), content.size() - 1) == out.written());
}

// A save's temporary is no leftover while the save lives, before its
// stream is closed and after (a rename that fails leaves it for the save
// to remove): a start of another program that cleans up leftovers meanwhile
// leaves it alone.
TEST(atomic_file_save, ALiveSavesTemporaryIsNoLeftover)
{
  temp_dir dir;
  const std::string path = dir.file("folder.cfg");
  fs::create_directories(path + "/inside");  // the rename fails
  const auto saved_file = [](const std::string& file) { return file == "folder.cfg"; };
  const auto temporaries = [&] {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      found += entry.path().filename().string().rfind("folder.cfg.tmp.", 0) == 0;
    return found;
  };
  {
    atomic_file_save out(path);
    ASSERT_TRUE(out.opened());
    EXPECT_TRUE(vorn_remove_atomic_save_leftovers(dir.path(), saved_file).empty()) << "while it is written";
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(EISDIR, out.failure());
    EXPECT_TRUE(vorn_remove_atomic_save_leftovers(dir.path(), saved_file).empty()) << "once its stream is closed";
    EXPECT_EQ(1, temporaries());
  }
  EXPECT_EQ(0, temporaries());
}

}  // namespace
