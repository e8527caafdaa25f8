#include "http_test_server_fixture.h"
#include "log_capture.h"
#include "quoted_server_text.h"
#include "temp_dir.h"
#include "text_occurrences.h"
#include "vorn_file_manifest.h"
#include "vorn_file_manifest_updater.h"
#include "vorn_manifest_entry.h"
#include "vorn_clock.h"
#include "vorn_log.h"
#include "vorn_remote_manifest_fetch.h"
#include "vorn_update_temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string hash_of(char c) { return std::string(24, c); }

std::string list_line(const std::string& hash, const std::string& body, const std::string& name)
{
  return hash + " " + std::to_string(body.size()) + " " + name + "\n";
}

// A remote tree on a loopback server and a local tree in a temporary
// directory, laid out as the client lays out its sound pack.
class updater_fixture : public ::testing::Test {
public:
  http_test_server server;
  temp_dir dir;
  std::string destination = dir.file("pack");
  std::string manifest_path = destination + "/update_manifest.lst";
  std::string exclude_path = destination + "/update_exclude.lst";
  std::string temp_path = destination + "/tmp/update.tmp";
  std::string lock_path = dir.file("download.lck");
  std::vector<std::string> messages;
  std::string list;
  int caller_holds_lock = 0;
  // Set on each fresh updater before it runs.
  void (*configure)(file_manifest_updater* u) = nullptr;

  void serve_file(const std::string& name, const std::string& body, char hash_char)
  {
    server.set_route("/root/" + name, http_ok(body));
    list += list_line(hash_of(hash_char), body, name);
  }

  void publish_list(const std::string& extra = "")
  {
    server.set_route("/root/list.gz", http_ok(compress_text(list + extra)));
  }

  // One updater cycle as the client runs it: a fresh object each time.
  int run_once(file_manifest_updater* inspect = nullptr)
  {
    file_manifest_updater own;
    file_manifest_updater& u = inspect ? *inspect : own;
    file_manifest_updater_init(&u);
    u.port = server.port();
    u.verbose = 1;
    u.callback_context = this;
    u.message_callback = [](void* context, const char* text) {
      static_cast<updater_fixture*>(context)->messages.push_back(text);
    };
    if (configure)
      configure(&u);
    int result = -1;
    if (file_manifest_updater_set_destination(&u, destination.c_str()) &&
        file_manifest_updater_set_temp_file(&u, temp_path.c_str())) {
      file_manifest_updater_set_lock_file(&u, lock_path.c_str(), caller_holds_lock);
      file_manifest_updater_load_manifest(&u, manifest_path.c_str());
      file_manifest_updater_load_exclude_list(&u, exclude_path.c_str());
      result = file_manifest_updater_run(&u, "127.0.0.1", "/root", "list.gz");
    }
    if (!inspect)
      file_manifest_updater_free(&u);
    return result;
  }

  bool said(const std::string& text) const
  {
    for (const std::string& m : messages)
      if (m == text)
        return true;
    return false;
  }

  int requests_for(const std::string& path) const
  {
    int n = 0;
    for (const std::string& line : server.request_lines())
      if (line == "GET " + path + " HTTP/1.1")
        ++n;
    return n;
  }
};

TEST_F(updater_fixture, new_changed_and_unchanged_files)
{
  serve_file("a.ogg", "first file", 'a');
  serve_file("sub/dir/b.ogg", std::string(70000, 'b'), 'b');
  publish_list();

  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.remote_records, 2);
  EXPECT_EQ(u.files_to_update, 2);
  EXPECT_EQ(u.files_updated, 2);
  EXPECT_EQ(u.installed_bytes, 70010.0);
  file_manifest_updater_free(&u);
  EXPECT_EQ(read_file(destination + "/a.ogg"), "first file");
  EXPECT_EQ(read_file(destination + "/sub/dir/b.ogg"), std::string(70000, 'b'));
  EXPECT_TRUE(said("2 files to update."));
  std::string manifest = read_file(manifest_path);
  EXPECT_EQ(manifest.rfind("# This is an automatically generated file - do not modify\n", 0), 0u);
  EXPECT_NE(manifest.find(hash_of('b') + "      70000 sub/dir/b.ogg\n"), std::string::npos) << manifest;

  // Nothing changed: only the list is fetched and the manifest is not written.
  struct stat before;
  ASSERT_EQ(stat(manifest_path.c_str(), &before), 0);
  ASSERT_EQ(chmod(manifest_path.c_str(), 0400), 0);  // a write would replace the inode
  messages.clear();
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  EXPECT_TRUE(said("Everything appears to be up to date already."));
  struct stat after;
  ASSERT_EQ(stat(manifest_path.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(requests_for("/root/a.ogg"), 1);

  // One file changes on the server: only that one is fetched again.
  list.clear();
  serve_file("a.ogg", "second version", 'c');
  serve_file("sub/dir/b.ogg", std::string(70000, 'b'), 'b');
  publish_list();
  messages.clear();
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  EXPECT_TRUE(said("One file to update."));
  EXPECT_EQ(read_file(destination + "/a.ogg"), "second version");
  EXPECT_EQ(requests_for("/root/a.ogg"), 2);
  EXPECT_EQ(requests_for("/root/sub/dir/b.ogg"), 1);
  EXPECT_NE(read_file(manifest_path).find(hash_of('c') + "         14 a.ogg\n"), std::string::npos);
}

// A file name from the web host is quoted in every message that names it:
// its first 200 bytes and its whole length.
TEST_F(updater_fixture, long_names_from_the_web_host_are_quoted_short)
{
  // Too long for a file name: fetched, but it cannot be installed.
  const std::string unfit = numbered_text(5000, 1000);
  // Named in the exclude list.
  const std::string excluded = numbered_text(600, 3000);
  // Reaching outside the directory.
  const std::string outside = "../" + numbered_text(5000, 5000);
  // Long, in two short enough parts: installed.
  const std::string fit = numbered_text(150, 7000) + "/" + numbered_text(150, 8000);
  // Listed but not served: its download fails.
  const std::string lost = numbered_text(5000, 11000);
  // Below a regular file where its directory should be.
  const std::string blocked = "plain/" + numbered_text(5000, 13000);
  for (const std::string* name : {&unfit, &excluded, &outside, &fit, &blocked})
    serve_file(*name, "body", 'a');
  list += list_line(hash_of('a'), "body", lost);
  // Hashes are the web host's text too, and the manifest keeps them.
  const std::string first_hash = numbered_text(3000, 20000);
  const std::string second_hash = numbered_text(3000, 30000);
  server.set_route("/root/hashed.ogg", http_ok("body"));
  list += list_line(first_hash, "body", "hashed.ogg");
  publish_list();
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_TRUE(write_file(destination + "/plain", "a file"));
  ASSERT_TRUE(write_file(exclude_path, excluded + "\n"));
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  EXPECT_EQ(read_file(destination + "/" + fit), "body");
  // The fitting file changes on the web host.
  list.clear();
  serve_file(fit, "changed", 'b');
  server.set_route("/root/hashed.ogg", http_ok("changed"));
  list += list_line(second_hash, "changed", "hashed.ogg");
  publish_list();
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  EXPECT_EQ(read_file(destination + "/" + fit), "changed");
  EXPECT_EQ(read_file(destination + "/hashed.ogg"), "changed");

  struct quoted_case {
    std::string before, name, after;
  };
  const quoted_case cases[] = {
      {"File '", unfit, "' missing, should update."},
      {"Updating file '", unfit, "'."},
      {"Starting download of file '", "/root/" + unfit, "'."},
      {"Unable to update file '", unfit, "' - cannot write new version."},
      {"Unable to update file '", lost, "' - download failed."},
      {"Unable to update file '", blocked, "' - cannot create directory."},
      {"Skipping file '", excluded, "'."},
      {"Refusing file '", outside, "' - name outside the destination directory."},
      {"Starting download of file '", "/root/" + fit, "'."},
      {"Previous        4, " + hash_of('a') + " - file '", fit, "'"},
      {"Expected        7, ", second_hash, ""},
      {"Previous        4, ", first_hash, " - file 'hashed.ogg'"},
  };
  for (const quoted_case& c : cases)
    EXPECT_TRUE(said(c.before + log_quoted(c.name) + c.after)) << c.before << c.after;
  for (const std::string& m : messages)
    EXPECT_LT(m.size(), 400u) << m.substr(0, 400);
}

TEST_F(updater_fixture, a_file_deleted_or_changed_locally_is_fetched_again)
{
  serve_file("a.ogg", "content", 'a');
  serve_file("b.ogg", "other", 'b');
  publish_list();
  ASSERT_EQ(run_once(), VORN_UPDATE_DONE);
  ASSERT_EQ(unlink((destination + "/a.ogg").c_str()), 0);
  ASSERT_TRUE(write_file(destination + "/b.ogg", "other but longer"));
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.entries_loaded, 2);
  EXPECT_EQ(u.entries_kept, 0);
  EXPECT_EQ(u.files_updated, 2);
  file_manifest_updater_free(&u);
  EXPECT_EQ(read_file(destination + "/a.ogg"), "content");
  EXPECT_EQ(read_file(destination + "/b.ogg"), "other");
}

