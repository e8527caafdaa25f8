/*
 * Serves the files of one directory and a gzip-compressed list of them over HTTP on loopback. open
 * reads every regular file into memory once and builds the list, one line per file with its
 * SHA-256, size and path, before it starts listening. Each step then accepts waiting connections
 * and reads a request until it has its blank line. It answers from the in-memory map, sends the
 * reply across as many steps as it needs, and closes the connection. Each client's request, reply
 * and count of bytes sent live in clients_ between steps.
 */
#include "sound_pack_site.h"

#include "loopback_socket.h"
#include "vorn_sha256.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* const list_path = "/soundpack/file_manifest_audio.txt.gz";
// A request larger than this is not one the updater sends.
const size_t max_request_bytes = 8192;

std::string gzip(const std::string& text)
{
  z_stream z;
  std::memset(&z, 0, sizeof z);
  // 15 + 16: a gzip header, as the list's name says.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::string();
  // deflateBound plus some slack leaves room to finish in a single deflate call with Z_FINISH; if
  // it does not finish, result is not Z_STREAM_END and an empty string comes back.
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return result == Z_STREAM_END ? out : std::string();
}

std::string sha256_hex(const std::string& bytes)
{
  vorn_sha256_context context;
  vorn_sha256_init(&context);
  vorn_sha256_update(&context, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  uint8_t digest[VORN_SHA256_DIGEST_BYTES];
  vorn_sha256_final(&context, digest);
  char hex[2 * VORN_SHA256_DIGEST_BYTES + 1];
  vorn_bytes_to_hex(hex, digest, VORN_SHA256_DIGEST_BYTES);
  // Two hex characters per digest byte; the last slot holds the terminator.
  hex[2 * VORN_SHA256_DIGEST_BYTES] = 0;
  return hex;
}

std::string response(const char* status, const std::string& body)
{
  std::ostringstream out;
  out << "HTTP/1.0 " << status << "\r\nContent-Type: application/octet-stream\r\nContent-Length: " << body.size()
      << "\r\nConnection: close\r\n\r\n"
      << body;
  return out.str();
}

}  // namespace

sound_pack_site::~sound_pack_site()
{
  // Closing from the back keeps the erase in close_client from shifting the entries still to be
  // closed.
  while (!clients_.empty())
    close_client(clients_.size() - 1);
  if (listener_ >= 0)
    ::close(listener_);
}

bool sound_pack_site::open(const std::string& directory, int port, std::string* error)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::recursive_directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file())
      names.push_back(fs::relative(it->path(), directory).generic_string());
  if (ec || names.empty()) {
    *error = "no sound files in " + directory;
    return false;
  }
  // Sorting makes the list's order independent of the order the directory walk returns.
  std::sort(names.begin(), names.end());
  list_ = "# The demo sound pack.\n";
  for (const std::string& name : names) {
    std::ifstream in(fs::path(directory) / name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files_["/soundpack/" + name] = bytes;
    list_ += sha256_hex(bytes) + " " + std::to_string(bytes.size()) + " " + name + "\n";
  }
  files_[list_path] = gzip(list_);

  listener_ = loopback_listener(16, &port_, port, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (listener_ < 0) {
    *error = std::string("cannot listen: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void sound_pack_site::poll_fds(std::vector<pollfd>* fds) const
{
  if (listener_ >= 0)
    fds->push_back(pollfd{listener_, POLLIN, 0});
  for (const client& c : clients_)
    fds->push_back(pollfd{c.fd, static_cast<short>(c.answered ? POLLOUT : POLLIN), 0});
}

std::string sound_pack_site::answer(const std::string& request, std::string* log_line)
{
  // Only the text before the first '\r' is parsed. Any other method, or any path not in files_,
  // gets a 404.
  std::istringstream first_line(request.substr(0, request.find('\r')));
  std::string method, path;
  first_line >> method >> path;
  auto found = files_.find(path);
  if ((method == "GET" || method == "HEAD") && found != files_.end()) {
    *log_line = "200 " + path;
    std::string reply = response("200 OK", found->second);
    if (method == "HEAD")
      reply.resize(reply.find("\r\n\r\n") + 4);
    return reply;
  }
  *log_line = "404 " + path;
  return response("404 Not Found", "not here\n");
}

void sound_pack_site::close_client(size_t i)
{
  ::close(clients_[i].fd);
  clients_.erase(clients_.begin() + static_cast<long>(i));
}

void sound_pack_site::step()
{
  if (listener_ < 0)
    return;
  for (;;) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
      break;
    clients_.push_back(client{fd, std::string(), std::string()});
  }
  // Walking from the end lets close_client erase the current client without skipping one not yet
  // visited.
  for (size_t i = clients_.size(); i-- > 0;) {
    client& c = clients_[i];
    if (!c.answered) {
      char chunk[2048];
      const ssize_t n = recv(c.fd, chunk, sizeof chunk, 0);
      // A recv result of 0 means the peer closed. EAGAIN or EINTR leave the client for the next
      // step.
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        close_client(i);
        continue;
      }
      if (n > 0)
        c.request.append(chunk, static_cast<size_t>(n));
      if (c.request.size() > max_request_bytes) {
        close_client(i);
        continue;
      }
      if (c.request.find("\r\n\r\n") == std::string::npos)
        continue;
      std::string log_line;
      c.reply = answer(c.request, &log_line);
      c.answered = true;
      if (on_request)
        on_request(log_line);
    }
    // A reply made in this pass is sent at once. A partial send resumes next step from sent.
    const ssize_t n = send(c.fd, c.reply.data() + c.sent, c.reply.size() - c.sent, MSG_NOSIGNAL);
    if (n > 0)
      c.sent += static_cast<size_t>(n);
    if (c.sent == c.reply.size() || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      close_client(i);
  }
}
