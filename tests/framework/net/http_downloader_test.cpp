/*
 * Tests for vorn_http_downloader against a loopback HTTP test server. Each test gives a route its
 * raw answer and points a downloader at the server's port with set_connection. It then calls
 * download with a host, a path and sometimes a destination file, and checks the 1 or 0 result, the
 * file, the request the server recorded, the callbacks and the log. A data_sink reached through
 * callback_context collects progress pairs and body pieces. Downloads that could wait forever run
 * in a bounded forked child, or against a listener that never accepts, where max_idle_waits or
 * time_limit_ms shorten the wait.
 */
#include "bounded_forked_call.h"
#include "http_test_server_fixture.h"
#include "log_capture.h"
#include "loopback_socket.h"
#include "quoted_server_text.h"
#include "temp_dir.h"
#include "vorn_http_downloader.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Builds n deterministic bytes as i * 7 % 251, so a body holds many byte values, NUL among them,
// and the test can rebuild what it served: i = 0 gives 0, i = 1 gives 7, i = 36 gives 252 % 251 =
// 1.
std::string pattern(size_t n)
{
  std::string bytes;
  for (size_t i = 0; i < n; ++i)
    bytes += static_cast<char>(i * 7 % 251);
  return bytes;
}

// Shared state for the downloader's callbacks, reached through callback_context; one sink serves
// one download.
struct data_sink {
  std::string body;
  // Each progress_callback call as (received, expected); expected is -1 when the answer gave no
  // length, as in the chunked test.
  std::vector<std::pair<int, int>> progress;
  int stop_after = -1;  // refuse the piece after this many bytes
  std::vector<int> piece_ends;  // body size after each piece
};

// A fatal assertion inside a void helper returns only from the helper, so a failed set_connection
// marks the test failed but the caller goes on. The last argument is 0 here, where the TLS tests
// pass 1.
void connect_downloader(vorn_http_downloader& downloader, int port)
{
  ASSERT_EQ(downloader.set_connection("127.0.0.1", port, 0), 1);
}

// Sets only the progress callback, so download still writes to a destination file.
void use_sink(vorn_http_downloader& downloader, data_sink& sink)
{
  downloader.callback_context = &sink;
  // A capture-less lambda converts to the plain function pointer the downloader stores; the sink
  // comes back as context.
  downloader.progress_callback = [](void* context, int received, int expected) {
    static_cast<data_sink*>(context)->progress.emplace_back(received, expected);
  };
}

// Adding a data_callback turns the downloader to callback delivery: a later file download is
// refused, as refusals_and_a_failed_connect checks.
void use_data_callback(vorn_http_downloader& downloader, data_sink& sink)
{
  use_sink(downloader, sink);
  downloader.data_callback = [](void* context, const char* data, int length) {
    auto* s = static_cast<data_sink*>(context);
    // The check comes before the append, so the first piece that arrives once the body holds
    // stop_after bytes or more is refused with 0; a stop_after of -1 never refuses.
    if (s->stop_after >= 0 && static_cast<int>(s->body.size()) >= s->stop_after)
      return 0;
    s->body.append(data, static_cast<size_t>(length));
    s->piece_ends.push_back(static_cast<int>(s->body.size()));
    return 1;
  };
}

// A 100000-byte body with a known length goes to a file, and the test checks the single request
// the server saw along with the progress bounds.
TEST(http_downloader, writes_the_body_to_a_file)
{
  http_test_server server;
  std::string body = pattern(100000);
  server.set_route("/dir/file.bin", http_ok(body));
  temp_dir dir;
  vorn_http_downloader downloader;
  data_sink sink;
  use_sink(downloader, sink);
  connect_downloader(downloader, server.port());
  EXPECT_EQ(downloader.download("example.org", "/dir/file.bin", dir.file("out").c_str()), 1);
  EXPECT_EQ(read_file(dir.file("out")), body);
  // After a finished download the downloader has closed its file and cleared output_file.
  EXPECT_EQ(downloader.output_file, nullptr);
  ASSERT_EQ(server.request_count(), 1);
  std::string request = server.requests()[0];
  EXPECT_EQ(server.request_lines()[0], "GET /dir/file.bin HTTP/1.1");
  // The web host's port is not plain HTTP's own: the Host names it.
  EXPECT_NE(request.find("Host: example.org:" + std::to_string(server.port()) + "\r\n"), std::string::npos) << request;
  EXPECT_NE(request.find("Connection: close\r\n"), std::string::npos);
  ASSERT_FALSE(sink.progress.empty());
  // With a length announced, expected is 100000 from the first call on, and the last call reports
  // every byte received.
  EXPECT_EQ(sink.progress.front(), std::make_pair(0, 100000));
  EXPECT_EQ(sink.progress.back(), std::make_pair(100000, 100000));
}

