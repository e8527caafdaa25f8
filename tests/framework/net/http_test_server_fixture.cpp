/*
 * Runs a loopback HTTP server on a background thread and builds the raw response strings that
 * tests give it. The constructor opens the listener and a wake pipe before starting the thread.
 * The destructor writes to that pipe so serve() returns, joins the thread, and only then closes
 * the descriptors. serve() waits on both descriptors and hands each accepted connection to
 * answer(). answer() reads up to the blank line ending the head, records the request, and sends
 * the route's bytes or a fixed 404. routes_ and requests_ are shared with the test thread under
 * mutex_.
 */
#include "http_test_server_fixture.h"
#include "loopback_socket.h"

#include <zlib.h>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

http_test_server::http_test_server()
{
  listener_ = loopback_listener(16, &port_);
  if (listener_ < 0)
    throw std::runtime_error("http_test_server: cannot listen");
  if (pipe(wake_pipe_) != 0)
    throw std::runtime_error("http_test_server: no pipe");
  // The thread starts last, so a throw above never leaves a joinable thread whose destruction
  // would end the process.
  thread_ = std::thread([this] { serve(); });
}

http_test_server::~http_test_server()
{
  // Any byte on the pipe makes poll in serve() flag the second descriptor, which ends the loop;
  // this must happen before join, or join would wait forever.
  char stop = 's';
  if (write(wake_pipe_[1], &stop, 1) != 1)
    perror("http_test_server");
  thread_.join();
  // The descriptors are closed only once the thread has stopped polling them.
  close(listener_);
  close(wake_pipe_[0]);
  close(wake_pipe_[1]);
}

void http_test_server::set_route(const std::string& path, const std::string& raw_response)
{
  std::lock_guard<std::mutex> lock(mutex_);
  // This replaces any earlier response for the same path and applies from the next connection
  // answered.
  routes_[path] = raw_response;
}

void http_test_server::remove_route(const std::string& path)
{
  std::lock_guard<std::mutex> lock(mutex_);
  routes_.erase(path);
}

std::vector<std::string> http_test_server::requests() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<std::string> http_test_server::request_lines() const
{
  std::vector<std::string> lines;
  // A request without a CRLF is kept whole, since find gives npos and substr then takes the rest.
  for (const std::string& request : requests())
    lines.push_back(request.substr(0, request.find("\r\n")));
  return lines;
}

int http_test_server::request_count() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(requests_.size());
}

void http_test_server::serve()
{
  for (;;) {
    // The array is rebuilt on each pass because poll writes into revents.
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0)
      continue;
    // The pipe is checked before accept, so a stop request wins even when a connection is also
    // waiting.
    if (fds[1].revents)
      return;
    // Connections are answered one at a time on this thread, so a slow client delays the rest.
    int connection = accept(listener_, nullptr, nullptr);
    if (connection >= 0) {
      answer(connection);
      close(connection);
    }
  }
}

void http_test_server::answer(int connection)
{
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd fd = {connection, POLLIN, 0};
    // The read gives up after 30 seconds of silence, on a poll error, or at end of stream, and the
    // request is then not recorded.
    if (poll(&fd, 1, 30000) <= 0)
      return;
    ssize_t n = read(connection, buffer, sizeof buffer);
    if (n <= 0)
      return;
    request.append(buffer, static_cast<size_t>(n));
  }
  std::string path;
  // The path is the text between the first two spaces, e.g. "GET /a HTTP/1.1" gives "/a"; if
  // either space is missing, path stays empty.
  size_t first_space = request.find(' ');
  size_t second_space = request.find(' ', first_space + 1);
  if (first_space != std::string::npos && second_space != std::string::npos)
    path = request.substr(first_space + 1, second_space - first_space - 1);
  std::string response;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The request is recorded before the response is chosen, so unmatched paths also appear in
    // requests().
    requests_.push_back(request);
    auto route = routes_.find(path);
    response = route != routes_.end() ? route->second
                                      : "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found";
  }
  // send may write fewer bytes than asked, so it loops until all are out; MSG_NOSIGNAL turns a
  // closed peer into an error return instead of SIGPIPE.
  for (size_t sent = 0; sent < response.size();) {
    ssize_t n = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return;
    sent += static_cast<size_t>(n);
  }
  // The half-close lets the client see end of stream, which answers that lack a matching length
  // rely on.
  shutdown(connection, SHUT_WR);
}

std::string http_ok(const std::string& body)
{
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string http_ok_chunked(const std::string& body, size_t piece)
{
  std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // E.g. a 5-byte body with piece 2 gives chunks of 2, 2 and 1 with sizes in lower-case hex, then
  // the zero chunk; an empty body gives only the zero chunk.
  for (size_t at = 0; at < body.size(); at += piece) {
    std::string part = body.substr(at, piece);
    char size_line[32];
    snprintf(size_line, sizeof size_line, "%zx\r\n", part.size());
    out += size_line + part + "\r\n";
  }
  return out + "0\r\n\r\n";
}

std::string http_truncated(const std::string& body, size_t declared)
{
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(declared) + "\r\n\r\n" + body;
}

std::string compress_text(const std::string& text, int window_bits)
{
  z_stream stream = {};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest output for this input, plus 64 spare bytes, so a single deflate
  // call with Z_FINISH is given room to finish.
  std::string out(deflateBound(&stream, text.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // The buffer is cut down to the bytes actually produced.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