TEST_F(updater_fixture, an_excluded_file_is_skipped_on_every_run_even_when_missing)
{
  serve_file("keep.ogg", "mine", 'a');
  serve_file("other.ogg", "theirs", 'b');
  publish_list();
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_TRUE(write_file(exclude_path, "# my own sounds\n\n   keep.ogg\n"));
  for (int run = 0; run < 2; ++run) {
    messages.clear();
    file_manifest_updater u;
    EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
    EXPECT_EQ(u.files_skipped, 1);
    file_manifest_updater_free(&u);
    EXPECT_TRUE(said("Skipping file 'keep.ogg'."));
  }
  EXPECT_EQ(requests_for("/root/keep.ogg"), 0);
  EXPECT_NE(access((destination + "/keep.ogg").c_str(), F_OK), 0);
  EXPECT_EQ(read_file(destination + "/other.ogg"), "theirs");
}

TEST_F(updater_fixture, names_reaching_outside_the_directory_or_onto_its_own_files_are_refused)
{
  serve_file("fine.ogg", "ok", 'a');
  std::vector<std::string> hostile = {
    "../escape",          "/etc/passwd",          "sub/../../escape2",     "..",
    "update_manifest.lst", "./update_exclude.lst", "tmp//update.tmp", "name\rwith-cr",
  };
  for (const std::string& name : hostile)
    serve_file(name, "evil", 'e');
  publish_list();
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_TRUE(write_file(exclude_path, "nothing.ogg\n"));
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.files_refused, static_cast<int>(hostile.size()));
  EXPECT_EQ(u.files_updated, 1);
  file_manifest_updater_free(&u);
  EXPECT_TRUE(said("Refusing file '../escape' - name outside the destination directory."));
  EXPECT_NE(access(dir.file("escape").c_str(), F_OK), 0);
  EXPECT_NE(access(dir.file("escape2").c_str(), F_OK), 0);
  EXPECT_EQ(read_file(exclude_path), "nothing.ogg\n");
  EXPECT_EQ(read_file(destination + "/fine.ogg"), "ok");
  EXPECT_EQ(server.request_count(), 2) << "only the list and the one legitimate file";
  EXPECT_EQ(read_file(manifest_path).find("evil"), std::string::npos);
}

TEST_F(updater_fixture, own_files_are_recognised_under_another_spelling_of_their_directory)
{
  // The exclude list does not exist yet and is named through a relative
  // path, while the destination is absolute.
  serve_file("update_exclude.lst", "everything.ogg\n", 'e');
  publish_list();
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  exclude_path = "./pack/../pack/update_exclude.lst";
  file_manifest_updater u;
  int result = run_once(&u);
  ASSERT_EQ(chdir(cwd), 0);
  free(cwd);
  EXPECT_EQ(result, VORN_UPDATE_DONE);
  EXPECT_EQ(u.files_refused, 1);
  file_manifest_updater_free(&u);
  EXPECT_NE(access((destination + "/update_exclude.lst").c_str(), F_OK), 0);
}

TEST_F(updater_fixture, a_lock_file_held_by_the_caller_is_protected_from_the_list)
{
  lock_path = destination + "/download.lck";
  serve_file("download.lck", "replaced", 'd');
  serve_file("a.ogg", "content", 'a');
  publish_list();
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_TRUE(write_file(lock_path, ""));
  caller_holds_lock = 1;
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.files_refused, 1);
  file_manifest_updater_free(&u);
  EXPECT_EQ(read_file(lock_path), "");
  EXPECT_EQ(read_file(destination + "/a.ogg"), "content");
}

TEST_F(updater_fixture, a_lock_file_held_by_another_process_stops_the_run)
{
  serve_file("a.ogg", "content", 'a');
  publish_list();
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only async-signal-safe calls in the child of a threaded process.
    int fd = open(lock_path.c_str(), O_RDWR | O_CREAT, 0600);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    char byte = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
    if (write(ready[1], &byte, 1) != 1)
      _exit(2);
    if (read(release[0], &byte, 1) < 0)
      _exit(3);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(run_once(), VORN_UPDATE_LOCKED);
  EXPECT_TRUE(said("Update already in progress, doing nothing."));
  EXPECT_EQ(server.request_count(), 0);

  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  EXPECT_EQ(read_file(destination + "/a.ogg"), "content");
  for (int fd : {ready[0], ready[1], release[0], release[1]})
    close(fd);
}

TEST_F(updater_fixture, an_interrupted_run_is_resumed_by_the_next_one)
{
  serve_file("a.ogg", "alpha", 'a');
  serve_file("b.ogg", "bravo", 'b');
  serve_file("c.ogg", "charlie", 'c');
  server.set_route("/root/b.ogg", http_truncated("bra", 5));
  server.remove_route("/root/c.ogg");
  publish_list();
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE) << "single files failing do not fail the run";
  EXPECT_EQ(u.files_updated, 1);
  EXPECT_EQ(u.download_failures, 2);
  file_manifest_updater_free(&u);
  EXPECT_TRUE(said("Unable to update file 'b.ogg' - download failed."));
  EXPECT_NE(access((destination + "/b.ogg").c_str(), F_OK), 0) << "no half file under its final name";

  server.set_route("/root/b.ogg", http_ok("bravo"));
  server.set_route("/root/c.ogg", http_ok("charlie"));
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  EXPECT_EQ(requests_for("/root/a.ogg"), 1);
  EXPECT_EQ(requests_for("/root/b.ogg"), 2);
  EXPECT_EQ(read_file(destination + "/b.ogg"), "bravo");
  EXPECT_EQ(read_file(destination + "/c.ogg"), "charlie");
}

TEST_F(updater_fixture, a_manifest_that_cannot_be_saved_fails_the_cycle_without_ending_the_process)
{
  serve_file("a.ogg", "alpha", 'a');
  publish_list();
  ASSERT_TRUE(write_file(dir.file("not_a_directory"), "x"));
  manifest_path = dir.file("not_a_directory/update_manifest.lst");
  EXPECT_EQ(run_once(), VORN_UPDATE_SAVE_FAILED);
  EXPECT_TRUE(said("Error - unable to save manifest file.  Bailing out."));
}

