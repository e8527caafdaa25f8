// Reads arbitrary bytes as an XML file of the framework's dialect, the way
// the configuration loader does (the declaration, then tags, values into a
// large and a small buffer, skipped elements and CDATA), and checks that whatever the writer writes
// reads back: a value written through the writer (a character name from
// the server, say) must come back as the same text, whatever its bytes,
// or, holding a byte XML 1.0 does not carry, not be written at all.
// Seeds: fuzz/corpus/xml_reader.
#include "vorn_log.h"
#include "vorn_xml_escape.h"
#include "vorn_xml_reader.h"
#include "vorn_xml_writer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class memory_reader : public vorn_xml_reader {
public:
  memory_reader(const uint8_t* data, size_t size) : data(data), size(size) {}
  int read_char() override { return at < size ? data[at++] : -1; }

private:
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

class memory_writer : public vorn_xml_writer {
public:
  void write_text(const char* text) override { out += text; }
  std::string out;
};

void read_like_the_loader(const uint8_t* data, size_t size)
{
  size_t line_end = 0;
  while (line_end < size && data[line_end] != '\n' && line_end < 1023)
    ++line_end;
  std::string header(reinterpret_cast<const char*>(data), line_end);
  memory_reader reader(data, size);
  reader.check_xml_header_string(header.c_str());
  reader.read_xml_header();
  char tag[1000];
  char value[200];
  char short_value[4];
  uint8_t bytes[64];
  for (int steps = 0; steps < 10000; ++steps) {
    if (!reader.read_tag(tag, sizeof tag)) {
      if (!reader.open_element() || reader.gave_up())
        break;
      continue;
    }
    switch (strlen(tag) % 4) {
    case 0:
      reader.read_data(value, sizeof value);
      break;
    case 1:
      reader.read_data(short_value, sizeof short_value);
      break;
    case 2:
      reader.skip_data();
      break;
    case 3:
      reader.read_cdata(bytes, sizeof bytes);
      break;
    }
  }
}

void check_round_trip(const uint8_t* data, size_t size)
{
  std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  if (text.size() > 400)
    text.resize(400);
  memory_writer writer;
  writer.write_tag("root", 1, nullptr);
  writer.write_tag("value", 0, nullptr);
  writer.write_string(text.c_str());
  writer.end_tag("value", 0);
  writer.write_empty_tag("empty", nullptr);
  writer.end_tag("root", 1);

  // Text holding a byte XML 1.0 does not carry is not written at all: its
  // element reads back empty.
  const std::string expected = vorn_xml_carries_text(text.c_str()) ? text : std::string();
  memory_reader reader(reinterpret_cast<const uint8_t*>(writer.out.data()), writer.out.size());
  char tag[2000];
  char value[2000];
  if (reader.read_tag(tag, sizeof tag) != 1 || strcmp(tag, "root") != 0)
    abort();
  if (reader.read_tag(tag, sizeof tag) != 1 || strcmp(tag, "value") != 0)
    abort();
  if (reader.read_data(value, sizeof value) != 1 || expected != value)
    abort();
  if (reader.read_tag(tag, sizeof tag) != 1 || strcmp(tag, "empty") != 0)
    abort();
  if (reader.read_data(value, sizeof value) != 1 || value[0] != 0)
    abort();
  if (reader.read_tag(tag, sizeof tag) != 0 || reader.open_element())
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  disable_log_hook();
  read_like_the_loader(data, size);
  check_round_trip(data, size);
  return 0;
}
