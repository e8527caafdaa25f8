#include "debug_log_capture.h"
#include "http_test_server_fixture.h"
#include "mixer_fixture.h"
#include "temp_dir.h"
#include "vorn_log.h"
#include "vorn_soundpack.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Another process holding (or trying) the lock file, as a second client
// would. Only async-signal-safe calls in the child of a threaded process.
class other_process {
public:
  // Takes the lock and holds it until release().
  explicit other_process(const std::string& path)
  {
    if (pipe(ready_) != 0 || pipe(go_) != 0)
      return;
    child_ = fork();
    if (child_ == 0) {
      char byte = try_lock(path.c_str()) ? 'y' : 'n';
      if (write(ready_[1], &byte, 1) != 1)
        _exit(2);
      if (read(go_[0], &byte, 1) < 0)
        _exit(3);
      _exit(0);
    }
    char byte = 0;
    holds_ = read(ready_[0], &byte, 1) == 1 && byte == 'y';
  }
  ~other_process()
  {
    release();
    for (int fd : {ready_[0], ready_[1], go_[0], go_[1]})
      close(fd);
  }
  bool holds() const { return holds_; }
  void release()
  {
    if (child_ <= 0)
      return;
    if (write(go_[1], "x", 1) != 1)
      return;
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
  }
  // Whether a process other than this one could take the lock now.
  static bool could_lock(const std::string& path)
  {
    pid_t child = fork();
    if (child == 0)
      _exit(try_lock(path.c_str()) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

private:
  static bool try_lock(const char* path)
  {
    int fd = open(path, O_RDWR | O_CREAT, 0600);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0;
  }
  int ready_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t child_ = -1;
  bool holds_ = false;
};

// A loopback port that nothing listens on.
int unused_port()
{
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

class soundpack_updater_test : public mixer_fixture {
protected:
  http_test_server server;
  temp_dir root;
  std::string config = root.file("config");
  std::string pack = config + "/soundpack/";
  debug_log_capture log;
  std::string list;

  void SetUp() override
  {
    mixer_fixture::SetUp();
    vorn_debug_level = 3;
    mkdir(config.c_str(), 0700);
    vorn_soundpack::use_directories(config.c_str(), root.file("startup").c_str());
  }
  void TearDown() override
  {
    vorn_soundpack::use_directories(nullptr, nullptr);
    vorn_debug_level = 1;
    mixer_fixture::TearDown();
  }
  void serve(const std::string& name, const std::string& body, char hash)
  {
    server.set_route("/soundpack/" + name, http_ok(body));
    list += std::string(24, hash) + " " + std::to_string(body.size()) + " " + name + "\n";
  }
  void publish() { server.set_route("/soundpack/file_manifest_audio.txt.gz", http_ok(compress_text(list))); }
  int cycle() { return vorn_soundpack::run_update_cycle({"127.0.0.1", server.port()}, config.c_str()); }
  bool logged(const std::string& line) { return log.text().find(line) != std::string::npos; }
};

TEST_F(soundpack_updater_test, a_cycle_installs_the_web_hosts_sounds_and_the_next_tag_plays_them)
{
  const std::string tone = read_file(std::string(TAVLIN_TEST_DATA_DIR) + "/mono_tone.ogg");
  serve("weather/thunder.ogg", tone, 'a');
  serve("readme.txt", "hello", 'b');
  publish();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ(tone, read_file(pack + "weather/thunder.ogg"));
  EXPECT_EQ("hello", read_file(pack + "readme.txt"));
  EXPECT_NE(read_file(pack + "update_manifest.lst").find(" weather/thunder.ogg\n"), std::string::npos);
  EXPECT_TRUE(logged("2/2 files successfully updated.\n"));
  EXPECT_TRUE(logged("Soundpack update success, sleeping six hours.\n"));
  EXPECT_TRUE(other_process::could_lock(pack + "download.lck"));

  vorn_soundpack::parse_audio_tag("weather/thunder");
  EXPECT_EQ(1, mixer_active_count());
  std::vector<int16_t> out = render(1000);
  int loudest = 0;
  for (int16_t s : out)
    loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  EXPECT_GT(loudest, 10000);

  // Nothing new on the host: only the list is asked for.
  int requests = server.request_count();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ(requests + 1, server.request_count());
  EXPECT_FALSE(logged("0/0 files"));
}

TEST_F(soundpack_updater_test, failed_cycles_wait_ten_minutes_and_release_the_lock)
{
  struct row {
    const char* name;
    int port;
  };
  const row rows[] = {
      {"no list on the host", server.port()},
      {"no web host listening", unused_port()},
  };
  for (const row& r : rows) {
    size_t at = log.text().size();
    EXPECT_EQ(vorn_soundpack::UPDATER_FAILURE_WAIT_MS,
              vorn_soundpack::run_update_cycle({"127.0.0.1", r.port}, config.c_str()))
        << r.name;
    EXPECT_NE(log.text().substr(at).find("Soundpack update failed?  Trying again in ten minutes.\n"),
              std::string::npos)
        << r.name;
    EXPECT_TRUE(other_process::could_lock(pack + "download.lck")) << r.name;
  }
}

TEST_F(soundpack_updater_test, a_file_that_cannot_be_fetched_is_tried_again_next_cycle)
{
  list = std::string(24, 'c') + " 5 late.ogg\n";
  publish();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_TRUE(logged("0/1 files successfully updated.\n"));
  server.set_route("/soundpack/late.ogg", http_ok("abcde"));
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ("abcde", read_file(pack + "late.ogg"));
}

TEST_F(soundpack_updater_test, another_client_updating_the_same_pack_is_left_alone)
{
  serve("a.ogg", "content", 'a');
  publish();
  ASSERT_EQ(0, mkdir(pack.c_str(), 0700));
  other_process second_client(pack + "download.lck");
  ASSERT_TRUE(second_client.holds());
  EXPECT_EQ(vorn_soundpack::UPDATER_FAILURE_WAIT_MS, cycle());
  EXPECT_TRUE(logged("Soundpack update already in progress, doing nothing.\n"));
  EXPECT_EQ(0, server.request_count());
  second_client.release();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ("content", read_file(pack + "a.ogg"));
}

TEST_F(soundpack_updater_test, a_pack_directory_that_cannot_be_made_fails_the_cycle)
{
  ASSERT_TRUE(write_file(config + "/soundpack", "a file where the directory should be"));
  EXPECT_EQ(vorn_soundpack::UPDATER_FAILURE_WAIT_MS, cycle());
  EXPECT_TRUE(logged("Unable to create soundpack directory '" + pack + "'.\n"));
  EXPECT_EQ(0, server.request_count());
}

TEST_F(soundpack_updater_test, the_list_cannot_replace_the_updaters_own_files)
{
  serve("download.lck", "taken", 'a');
  serve("update_manifest.lst", "garbage", 'b');
  serve("tmp/update.tmp", "garbage", 'c');
  serve("fine.ogg", "fine", 'd');
  publish();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ("fine", read_file(pack + "fine.ogg"));
  EXPECT_NE("taken", read_file(pack + "download.lck"));
  EXPECT_EQ(read_file(pack + "update_manifest.lst").find("garbage"), std::string::npos);
  EXPECT_TRUE(other_process::could_lock(pack + "download.lck"));
}

}  // namespace
