// The demo's loopback web host for the sound pack: the compressed list it
// serves names every file with its SHA-256 and size, the files come back
// byte for byte, and anything else is a 404.
#include "loopback_socket.h"
#include "sound_pack_site.h"
#include "temp_dir.h"
#include "vorn_sha256.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// One request over a fresh connection; the whole reply (the site is stepped
// while waiting, as the server's loop does).
std::string fetch(sound_pack_site& site, const std::string& request)
{
  // The request is expected to go out in one send; a short send fails the expectation rather than
  // being retried.
  const int fd = connect_to_loopback(site.port());
  EXPECT_GE(fd, 0);
  EXPECT_EQ(send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  std::string reply;
  bool closed = false;
  // Each round steps the site on this same thread so it can accept, read and answer. MSG_DONTWAIT
  // keeps a round from blocking; with no data yet, n is negative and the loop tries again. The
  // reply counts as whole only when recv returns 0, once the site has closed the connection.
  EXPECT_TRUE(wait_until([&] {
    site.step();
    char chunk[4096];
    const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0)
      reply.append(chunk, static_cast<size_t>(n));
    closed = n == 0;
    return closed;
  }));
  close(fd);
  return reply;
}

std::string body_of(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }

std::string gunzip(const std::string& bytes)
{
  z_stream z;
  std::memset(&z, 0, sizeof z);
  // Adding 32 to the 15 window bits lets zlib accept either a gzip or a zlib header.
  EXPECT_EQ(inflateInit2(&z, 15 + 32), Z_OK);
  // A single Z_FINISH inflate must fit in this 64 KiB buffer; a longer list would not reach
  // Z_STREAM_END and the expectation fails.
  std::string out(1 << 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  // total_out trims the buffer to the bytes actually produced.
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

TEST(SoundPackSite, ServesTheListAndTheFiles)
{
  temp_dir dir;
  std::filesystem::create_directories(dir.file("pack/demo"));
  write_file(dir.file("pack/demo/step.ogg"), "step bytes");
  // The explicit length of 10 keeps the embedded NUL, so serving it checks the bytes come back
  // whole.
  write_file(dir.file("pack/bell.ogg"), std::string("bell\0bytes", 10));
  sound_pack_site site;
  std::string error;
  ASSERT_TRUE(site.open(dir.file("pack"), 0, &error)) << error;
  ASSERT_GT(site.port(), 0);

  const std::string list_reply = fetch(site, "GET /soundpack/file_manifest_audio.txt.gz HTTP/1.0\r\nHost: x\r\n\r\n");
  ASSERT_EQ(list_reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << list_reply;
  char step_hash[VORN_SHA256_HEX_CHARS + 1];
  vorn_sha256_hex(step_hash, "step bytes");
  const std::string list = gunzip(body_of(list_reply));
  // Each list line reads hash, size and path relative to the pack folder, e.g. "<hex> 10
  // demo/step.ogg".
  EXPECT_NE(list.find(std::string(step_hash) + " 10 demo/step.ogg\n"), std::string::npos) << list;
  EXPECT_NE(list.find(" 10 bell.ogg\n"), std::string::npos) << list;

  // A path climbing out with "..", and a POST to a file that exists, get the same 404 as a missing
  // file.
  const struct {
    const char* request;
    const char* status;
    std::string body;
  } cases[] = {
      {"GET /soundpack/demo/step.ogg HTTP/1.1\r\nHost: x\r\n\r\n", "200", "step bytes"},
      {"GET /soundpack/bell.ogg HTTP/1.0\r\n\r\n", "200", std::string("bell\0bytes", 10)},
      {"GET /soundpack/missing.ogg HTTP/1.0\r\n\r\n", "404", "not here\n"},
      {"GET /soundpack/../pack/bell.ogg HTTP/1.0\r\n\r\n", "404", "not here\n"},
      {"POST /soundpack/bell.ogg HTTP/1.0\r\n\r\n", "404", "not here\n"},
  };
  for (const auto& c : cases) {
    const std::string reply = fetch(site, c.request);
    // "HTTP/1.x " is 9 characters, so the 3 after it are the status code, e.g. "404".
    EXPECT_EQ(reply.substr(9, 3), c.status) << c.request;
    EXPECT_EQ(body_of(reply), c.body) << c.request;
  }
}

TEST(SoundPackSite, AnEmptyDirectoryIsRefused)
{
  temp_dir dir;
  sound_pack_site site;
  std::string error;
  // A folder with no files fails to open and must give a reason.
  EXPECT_FALSE(site.open(dir.path(), 0, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
