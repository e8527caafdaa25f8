/*
 * Tests the packet buffer: the 2-byte little-endian type in front, growth from inline storage to
 * heap capacities, and the 65536-byte ceiling. It also covers refusal of null input, reads and
 * line splitting from the read position, and raw construction from received bytes. Bounded
 * in-place writes, deep copies and freeing a linked list are tested too. pooled_packet pairs each
 * new with a free, so buffers are returned even when an assertion ends a test early.
 */
#include "log_capture.h"
#include "vorn_socket_packet_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct pooled_packet {
  vorn_socket_packet_buffer* p;
  explicit pooled_packet(int type) : p(vorn_socket_packet_buffer_new(type)) {}
  pooled_packet(const unsigned char* bytes, int n) : p(vorn_socket_packet_buffer_new_raw(bytes, n)) {}
  ~pooled_packet() { vorn_socket_packet_buffer_free(p); }
  vorn_socket_packet_buffer* operator->() { return p; }
};

TEST(PacketBuffer, TypeIsLittleEndianInFront)
{
  // 0x1100 is stored low byte first (data[0] 0x00, data[1] 0x11), and length counts those two
  // bytes.
  pooled_packet packet(0x1100);
  EXPECT_EQ(0x00, packet->data[0]);
  EXPECT_EQ(0x11, packet->data[1]);
  EXPECT_EQ(2, packet->length);
  EXPECT_EQ(0x1100, packet->get_type());
  packet->set_type(0x1101);
  EXPECT_EQ(0x1101, packet->get_type());
}

TEST(PacketBuffer, GrowsFromInlineToFourfoldCapacities)
{
  pooled_packet packet(1);
  // The 1022 bytes plus the 2 type bytes fill exactly the 1024 inline bytes; no terminator is
  // stored.
  std::string block(1022, 'x');
  EXPECT_EQ(1, packet->add_string(block.c_str()));
  EXPECT_EQ(packet->inline_storage, packet->data);
  EXPECT_EQ(1024, packet->length);
  EXPECT_EQ(1, packet->add_byte('y'));
  EXPECT_NE(packet->inline_storage, packet->data);
  // One more byte moves the data to the heap with capacity 4096 and keeps the earlier bytes.
  EXPECT_EQ(4096, packet->capacity);
  EXPECT_EQ('x', packet->data[1023]);
  EXPECT_EQ('y', packet->data[1024]);
  std::string more(20000, 'z');
  EXPECT_EQ(1, packet->add_string(more.c_str()));
  // 1025 + 20000 = 21025 bytes exceed 4096 * 4 = 16384, so capacity grows once more, to 65536.
  EXPECT_EQ(65536, packet->capacity);
}

TEST(PacketBuffer, HoldsAtMost65536BytesWithItsType)
{
  pooled_packet packet(1);
  // The 65534 payload bytes plus 2 type bytes reach the 65536 limit exactly; any further append
  // returns 0 and leaves length unchanged.
  std::string payload(65534, 'p');
  EXPECT_EQ(1, packet->add_data(payload.data(), static_cast<int>(payload.size())));
  EXPECT_EQ(65536, packet->length);
  EXPECT_EQ(0, packet->add_byte('!'));
  EXPECT_EQ(0, packet->add_string("!"));
  EXPECT_EQ(65536, packet->length);
}

TEST(PacketBuffer, AppendsRefuseNull)
{
  pooled_packet packet(1);
  EXPECT_EQ(0, packet->add_string(nullptr));
  EXPECT_EQ(0, packet->add_data(static_cast<const char*>(nullptr), 3));
  EXPECT_EQ(2, packet->length);
}

TEST(PacketBuffer, ReadsFollowTheReadPosition)
{
  pooled_packet packet(7);
  packet->add_string("abc");
  EXPECT_EQ('a', packet->read_byte());
  char two[2];
  // Asking for 5 bytes when only 2 remain copies 2 and returns that count.
  EXPECT_EQ(2, packet->read_data(two, 5));
  EXPECT_EQ('c', two[1]);
  EXPECT_EQ(0, packet->read_byte());
  EXPECT_EQ(0, packet->read_data(two, 2));
  EXPECT_EQ(0, packet->read_data(two, 0));
}