TEST_F(updater_fixture, lists_that_cannot_be_used_abort_the_run_and_leave_the_manifest)
{
  std::string good = list_line(hash_of('a'), "x", "a.ogg");
  std::string gz = compress_text(good + good);
  struct bad_list {
    const char* name;
    std::string response;
  } cases[] = {
    {"upper-case hash", http_ok(compress_text(good + "ABCDEF0123 5 b.ogg\n"))},
    {"short hash", http_ok(compress_text("0123abc 5 b.ogg\n" + good))},
    {"missing size", http_ok(compress_text(hash_of('a') + " b.ogg\n"))},
    {"size with a tail", http_ok(compress_text(good + hash_of('b') + " 10abc b.ogg\n"))},
    {"size with a plus", http_ok(compress_text(good + hash_of('b') + " +10 b.ogg\n"))},
    {"negative size", http_ok(compress_text(good + hash_of('b') + " -5 b.ogg\n"))},
    {"missing name", http_ok(compress_text(hash_of('a') + " 5\n"))},
    {"bad last line without line end", http_ok(compress_text(good + "XYZ"))},
    {"not compressed", http_ok(good)},
    {"compressed stream cut short", http_ok(gz.substr(0, gz.size() / 2))},
    // A body under a transfer coding other than chunked is not the list,
    // whatever it holds.
    {"list under another transfer coding",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: " + std::to_string(gz.size()) + "\r\n\r\n" + gz},
    {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
  };
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_TRUE(write_file(manifest_path, "# old manifest\n"));
  for (const bad_list& c : cases) {
    SCOPED_TRACE(c.name);
    server.set_route("/root/list.gz", c.response);
    messages.clear();
    EXPECT_EQ(run_once(), VORN_UPDATE_LIST_FAILED);
    EXPECT_TRUE(said("Error fetching update file 'list.gz' from remote server, aborting update."));
    EXPECT_EQ(read_file(manifest_path), "# old manifest\n");
  }
  EXPECT_EQ(requests_for("/root/a.ogg"), 0);
}

// A web host's answer is installed only when it is the listed file: its
// numbers and lines read whole, and its body of the list's size. Otherwise
// the old copy stays, nothing is recorded in the manifest, and one quoted
// line says why: the engine's, naming what it refused, or the updater's,
// naming the sizes. A length repeated in a list is that length.
TEST_F(updater_fixture, answers_that_are_not_the_listed_file_install_nothing)
{
  const std::string body = "0123456789";
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  const std::string nul(1, '\0');
  const std::string blanks(6000, ' ');
  const std::string engine = "Warning in vorn_http_data_processor_oline::";
  struct answer {
    const char* name;
    std::string response;
    std::string listed;  // the body the list gives the size of
    std::string said;    // the updater's line after the file's name; empty when installed
    std::string logged;  // the engine's line that says why; empty when none
  } answers[] = {
      {"plus.ogg", ok + "Content-Length: +10\r\n\r\n" + body, body, "download failed.",
       engine + "header_line_parse(), got bad content length, line: Content-Length: +10"},
      {"tail.ogg", ok + "Content-Length: 10abc\r\n\r\n" + body, body, "download failed.",
       engine + "header_line_parse(), got bad content length, line: Content-Length: 10abc"},
      {"exponent.ogg", ok + "Content-Length: 1e1\r\n\r\n" + body, body, "download failed.",
       engine + "header_line_parse(), got bad content length, line: Content-Length: 1e1"},
      {"unlike.ogg", ok + "Content-Length: 10\r\nContent-Length: 1\r\n\r\n" + body, body, "download failed.",
       engine + "header_line_parse(), got bad content length, line: Content-Length: 1"},
      {"status.ogg", "HTTP/1.1 200abc OK\r\nContent-Length: 10\r\n\r\n" + body, body, "download failed.",
       engine + "header_line_parse(), failed to parse response line 'HTTP/1.1 200abc OK'."},
      // As measured: five answers once installed at the wrong size.
      {"cut_by_the_close.ogg", ok + "\r\n01234", body, "download failed, 5 bytes received of the 10 listed.", ""},
      {"short_length.ogg", ok + "Content-Length: 5\r\n\r\n" + body, body,
       "download failed, 5 bytes received of the 10 listed.", ""},
      {"length_past_the_bound.ogg", ok + "Content-Length: 5\r\nContent-Length: 5" + blanks + "7\r\n\r\n0123456",
       "0123456", "download failed.",
       engine + "take_line(), got a head line longer than 5999 bytes: " +
           log_quoted("Content-Length: 5" + blanks.substr(0, 5999 - 17))},
      {"nul_in_length.ogg", ok + "Content-Length: 1" + nul + "0\r\n\r\n" + body, body, "download failed.",
       engine + "take_line(), got a head line holding a NUL: " + log_quoted("Content-Length: 1" + nul + "0")},
      {"leading_zeros.ogg", chunked + "000000000000000000005\r\n01234\r\n0\r\n\r\n", body,
       "download failed, 5 bytes received of the 10 listed.", ""},
      {"list.ogg", ok + "Content-Length: 10, 10\r\n\r\n" + body, body, "", ""},
      {"leading_zeros_whole.ogg", chunked + "000000000000000000005\r\n01234\r\n5\r\n56789\r\n0\r\n\r\n", body, "",
       ""},
      {"after_continue.ogg", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 10\r\n\r\n" + body, body, "", ""},
      // The blank after a header's colon is optional.
      {"short_length_without_a_blank.ogg", ok + "Content-Length:5\r\n\r\n" + body, body,
       "download failed, 5 bytes received of the 10 listed.", ""},
      {"chunked_without_a_blank.ogg", ok + "Transfer-Encoding:chunked\r\n\r\n5\r\n01234\r\n5\r\n56789\r\n0\r\n\r\n",
       body, "", ""},
      // As measured: three bodies not decoded as their codings say, once
      // installed; each is the listed size only once its chunks are joined
      // or it is read to the close.
      {"chunked_then_gzip.ogg", ok + "Transfer-Encoding: chunked, gzip\r\n\r\n5\r\n01234\r\n5\r\n56789\r\n0\r\n\r\n",
       body, "download failed.",
       engine + "header_line_parse(), got a transfer coding other than one chunked, line: Transfer-Encoding: chunked, "
                "gzip"},
      {"gzip_beside_a_length.ogg", ok + "Transfer-Encoding: gzip\r\nContent-Length: 10\r\n\r\n" + body, body,
       "download failed.",
       engine + "header_line_parse(), got a transfer coding other than one chunked, line: Transfer-Encoding: gzip"},
      {"chunked_on_two_lines.ogg",
       ok + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n01234\r\n5\r\n56789\r\n0\r\n\r\n",
       body, "download failed.",
       engine + "header_line_parse(), got a transfer coding other than one chunked, line: Transfer-Encoding: chunked"},
      // A length whose name is followed by a blank is no header to ignore.
      {"blank_before_the_colon.ogg", ok + "Content-Length :10\r\n\r\n" + body, body, "download failed.",
       engine + "header_line_parse(), got white space between a header's name and its colon, line: Content-Length "
                ":10"},
      // As measured: three answers once installed, their bodies read to the
      // close. A line that is no header (no colon, no name, a name that is
      // no token) is refused, never passed over.
      {"no_colon.ogg", ok + "Content-Length 10\r\n\r\n" + body, body, "download failed.",
       engine + "header_line_parse(), got a header line with no colon, line: Content-Length 10"},
      {"empty_name.ogg", ok + ": 10\r\n\r\n" + body, body, "download failed.",
       engine + "header_line_parse(), got a header name that is empty or holds a byte no name may hold, line: : 10"},
      {"blank_inside_a_name.ogg", ok + "Content Length: 10\r\n\r\n" + body, body, "download failed.",
       engine + "header_line_parse(), got a header name that is empty or holds a byte no name may hold, line: "
                "Content Length: 10"},
      // A folded line belongs to the header before it.
      {"folded_note.ogg", ok + "X-Note: a\r\n Content-Length: 5\r\n\r\n" + body, body, "", ""},
      {"folded_length.ogg", ok + "Content-Length:\r\n\t10\r\n\r\n" + body, body, "", ""},
      // A transfer coding in an HTTP/1.0 answer, or another coding before
      // chunked, leaves the framing in doubt, whatever length stands beside.
      {"chunked_in_http_1_0.ogg",
       "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 10\r\n\r\n" + body, body,
       "download failed.",
       engine + "header_line_parse(), got a transfer coding in an HTTP/1.0 message, line: Transfer-Encoding: chunked"},
      {"gzip_then_chunked.ogg", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\n01234\r\n5\r\n56789\r\n0\r\n\r\n",
       body, "download failed.",
       engine + "header_line_parse(), got a transfer coding other than one chunked, line: Transfer-Encoding: gzip, "
                "chunked"},
      // Chunk extensions and trailer fields say nothing of the body's size.
      {"chunked_with_extension_and_trailer.ogg",
       ok + "Transfer-Encoding: chunked\r\n\r\n5;a=b\r\n01234\r\n5\r\n56789\r\n0\r\nContent-Length: 3\r\n\r\n", body,
       "", ""},
      // A body cut short (by its last chunk missing, or by a close before
      // its length) or one longer than listed is not the listed file.
      {"chunked_without_its_last_chunk.ogg", chunked + "5\r\n01234\r\n5\r\n56789\r\n", body, "download failed.",
       ""},
      {"length_past_the_body.ogg", ok + "Content-Length: 20\r\n\r\n" + body, body, "download failed.", ""},
      {"longer_than_listed.ogg", ok + "Content-Length: 12\r\n\r\n" + body + "ab", body, "download failed.", ""},
      {"chunked_longer_than_listed.ogg", chunked + "5\r\n01234\r\n7\r\n56789ab\r\n0\r\n\r\n", body,
       "download failed.", ""},
      {"nul_in_a_value.ogg", ok + "X-Note: a" + nul + "b\r\nContent-Length: 10\r\n\r\n" + body, body,
       "download failed.", engine + "take_line(), got a head line holding a NUL: " + log_quoted("X-Note: a" + nul + "b")},
      // As measured: a CR without its line feed, once read as the blank line
      // that ends the head, installed the first ten bytes after it.
      {"bare_cr_before_the_body.ogg", ok + "Content-Length: 10\r\n\rWRONGBYTES" + body, body, "download failed.",
       engine + "take_line(), got a head line holding a CR not followed by a line feed: " + log_quoted("\r")},
  };
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  for (const answer& a : answers) {
    server.set_route(std::string("/root/") + a.name, a.response);
    list += list_line(hash_of('a'), a.listed, a.name);
    ASSERT_TRUE(write_file(destination + "/" + a.name, "old copy"));
  }
  publish_list();
  log_capture log;
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.files_updated, 7);
  EXPECT_EQ(u.download_failures, 26);
  file_manifest_updater_free(&u);
  const std::string manifest = read_file(manifest_path);
  for (const answer& a : answers) {
    SCOPED_TRACE(a.name);
    const std::string installed = destination + "/" + a.name;
    const std::string recorded = std::string(" ") + a.name + "\n";
    if (a.said.empty()) {
      EXPECT_EQ(read_file(installed), body);
      EXPECT_NE(manifest.find(recorded), std::string::npos) << manifest;
      continue;
    }
    EXPECT_EQ(read_file(installed), "old copy");
    EXPECT_EQ(manifest.find(recorded), std::string::npos) << manifest;
    EXPECT_TRUE(said(std::string("Unable to update file '") + a.name + "' - " + a.said));
    if (!a.logged.empty()) {
      EXPECT_EQ(occurrences(log.text(), a.logged + "\n"), 1) << log.text().substr(0, 4000);
    }
  }
  // No temporary file is left beside the refused ones.
  DIR* directory = opendir(destination.c_str());
  ASSERT_NE(directory, nullptr);
  while (dirent* entry = readdir(directory))
    EXPECT_FALSE(file_manifest_updater_is_leftover_name(entry->d_name)) << entry->d_name;
  closedir(directory);
}

// A refused answer is a failed download like any other: the next check
// asks for the file again and installs it once the answer can be read.
TEST_F(updater_fixture, a_file_whose_answer_was_refused_is_fetched_again_at_the_next_check)
{
  const std::string body = "0123456789";
  struct refused {
    const char* name;
    std::string first_answer;
  } files[] = {
      {"a.ogg", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 10\r\n\r\n" + body},
      {"no_colon.ogg", "HTTP/1.1 200 OK\r\nContent-Length 10\r\n\r\n" + body},
  };
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  for (const refused& f : files) {
    ASSERT_TRUE(write_file(destination + "/" + f.name, "old copy"));
    list += list_line(hash_of('a'), body, f.name);
    server.set_route(std::string("/root/") + f.name, f.first_answer);
  }
  publish_list();
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  for (const refused& f : files) {
    EXPECT_EQ(read_file(destination + "/" + f.name), "old copy") << f.name;
    server.set_route(std::string("/root/") + f.name, http_ok(body));
  }
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  for (const refused& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(requests_for(std::string("/root/") + f.name), 2);
    EXPECT_EQ(read_file(destination + "/" + f.name), body);
  }
}

TEST_F(updater_fixture, the_last_line_without_a_line_end_counts_with_or_without_a_length)
{
  std::string text = list_line(hash_of('a'), "x", "a.ogg") + hash_of('b') + " 1 b.ogg";
  server.set_route("/root/a.ogg", http_ok("x"));
  server.set_route("/root/b.ogg", http_ok("y"));
  for (bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "with length");
    std::string compressed = compress_text(text, 15);
    server.set_route("/root/list.gz", chunked ? http_ok_chunked(compressed, 7) : http_ok(compressed));
    file_manifest_updater u;
    EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
    EXPECT_EQ(u.remote_records, 2);
    file_manifest_updater_free(&u);
    EXPECT_EQ(read_file(destination + "/b.ogg"), "y");
    ASSERT_EQ(unlink((destination + "/b.ogg").c_str()), 0);
  }
}

TEST_F(updater_fixture, set_up_problems_are_reported_with_their_codes)
{
  file_manifest_updater u;
  file_manifest_updater_init(&u);
  u.callback_context = this;
  u.message_callback = [](void* context, const char* text) {
    static_cast<updater_fixture*>(context)->messages.push_back(text);
  };
  EXPECT_EQ(file_manifest_updater_run(&u, "127.0.0.1", "/root", "list.gz"), VORN_UPDATE_NO_MANIFEST_NAME);
  EXPECT_TRUE(said("No manifest filename set."));
  file_manifest_updater_load_manifest(&u, manifest_path.c_str());
  EXPECT_EQ(file_manifest_updater_run(&u, "127.0.0.1", "/root", "list.gz"), VORN_UPDATE_NO_TEMP_FILE);
  ASSERT_TRUE(write_file(dir.file("plain_file"), "x"));
  EXPECT_EQ(file_manifest_updater_set_temp_file(&u, dir.file("plain_file/tmp/update.tmp").c_str()), 0);
  EXPECT_EQ(file_manifest_updater_run(&u, "127.0.0.1", "/root", "list.gz"), VORN_UPDATE_NO_DESTINATION);
  file_manifest_updater_free(&u);
}

struct line_case {
  const char* line;
  int result;
  const char* hash;
  int size;
  const char* name;
  const char* log_ending;
};

TEST(manifest_line, parsing_table)
{
  // A web host's line is logged as a quote: 200 bytes and its length.
  const std::string long_bad_line = "z" + numbered_text(5000) + " 100 a";
  const line_case cases[] = {
    {"0123456789 100 a b", MANIFEST_LINE_RECORD, "0123456789", 100, "a b", nullptr},
    {" \t0123456789abcdef\t7  dir/x y.ogg\r", MANIFEST_LINE_RECORD, "0123456789abcdef", 7, "dir/x y.ogg\r", nullptr},
    // The size is digits read whole within an int: no sign, so no negative
    // size, not even a minus zero.
    {"0123456789 -5 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing file size for line:"},
    {"0123456789 -0 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing file size for line:"},
    {"0123456789 0000000000000000000010 a", MANIFEST_LINE_RECORD, "0123456789", 10, "a", nullptr},
    {"0123456789 2147483647 a", MANIFEST_LINE_RECORD, "0123456789", 2147483647, "a", nullptr},
    {"0123456789 +10 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing file size for line:"},
    {"0123456789 10abc a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing file size for line:"},
    {"0123456789 1e1 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing file size for line:"},
    {"0123456789 2147483648 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing file size for line:"},
    {"0123456789 -2147483649 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing file size for line:"},
    {"", MANIFEST_LINE_EMPTY, nullptr, 0, nullptr, nullptr},
    {"   # comment", MANIFEST_LINE_EMPTY, nullptr, 0, nullptr, nullptr},
    {"A123456789 100 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing hash field for line:"},
    {"\x1b[2J\x1b[31mred\a\r\x7f\x9b\\ 100 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr,
     " - bad or missing hash field for line:"},
    {"012345678 100 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing hash field for line:"},
    {"0123456789 x100 a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing file size for line:"},
    {"0123456789 -x a", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing file size for line:"},
    {"0123456789 100", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - missing file name for line:"},
    {"0123456789 100   ", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - missing file name for line:"},
    {long_bad_line.c_str(), MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing hash field for line:"},
    // A line that reads like one of the log's own.
    {"--- PROGRAM EXIT ---", MANIFEST_LINE_BAD, nullptr, 0, nullptr, " - bad or missing hash field for line:"},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.line);
    log_capture log;
    manifest_entry* entry = nullptr;
    EXPECT_EQ(parse_manifest_line(c.line, "downloaded data", &entry), c.result);
    if (c.result == MANIFEST_LINE_RECORD) {
      ASSERT_NE(entry, nullptr);
      EXPECT_STREQ(entry->hash, c.hash);
      EXPECT_EQ(entry->size, c.size);
      EXPECT_STREQ(entry->name, c.name);
    } else {
      EXPECT_EQ(entry, nullptr);
    }
    if (c.log_ending) {
      // The web host's line on the same log line as the refusal, never on
      // one of its own.
      EXPECT_EQ(log.text(), std::string("Syntax error in downloaded data") + c.log_ending + " " + log_quoted(c.line) + "\n");
    }
    manifest_entry_free(entry);
  }
}

TEST(file_manifest, reads_back_every_record_it_writes)
{
  temp_dir dir;
  zod_file_manifest manifest;
  std::string long_name = "deep/" + std::string(5900, 'n');
  manifest.add_entry("short.ogg", hash_of('1').c_str(), 5);
  manifest.add_entry(long_name.c_str(), (hash_of('2') + std::string(60, 'f')).c_str(), 2147483647);
  ASSERT_EQ(manifest.save_file(dir.file("m.lst").c_str()), 1);
  EXPECT_NE(access(dir.file("m.lst.new").c_str(), F_OK), 0);

  zod_file_manifest loaded;
  EXPECT_EQ(loaded.load_file(dir.file("m.lst").c_str()), 2);
  ASSERT_NE(loaded.find_entry(long_name.c_str()), nullptr);
  EXPECT_EQ(loaded.find_entry(long_name.c_str())->size, 2147483647);
  EXPECT_STREQ(loaded.head->name, long_name.c_str()) << "file order kept";
}

// A saved manifest is read as strictly as the list: a bad line, a size
// that is not digits read whole within an int among them, stops the load
// there, and what came before it stays.
TEST(file_manifest, a_bad_line_stops_loading_and_keeps_what_came_before)
{
  temp_dir dir;
  const std::string bad_lines[] = {
      "bad line",
      hash_of('b') + " +2 second",
      hash_of('b') + " 2abc second",
      hash_of('b') + " 2e0 second",
      hash_of('b') + " 99999999999 second",
      hash_of('b') + " -2 second",
  };
  for (const std::string& bad : bad_lines) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(write_file(dir.file("m.lst"), "# header\n\n" + hash_of('a') + "          1 first\n" + bad + "\n" +
                                                  hash_of('c') + " 3 after\n"));
    zod_file_manifest manifest;
    EXPECT_EQ(manifest.load_file(dir.file("m.lst").c_str()), -1);
    EXPECT_NE(manifest.find_entry("first"), nullptr);
    EXPECT_EQ(manifest.find_entry("second"), nullptr);
    EXPECT_EQ(manifest.find_entry("after"), nullptr);
  }
}

// A manifest that was there but not read whole may hold what someone
// needs: the save that replaces it keeps it as "<name>.bad" first. One the
// updater wrote reads back whole and is replaced with nothing kept.
TEST_F(updater_fixture, a_manifest_not_read_whole_is_kept_aside_before_it_is_replaced)
{
  const std::string good = list_line(hash_of('a'), "1", "first");
  enum what_stands { TEXT, FIFO, LINK };
  struct row {
    const char* name;
    what_stands kind;
    std::string content;  // of the file, or of the file the link leads to
    std::string why;      // logged while loading, before the path
  };
  const row rows[] = {
      {"a bad line", TEXT, "# notes\n" + good + "PRECIOUS unread\n",
       "Syntax error in file manifest - bad or missing hash field for line: PRECIOUS unread\n"},
      {"a second record of a name", TEXT, good + list_line(hash_of('b'), "22", "first"),
       "' lists 'first' a second time; the first record is used.\n"},
      {"a last line cut short", TEXT, good + hash_of('c') + " 3 cu",
       "' holds a cut line '" + hash_of('c') + " 3 cu'.\n"},
      {"a line longer than any the updater writes", TEXT,
       good + hash_of('c') + " 3 " + std::string(9000, 'x') + "\n" + list_line(hash_of('d'), "4", "last"),
       "' holds a cut line '" + log_quoted(hash_of('c') + " 3 " + std::string(8191 - 24 - 3, 'x')) + "'.\n"},
      {"a FIFO", FIFO, "", ""},
      {"a link to a whole manifest", LINK, good, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    temp_dir fresh;
    destination = fresh.file("pack");
    manifest_path = destination + "/update_manifest.lst";
    exclude_path = destination + "/update_exclude.lst";
    temp_path = destination + "/tmp/update.tmp";
    const std::string elsewhere = fresh.file("elsewhere.lst");
    ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
    if (r.kind == FIFO) {
      ASSERT_EQ(mkfifo(manifest_path.c_str(), 0600), 0);
    } else if (r.kind == LINK) {
      ASSERT_TRUE(write_file(elsewhere, r.content));
      ASSERT_EQ(symlink(elsewhere.c_str(), manifest_path.c_str()), 0);
    } else {
      ASSERT_TRUE(write_file(manifest_path, r.content));
    }
    list.clear();
    serve_file("a.ogg", "one", 'a');
    publish_list();
    log_capture log;
    EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
    struct stat st;
    ASSERT_EQ(lstat((manifest_path + ".bad").c_str(), &st), 0);
    if (r.kind == FIFO) {
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    } else if (r.kind == LINK) {
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      EXPECT_EQ(read_file(elsewhere), r.content);
    } else {
      EXPECT_EQ(read_file(manifest_path + ".bad"), r.content);
    }
    EXPECT_NE(log.text().find(r.why), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("The file manifest '" + log_quoted(manifest_path) +
                              "' could not be read whole; kept it as '" + log_quoted(manifest_path + ".bad") +
                              "' before saving.\n"),
              std::string::npos)
        << log.text();
    EXPECT_NE(read_file(manifest_path).find(" a.ogg\n"), std::string::npos);

    // Written by the updater: read whole, replaced with nothing kept.
    list.clear();
    serve_file("a.ogg", "two", 'b');
    publish_list();
    EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
    EXPECT_EQ(read_file(destination + "/a.ogg"), "two");
    EXPECT_NE(lstat((manifest_path + ".bad2").c_str(), &st), 0);
    EXPECT_EQ(occurrences(log.text(), "could not be read whole"), 1);
  }
  // Saved every ten seconds while installing: only the first save keeps.
  temp_dir again;
  const std::string path = again.file("m.lst");
  ASSERT_TRUE(write_file(path, rows[0].content));
  zod_file_manifest manifest;
  EXPECT_EQ(manifest.load_file(path.c_str()), -1);
  ASSERT_EQ(manifest.save_file(path.c_str()), 1);
  ASSERT_EQ(manifest.save_file(path.c_str()), 1);
  EXPECT_EQ(read_file(path + ".bad"), rows[0].content);
  EXPECT_NE(access((path + ".bad2").c_str(), F_OK), 0);
}

// With every name for a kept copy taken, a file the updater did not make or
// could not read whole stays where it is: a probe that is not the
// updater's stops the run before anything is fetched, and a manifest not
// read whole is not replaced.
TEST_F(updater_fixture, a_file_that_cannot_be_kept_aside_is_left_in_place)
{
  auto take_every_kept_name = [](const std::string& path) {
    for (int n = 1; n <= 1000; ++n)
      ASSERT_TRUE(write_file(path + ".bad" + (n == 1 ? std::string() : std::to_string(n)), "taken"));
  };
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((destination + "/tmp").c_str(), 0700), 0);
  serve_file("a.ogg", "one", 'a');
  publish_list();
  log_capture log;

  ASSERT_TRUE(write_file(temp_path, "someone's notes"));
  take_every_kept_name(temp_path);
  EXPECT_EQ(run_once(), -1);
  EXPECT_EQ(read_file(temp_path), "someone's notes");
  EXPECT_EQ(log.text(), "Unable to keep '" + log_quoted(temp_path) +
                            "', which the updater did not make (no free name); not replacing it.\n");
  EXPECT_EQ(server.request_count(), 0);
  ASSERT_EQ(unlink(temp_path.c_str()), 0);

  const std::string unread = "PRECIOUS unread\n";
  ASSERT_TRUE(write_file(manifest_path, unread));
  take_every_kept_name(manifest_path);
  EXPECT_EQ(run_once(), VORN_UPDATE_SAVE_FAILED);
  EXPECT_EQ(read_file(manifest_path), unread);
  EXPECT_NE(log.text().find("Unable to keep the file manifest '" + log_quoted(manifest_path) +
                            "' that could not be read whole (no free name); not replacing it.\n"),
            std::string::npos)
      << log.text();
}

// The warning is one line, whatever the name: the name is quoted and no
// empty line follows.
TEST(file_manifest, short_hashes_are_written_with_a_warning)
{
  const std::string long_name = "deep/" + numbered_text(3000);
  for (const std::string& name : {std::string("x"), long_name}) {
    SCOPED_TRACE(name.size());
    temp_dir dir;
    zod_file_manifest manifest;
    manifest.add_entry(name.c_str(), "0123456789", 1);
    log_capture log;
    ASSERT_EQ(manifest.save_file(dir.file("m.lst").c_str()), 1);
    EXPECT_EQ(log.text(), "Error in zod_file_manifest::save_file(), file '" + log_quoted(name) +
                              "' had short hash len of 10.\n");
    EXPECT_NE(read_file(dir.file("m.lst")).find("0123456789          1 " + name + "\n"), std::string::npos);
  }
}

// As measured: an entry of the web host's list with a 12-digit hash and a
// name of 3000 bytes, installed at the default debug level.
TEST_F(updater_fixture, an_installed_entry_with_a_short_hash_and_a_long_name_logs_one_short_line)
{
  std::string name;
  for (int part = 0; name.size() < 2990; ++part)
    name += numbered_text(199, 100 * part) + "/";
  name += "x.ogg";
  server.set_route("/root/" + name, http_ok("body"));
  list += list_line("0123456789ab", "body", name);
  publish_list();
  debug_log_capture log;
  ASSERT_EQ(vorn_debug_level.load(), 1);
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  EXPECT_EQ(read_file(destination + "/" + name), "body");
  const std::string text = log.text();
  EXPECT_NE(text.find("Error in zod_file_manifest::save_file(), file '" + log_quoted(name) +
                      "' had short hash len of 12.\n"),
            std::string::npos)
      << text.substr(0, 2000);
  EXPECT_EQ(text.find("\n\n"), std::string::npos) << "no empty line";
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 400u) << text.substr(start, 400);
}

TEST(file_manifest_updater, many_entries_announce_the_check_even_when_quiet)
{
  temp_dir dir;
  std::string text;
  for (int i = 0; i < 101; ++i)
    text += hash_of('a') + " 1 f" + std::to_string(i) + "\n";
  ASSERT_TRUE(write_file(dir.file("m.lst"), text));
  std::vector<std::string> messages;
  file_manifest_updater u;
  file_manifest_updater_init(&u);
  u.callback_context = &messages;
  u.message_callback = [](void* context, const char* line) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
  };
  ASSERT_EQ(file_manifest_updater_set_destination(&u, dir.file("pack").c_str()), 1);
  EXPECT_EQ(file_manifest_updater_load_manifest(&u, dir.file("m.lst").c_str()), 1);
  EXPECT_EQ(u.entries_loaded, 101);
  EXPECT_EQ(u.entries_kept, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Checking 101 files for updates...");
  file_manifest_updater_free(&u);
}

TEST(file_manifest_updater, the_manifest_is_saved_at_most_every_ten_seconds_while_installing)
{
  temp_dir dir;
  std::vector<std::string> messages;
  file_manifest_updater u;
  file_manifest_updater_init(&u);
  u.verbose = 1;
  u.callback_context = &messages;
  u.message_callback = [](void* context, const char* line) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
  };
  file_manifest_updater_load_manifest(&u, dir.file("m.lst").c_str());
  u.manifest.add_entry("a", hash_of('a').c_str(), 1);
  int now = static_cast<int>(vorn_gettimeofday_seconds());

  u.dirty = 1;
  u.last_save_time = now;
  EXPECT_EQ(file_manifest_updater_periodic_save(&u), 1);
  EXPECT_EQ(u.dirty, 1);
  EXPECT_NE(access(dir.file("m.lst").c_str(), F_OK), 0) << "saved within ten seconds of the last save";

  u.last_save_time = now - 11;
  EXPECT_EQ(file_manifest_updater_periodic_save(&u), 1);
  EXPECT_EQ(u.dirty, 0);
  EXPECT_NE(read_file(dir.file("m.lst")).find(" a\n"), std::string::npos);
  EXPECT_EQ(messages.back(), "Saving file manifest.");

  u.last_save_time = 0;
  EXPECT_EQ(file_manifest_updater_periodic_save(&u), 1);
  EXPECT_GE(u.last_save_time, now) << "a clean manifest only moves the timer";
  EXPECT_EQ(file_manifest_updater_final_save(&u), 1);
  EXPECT_EQ(messages.back(), "Saving file manifest.") << "nothing to save at the end";
  file_manifest_updater_free(&u);
}

TEST(remote_list, a_stream_of_any_split_gives_the_same_records)
{
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += hash_of('c') + " " + std::to_string(i) + " file number " + std::to_string(i) + "\n";
  std::string compressed = compress_text(text);
  for (size_t piece : {1u, 13u, 4096u}) {
    http_fetch_remote_manifest_data fetch;
    ASSERT_EQ(inflateInit2(&fetch.stream, 47), Z_OK);
    fetch.stream_open = 1;
    for (size_t at = 0; at < compressed.size(); at += piece) {
      std::string part = compressed.substr(at, piece);
      ASSERT_EQ(http_fetch_remote_manifest_data::download_data_callback(&fetch, part.data(),
                                                                        static_cast<int>(part.size())),
                1);
    }
    EXPECT_EQ(fetch.stream_ended, 1);
    EXPECT_EQ(fetch.count, 300);
  }
}

}  // namespace

namespace {

// Names with a second spelling of the same path are refused before anything
// is fetched; a name the URL cannot carry raw is still fetched as named.
TEST_F(updater_fixture, names_with_empty_or_dot_components_are_refused_and_odd_bytes_are_encoded)
{
  const std::vector<std::string> refused = {"sub/./x.ogg", "a//b.ogg", "dir/", "./x.ogg", "sub/.", "x/"};
  for (const std::string& name : refused)
    serve_file(name, "evil", 'e');
  const std::string odd = "odd dir/what?is #this%20.ogg";
  serve_file(odd, "odd body", 'b');
  server.set_route("/root/" + odd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  server.set_route("/root/odd%20dir/what%3Fis%20%23this%2520.ogg", http_ok("odd body"));
  publish_list();
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.files_refused, static_cast<int>(refused.size()));
  EXPECT_EQ(u.files_updated, 1);
  file_manifest_updater_free(&u);
  EXPECT_EQ(read_file(destination + "/" + odd), "odd body");
  EXPECT_NE(access((destination + "/sub/x.ogg").c_str(), F_OK), 0);
  EXPECT_EQ(server.request_count(), 2) << "the list and the one file";
  // Installed under the name it is recorded by: the next run fetches only
  // the list.
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  EXPECT_EQ(server.request_count(), 3);
}

// The caller names the user's folders; every spelling of a name that leads
// into one is refused before anything is asked of the host, and the user's
// files stay as they were.
TEST_F(updater_fixture, names_leading_into_the_users_folders_are_never_fetched_written_or_recorded)
{
  configure = [](file_manifest_updater* u) {
    ASSERT_EQ(file_manifest_updater_add_user_folder(u, "custom"), 1);
    ASSERT_EQ(file_manifest_updater_add_user_folder(u, "mine/sounds"), 1);
  };
  const std::string users_bytes = "the user's own recording";
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((destination + "/custom").c_str(), 0700), 0);
  ASSERT_TRUE(write_file(destination + "/custom/bell.ogg", users_bytes));
  // Another name for the folder, made by the user, and one for a folder in it.
  ASSERT_EQ(symlink("custom", (destination + "/linked").c_str()), 0);
  ASSERT_EQ(mkdir((destination + "/custom/deep").c_str(), 0700), 0);
  ASSERT_EQ(symlink("custom/deep", (destination + "/lnk3").c_str()), 0);
  const char* const users_reason = "' - name inside a folder of the user's own.";
  const char* const outside_reason = "' - name outside the destination directory.";
  struct row {
    std::string name;
    const char* refusal;  // the log line's ending; null for a name that is installed
  };
  const row rows[] = {
      {"custom/bell.ogg", users_reason},
      {"custom/.hidden.ogg", users_reason},
      {"custom/new/deeper.ogg", users_reason},
      {"custom", users_reason},
      {"linked/bell.ogg", users_reason},
      {"linked", users_reason},
      {"lnk3/bell.ogg", users_reason},
      {"lnk3/new/deeper.ogg", users_reason},
      {"lnk3", users_reason},
      {"mine/sounds", users_reason},  // not there yet: refused all the same
      {"mine/sounds/x.ogg", users_reason},
      {"./custom/bell.ogg", outside_reason},
      {"a/../custom/bell.ogg", outside_reason},
      {"custom//bell.ogg", outside_reason},
      {"custom/", outside_reason},
      // The file system tells case apart: another folder.
      {"Custom/bell.ogg", nullptr},
      {"customary.ogg", nullptr},
      {"mine/soundscape.ogg", nullptr},
  };
  for (const row& r : rows)
    serve_file(r.name, "host's bytes", 'd');
  publish_list();
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.files_refused, 15);
  EXPECT_EQ(u.files_updated, 3);
  file_manifest_updater_free(&u);

  EXPECT_EQ(read_file(destination + "/custom/bell.ogg"), users_bytes);
  const std::string manifest = read_file(manifest_path);
  std::string log;
  for (const std::string& m : messages)
    log += m + "\n";
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string quoted = "'" + log_quoted(r.name) + "'";
    if (r.refusal) {
      EXPECT_EQ(occurrences(log, quoted), 1) << log;
      EXPECT_TRUE(said("Refusing file '" + log_quoted(r.name) + r.refusal));
      EXPECT_EQ(requests_for("/root/" + r.name), 0);
      EXPECT_EQ(manifest.find(" " + r.name + "\n"), std::string::npos) << manifest;
    } else {
      EXPECT_EQ(read_file(destination + "/" + r.name), "host's bytes");
      EXPECT_NE(manifest.find(" " + r.name + "\n"), std::string::npos) << manifest;
    }
  }
  struct stat st;
  for (const char* made : {"custom/.hidden.ogg", "custom/new", "mine/sounds", "custom/deep/bell.ogg", "custom/deep/new"})
    EXPECT_NE(lstat((destination + "/" + made).c_str(), &st), 0) << made;
  for (const char* link : {"linked", "lnk3"})
    EXPECT_TRUE(lstat((destination + "/" + link).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << link;
}

// A user's folder is matched against the list's names by its spelling too:
// one named so that no listed name could ever spell it is refused.
TEST(file_manifest_updater, a_users_folder_is_named_by_one_relative_spelling)
{
  file_manifest_updater u;
  file_manifest_updater_init(&u);
  for (const char* folder : {"", "/custom", "custom/", "./custom", "a/../custom", "mine//sounds", ".", ".."})
    EXPECT_EQ(file_manifest_updater_add_user_folder(&u, folder), 0) << folder;
  EXPECT_EQ(file_manifest_updater_add_user_folder(&u, nullptr), 0);
  EXPECT_TRUE(u.user_folders.empty());
  file_manifest_updater_free(&u);
}

// An updater that once recorded a user's file (before it knew the folder)
// drops the record; the file stays.
TEST_F(updater_fixture, a_manifest_entry_in_the_users_folder_is_forgotten_and_the_file_kept)
{
  configure = [](file_manifest_updater* u) { file_manifest_updater_add_user_folder(u, "custom"); };
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((destination + "/custom").c_str(), 0700), 0);
  ASSERT_TRUE(write_file(destination + "/custom/bell.ogg", "the user's"));
  ASSERT_TRUE(write_file(destination + "/a.ogg", "pack"));
  // Recorded through a link to a folder inside the user's: the user's too.
  ASSERT_EQ(mkdir((destination + "/custom/deep").c_str(), 0700), 0);
  ASSERT_TRUE(write_file(destination + "/custom/deep/drum.ogg", "the user's drum"));
  ASSERT_EQ(symlink("custom/deep", (destination + "/lnk3").c_str()), 0);
  ASSERT_TRUE(write_file(manifest_path, list_line(hash_of('b'), "the user's", "custom/bell.ogg") +
                                            list_line(hash_of('c'), "the user's drum", "lnk3/drum.ogg") +
                                            list_line(hash_of('a'), "pack", "a.ogg")));
  serve_file("a.ogg", "pack", 'a');
  serve_file("custom/bell.ogg", "host's", 'd');
  serve_file("lnk3/drum.ogg", "host's drum", 'd');
  publish_list();
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.files_to_update, 0);
  EXPECT_EQ(u.files_refused, 2);
  file_manifest_updater_free(&u);
  EXPECT_TRUE(said("Forgetting file 'custom/bell.ogg' - it is in a folder of the user's own."));
  EXPECT_TRUE(said("Forgetting file 'lnk3/drum.ogg' - it is in a folder of the user's own."));
  EXPECT_EQ(read_file(destination + "/custom/bell.ogg"), "the user's");
  EXPECT_EQ(read_file(destination + "/custom/deep/drum.ogg"), "the user's drum");
  const std::string manifest = read_file(manifest_path);
  EXPECT_EQ(manifest.find("custom/bell.ogg"), std::string::npos) << manifest;
  EXPECT_EQ(manifest.find("drum.ogg"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(hash_of('a') + "          4 a.ogg\n"), std::string::npos) << manifest;
  EXPECT_EQ(server.request_count(), 1) << "the list alone";
}

