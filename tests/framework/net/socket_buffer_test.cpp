/*
 * Tests the pooled output frame: a frame is taken with vorn_socket_buffer_get, filled from a data
 * queue, written to a nonblocking socket with try_write, and given back with
 * vorn_socket_buffer_put or vorn_socket_buffer_put_list. try_write returns 0 when the frame is
 * fully written, 1 when only part went out and -1 when the write failed. A Unix socketpair with a
 * shrunken send buffer forces partial writes, so the tests can watch write_position advance across
 * calls.
 */
#include "log_capture.h"
#include "vorn_socket_buffer.h"
#include "vorn_socket_data_queue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected pair of stream sockets whose sending side has a small,
// known buffer.
struct socket_pair {
  int writer = -1;
  int reader = -1;
  // Both ends are nonblocking, so try_write returns instead of waiting on a full buffer and drain
  // stops when nothing is left instead of blocking. If socketpair fails, both stay -1, which the
  // partial-write test asserts against.
  socket_pair()
  {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
      writer = fds[0];
      reader = fds[1];
      fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) | O_NONBLOCK);
      fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) | O_NONBLOCK);
    }
  }
  ~socket_pair()
  {
    if (writer >= 0)
      close(writer);
    if (reader >= 0)
      close(reader);
  }
  // The loop ends when read returns 0 or -1; on this nonblocking reader, -1 means nothing more is
  // waiting for now.
  std::string drain()
  {
    std::string out;
    char buffer[8192];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<size_t>(n));
    return out;
  }
};

// A repeating run of 23 letters; 23 divides neither 15996 nor 4072, so a shifted or repeated slice
// of bytes compares unequal.
std::string pattern(int n)
{
  std::string bytes;
  for (int i = 0; i < n; ++i)
    bytes += static_cast<char>('A' + i % 23);
  return bytes;
}

// The queue is local, so callers pass at most 15996 bytes; anything over the fill limit would be
// lost with the queue.
vorn_socket_buffer* frame_with(const std::string& text)
{
  vorn_socket_buffer* frame = vorn_socket_buffer_get();
  vorn_socket_data_queue queue;
  queue.add_block(text.data(), static_cast<int>(text.size()));
  frame->fill_from_queue(&queue);
  return frame;
}

TEST(socket_buffer, fill_from_queue_moves_at_most_15996_bytes)
{
  vorn_socket_data_queue queue;
  std::string data = pattern(20000);
  queue.add_block(data.data(), 20000);
  vorn_socket_buffer* frame = vorn_socket_buffer_get();
  EXPECT_EQ(frame->length, 0);
  // Of the 20000 queued bytes, 15996 move into the frame and 4004 stay in the queue, as the
  // get_data_size check confirms.
  EXPECT_EQ(frame->fill_from_queue(&queue), 15996);
  EXPECT_EQ(frame->length, 15996);
  EXPECT_EQ(frame->fill_from_queue(&queue), 0) << "a full frame takes nothing more";
  EXPECT_EQ(queue.get_data_size(), 20000 - 15996);
  EXPECT_EQ(std::string(frame->data, frame->length), data.substr(0, 15996));
  vorn_socket_data_queue empty;
  vorn_socket_buffer* other = vorn_socket_buffer_get();
  EXPECT_EQ(other->fill_from_queue(&empty), 0);
  vorn_socket_buffer_put(other);
  vorn_socket_buffer_put(frame);
}

TEST(socket_buffer, a_partial_write_keeps_its_position_and_finishes_later)
{
  socket_pair pair;
  ASSERT_GE(pair.writer, 0);
  // A send buffer of about 4096 bytes (the kernel may round it) keeps the 15996-byte frame from
  // fitting in one write, so the first try_write must return 1.
  int small = 4096;
  setsockopt(pair.writer, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  std::string data = pattern(15996);
  vorn_socket_buffer* frame = frame_with(data);

  std::string received;
  int result = frame->try_write(nullptr, pair.writer);
  ASSERT_EQ(result, 1) << "the peer's buffers take only part of the frame";
  EXPECT_GT(frame->write_position, 0);
  EXPECT_LT(frame->write_position, frame->length);
  // Each round drains the reader to free space and retries; the 1000-round cap stops a writer that
  // never finishes, and the EXPECT below then reports it.
  for (int round = 0; round < 1000 && result == 1; ++round) {
    received += pair.drain();
    result = frame->try_write(nullptr, pair.writer);
  }
  EXPECT_EQ(result, 0);
  received += pair.drain();
  EXPECT_EQ(received, data);
  vorn_socket_buffer_put(frame);
}

TEST(socket_buffer, a_write_to_a_closed_peer_fails_the_connection)
{
  socket_pair pair;
  // With the reader closed, the writer has no peer, which try_write must report as -1.
  close(pair.reader);
  pair.reader = -1;
  vorn_socket_buffer* frame = frame_with("hello");
  EXPECT_EQ(frame->try_write(nullptr, pair.writer), -1);
  vorn_socket_buffer_put(frame);
}

TEST(socket_buffer, other_write_errors_fail_with_a_log_line)
{
  log_capture log;
  vorn_socket_buffer* frame = frame_with("hello");
  // Descriptor -1 gives a write error other than a closed peer; the expected log line carries the
  // error code try_write reports.
  EXPECT_EQ(frame->try_write(nullptr, -1), -1);
  EXPECT_TRUE(log.contains("write failed with vorn_network_socket error code -11."));
  vorn_socket_buffer_put(frame);
}

TEST(socket_buffer, an_empty_frame_counts_as_written)
{
  log_capture log;
  vorn_socket_buffer* frame = vorn_socket_buffer_get();
  // A fresh frame has length 0; try_write counts it as written (0) but still logs an error line.
  EXPECT_EQ(frame->try_write(nullptr, -1), 0);
  EXPECT_TRUE(log.contains("Error in vorn_socket_buffer::try_write(), data size was zero?  xlen was 0."));
  vorn_socket_buffer_put(frame);
}

TEST(socket_buffer, frames_come_back_from_the_pool_reset)
{
  // write_position is dirtied and a second frame is chained through next, so the checks below show
  // that frames come back with both fields cleared.
  vorn_socket_buffer* a = frame_with("abc");
  a->write_position = 2;
  vorn_socket_buffer* b = vorn_socket_buffer_get();
  a->next = b;
  vorn_socket_buffer* list = a;
  // put_list returns every frame in the chain and sets the caller's head to null; a null list
  // pointer is accepted as well.
  vorn_socket_buffer_put_list(&list);
  EXPECT_EQ(list, nullptr);
  vorn_socket_buffer_put_list(nullptr);
  // Whichever returned frame comes out, its length, write_position and next must all be reset.
  vorn_socket_buffer* again = vorn_socket_buffer_get();
  EXPECT_EQ(again->length, 0);
  EXPECT_EQ(again->write_position, 0);
  EXPECT_EQ(again->next, nullptr);
  vorn_socket_buffer_put(again);
}

} // namespace
