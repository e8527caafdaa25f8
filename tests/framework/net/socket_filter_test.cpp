/*
 * Tests the accumulator filter, which collects bytes, strings and blocks into a queue that has no
 * chunk limit until set_max_size gives one; when the queue refuses data, the error flag is set. In
 * a chain, the first filter's get_error also reports an error from the next filter. Accumulators
 * come from a pool: delete returns the object and its chunks, and the next new_filter_accumulator
 * hands the same memory out again.
 */
#include "log_capture.h"
#include "vorn_server_socket_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Empties the accumulator's queue in reads of up to 1000 bytes.
std::string drain(vorn_server_socket_filter_accumulator* accumulator)
{
  std::string out;
  char buffer[1000];
  int n;
  while ((n = accumulator->queue.read_block(buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(n));
  return out;
}

TEST(socket_filter, an_accumulator_collects_bytes_strings_and_blocks_in_order)
{
  vorn_server_socket_filter_accumulator* accumulator = new_filter_accumulator();
  EXPECT_EQ(accumulator->queue.chunk_limit, VORN_QUEUE_NO_LIMIT);
  EXPECT_EQ(accumulator->put_byte('a'), 1);
  accumulator->put_string("bc");
  // put_block takes its length as given, so "d\0e" goes in as 3 bytes with the zero byte; the
  // empty string and the zero-length block add nothing.
  accumulator->put_block("d\0e", 3);
  accumulator->put_string("");
  accumulator->put_block("zzz", 0);
  accumulator->flush();
  EXPECT_EQ(drain(accumulator), std::string("abcd\0e", 6));
  EXPECT_EQ(accumulator->get_error(), 0);
  delete accumulator;
}

TEST(socket_filter, a_size_limit_refuses_past_its_chunks_and_sets_the_error)
{
  vorn_server_socket_filter_accumulator* accumulator = new_filter_accumulator();
  // With a maximum of 4072, the 8144-byte block is still taken without error; the byte after it is
  // refused with 0 and sets the flag.
  accumulator->set_max_size(4072);
  std::string data(8144, 'x');
  accumulator->put_block(data.data(), 8144);
  EXPECT_EQ(accumulator->get_error(), 0);
  EXPECT_EQ(accumulator->put_byte('y'), 0);
  EXPECT_EQ(accumulator->get_error(), 1);
  accumulator->clear();
  EXPECT_EQ(accumulator->get_error(), 1) << "only the owner reacts to the error";
  // A size of 0 takes the limit away again.
  accumulator->set_max_size(0);
  EXPECT_EQ(accumulator->queue.chunk_limit, VORN_QUEUE_NO_LIMIT);
  delete accumulator;
}

TEST(socket_filter, an_empty_string_leaves_the_error_flag_alone)
{
  vorn_server_socket_filter_accumulator* accumulator = new_filter_accumulator();
  // The queue is filled as in the size-limit test; the empty string adds nothing, so it cannot be
  // refused, while "more" is refused.
  accumulator->set_max_size(1);
  std::string full(8144, 'x');
  accumulator->put_block(full.data(), 8144);
  accumulator->put_string("");
  EXPECT_EQ(accumulator->get_error(), 0);
  accumulator->put_string("more");
  EXPECT_EQ(accumulator->get_error(), 1);
  delete accumulator;
}

TEST(socket_filter, a_chain_reports_the_second_filters_error_through_the_first)
{
  vorn_server_socket_filter_accumulator* first = new_filter_accumulator();
  vorn_server_socket_filter_accumulator* second = new_filter_accumulator();
  // The first filter's get_error follows next_filter, so setting only the second filter's flag
  // makes the first report 1.
  first->next_filter = second;
  EXPECT_EQ(first->get_error(), 0);
  EXPECT_EQ(first->forward_hook(), 0);
  second->error_flag = 1;
  EXPECT_EQ(first->get_error(), 1);
  EXPECT_EQ(first->null_hook(), 0);
  delete first;
  delete second;
}

TEST(socket_filter, deleting_an_accumulator_returns_it_and_its_chunks)
{
  vorn_server_socket_filter_accumulator* accumulator = new_filter_accumulator();
  accumulator->put_block(std::string(5000, 'q').data(), 5000);
  // The 5000 bytes took two chunks, and deleting the accumulator gives both back to the free list.
  int free_before = private_socket_queue_buffer_free_count();
  void* memory = accumulator;
  delete accumulator;
  EXPECT_EQ(private_socket_queue_buffer_free_count(), free_before + 2);
  // The pool hands the same memory out again (last in, first out).
  vorn_server_socket_filter_accumulator* again = new_filter_accumulator();
  // After the delete, memory is only compared as an address, never used.
  EXPECT_EQ(static_cast<void*>(again), memory);
  EXPECT_EQ(again->queue.is_empty(), 1);
  delete again;
}

TEST(socket_filter, plain_filter_memory_is_never_freed_by_delete)
{
  log_capture log;
  // Called with null; only the logged message is checked, and it says the memory is orphaned
  // rather than freed.
  filter_bad_delete_24(nullptr);
  EXPECT_TRUE(log.contains("SEVERE Error in vorn_server_socket_filter memory allocation - delete called with size "
                           "24!  Orphaning memory."));
}

} // namespace