// 30000 bytes in 1000-byte chunks reach data_callback and are never written to a file; no length
// is known, so expected stays -1 throughout.
TEST(http_downloader, hands_a_chunked_body_to_the_data_callback)
{
  http_test_server server;
  std::string body = pattern(30000);
  server.set_route("/list", http_ok_chunked(body, 1000));
  vorn_http_downloader downloader;
  data_sink sink;
  use_data_callback(downloader, sink);
  connect_downloader(downloader, server.port());
  EXPECT_EQ(downloader.download("h", "/list"), 1);
  EXPECT_EQ(sink.body, body);
  // One progress call before the first piece, then one after every piece,
  // each with the bytes delivered so far.
  ASSERT_EQ(sink.progress.size(), sink.piece_ends.size() + 1);
  EXPECT_EQ(sink.progress.front(), std::make_pair(0, -1));
  // Ties the progress calls to the pieces: call i + 1 reports the body size right after piece i.
  for (size_t i = 0; i < sink.piece_ends.size(); ++i)
    EXPECT_EQ(sink.progress[i + 1], std::make_pair(sink.piece_ends[i], -1));
  EXPECT_EQ(sink.progress.back(), std::make_pair(30000, -1));
}

// Once 2000 bytes are in, the callback refuses the next piece, and download reports the whole
// download as failed with 0.
TEST(http_downloader, a_data_callback_refusing_stops_the_download)
{
  http_test_server server;
  server.set_route("/list", http_ok_chunked(pattern(30000), 1000));
  vorn_http_downloader downloader;
  data_sink sink;
  sink.stop_after = 2000;
  use_data_callback(downloader, sink);
  connect_downloader(downloader, server.port());
  EXPECT_EQ(downloader.download("h", "/list"), 0);
}

// An HTTP/1.0 answer with no length ends its body when the server closes, and that close counts as
// success, not truncation.
TEST(http_downloader, a_body_until_the_connection_closes_is_complete_and_its_file_closed)
{
  http_test_server server;
  server.set_route("/old", "HTTP/1.0 200 OK\r\n\r\nno length given");
  temp_dir dir;
  vorn_http_downloader downloader;
  connect_downloader(downloader, server.port());
  EXPECT_EQ(downloader.download("h", "/old", dir.file("out").c_str()), 1);
  EXPECT_EQ(downloader.output_file, nullptr);
  EXPECT_EQ(read_file(dir.file("out")), "no length given");
}

// A zero-length body still creates the destination file: access with F_OK must find it.
TEST(http_downloader, an_empty_body_makes_an_empty_file)
{
  http_test_server server;
  server.set_route("/empty", http_ok(""));
  temp_dir dir;
  vorn_http_downloader downloader;
  connect_downloader(downloader, server.port());
  EXPECT_EQ(downloader.download("h", "/empty", dir.file("out").c_str()), 1);
  EXPECT_EQ(access(dir.file("out").c_str(), F_OK), 0);
  EXPECT_EQ(read_file(dir.file("out")), "");
}

// One failing answer: the raw bytes the server sends and a piece of the log line that failure must
// produce.
struct failed_download {
  const char* name;
  std::string response;
  const char* log_line;
};

