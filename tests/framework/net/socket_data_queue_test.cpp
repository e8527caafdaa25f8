/*
 * Tests the chunked byte queue: bytes added with add_block, add_byte or add_string go into chunks
 * of 4072 bytes, with a write chunk taking new bytes until it is full. read_block, get_line and
 * copy_text_without_remove take the data out in order. An optional chunk limit caps chunk_count: a
 * refused add sets overflow, and a read that frees a chunk clears it. Emptied chunks go to a
 * shared free list, whose size private_socket_queue_buffer_free_count reports.
 */
#include "log_capture.h"
#include "vorn_socket_data_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// offset shifts the letter cycle, so two patterns of equal length differ and a joined result shows
// which bytes came from which add.
std::string pattern(int n, int offset = 0)
{
  std::string bytes;
  for (int i = 0; i < n; ++i)
    bytes += static_cast<char>('a' + (i + offset) % 26);
  return bytes;
}

// read_block returns 0 once the queue is empty, which ends the loop; the 1000-byte buffer needs
// several reads for any queue of more than one chunk.
std::string read_all(vorn_socket_data_queue& queue)
{
  std::string out;
  char buffer[1000];
  int n;
  while ((n = queue.read_block(buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(n));
  return out;
}

// 4072 bytes fill exactly one chunk, and a full chunk stops being the write chunk, so the next
// byte opens a second chunk: 4073 bytes held in 2 chunks.
TEST(socket_data_queue, a_full_chunk_leaves_no_write_chunk_and_the_next_byte_starts_another)
{
  vorn_socket_data_queue queue;
  EXPECT_EQ(queue.add_block(pattern(4072).data(), 4072), 4072);
  EXPECT_EQ(queue.chunk_count, 1);
  EXPECT_EQ(queue.write_chunk, nullptr);
  EXPECT_EQ(queue.add_byte('z'), 1);
  EXPECT_EQ(queue.chunk_count, 2);
  EXPECT_EQ(queue.get_data_size(), 4073);
  EXPECT_EQ(read_all(queue), pattern(4072) + "z");
  EXPECT_EQ(queue.is_empty(), 1);
  EXPECT_EQ(queue.chunk_count, 1) << "the last, not full chunk stays as the write chunk";
}

TEST(socket_data_queue, reads_across_chunk_borders_keep_order)
{
  // Sizes around the chunk size and reads of awkward lengths.
  for (int total : {1, 4071, 4072, 4073, 8144, 8145, 20000}) {
    // Totals sit at chunk edges (4071 to 4073 around one chunk, 8144 for two full chunks, 8145 one
    // byte into a third). Steps of 1 and 7 cross every border in mid-read, and 5000 takes more
    // than a chunk at once.
    for (int step : {1, 7, 4072, 5000}) {
      SCOPED_TRACE(testing::Message() << total << " bytes in reads of " << step);
      vorn_socket_data_queue queue;
      std::string data = pattern(total);
      ASSERT_EQ(queue.add_block(data.data(), total), total);
      std::string out;
      std::string buffer(static_cast<size_t>(step), '\0');
      int n;
      while ((n = queue.read_block(&buffer[0], step)) > 0)
        out.append(buffer.data(), static_cast<size_t>(n));
      EXPECT_EQ(out, data);
      EXPECT_EQ(queue.get_data_size(), 0);
      EXPECT_EQ(queue.is_empty(), 1);
    }
  }
}

TEST(socket_data_queue, a_chunk_limit_refuses_with_overflow_until_a_chunk_is_read)
{
  // With a limit of 2 chunks, remaining space starts at 2 × 4072 = 8144 and drops to 0 after the
  // first add.
  vorn_socket_data_queue queue(2);
  std::string data = pattern(8144);
  EXPECT_EQ(queue.get_remaining_space(), 8144);
  EXPECT_EQ(queue.add_block(data.data(), 8144), 8144);
  EXPECT_EQ(queue.get_remaining_space(), 0);
  // Once the queue is full, single bytes and blocks alike are refused with 0, and overflow is set.
  EXPECT_EQ(queue.add_byte('x'), 0);
  EXPECT_EQ(queue.overflow, 1);
  EXPECT_EQ(queue.add_block("xyz", 3), 0);

  char buffer[4072];
  // Reading one chunk's worth frees a chunk, which clears overflow and gives back 4072 bytes of
  // space.
  EXPECT_EQ(queue.read_block(buffer, 4072), 4072);
  EXPECT_EQ(queue.overflow, 0);
  EXPECT_EQ(queue.get_remaining_space(), 4072);
  std::string more = pattern(4073, 3);
  // Only 4072 of the 4073 bytes fit; the add returns the count taken and sets overflow, and the
  // last byte never reaches the queue, as the read_all check shows.
  EXPECT_EQ(queue.add_block(more.data(), 4073), 4072);
  EXPECT_EQ(queue.overflow, 1);
  EXPECT_EQ(read_all(queue), data.substr(4072) + more.substr(0, 4072));
}

TEST(socket_data_queue, no_limit_means_no_limit_for_every_non_positive_value)
{
  // A limit of 0 or below means no cap, which get_remaining_space reports as -1; 5 × 4072 + 11 =
  // 20371 bytes (six chunks) then go in without overflow.
  for (int limit : {0, -1, -5}) {
    vorn_socket_data_queue queue(limit);
    EXPECT_EQ(queue.get_remaining_space(), -1) << limit;
    std::string data = pattern(5 * 4072 + 11);
    EXPECT_EQ(queue.add_block(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    EXPECT_EQ(queue.overflow, 0);
    EXPECT_EQ(queue.get_remaining_space(), -1);
  }
}

TEST(socket_data_queue, get_line_takes_one_line_at_a_time)
{
  vorn_socket_data_queue queue;
  // get_line returns the line length without the newline but still removes the newline: after
  // "abc", 3 bytes ("def") are left. A last line with no newline after it is still returned.
  queue.add_string("abc\ndef");
  vorn_fixed_string line;
  EXPECT_EQ(queue.get_line(line), 3);
  EXPECT_STREQ(line.text, "abc");
  EXPECT_EQ(queue.get_data_size(), 3);
  EXPECT_EQ(queue.get_line(line), 3);
  EXPECT_STREQ(line.text, "def");
  EXPECT_EQ(queue.is_empty(), 1);
  EXPECT_EQ(queue.get_line(line), 0);
}

TEST(socket_data_queue, get_line_crosses_chunk_borders)
{
  vorn_socket_data_queue queue;
  // 4070 letters plus a newline end the first line just before the 4072-byte chunk edge, so the
  // second line starts at offset 4071 and spans the border.
  std::string first = pattern(4070);
  std::string second = pattern(100, 5);
  queue.add_string((first + "\n" + second + "\nrest").c_str());
  vorn_fixed_string line;
  EXPECT_EQ(queue.get_line(line), 4070);
  EXPECT_EQ(std::string(line.text), first);
  EXPECT_EQ(queue.get_line(line), 100);
  EXPECT_EQ(std::string(line.text), second);
  // Only the 4 bytes of "rest" remain queued.
  EXPECT_EQ(queue.get_data_size(), 4);
}

TEST(socket_data_queue, get_line_stops_at_5999_characters_and_keeps_the_rest)
{
  log_capture log;
  vorn_socket_data_queue queue;
  // With no newline in 7000 bytes, get_line stops at its 5999-character limit, logs a warning and
  // leaves 7000 − 5999 = 1001 bytes queued.
  std::string data = pattern(7000);
  queue.add_block(data.data(), 7000);
  vorn_fixed_string line;
  EXPECT_EQ(queue.get_line(line), 5999);
  EXPECT_EQ(std::string(line.text, 5999), data.substr(0, 5999));
  EXPECT_EQ(queue.get_data_size(), 1001);
  EXPECT_TRUE(log.contains("Warning in vorn_socket_data_queue::get_line(), dest buffer full."));
}

TEST(socket_data_queue, copy_text_without_remove_leaves_the_queue_alone)
{
  // An empty queue still reports success (1).
  vorn_socket_data_queue empty;
  vorn_fixed_string text;
  EXPECT_EQ(empty.copy_text_without_remove(text), 1);

  vorn_socket_data_queue queue;
  std::string data = pattern(5000);
  queue.add_block(data.data(), 5000);
  EXPECT_EQ(queue.copy_text_without_remove(text), 1);
  EXPECT_EQ(std::string(text.text), data);
  EXPECT_EQ(queue.get_data_size(), 5000);

  log_capture log;
  // A zero byte at the end of the data makes the copy fail with 0 and a log line.
  queue.add_byte(0);
  EXPECT_EQ(queue.copy_text_without_remove(text), 0);
  EXPECT_TRUE(log.contains("bailing on data zero."));

  // 6500 bytes are more than the destination can hold; the copy fails but, like every copy in this
  // test, removes nothing.
  vorn_socket_data_queue big;
  std::string lots = pattern(6500);
  big.add_block(lots.data(), 6500);
  EXPECT_EQ(big.copy_text_without_remove(text), 0);
  EXPECT_TRUE(log.contains("copy_text_without_remove(), dest buffer full."));
  EXPECT_EQ(big.get_data_size(), 6500);
}

TEST(socket_data_queue, clear_keeps_the_limit_and_returns_chunks_to_the_free_list)
{
  // 9000 bytes take three chunks (two full ones and 856 bytes), all within the limit of 3, so
  // clear returns exactly 3 chunks to the free list.
  vorn_socket_data_queue queue(3);
  std::string data = pattern(9000);
  queue.add_block(data.data(), 9000);
  int free_before = private_socket_queue_buffer_free_count();
  queue.clear();
  EXPECT_EQ(private_socket_queue_buffer_free_count(), free_before + 3);
  EXPECT_EQ(queue.chunk_count, 0);
  EXPECT_EQ(queue.chunk_limit, 3);
  EXPECT_EQ(queue.is_empty(), 1);
  // Reuse takes chunks from the free list rather than allocating.
  queue.add_byte('q');
  // Three chunks were returned and one taken back, so the count is free_before + 2.
  EXPECT_EQ(private_socket_queue_buffer_free_count(), free_before + 2);
}

} // namespace