TEST(PacketBuffer, GetLineCutsDropsAndResumes)
{
  pooled_packet packet(1);
  packet->add_string("abcdef\n\nxy");
  char line[16];
  // The return is the stored length plus its terminator: size 4 holds "abc", gives 4, and the 'd'
  // that did not fit is dropped.
  EXPECT_EQ(4, packet->get_line(line, 4));
  EXPECT_STREQ("abc", line);  // 'd' is dropped
  EXPECT_EQ(3, packet->get_line(line, sizeof line));
  EXPECT_STREQ("ef", line);
  EXPECT_EQ(1, packet->get_line(line, sizeof line));
  EXPECT_STREQ("", line);
  EXPECT_EQ(3, packet->get_line(line, sizeof line));
  EXPECT_STREQ("xy", line);
  EXPECT_EQ(0, packet->get_line(line, sizeof line));
}

TEST(PacketBuffer, GetLineWithOneByteBufferDropsOneByte)
{
  pooled_packet packet(1);
  packet->add_string("ab");
  char line[4];
  // A size-1 buffer holds only the terminator, so 'a' is consumed and dropped and 1 is returned.
  EXPECT_EQ(1, packet->get_line(line, 1));
  EXPECT_STREQ("", line);
  EXPECT_EQ(2, packet->get_line(line, sizeof line));
  EXPECT_STREQ("b", line);
  EXPECT_EQ(0, packet->get_line(line, 0));
}

TEST(PacketBuffer, ShortReceivedUnitBecomesATypeZeroPacket)
{
  log_capture log;
  const unsigned char one[] = {0x42};
  // A single received byte is too short for a type; this is logged, and the packet still gets
  // length 2 with that byte as its type.
  pooled_packet packet(one, 1);
  EXPECT_EQ(2, packet->length);
  EXPECT_EQ(0x42, packet->get_type());
  EXPECT_TRUE(log.contains("Error in vorn_socket_packet_buffer raw constructor, data len of 1 is too short."));
}

TEST(PacketBuffer, ReceivedUnitReadsFromThePayload)
{
  // The first two bytes form the type 0x1100, and reading starts after them at 'h'.
  const unsigned char unit[] = {0x00, 0x11, 'h', 'i'};
  pooled_packet packet(unit, 4);
  EXPECT_EQ(0x1100, packet->get_type());
  EXPECT_EQ('h', packet->read_byte());
}

TEST(PacketBuffer, WriteAtLocationStaysInsideTheCapacity)
{
  log_capture log;
  pooled_packet packet(1);
  packet->add_string("....");
  // Locations count from the payload: location 1 writes data[3]. Location 1022 would be
  // data[1024], past the 1024-byte capacity, and is refused like -3.
  EXPECT_EQ(1, packet->write_at_location('X', 1));
  EXPECT_EQ('X', packet->data[3]);
  EXPECT_EQ(6, packet->length);
  EXPECT_EQ(0, packet->write_at_location('X', 1022));
  EXPECT_EQ(0, packet->write_at_location('X', -3));
  EXPECT_TRUE(log.contains("Error in vorn_socket_packet_buffer::write_at_location(), location out of range."));
}

TEST(PacketBuffer, CopyIsDeepAndKeepsTheReadPosition)
{
  pooled_packet big(3);
  std::string payload(5000, 'q');
  big->add_string(payload.c_str());
  big->read_byte();
  pooled_packet copy(0);
  copy->copy_from(*big.p);
  EXPECT_EQ(big->length, copy->length);
  EXPECT_EQ(big->capacity, copy->capacity);
  // One read_byte moved the read position to 3, and the copy keeps that position.
  EXPECT_EQ(3, copy->read_position);
  // The copy has its own storage, so the change to big below does not show in it.
  EXPECT_NE(big->data, copy->data);
  big->data[10] = 'w';
  EXPECT_EQ('q', copy->data[10]);
}

TEST(PacketBuffer, PutListReturnsEveryPacket)
{
  vorn_socket_packet_buffer* list = nullptr;
  // Each packet is grown past inline storage and linked through next. put_list returns all of them
  // and nulls the head, and a null list pointer is also accepted.
  for (int i = 0; i < 3; ++i) {
    vorn_socket_packet_buffer* p = vorn_socket_packet_buffer_new(i);
    std::string payload(3000, 'l');
    p->add_string(payload.c_str());
    p->next = list;
    list = p;
  }
  vorn_socket_packet_buffer_put_list(&list);
  EXPECT_EQ(nullptr, list);
  vorn_socket_packet_buffer_put_list(nullptr);
}

}  // namespace
