/*
 * Tests the soundpack update cycle from start to finish against a local HTTP test server. Each
 * test builds a list of hash, size and name lines, serves it compressed, and runs
 * vorn_soundpack::run_update_cycle. It then checks the returned wait, the files in the pack
 * directory, the saved manifest, the captured log and whether the lock file is free again.
 * other_process forks children that take an fcntl write lock, as a second client would.
 * dribbling_host is a loopback server on its own thread that trickles one byte at a time, and
 * leftovers_below walks the pack for names beginning ".update-". Many tests plant symlinks and
 * then check that nothing outside the pack was read or written.
 */
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "http_test_server_fixture.h"
#include "loopback_socket.h"
#include "mixer_fixture.h"
#include "temp_dir.h"
#include "text_occurrences.h"
#include "vorn_log.h"
#include "vorn_soundpack.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <poll.h>
#include <string>
#include <thread>

namespace {

// Another process holding (or trying) the lock file, as a second client
// would. Only async-signal-safe calls in the child of a threaded process.
class other_process {
public:
  // Takes the lock and holds it until release().
  explicit other_process(const std::string& path)
  {
    // If either pipe fails, no child is forked: child_ stays -1 and holds_ false, so holds()
    // reports false and release() does nothing.
    if (pipe(ready_) != 0 || pipe(go_) != 0)
      return;
    child_ = fork();
    if (child_ == 0) {
      // fcntl record locks belong to a process, so the child takes the lock in its own name and
      // sends 'y' or 'n' back through ready_.
      char byte = try_lock(path.c_str()) ? 'y' : 'n';
      if (write(ready_[1], &byte, 1) != 1)
        _exit(2);
      // Blocks until the parent writes to go_ in release(); exiting then drops the lock, because
      // fcntl locks end with their process.
      if (read(go_[0], &byte, 1) < 0)
        _exit(3);
      _exit(0);
    }
    char byte = 0;
    // The parent waits here for the child's answer, so holds() is settled before the constructor
    // returns; a short or failed read counts as not holding.
    holds_ = read(ready_[0], &byte, 1) == 1 && byte == 'y';
  }
  ~other_process()
  {
    // Releasing first makes the child exit and be reaped before the pipe ends are closed.
    release();
    for (int fd : {ready_[0], ready_[1], go_[0], go_[1]})
      close(fd);
  }
  bool holds() const { return holds_; }
  void release()
  {
    // -1 means no child was forked, fork failed, or release() already ran.
    if (child_ <= 0)
      return;
    // The single byte wakes the child's read; if this write fails, the child is left unreaped and
    // child_ keeps its pid.
    if (write(go_[1], "x", 1) != 1)
      return;
    int status = 0;
    // Reaping the child guarantees the lock is gone before release() returns, so the next cycle()
    // finds it free.
    waitpid(child_, &status, 0);
    child_ = -1;
  }
  // Whether a process other than this one could take the lock now.
  static bool could_lock(const std::string& path)
  {
    // A separate process is needed: fcntl locks never conflict within one process, so a try from
    // the test process would succeed even while the in-process updater still held the lock.
    pid_t child = fork();
    if (child == 0)
      _exit(try_lock(path.c_str()) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // Exit status 0 means the child got the lock; any other status, or death by signal, counts as
    // not lockable.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

private:
  static bool try_lock(const char* path)
  {
    // O_CREAT makes the file if it is missing; the descriptor is never closed, so the lock lasts
    // until the child exits.
    int fd = open(path, O_RDWR | O_CREAT, 0600);
    // A zeroed flock has l_start 0 and l_len 0, which locks the whole file however large it grows.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_SETLK does not wait: a conflicting lock held by another process makes it fail at once.
    return fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0;
  }
  // ready_ carries the child's one-byte result to the parent; go_ carries the parent's release
  // signal to the child.
  int ready_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t child_ = -1;
  bool holds_ = false;
};

// A web host that serves the file list at once and then answers every other
// request with a head announcing a large file and one byte of it per
// interval, for as long as the client keeps reading.
class dribbling_host {
public:
  explicit dribbling_host(const std::string& compressed_list) : list_(compressed_list)
  {
    // The listener and port exist before the thread starts, so port() is usable as soon as
    // construction ends.
    listener_ = loopback_listener(4, &port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~dribbling_host()
  {
    // stop_ is set before the join; serve polls with a 100 ms timeout and answer with 50 ms, so
    // both loops see it soon.
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }
  int bytes_dribbled() const { return dribbled_; }

private:
  void serve()
  {
    // Connections are handled one at a time: answer() runs to completion before the next accept.
    while (!stop_) {
      pollfd ready = {listener_, POLLIN, 0};
      // The timeout lets the loop recheck stop_ even when no client ever connects.
      if (poll(&ready, 1, 100) <= 0)
        continue;
      int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0)
        continue;
      answer(connection);
      close(connection);
    }
  }
  void answer(int connection)
  {
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the request head; a peer that closes first gets no
    // answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = read(connection, buffer, sizeof buffer);
      if (n <= 0)
        return;
      request.append(buffer, static_cast<size_t>(n));
    }
    // The list is recognised by its name anywhere in the request; every other request gets the
    // slow body.
    if (request.find("file_manifest_audio.txt.gz") != std::string::npos) {
      send_all(connection, http_ok(list_));
      return;
    }
    // Announces 100000 bytes, the same size the test lists, so only the time limit, not a size
    // check, can stop the client.
    if (!send_all(connection, "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n"))
      return;
    while (!stop_) {
      // Pacing only: the client's own deadline is what the test waits for.
      pollfd gone = {connection, POLLIN, 0};
      if (poll(&gone, 1, 50) > 0)
        return;  // the client closed (or sent something): it gave up
      // Each pass waits up to 50 ms for the client, so the pace is at most about 20 bytes a
      // second.
      if (!send_all(connection, "x"))
        return;
      // Atomic because the serving thread counts while the test thread reads bytes_dribbled().
      ++dribbled_;
    }
  }
  static bool send_all(int fd, const std::string& bytes)
  {
    for (size_t sent = 0; sent < bytes.size();) {
      // MSG_NOSIGNAL makes a send to a closed client return an error instead of raising SIGPIPE.
      ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      // Zero or an error ends the send; partial sends are continued from the offset reached.
      if (n <= 0)
        return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  std::string list_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> dribbled_{0};
  std::thread thread_;
};

// Names in a directory tree that look like unfinished downloads.
std::vector<std::string> leftovers_below(const std::string& directory)
{
  // Iterative walk with an explicit stack; results come in stack order, not sorted.
  std::vector<std::string> found;
  std::vector<std::string> pending = {directory};
  while (!pending.empty()) {
    std::string at = pending.back();
    pending.pop_back();
    DIR* dir = opendir(at.c_str());
    // Directories that cannot be opened are skipped without error.
    if (!dir)
      continue;
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..")
        continue;
      std::string path = at + "/" + name;
      struct stat st;
      // lstat means linked directories are never entered, and a link whose name starts with
      // ".update-" is reported like a file; a directory of that name is descended, not reported.
      if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        pending.push_back(path);
      else if (name.rfind(".update-", 0) == 0)
        found.push_back(path);
    }
    closedir(dir);
  }
  return found;
}

class soundpack_updater_test : public mixer_fixture {
protected:
  http_test_server server;
  temp_dir root;
  // Members are initialised in declaration order, so root exists before config and pack are built
  // from it.
  std::string config = root.file("config");
  // pack ends with '/' so tests append names directly; the directory itself is left for the
  // updater or the test to make.
  std::string pack = config + "/soundpack/";
  debug_log_capture log;
  debug_level_guard level{3};
  // Manifest text accumulated by serve() and served by publish().
  std::string list;

  void SetUp() override
  {
    mixer_fixture::SetUp();
    // Only config is made here; the mkdir result is not checked.
    mkdir(config.c_str(), 0700);
    // The updater and sound lookups use these directories until TearDown resets them to null.
    vorn_soundpack::use_directories(config.c_str(), root.file("startup").c_str());
  }
  void TearDown() override
  {
    vorn_soundpack::use_directories(nullptr, nullptr);
    mixer_fixture::TearDown();
  }
  void serve(const std::string& name, const std::string& body, char hash)
  {
    server.set_route("/soundpack/" + name, http_ok(body));
    // Each line is 24 copies of the hash character, the body's byte count and the name;
    // serve("readme.txt", "hello", 'b') adds 24 'b's, then " 5 readme.txt".
    list += std::string(24, hash) + " " + std::to_string(body.size()) + " " + name + "\n";
  }
  // Serves list as it stands now, so any serve() after this needs another publish().
  void publish() { server.set_route("/soundpack/file_manifest_audio.txt.gz", http_ok(compress_text(list))); }
  int cycle() { return vorn_soundpack::run_update_cycle({"127.0.0.1", server.port()}, config.c_str()); }
  // Searches the whole log since the test began; tests that need one cycle's output slice the text
  // from a saved offset.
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
  // The manifest records installed names, each on a line ending " name\n".
  EXPECT_NE(read_file(pack + "update_manifest.lst").find(" weather/thunder.ogg\n"), std::string::npos);
  EXPECT_TRUE(logged("2/2 files successfully updated.\n"));
  EXPECT_TRUE(logged("Soundpack update success, sleeping six hours.\n"));
  // The lock file must be free again once a successful cycle returns.
  EXPECT_TRUE(other_process::could_lock(pack + "download.lck"));

  // The tag has no extension; it should find the sound just installed in the pack.
  vorn_soundpack::parse_audio_tag("weather/thunder");
  EXPECT_EQ(1, mixer_active_count());
  std::vector<int16_t> out = render(1000);
  int loudest = 0;
  for (int16_t s : out)
    loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  // A peak above 10000 shows real audio was rendered, not silence.
  EXPECT_GT(loudest, 10000);

  // Nothing new on the host: only the list is asked for.
  int requests = server.request_count();
  // With nothing new, the saved manifest lets the cycle skip every file.
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ(requests + 1, server.request_count());
  // An unchanged pack produces no summary line.
  EXPECT_FALSE(logged("0/0 files"));
}

TEST_F(soundpack_updater_test, failed_cycles_wait_ten_minutes_and_release_the_lock)
{
  struct row {
    const char* name;
    int port;
  };
  // Two ways to fail: a live server without the list route, and a port with no listener.
  const row rows[] = {
      {"no list on the host", server.port()},
      {"no web host listening", closed_loopback_port()},
  };
  for (const row& r : rows) {
    // Saved offset so each row checks only its own log output.
    size_t at = log.text().size();
    EXPECT_EQ(vorn_soundpack::UPDATER_FAILURE_WAIT_MS,
              vorn_soundpack::run_update_cycle({"127.0.0.1", r.port}, config.c_str()))
        << r.name;
    EXPECT_NE(log.text().substr(at).find("Soundpack update failed?  Trying again in ten minutes.\n"),
              std::string::npos)
        << r.name;
    // The lock must be free after a failed cycle too.
    EXPECT_TRUE(other_process::could_lock(pack + "download.lck")) << r.name;
  }
}

TEST_F(soundpack_updater_test, a_file_that_cannot_be_fetched_is_tried_again_next_cycle)
{
  // late.ogg is listed but has no route, so its fetch fails while the cycle still counts as a
  // success.
  list = std::string(24, 'c') + " 5 late.ogg\n";
  publish();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_TRUE(logged("0/1 files successfully updated.\n"));
  server.set_route("/soundpack/late.ogg", http_ok("abcde"));
  // Once the route exists, the next cycle fetches the file, so a failed download was not recorded
  // as done.
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ("abcde", read_file(pack + "late.ogg"));
}

TEST_F(soundpack_updater_test, another_client_updating_the_same_pack_is_left_alone)
{
  serve("a.ogg", "content", 'a');
  publish();
  // The pack must exist so the second client can create its lock file there first.
  ASSERT_EQ(0, mkdir(pack.c_str(), 0700));
  other_process second_client(pack + "download.lck");
  ASSERT_TRUE(second_client.holds());
  EXPECT_EQ(vorn_soundpack::UPDATER_FAILURE_WAIT_MS, cycle());
  EXPECT_TRUE(logged("Soundpack update already in progress, doing nothing.\n"));
  // Zero requests shows the lock is checked before anything is fetched.
  EXPECT_EQ(0, server.request_count());
  second_client.release();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ("content", read_file(pack + "a.ogg"));
}

TEST_F(soundpack_updater_test, a_pack_directory_that_cannot_be_made_fails_the_cycle)
{
  // A regular file sits where the pack directory belongs.
  ASSERT_TRUE(write_file(config + "/soundpack", "a file where the directory should be"));
  EXPECT_EQ(vorn_soundpack::UPDATER_FAILURE_WAIT_MS, cycle());
  EXPECT_TRUE(logged("Unable to create soundpack directory '" + pack + "'.\n"));
  EXPECT_EQ(0, server.request_count());
}

TEST_F(soundpack_updater_test, the_list_cannot_replace_the_updaters_own_files)
{
  // The list names the updater's own lock, manifest and probe files alongside one ordinary file.
  serve("download.lck", "taken", 'a');
  serve("update_manifest.lst", "garbage", 'b');
  serve("tmp/update.tmp", "garbage", 'c');
  serve("fine.ogg", "fine", 'd');
  publish();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ("fine", read_file(pack + "fine.ogg"));
  // The lock file's content must not be the served "taken".
  EXPECT_NE("taken", read_file(pack + "download.lck"));
  EXPECT_EQ(read_file(pack + "update_manifest.lst").find("garbage"), std::string::npos);
  EXPECT_TRUE(other_process::could_lock(pack + "download.lck"));
}

TEST_F(soundpack_updater_test, a_body_longer_than_its_listed_size_is_stopped_and_not_installed)
{
  // 4 MiB of body against a listed size of 100.
  const std::string lie(4 * 1024 * 1024, 'z');
  struct row {
    const char* name;
    std::string answer;
  };
  const row rows[] = {
      {"announced length", http_ok(lie)},
      {"no length, ended by closing", "HTTP/1.0 200 OK\r\n\r\n" + lie},
      {"chunked", http_ok_chunked(lie, 65536)},
      // Every piece is within the listed size; only their sum is not.
      {"chunked in pieces smaller than the listed size", http_ok_chunked(std::string(5000, 'z'), 50)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The list is rebuilt for each row; liar.ogg is listed at 100 bytes directly.
    list.clear();
    serve("honest.ogg", "honest", 'a');
    list += std::string(24, 'b') + " 100 liar.ogg\n";
    server.set_route("/soundpack/liar.ogg", r.answer);
    publish();
    size_t at = log.text().size();
    EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
    EXPECT_EQ("honest", read_file(pack + "honest.ogg"));
    struct stat st;
    EXPECT_NE(0, lstat((pack + "liar.ogg").c_str(), &st));
    EXPECT_EQ(read_file(pack + "update_manifest.lst").find("liar.ogg"), std::string::npos);
    EXPECT_NE(log.text().substr(at).find("Unable to update file 'liar.ogg' - download failed."), std::string::npos);
    // A stopped download must leave no ".update-" file behind.
    EXPECT_TRUE(leftovers_below(pack).empty());
  }
}

TEST_F(soundpack_updater_test, a_host_sending_a_byte_now_and_then_is_given_up_at_the_files_time_limit)
{
  list = std::string(24, 'a') + " 100000 slow.ogg\n";
  dribbling_host host(compress_text(list));
  vorn_soundpack_site site{"127.0.0.1", host.port()};
  EXPECT_EQ(10 * 60 * 1000, site.file_time_limit_ms) << "ten minutes unless a test sets less";
  // 700 ms at the host's 50 ms pace allows roughly 14 bytes, far short of 100000.
  site.file_time_limit_ms = 700;
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, vorn_soundpack::run_update_cycle(site, config.c_str()));
  EXPECT_TRUE(logged("Unable to update file 'slow.ogg' - download failed."));
  EXPECT_TRUE(logged("0/1 files successfully updated.\n"));
  struct stat st;
  EXPECT_NE(0, lstat((pack + "slow.ogg").c_str(), &st));
  EXPECT_TRUE(leftovers_below(pack).empty());
  // The host did dribble: the limit, not silence, ended the download.
  EXPECT_GT(host.bytes_dribbled(), 0);
  // Fewer than all bytes shows the download never finished.
  EXPECT_LT(host.bytes_dribbled(), 100000);
}

TEST_F(soundpack_updater_test, links_planted_at_the_download_probe_touch_nothing_outside_the_pack)
{
  serve("a.ogg", "content", 'a');
  publish();
  const std::string victim = root.file("victim.txt");
  const std::string elsewhere = root.file("elsewhere");
  ASSERT_TRUE(write_file(victim, "precious"));
  ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
  ASSERT_EQ(0, mkdir(pack.c_str(), 0700));

  // A link at the probe's own name is kept aside and replaced, and the
  // update goes on.
  ASSERT_EQ(0, mkdir((pack + "tmp").c_str(), 0700));
  // A link at the probe's name points at a file outside the pack.
  ASSERT_EQ(0, symlink(victim.c_str(), (pack + "tmp/update.tmp").c_str()));
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ("precious", read_file(victim));
  struct stat st;
  ASSERT_EQ(0, lstat((pack + "tmp/update.tmp").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // The new probe is an empty regular file, not the link's target.
  EXPECT_EQ(0, st.st_size);
  EXPECT_TRUE(lstat((pack + "tmp/update.tmp.bad").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_EQ("content", read_file(pack + "a.ogg"));

  // The updater's own empty probe is simply replaced; a file with something
  // in it is not the updater's and is kept aside first.
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  // The updater's own empty probe is replaced without being kept aside.
  EXPECT_NE(0, lstat((pack + "tmp/update.tmp.bad2").c_str(), &st));
  ASSERT_TRUE(write_file(pack + "tmp/update.tmp", "someone's notes"));
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ("someone's notes", read_file(pack + "tmp/update.tmp.bad2"));
  EXPECT_EQ("", read_file(pack + "tmp/update.tmp"));

  // A linked "tmp" directory is not followed: the cycle fails, nothing is
  // made where it points.
  for (const char* made : {"tmp/update.tmp", "tmp/update.tmp.bad", "tmp/update.tmp.bad2"})
    ASSERT_EQ(0, unlink((pack + made).c_str())) << made;
  ASSERT_EQ(0, rmdir((pack + "tmp").c_str()));
  ASSERT_EQ(0, symlink(elsewhere.c_str(), (pack + "tmp").c_str()));
  EXPECT_EQ(vorn_soundpack::UPDATER_FAILURE_WAIT_MS, cycle());
  EXPECT_TRUE(logged("Unable to access temporary download file '" + pack + "tmp/update.tmp', aborting update.\n"));
  // Nothing was created where the linked tmp points.
  EXPECT_NE(0, lstat((elsewhere + "/update.tmp").c_str(), &st));
  EXPECT_EQ("precious", read_file(victim));
  EXPECT_TRUE(other_process::could_lock(pack + "download.lck"));
}

TEST_F(soundpack_updater_test, unfinished_downloads_of_an_earlier_run_are_removed_by_the_next)
{
  serve("weather/rain.ogg", "rain", 'a');
  publish();
  const std::string outside = root.file("outside.txt");
  ASSERT_TRUE(write_file(outside, "keep me"));
  ASSERT_EQ(0, mkdir(pack.c_str(), 0700));
  ASSERT_EQ(0, mkdir((pack + "weather").c_str(), 0700));
  ASSERT_EQ(0, mkdir((pack + "custom").c_str(), 0700));
  ASSERT_EQ(0, mkdir((pack + "custom/deeper").c_str(), 0700));
  struct row {
    std::string path;
    bool removed;
  };
  // Only ".update-" followed by exactly six letters or digits, outside custom, is removed.
  const row rows[] = {
      {pack + ".update-Ab12Cd", true},
      {pack + "weather/.update-x9Y8z7", true},
      {pack + ".update-short", false},     // not six characters
      {pack + ".update-ab.cde", false},    // not letters and digits
      {pack + "weather/update-abcdef", false},
      // The user's own files, whatever their names.
      {pack + "custom/.update-Mine01", false},
      {pack + "custom/deeper/.update-Mine02", false},
  };
  for (const row& r : rows)
    ASSERT_TRUE(write_file(r.path, "partial")) << r.path;
  // A link of that shape is no download of ours, and a linked directory
  // leads outside the pack: the walk follows neither.
  const std::string linked_leftover = root.file("elsewhere/.update-Zz9Yy8");
  ASSERT_EQ(0, mkdir(root.file("elsewhere").c_str(), 0700));
  ASSERT_TRUE(write_file(linked_leftover, "not the pack's"));
  // A link with a leftover-shaped name, pointing at a file outside the pack.
  ASSERT_EQ(0, symlink(outside.c_str(), (pack + ".update-LnK123").c_str()));
  // A linked directory whose target holds a leftover-shaped file.
  ASSERT_EQ(0, symlink(root.file("elsewhere").c_str(), (pack + "linked").c_str()));

  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  for (const row& r : rows) {
    struct stat st;
    // removed is true exactly when the path no longer exists.
    EXPECT_EQ(r.removed, lstat(r.path.c_str(), &st) != 0) << r.path;
  }
  EXPECT_EQ("keep me", read_file(outside));
  struct stat st;
  EXPECT_TRUE(lstat((pack + ".update-LnK123").c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      << "the planted link itself stays";
  EXPECT_EQ("not the pack's", read_file(linked_leftover));
  EXPECT_EQ("rain", read_file(pack + "weather/rain.ogg"));
}

// The user's own sounds are theirs alone: a list naming them changes nothing
// there and records nothing, and the sound played is still the user's.
TEST_F(soundpack_updater_test, the_list_cannot_reach_the_users_own_sounds)
{
  const std::string users_sound = read_file(std::string(TAVLIN_TEST_DATA_DIR) + "/mono_tone.ogg");
  ASSERT_FALSE(users_sound.empty());
  ASSERT_EQ(0, mkdir(pack.c_str(), 0700));
  ASSERT_EQ(0, mkdir((pack + "custom").c_str(), 0700));
  ASSERT_TRUE(write_file(pack + "custom/bell.ogg", users_sound));
  // A link of the user's to a folder inside custom leads there too.
  ASSERT_EQ(0, mkdir((pack + "custom/deep").c_str(), 0700));
  // The relative target resolves against the pack directory, so lnk3 leads to custom/deep.
  ASSERT_EQ(0, symlink("custom/deep", (pack + "lnk3").c_str()));
  serve("custom/bell.ogg", "14 bytes here.", 'a');
  serve("custom/.hidden.ogg", "hidden", 'b');
  serve("lnk3/drum.ogg", "drum", 'd');
  serve("fine.ogg", "fine", 'c');
  publish();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ(users_sound, read_file(pack + "custom/bell.ogg"));
  struct stat st;
  EXPECT_NE(0, lstat((pack + "custom/.hidden.ogg").c_str(), &st));
  EXPECT_NE(0, lstat((pack + "custom/deep/drum.ogg").c_str(), &st));
  EXPECT_EQ("fine", read_file(pack + "fine.ogg"));
  const std::string manifest = read_file(pack + "update_manifest.lst");
  EXPECT_EQ(manifest.find("custom/"), std::string::npos) << manifest;
  EXPECT_EQ(manifest.find("lnk3/"), std::string::npos) << manifest;
  for (const char* name : {"custom/bell.ogg", "custom/.hidden.ogg", "lnk3/drum.ogg"}) {
    // Each refused name appears exactly once in quotes, so only the refusal mentions it.
    EXPECT_EQ(1, occurrences(log.text(), std::string("'") + name + "'")) << name;
    EXPECT_TRUE(logged(std::string("Refusing file '") + name + "' - name inside a folder of the user's own.\n"));
  }
  // Refused names are never requested from the host.
  EXPECT_EQ(2, server.request_count()) << "the list and fine.ogg";

  vorn_soundpack::parse_audio_tag("chimes/bell");
  EXPECT_EQ(1, mixer_active_count());
  // The log shows the tag was answered from the user's custom sounds.
  EXPECT_TRUE(logged("got custom sound 'chimes/bell'"));
}

TEST_F(soundpack_updater_test, a_listed_name_shaped_like_an_unfinished_download_is_refused)
{
  serve("weather/.update-abc123", "sneaky", 'a');
  serve("fine.ogg", "fine", 'b');
  publish();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  EXPECT_EQ("fine", read_file(pack + "fine.ogg"));
  // The refused name must yield no content from read_file.
  EXPECT_EQ("", read_file(pack + "weather/.update-abc123"));
  EXPECT_TRUE(logged("Refusing file 'weather/.update-abc123'"));
}

// The manifest is saved through a fresh file renamed onto its name: links
// planted at the manifest's name or at the name of an older save's file are
// replaced or left alone, and the files they point to stay as they were.
TEST_F(soundpack_updater_test, links_planted_at_the_manifests_names_are_never_written_through)
{
  serve("a.ogg", "content", 'a');
  publish();
  ASSERT_EQ(0, mkdir(pack.c_str(), 0700));
  const std::string victims[] = {root.file("victim-new.txt"), root.file("victim-manifest.txt")};
  for (const std::string& victim : victims)
    ASSERT_TRUE(write_file(victim, "precious"));
  // Links at both the fresh-file name and the manifest's own name point at outside files.
  ASSERT_EQ(0, symlink(victims[0].c_str(), (pack + "update_manifest.lst.new").c_str()));
  ASSERT_EQ(0, symlink(victims[1].c_str(), (pack + "update_manifest.lst").c_str()));

  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  for (const std::string& victim : victims)
    EXPECT_EQ("precious", read_file(victim)) << victim;
  struct stat st;
  ASSERT_EQ(0, lstat((pack + "update_manifest.lst").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // The manifest is now a regular file listing a.ogg.
  EXPECT_NE(read_file(pack + "update_manifest.lst").find(" a.ogg\n"), std::string::npos);
  EXPECT_TRUE(leftovers_below(pack).empty());
  // The next cycle reads the saved manifest back: only the list is fetched.
  const int requests = server.request_count();
  EXPECT_EQ(vorn_soundpack::UPDATER_SUCCESS_WAIT_MS, cycle());
  // One request shows the manifest saved this time is read back.
  EXPECT_EQ(requests + 1, server.request_count());
}

// The lock file is opened without following a link, and the pack directory
// must be a real one: neither creates or writes anything outside.
TEST_F(soundpack_updater_test, a_link_at_the_lock_file_or_the_pack_directory_stops_the_cycle)
{
  serve("a.ogg", "content", 'a');
  publish();
  const std::string outside_lock = root.file("made-by-the-lock");
  ASSERT_EQ(0, mkdir(pack.c_str(), 0700));
  // A dangling link: opening it while following links would create outside_lock.
  ASSERT_EQ(0, symlink(outside_lock.c_str(), (pack + "download.lck").c_str()));
  EXPECT_EQ(vorn_soundpack::UPDATER_FAILURE_WAIT_MS, cycle());
  struct stat st;
  EXPECT_NE(0, lstat(outside_lock.c_str(), &st)) << "the dangling link was followed";
  EXPECT_TRUE(logged("Unable to open soundpack lock file '" + pack + "download.lck' ("));
  EXPECT_EQ(0, server.request_count());

  ASSERT_EQ(0, unlink((pack + "download.lck").c_str()));
  ASSERT_EQ(0, rmdir(pack.c_str()));
  const std::string elsewhere = root.file("elsewhere");
  ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
  // This time the pack directory itself is a link to another directory.
  ASSERT_EQ(0, symlink(elsewhere.c_str(), (config + "/soundpack").c_str()));
  EXPECT_EQ(vorn_soundpack::UPDATER_FAILURE_WAIT_MS, cycle());
  EXPECT_TRUE(logged("Unable to create soundpack directory '" + pack + "'.\n"));
  EXPECT_EQ(0, server.request_count());
  DIR* listing = opendir(elsewhere.c_str());
  ASSERT_NE(nullptr, listing);
  int entries = 0;
  while (readdir(listing))
    ++entries;
  closedir(listing);
  // An empty directory lists only "." and "..", so anything more was created through the link.
  EXPECT_EQ(2, entries) << "only . and .. where the link points";
}

}  // namespace