// Every case gets a fresh server, folder and log capture, so each log check sees only its own
// download.
TEST(http_downloader, failures_return_0_and_leave_no_file_behind)
{
  const failed_download cases[] = {
    {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnop",
     "download failed for file '"},
    {"body shorter than declared", http_truncated(pattern(5000), 9000),
     "connection closed before the whole body arrived."},
    {"chunked body cut off", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nonly part",
     "connection closed before the whole body arrived."},
    {"closed without an answer", "", "connection closed before the response head arrived."},
    {"closed after an interim answer", "HTTP/1.1 100 Continue\r\n\r\n",
     "connection closed before the response head arrived."},
    {"garbage answer", "SSH-2.0-something\r\n\r\n", "http data fetch failed."},
  };
  for (const failed_download& c : cases) {
    SCOPED_TRACE(c.name);
    http_test_server server;
    server.set_route("/f", c.response);
    temp_dir dir;
    log_capture log;
    vorn_http_downloader downloader;
    connect_downloader(downloader, server.port());
    // A failed download returns 0, clears output_file and leaves nothing at the destination name,
    // even when part of the body had arrived.
    EXPECT_EQ(downloader.download("h", "/f", dir.file("out").c_str()), 0);
    EXPECT_EQ(downloader.output_file, nullptr);
    EXPECT_NE(access(dir.file("out").c_str(), F_OK), 0);
    EXPECT_TRUE(log.contains(c.log_line)) << log.text();
  }
}

// The destination's name comes from the web host's list (its folder names,
// up to about 4 KB): a refusal's log line quotes it like any outside text.
TEST(http_downloader, a_refused_download_quotes_the_long_destination_name)
{
  // what names the row, response is the raw answer, folder is placed between the test folder and
  // the hostile text, and line_start is the expected warning up to the quoted name.
  struct row {
    const char* what;
    const char* response;
    std::string folder;  // under the test's folder; never made
    const char* line_start;
  };
  // Control bytes, escape sequences and a newline followed by text that could pass for a log line
  // of its own; none of it may reach the log raw.
  const std::string hostile = "\x1b[2J\x1b[31mred\a\r\x7f\x9b\nforged line";
  const row rows[] = {
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnop", "",
       "Warning in vorn_http_downloader::callback_message_received(), download failed for file '"},
      {"no folder to write into", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody", "missing/",
       "Warning in vorn_http_downloader::callback_message_received(), unable to open output file '"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    http_test_server server;
    server.set_route("/f", r.response);
    temp_dir dir;
    // In the second row the name runs through a folder that does not exist, so opening the output
    // file fails after the server answered 200.
    std::string destination = dir.path() + "/" + r.folder + hostile;
    // Adds path segments until the name is past 4000 bytes, so the warning must quote a name of
    // the length the comment above allows.
    for (int group = 0; destination.size() < 4000; ++group)
      destination += "/" + numbered_text(200, group * 40);
    log_capture log;
    vorn_http_downloader downloader;
    connect_downloader(downloader, server.port());
    EXPECT_EQ(downloader.download("h", "/f", destination.c_str()), 0);
    const std::string said = log.text();
    // The expected warning quotes the destination with the same log_quoted the code under test is
    // expected to use, then ends with the abort text.
    EXPECT_NE(said.find(r.line_start + log_quoted(destination) + "'.  Aborting download."), std::string::npos)
        << said;
    // Neither the hostile text as sent, nor its newline-led forged line, nor any escape byte may
    // appear anywhere in the log.
    EXPECT_EQ(said.find(hostile), std::string::npos);
    EXPECT_EQ(said.find("\nforged line"), std::string::npos);
    EXPECT_EQ(said.find("\x1b"), std::string::npos);
  }
}

// No route is set for /missing; the download must fail without truncating or replacing the file
// already at the destination.
TEST(http_downloader, a_404_leaves_an_existing_file_untouched)
{
  http_test_server server;
  temp_dir dir;
  ASSERT_TRUE(write_file(dir.file("out"), "previous"));
  vorn_http_downloader downloader;
  connect_downloader(downloader, server.port());
  EXPECT_EQ(downloader.download("h", "/missing", dir.file("out").c_str()), 0);
  EXPECT_EQ(read_file(dir.file("out")), "previous");
}