// A folder made for a download that is not installed (the host refused
// the name, or sent another size) is removed again; one that was there
// before, or that holds a file installed since, stays.
TEST_F(updater_fixture, folders_made_for_a_download_not_installed_are_removed_again)
{
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((destination + "/there").c_str(), 0700), 0);
  struct row {
    std::string name;
    std::string response;  // empty: the host knows no such name (404)
  };
  const row rows[] = {
      {"refused/deeper/gone.ogg", ""},
      {"cut/short.ogg", "HTTP/1.1 200 OK\r\nContent-Length:2\r\n\r\nhi"},
      {"there/new/gone.ogg", ""},
      {"there/gone.ogg", ""},
      {"shared/kept.ogg", http_ok("12345")},
      {"shared/also/gone.ogg", ""},
      {"shared/gone.ogg", ""},
  };
  for (const row& r : rows) {
    list += list_line(hash_of('f'), "12345", r.name);
    if (!r.response.empty())
      server.set_route("/root/" + r.name, r.response);
  }
  publish_list();
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.files_updated, 1);
  EXPECT_EQ(u.download_failures, 6);
  file_manifest_updater_free(&u);
  struct stat st;
  for (const char* gone : {"refused", "cut", "there/new", "shared/also"})
    EXPECT_NE(lstat((destination + "/" + gone).c_str(), &st), 0) << gone;
  for (const char* kept : {"there", "shared"})
    EXPECT_TRUE(lstat((destination + "/" + kept).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << kept;
  EXPECT_EQ(read_file(destination + "/shared/kept.ogg"), "12345");
}

TEST_F(updater_fixture, symlinks_in_the_tree_never_lead_a_write_outside_it)
{
  temp_dir outside;
  ASSERT_TRUE(write_file(outside.file("victim.ogg"), "precious"));
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  ASSERT_EQ(symlink(outside.path().c_str(), (destination + "/linked").c_str()), 0);
  ASSERT_EQ(symlink(outside.file("victim.ogg").c_str(), (destination + "/victim.ogg").c_str()), 0);
  struct row {
    const char* name;
    const char* outside_path;  // what must stay as it was
  };
  const row rows[] = {
      {"linked/victim.ogg", "victim.ogg"},
      {"linked/new/deeper.ogg", "new"},
      {"linked/fresh.ogg", "fresh.ogg"},
  };
  for (const row& r : rows)
    serve_file(r.name, "evil", 'e');
  serve_file("victim.ogg", "replaces the link only", 'd');
  publish_list();
  file_manifest_updater u;
  EXPECT_EQ(run_once(&u), VORN_UPDATE_DONE);
  EXPECT_EQ(u.install_failures, 3);
  EXPECT_EQ(u.files_updated, 1);
  file_manifest_updater_free(&u);
  EXPECT_EQ(read_file(outside.file("victim.ogg")), "precious");
  for (const row& r : rows) {
    if (std::string(r.outside_path) != "victim.ogg") {
      EXPECT_NE(access(outside.file(r.outside_path).c_str(), F_OK), 0) << r.name;
    }
    EXPECT_TRUE(said(std::string("Unable to update file '") + r.name + "' - cannot create directory.")) << r.name;
  }
  struct stat st;
  ASSERT_EQ(lstat((destination + "/victim.ogg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(read_file(destination + "/victim.ogg"), "replaces the link only");
}

TEST_F(updater_fixture, a_file_is_downloaded_beside_its_target_and_no_temporary_file_is_left)
{
  serve_file("deep/dir/big.ogg", std::string(200000, 'z'), 'c');
  publish_list();
  static std::vector<std::string> seen;
  seen.clear();
  // Looks into the target's directory while the body arrives.
  configure = [](file_manifest_updater* u) {
    u->file_progress_callback = [](void* context, int, int) {
      const std::string directory = static_cast<updater_fixture*>(context)->destination + "/deep/dir";
      if (DIR* d = opendir(directory.c_str())) {
        while (dirent* e = readdir(d))
          if (std::string(e->d_name).rfind(".update-", 0) == 0)
            seen.push_back(e->d_name);
        closedir(d);
      }
    };
  };
  EXPECT_EQ(run_once(), VORN_UPDATE_DONE);
  EXPECT_FALSE(seen.empty());
  // What a cut-short run would leave is what the next run removes.
  for (const std::string& name : seen)
    EXPECT_TRUE(file_manifest_updater_is_leftover_name(name.c_str())) << name;
  EXPECT_EQ(read_file(destination + "/deep/dir/big.ogg"), std::string(200000, 'z'));
  DIR* d = opendir((destination + "/deep/dir").c_str());
  ASSERT_NE(d, nullptr);
  std::vector<std::string> left;
  while (dirent* e = readdir(d))
    left.push_back(e->d_name);
  closedir(d);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".", "..", "big.ogg"}));
}

// Compressed piece by piece, so a list far over the bound costs the test
// little memory.
std::string compress_repeated(const std::string& piece, long total)
{
  z_stream stream = {};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  for (long done = 0; done < total;) {
    bool last = done + static_cast<long>(piece.size()) >= total;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    stream.avail_in = static_cast<uInt>(piece.size());
    done += static_cast<long>(piece.size());
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return out;
}

TEST_F(updater_fixture, a_list_over_the_byte_bound_is_a_failed_run)
{
  std::string records;
  for (int i = 0; i < 1000; ++i)
    records += list_line(hash_of('a'), "x", "dir/" + std::string(200, 'n') + std::to_string(i) + ".ogg");
  struct row {
    const char* name;
    std::string piece;
    long total;
  };
  const row rows[] = {
      {"records just over the bound", records, VORN_REMOTE_LIST_MAX_BYTES + 1000000L},
      {"blank lines far over the bound", std::string(1 << 20, '\n'), 256L << 20},
  };
  ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
  for (const row& r : rows) {
    server.set_route("/root/list.gz", http_ok(compress_repeated(r.piece, r.total)));
    messages.clear();
    EXPECT_EQ(run_once(), VORN_UPDATE_LIST_FAILED) << r.name;
    EXPECT_TRUE(said("Error fetching update file 'list.gz' from remote server, aborting update.")) << r.name;
  }
  EXPECT_EQ(server.request_count(), 2) << "no file of an oversized list is fetched";
}

// The temporary files of downloads and manifest saves are made beside their
// target, private, and named as the leftover check recognises them.
TEST(update_temp_file, a_made_file_sits_beside_its_target_and_is_recognised_as_a_leftover)
{
  temp_dir dir;
  ASSERT_EQ(0, mkdir(dir.file("sub").c_str(), 0700));
  vorn_fixed_string made;
  const int fd = vorn_update_temp_file_beside(dir.file("sub/target.ogg").c_str(), made);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string path = made.text;
  ASSERT_EQ(0u, path.find(dir.file("sub/"))) << path;
  const std::string leaf = path.substr(dir.file("sub/").size());
  EXPECT_TRUE(file_manifest_updater_is_leftover_name(leaf.c_str())) << leaf;
  struct stat st;
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_EQ(0, st.st_size);
}

// A manifest save cut short leaves its temporary behind for the next run's
// clean-up: the one file a save creates beside the manifest (the rename is
// not a creation) is named as the leftover check recognises.
TEST(update_temp_file, a_manifest_save_creates_its_temporary_under_the_leftover_name)
{
  temp_dir dir;
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
  zod_file_manifest manifest;
  ASSERT_EQ(1, manifest.save_file(dir.file("update_manifest.lst").c_str()));
  std::vector<std::string> created;
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
    for (const char* p = events; p < events + n;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(p);
      created.push_back(event->name);
      p += sizeof(inotify_event) + event->len;
    }
  close(watch);
  ASSERT_EQ(1u, created.size());
  EXPECT_TRUE(file_manifest_updater_is_leftover_name(created[0].c_str())) << created[0];
  EXPECT_TRUE(read_file(dir.file("update_manifest.lst")).size() > 0);
}

}  // namespace
