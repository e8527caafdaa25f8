// Feeds arbitrary server text to the telnet and tag parser, whole and cut
// into blocks: the parser must never write past its buffers, every run and
// tag it hands on must hold its limits, and cutting the stream into blocks
// must not change what comes out (the bell is counted, not placed).
//   byte 0: bit 0 the variant without tags; bits 1-3 repeat the body up to
//           22 times (to reach the text, word and data limits);
//   byte 1: block size of the cut stream (1-256);
//   rest:   the body.
#include "telnet_protocol_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class checking_sink : public telnet_parser_sink {
public:
  void begin_socket_data() override
  {
    if (inside)
      abort();
    inside = true;
  }
  void end_socket_data() override
  {
    if (!inside)
      abort();
    inside = false;
  }
  void route_socket_text(const char* text, int length) override
  {
    if (!inside || length < 1 || length > TELNET_TEXT_RUN_SIZE || text[length] != 0)
      abort();
    if (!events.empty() && events.back()[0] == 'T')
      events.back().append(text, static_cast<size_t>(length));
    else
      events.push_back("T" + std::string(text, static_cast<size_t>(length)));
  }
  void process_tagged_data(const char* tag_word, const char* data, int length) override
  {
    const size_t word_length = strlen(tag_word);
    if (!inside || word_length > TELNET_TAG_WORD_LIMIT - 1 || length < 0 || length > TELNET_TAG_DATA_LIMIT - 1 ||
        data[length] != 0 || memchr(data, '\r', static_cast<size_t>(length)) ||
        memchr(data, 0, static_cast<size_t>(length)) || memchr(tag_word, ';', word_length))
      abort();
    events.push_back("G" + std::string(tag_word) + '\n' + std::string(data, static_cast<size_t>(length)));
  }
  void input_echo_on() override { events.push_back("+"); }
  void input_echo_off() override { events.push_back("-"); }
  // The bell rings when met while the text around it is handed on at the
  // next flush, so only the number of bells is compared.
  void ring_bell() override { ++bells; }

  bool inside = false;
  int bells = 0;
  std::vector<std::string> events;
};

void feed(telnet_protocol_parser& parser, bool plain, const char* bytes, size_t length)
{
  if (plain)
    parser.process_rx_text(bytes, static_cast<int>(length));
  else
    parser.process_tagged_rx_text(bytes, static_cast<int>(length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  const bool plain = data[0] & 1;
  const int repeats = 1 + ((data[0] >> 1) & 7) * 3;
  const size_t block_size = 1 + data[1];
  std::string stream;
  for (int i = 0; i < repeats; ++i)
    stream.append(reinterpret_cast<const char*>(data + 2), size - 2);

  checking_sink whole;
  telnet_protocol_parser whole_parser(&whole);
  feed(whole_parser, plain, stream.data(), stream.size());

  checking_sink cut;
  telnet_protocol_parser cut_parser(&cut);
  for (size_t at = 0; at < stream.size(); at += block_size)
    feed(cut_parser, plain, stream.data() + at, std::min(block_size, stream.size() - at));

  if (whole.events != cut.events || whole.bells != cut.bells || whole_parser.get_state() != cut_parser.get_state())
    abort();
  return 0;
}