// The body is never written through a link at the destination's name,
// whether it names a file or nothing yet.
TEST(http_downloader, a_link_at_the_destination_is_not_written_through)
{
  http_test_server server;
  server.set_route("/f", http_ok("evil"));
  temp_dir dir;
  ASSERT_TRUE(write_file(dir.file("victim"), "precious"));
  // to-file points at an existing file whose contents must survive; dangling points at a name that
  // does not exist yet and must not be created.
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("to-file").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("made").c_str(), dir.file("dangling").c_str()), 0);
  for (const char* name : {"to-file", "dangling"}) {
    SCOPED_TRACE(name);
    vorn_http_downloader downloader;
    connect_downloader(downloader, server.port());
    // Both downloads fail with 0 even though the server answers 200 with a body.
    EXPECT_EQ(downloader.download("h", "/f", dir.file(name).c_str()), 0);
  }
  EXPECT_EQ(read_file(dir.file("victim")), "precious");
  EXPECT_NE(access(dir.file("made").c_str(), F_OK), 0);
}

// A FIFO at the destination's name, with nothing at its other end or with
// a reader that never reads: the download is refused at once instead of
// waiting in the open or, with 200 KB of body, in a write to the full pipe.
// Each runs in a child the alarm ends when it waits.
TEST(http_downloader, a_fifo_at_the_destination_is_refused_without_waiting)
{
  // A 200000-byte body is served, which is more than a pipe with a reader that never reads can
  // take.
  http_test_server server;
  server.set_route("/f", http_ok(pattern(200000)));
  temp_dir dir;
  // false leaves the FIFO with no reader, so a plain open for writing would block; true holds a
  // reader open, so the open succeeds and the write would block once the pipe fills.
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "a reader holds it open" : "nothing at its other end");
    const std::string fifo = dir.file(held ? "held" : "alone");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // O_NONBLOCK lets the test open the read end at once, though no writer exists yet.
    const int reader = held ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    // The child's exit code is the download's result, or 2 when set_connection fails; only 0, a
    // refusal, passes.
    EXPECT_EQ(0, exit_code_of_bounded_forked_call([&] {
                vorn_http_downloader downloader;
                if (downloader.set_connection("127.0.0.1", server.port(), 0) != 1)
                  return 2;
                return downloader.download("h", "/f", fifo.c_str());
              })) << "1: the body went into the FIFO; -1: the download waited on it";
    // Closes the reader so the next case starts without one and no descriptor outlives the test.
    if (reader >= 0)
      close(reader);
  }
}

// Refusals that happen before any connection is tried, then a connect to a port with no listener.
TEST(http_downloader, refusals_and_a_failed_connect)
{
  temp_dir dir;
  vorn_http_downloader downloader;
  data_sink sink;
  use_data_callback(downloader, sink);
  log_capture log;
  // This downloader has a data callback, so the file download is refused at once; set_connection
  // was never called on it.
  EXPECT_EQ(downloader.download("h", "/p", dir.file("out").c_str()), 0);
  EXPECT_TRUE(log.contains("Error in vorn_http_downloader::download(), attempt to do file based download after "
                           "setting data callback."));
  // A null host is refused by set_connection with 0 and by download with 0 and an error line.
  EXPECT_EQ(downloader.set_connection(nullptr, 80, 0), 0);
  EXPECT_EQ(downloader.download(nullptr, "/p", "x"), 0);
  EXPECT_TRUE(log.contains("Error in vorn_http_downloader::download(), NULL host."));

  // A port nobody listens on: bound, then closed again.
  vorn_http_downloader nowhere;
  // set_connection succeeds because it only records the address; the failure shows at download
  // time as connect failed.
  connect_downloader(nowhere, closed_loopback_port());
  EXPECT_EQ(nowhere.download("h", "/p", dir.file("out").c_str()), 0);
  EXPECT_TRUE(log.contains("Error in vorn_http_downloader::download(), connect failed."));
}

}  // namespace

namespace {

// A loopback port that listens but never accepts: a connection completes in
// the backlog and a request fits the socket buffer, but no byte comes back.
struct silent_listener {
  int port = 0;
  int fd = loopback_listener(4, &port);

  // The descriptor is closed only when loopback_listener gave one; a negative fd means nothing to
  // close.
  ~silent_listener()
  {
    if (fd >= 0)
      close(fd);
  }
};

// No byte ever arrives, so the downloader gives up after its idle waits, logs that the server
// stopped sending, and leaves no open file.
TEST(http_downloader, a_server_that_never_answers_is_given_up)
{
  // Listens but never accepts: the connection completes in the backlog and
  // the request fits the socket buffer, but no byte ever comes back.
  silent_listener listener;
  ASSERT_GT(listener.port, 0);
  temp_dir dir;
  vorn_http_downloader downloader;
  downloader.max_idle_waits = 1;  // one 5 s wait instead of a minute
  connect_downloader(downloader, listener.port);
  log_capture log;
  EXPECT_EQ(downloader.download("h", "/p", dir.file("out").c_str()), 0);
  EXPECT_TRUE(log.contains("Error in vorn_http_downloader::download(), server stopped sending."));
  EXPECT_EQ(downloader.output_file, nullptr);
}

TEST(http_downloader, a_body_past_its_limit_stops_before_the_excess_is_stored)
{
  // 1 << 20 is 1048576 bytes, far above the 100-byte limit set below.
  const std::string body = pattern(1 << 20);
  struct row {
    const char* name;
    std::string answer;
    const char* logged;
  };
  // The three ways a body can exceed the limit: a length announced above it, caught before any
  // body byte is taken; a body read to close; and a chunked body. The last two are caught as bytes
  // pass 100.
  const row rows[] = {
      {"announced too long", http_ok(body),
       "Error in vorn_http_downloader::download(), body of 1048576 bytes announced, more than the 100 expected."},
      {"no length", "HTTP/1.0 200 OK\r\n\r\n" + body,
       "Error in vorn_http_downloader::download(), body longer than the 100 bytes expected."},
      {"chunked", http_ok_chunked(body, 4096),
       "Error in vorn_http_downloader::download(), body longer than the 100 bytes expected."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    http_test_server server;
    server.set_route("/f", r.answer);
    temp_dir dir;
    vorn_http_downloader downloader;
    data_sink sink;
    use_sink(downloader, sink);
    downloader.body_limit = 100;
    connect_downloader(downloader, server.port());
    log_capture log;
    EXPECT_EQ(downloader.download("h", "/f", dir.file("out").c_str()), 0);
    EXPECT_TRUE(log.contains(r.logged));
    // No progress call may report more than 100 bytes, so the limit is applied before a piece is
    // counted.
    for (const auto& step : sink.progress)
      EXPECT_LE(step.first, 100);
    // read_file on a missing file is expected to give an empty string here, so this holds whether
    // the partial file was removed or kept.
    EXPECT_LE(read_file(dir.file("out")).size(), 100u);
  }
  // Exactly the limit is fine.
  http_test_server server;
  // A body of exactly 100 bytes passes: the limit counts the bytes allowed, not the first byte
  // refused.
  server.set_route("/f", http_ok(body.substr(0, 100)));
  temp_dir dir;
  vorn_http_downloader downloader;
  downloader.body_limit = 100;
  connect_downloader(downloader, server.port());
  EXPECT_EQ(downloader.download("h", "/f", dir.file("out").c_str()), 1);
  EXPECT_EQ(body.substr(0, 100), read_file(dir.file("out")));
}

TEST(http_downloader, a_time_limit_ends_a_download_that_never_finishes)
{
  // The same silent server as above, but with all idle waits allowed: only
  // the time limit can end this download early.
  silent_listener listener;
  ASSERT_GT(listener.port, 0);
  temp_dir dir;
  vorn_http_downloader downloader;
  // 300 ms ends the download long before the idle waits would, and the log names the time limit as
  // the cause.
  downloader.time_limit_ms = 300;
  connect_downloader(downloader, listener.port);
  log_capture log;
  EXPECT_EQ(downloader.download("h", "/p", dir.file("out").c_str()), 0);
  EXPECT_TRUE(log.contains("Error in vorn_http_downloader::download(), time limit passed."));
  EXPECT_EQ(downloader.output_file, nullptr);
}

}  // namespace
