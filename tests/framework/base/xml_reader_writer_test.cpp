#include "vorn_xml_escape.h"
#include "vorn_xml_file_reader.h"
#include "vorn_xml_file_writer.h"

#include "log_capture.h"
#include "quoted_server_text.h"
#include "temp_dir.h"
#include "xml10_strict_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

class string_xml_writer : public vorn_xml_writer {
public:
  void write_text(const char* text) override { out += text; }
  std::string out;
};

class string_xml_reader : public vorn_xml_reader {
public:
  explicit string_xml_reader(std::string text) : in(std::move(text)) {}
  int read_char() override
  {
    if (pos >= in.size())
      return -1;
    return static_cast<unsigned char>(in[pos++]);
  }

private:
  std::string in;
  size_t pos = 0;
};

std::string next_tag(vorn_xml_reader& reader)
{
  char tag[1000];
  return reader.read_tag(tag, sizeof tag) ? std::string(tag) : std::string("<none>");
}

std::string next_value(vorn_xml_reader& reader)
{
  char value[1000];
  return reader.read_data(value, sizeof value) ? std::string(value) : std::string("<failed>");
}

TEST(XmlWriter, ContainerWithEscapedValueHasTheDialectsLayout)
{
  string_xml_writer writer;
  writer.write_tag("a", 1, nullptr);
  writer.write_tag("b", 0, nullptr);
  writer.write_string("x<y");
  writer.end_tag("b", 0);
  writer.end_tag("a", 1);
  EXPECT_EQ("<a>\n  <b>x&lt;y</b>\n</a>\n", writer.out);

  string_xml_reader reader(writer.out);
  EXPECT_EQ("a", next_tag(reader));
  EXPECT_EQ("b", next_tag(reader));
  EXPECT_EQ("x<y", next_value(reader));
  char tag[100];
  EXPECT_EQ(0, reader.read_tag(tag, sizeof tag));
  EXPECT_EQ(nullptr, reader.open_element());
}

TEST(XmlWriter, NestedDocumentReadsBackThroughAFile)
{
  temp_dir dir;
  std::string path = dir.file("doc.xml");
  const uint8_t raw[40] = {0, 1, 2, 0x7f, 0x80, 0xfe, 0xff, 'a', 'b', 'c'};
  {
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, file);
    vorn_xml_file_writer writer(file);
    writer.write_header();
    writer.write_tag("system_config_list", 1, nullptr);
    writer.write_tag("name", 0, nullptr);
    writer.write_string("Tom & Jerry > <all>");
    writer.end_tag("name", 0);
    writer.write_tag("count", 0, nullptr);
    writer.write_string("-17");
    writer.end_tag("count", 0);
    writer.write_empty_tag("nothing", nullptr);
    writer.write_tag("inner", 1, nullptr);
    writer.write_tag("depth", 0, nullptr);
    writer.write_string("2");
    writer.end_tag("depth", 0);
    writer.write_tag("blob", 1, nullptr);
    writer.write_cdata(raw, sizeof raw);
    writer.end_tag("blob", 1);
    writer.end_tag("inner", 1);
    writer.end_tag("system_config_list", 1);
    EXPECT_EQ(0, writer.nesting_level());
    fclose(file);
  }
  std::string text = read_file(path);
  EXPECT_NE(std::string::npos, text.find("\n    <depth>2</depth>\n"));

  FILE* file = fopen(path.c_str(), "r");
  ASSERT_NE(nullptr, file);
  char header[200];
  ASSERT_NE(nullptr, fgets(header, sizeof header, file));
  header[strcspn(header, "\n")] = 0;
  vorn_xml_file_reader reader(file);
  EXPECT_EQ(1, reader.check_xml_header_string(header));
  EXPECT_EQ("system_config_list", next_tag(reader));
  EXPECT_EQ("name", next_tag(reader));
  EXPECT_EQ("Tom & Jerry > <all>", next_value(reader));
  EXPECT_EQ("count", next_tag(reader));
  EXPECT_EQ("-17", next_value(reader));
  EXPECT_EQ("nothing", next_tag(reader));
  EXPECT_EQ("", next_value(reader));
  EXPECT_EQ("inner", next_tag(reader));
  EXPECT_EQ("depth", next_tag(reader));
  EXPECT_EQ("2", next_value(reader));
  EXPECT_EQ("blob", next_tag(reader));
  uint8_t back[64] = {};
  EXPECT_EQ(40, reader.read_cdata(back, sizeof back));
  EXPECT_EQ(0, memcmp(raw, back, sizeof raw));
  EXPECT_EQ("<none>", next_tag(reader));  // end of inner
  EXPECT_STREQ("system_config_list", reader.open_element());
  EXPECT_EQ("<none>", next_tag(reader));
  EXPECT_EQ(nullptr, reader.open_element());
  fclose(file);
}

// A name from a server may hold any byte XML 1.0 carries: the file holds
// only bytes the reader takes, and the name reads back as it was, with the
// settings written after it.
TEST(XmlWriter, EveryByteIsWrittenAsTheReaderTakesItAndReadsBackAsItWas)
{
  log_capture log;
  string_xml_writer writer;
  writer.write_tag("chars", 1, nullptr);
  writer.write_tag("who", 0, nullptr);
  writer.write_string("Bj\xf6rn\tthe\r" "b\x7f\nold&#38;");
  writer.end_tag("who", 0);
  writer.write_tag("na\xe9me", 0, nullptr);
  writer.write_string("v");
  writer.end_tag(nullptr, 0);
  writer.write_tag("later", 0, nullptr);
  writer.write_string("kept");
  writer.end_tag("later", 0);
  writer.end_tag("chars", 1);
  for (unsigned char c : writer.out)
    EXPECT_TRUE(c == '\n' || (c >= 32 && c <= 126)) << "byte " << int(c);
  EXPECT_NE(std::string::npos, writer.out.find("<who>Bj&#246;rn&#9;the&#13;b&#127;&#10;old&amp;#38;</who>"))
      << writer.out;

  string_xml_reader reader(writer.out);
  EXPECT_EQ("chars", next_tag(reader));
  EXPECT_EQ("who", next_tag(reader));
  EXPECT_EQ("Bj\xf6rn\tthe\r" "b\x7f\nold&#38;", next_value(reader));
  EXPECT_EQ("na\xe9me", next_tag(reader));
  EXPECT_EQ("v", next_value(reader));
  EXPECT_EQ("later", next_tag(reader));
  EXPECT_EQ("kept", next_value(reader));
  EXPECT_EQ("<none>", next_tag(reader));
  EXPECT_EQ(nullptr, reader.open_element());
  EXPECT_EQ(std::string::npos, log.text().find("Warning"));
}

// Every byte 1-255 through the writer and back, one value each. The files
// are ISO-8859-1, each byte one character, and XML 1.0 carries tab, line
// feed, carriage return and 32-255 (0x7F-0x9F too): those round trip. No
// other is written, as itself or as a reference: the value is refused whole
// and logged, and its element holds nothing.
TEST(XmlWriter, EachByteXml10CarriesRoundTripsAndNoOtherIsWritten)
{
  for (int b = 1; b <= 255; ++b) {
    SCOPED_TRACE("byte " + std::to_string(b));
    const bool carried = b == 9 || b == 10 || b == 13 || b >= 32;
    const std::string text = std::string("a") + static_cast<char>(b) + "z";
    log_capture log;
    string_xml_writer writer;
    writer.write_tag("v", 0, nullptr);
    writer.write_string(text.c_str());
    writer.end_tag("v", 0);
    EXPECT_EQ(carried, vorn_xml_carries_text(text.c_str()));
    EXPECT_EQ(carried ? "" : "Error in vorn_xml_writer::write_string(), a byte XML 1.0 does not carry: not written.\n",
              log.text());
    string_xml_reader reader(writer.out);
    ASSERT_EQ("v", next_tag(reader));
    EXPECT_EQ(carried ? text : "", next_value(reader));
    EXPECT_EQ(nullptr, reader.open_element());
  }
}

// The strict judge the client's files are held to refuses what XML 1.0
// refuses, the forms the reader still takes among them, and passes what
// the writer writes.
TEST(Xml10StrictCheck, RefusesWhatXml10RefusesAndPassesWhatTheWriterWrites)
{
  const std::string header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  const struct {
    std::string document;
    bool passes;
  } rows[] = {
      {header + "<list>\n  <v>a&lt;&gt;&amp;&quot;&apos;&#9;&#10;&#13;&#127;&#128;&#x9F;&#255;</v>\n</list>\n", true},
      {"<list><v>\xc3\xa9</v></list>", true},
      {header + "<list><v>\x85\xe9</v></list>", true},
      {"<list><v>\xe9</v></list>", false},
      {header + "<list><v>&#27;</v></list>", false},
      {header + "<list><v>&#x7;</v></list>", false},
      {header + "<list><v>&#0;</v></list>", false},
      {header + "<list><v>\x01</v></list>", false},
      {header + "<list><v>&#256;</v></list>", true},
      {header + "<list><v>&bogus;</v></list>", false},
      {header + "<list><v>a & b</v></list>", false},
      {"<?xml version=\"abc\"?><list></list>", false},
      {"<?xml version=\"1.0\" standalone=\"maybe\"?><list></list>", false},
      {"<?xml encoding=\"ISO-8859-1\" version=\"1.0\"?><list></list>", false},
      {"<?xml version=\"1.0\" version=\"1.0\"?><list></list>", false},
      {"<?xml version=\"1.0\"encoding=\"ISO-8859-1\"?><list></list>", false},
      {"<?xml version='1.0' encoding='ISO-8859-1' standalone='no' ?><list></list>", true},
      {header + "<list><uuid>A</uu&#105;d></list>", false},
      {header + "<list><v>1</w></list>", false},
      {header + "<list></list>\n<list></list>\n", false},
      {header + "<list></list>\nnotes\n", false},
      {header + "<list><v>1</v>\n", false},
      {header + "<list><v>&#9F;</v></list>", false},
      {"<?xml version='1.0'standalone='no'?><list></list>", false},
      {header + "<list><v k='1'>1</v></list>", false},
      {header + "<list><v>1</v x></list>", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.document);
    const std::string found = xml10_strict_fault(r.document);
    EXPECT_EQ(r.passes, found.empty()) << found;
  }
}

// A name or attributes are the writer's caller's own, never a server's; a
// byte XML 1.0 does not carry is left out of them all the same.
TEST(XmlWriter, NamesAndAttributesAreWrittenWithoutBytesXml10DoesNotCarry)
{
  string_xml_writer writer;
  writer.write_tag("a\x1b" "b", 1, "k=\"\x07v\"");
  writer.write_empty_tag("e\x01", "k=\"\x1f\"");
  writer.end_tag("a\x1b" "b", 1);
  EXPECT_EQ("<ab k=\"v\">\n  <e k=\"\"></e>\n</ab>\n", writer.out);
}

TEST(XmlWriter, EndTagMistakesAreLoggedAndStillWriteAName)
{
  log_capture log;
  string_xml_writer writer;
  writer.write_tag("open", 0, nullptr);
  writer.end_tag("other", 0);
  EXPECT_EQ("<open></open>\n", writer.out);
  EXPECT_TRUE(log.contains("Warning in vorn_xml_writer::end_tag(), tried to close wrong tag.\n"));
  writer.out.clear();
  writer.end_tag("x", 1);
  EXPECT_EQ("</_BOGUS_ENDING_TAG_>\n", writer.out);
  EXPECT_TRUE(log.contains("Error in vorn_xml_writer::end_tag(), tag stack empty.\n"));
  EXPECT_EQ(0, writer.nesting_level());
}

TEST(XmlWriter, NullArgumentsAreLoggedAndWriteNothing)
{
  log_capture log;
  string_xml_writer writer;
  writer.write_tag(nullptr, 1, nullptr);
  writer.write_string(nullptr);
  writer.write_empty_tag(nullptr, nullptr);
  EXPECT_EQ("", writer.out);
  EXPECT_EQ(0, writer.nesting_level());
  EXPECT_TRUE(log.contains("Error in vorn_xml_writer::write_tag(), NULL tag.\n"));
  EXPECT_TRUE(log.contains("Error in vorn_xml_writer::write_string(), NULL data.\n"));
}

TEST(XmlWriter, CdataBreaksLinesEvery32Bytes)
{
  string_xml_writer writer;
  uint8_t data[33];
  for (int i = 0; i < 33; ++i)
    data[i] = static_cast<uint8_t>(i * 7);
  writer.write_cdata(data, 33);
  std::string expected = "<![CDATA[\n";
  char pair[3];
  for (int i = 0; i < 33; ++i) {
    snprintf(pair, sizeof pair, "%02x", data[i]);
    expected += pair;
    if (i == 31 || i == 32)
      expected += "\n";
  }
  expected += "]]>\n";
  EXPECT_EQ(expected, writer.out);
}

TEST(XmlReader, RefusesBadBytesInTagsAndValues)
{
  struct row {
    const char* name;
    std::string document;
    bool tag_read_fails;
  } rows[] = {
      {"byte 1 in tag", "<a\x01>v</a>", true},
      {"vertical tab in tag", "<a\vb>v</a>", true},
      {"form feed in tag", "<a\fb>v</a>", true},
      {"byte 127 in tag", "<a\x7f>v</a>", true},
      {"byte 200 in tag", "<a\xc8>v</a>", true},
      {"line feed in value", "<a>x\ny</a>", false},
      {"TAB in value", "<a>x\ty</a>", false},
      {"byte 127 in value", "<a>x\x7fy</a>", false},
      {"byte 255 in value", "<a>x\xffy</a>", false},
  };
  for (const row& r : rows) {
    string_xml_reader reader(r.document);
    char text[100];
    int tag_result = reader.read_tag(text, sizeof text);
    if (r.tag_read_fails) {
      EXPECT_EQ(0, tag_result) << r.name;
      continue;
    }
    ASSERT_EQ(1, tag_result) << r.name;
    EXPECT_EQ(0, reader.read_data(text, sizeof text)) << r.name;
    EXPECT_EQ(vorn_xml_reader::VALUE_BAD_BYTE, reader.last_value_fault()) << r.name;
  }
}

// A value must end in its own end tag; one that does not is refused, and the
// read goes on after it.
TEST(XmlReader, ValueNotEndedByItsOwnEndTagIsRefused)
{
  struct row {
    const char* name;
    const char* document;
    const char* warning;
  } rows[] = {
      {"another end tag", "<a><b>1</c><d>2</d></a>",
       "Warning in vorn_xml_reader::pop_stack_entry() - popped tag 'c' did not match expected tag 'b'.\n"},
      {"a start tag inside", "<a><b>my<x>host:4000</b><d>2</d></a>", nullptr},
      {"a bare closing bracket", "<a><b>1>2</b><d>2</d></a>",
       "Warning in vorn_xml_reader::read_value(), got a bare closing bracket in the value of 'b'.\n"},
      {"an end tag of another case", "<a><b>1</B><d>2</d></a>", nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    log_capture log;
    string_xml_reader reader(r.document);
    EXPECT_EQ("a", next_tag(reader));
    EXPECT_EQ("b", next_tag(reader));
    EXPECT_EQ("<failed>", next_value(reader));
    EXPECT_EQ(vorn_xml_reader::VALUE_MALFORMED, reader.last_value_fault());
    if (r.warning) {
      EXPECT_TRUE(log.contains(r.warning)) << log.text();
    }
    EXPECT_STREQ("a", reader.open_element());
    EXPECT_EQ("d", next_tag(reader));
    EXPECT_EQ("2", next_value(reader));
    EXPECT_EQ("<none>", next_tag(reader));
    EXPECT_EQ(nullptr, reader.open_element());
  }
}

// A refused value is kept as the file has it, bare '>'s included, so that
// whoever refuses it can say what it was.
TEST(XmlReader, RefusedValueKeepsItsBareClosingBrackets)
{
  log_capture log;
  string_xml_reader reader("<a>x>y>z</a><b>");
  EXPECT_EQ("a", next_tag(reader));
  char value[100];
  EXPECT_EQ(0, reader.read_data(value, sizeof value));
  EXPECT_EQ(vorn_xml_reader::VALUE_MALFORMED, reader.last_value_fault());
  EXPECT_STREQ("x>y>z", value);
  EXPECT_EQ(5u, reader.value_length());
  EXPECT_EQ(nullptr, reader.open_element());
  EXPECT_EQ("b", next_tag(reader));
  // One warning for the value, however many brackets it holds.
  EXPECT_EQ("Warning in vorn_xml_reader::read_value(), got a bare closing bracket in the value of 'a'.\n",
            log.text());
}

// The end tag names the element; the start tag's attributes and the cut of
// a long name to the stack's 999 characters do not stop it from closing it.
TEST(XmlReader, ValueOfAnElementWithAttributesOrALongNameIsRead)
{
  const std::string long_name(1200, 'n');
  struct row {
    const char* what;
    std::function<void(vorn_xml_writer&)> write;
    std::string value;
  };
  const row rows[] = {
      {"attributes",
       [](vorn_xml_writer& w) {
         w.write_tag("withattr", 0, "a=\"1\" b='<&>'");
         w.write_string("v");
         w.end_tag("withattr", 0);
       },
       "v"},
      {"empty element with attributes", [](vorn_xml_writer& w) { w.write_empty_tag("empty", "k=\"x y\""); }, ""},
      {"name longer than the stack keeps",
       [&](vorn_xml_writer& w) {
         w.write_tag(long_name.c_str(), 0, nullptr);
         w.write_string("long");
         w.end_tag(long_name.c_str(), 0);
       },
       "long"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    log_capture log;
    string_xml_writer writer;
    writer.write_tag("list", 1, nullptr);
    r.write(writer);
    writer.write_tag("after", 0, nullptr);
    writer.write_string("kept");
    writer.end_tag("after", 0);
    writer.end_tag("list", 1);

    string_xml_reader reader(writer.out);
    char tag[2000];
    ASSERT_EQ("list", next_tag(reader));
    ASSERT_EQ(1, reader.read_tag(tag, sizeof tag));
    EXPECT_EQ(r.value, next_value(reader));
    EXPECT_EQ(vorn_xml_reader::VALUE_WHOLE, reader.last_value_fault());
    EXPECT_STREQ("list", reader.open_element());
    EXPECT_EQ("after", next_tag(reader));
    EXPECT_EQ("kept", next_value(reader));
    EXPECT_EQ("<none>", next_tag(reader));
    EXPECT_EQ(nullptr, reader.open_element());
    EXPECT_EQ("", log.text());
  }
}

// A container with attributes is closed by its name without a warning.
TEST(XmlReader, ContainerWithAttributesIsClosedByItsName)
{
  log_capture log;
  string_xml_reader reader("<list k=\"1\"><a>1</a></list><next>");
  EXPECT_EQ("list k=\"1\"", next_tag(reader));
  EXPECT_EQ("a", next_tag(reader));
  EXPECT_EQ("1", next_value(reader));
  EXPECT_EQ("<none>", next_tag(reader));
  EXPECT_EQ(nullptr, reader.open_element());
  EXPECT_EQ("next", next_tag(reader));
  EXPECT_EQ("", log.text());
}

// A container whose name is longer than the stack keeps is closed by its
// own end tag, without a warning, whether its elements are read or skipped.
TEST(XmlReader, ContainerWithALongNameIsClosedByItsNameWhenReadOrSkipped)
{
  const std::string name(1200, 'n');
  const std::string document =
      "<" + name + " k=\"1\"><a>1</a><b x='2'><c>3</c></b></" + name + "><next>";
  const char* const ways[] = {"read", "skipped"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    log_capture log;
    string_xml_reader reader(document);
    char tag[2000];
    ASSERT_EQ(1, reader.read_tag(tag, sizeof tag));
    EXPECT_EQ(name + " k=\"1\"", std::string(tag));
    if (std::string(way) == "skipped") {
      reader.skip_data();
    } else {
      EXPECT_EQ("a", next_tag(reader));
      EXPECT_EQ("1", next_value(reader));
      EXPECT_EQ("b x='2'", next_tag(reader));
      EXPECT_EQ("c", next_tag(reader));
      EXPECT_EQ("3", next_value(reader));
      EXPECT_EQ("<none>", next_tag(reader));
      EXPECT_EQ(0, reader.read_tag(tag, sizeof tag));
    }
    EXPECT_EQ(nullptr, reader.open_element());
    EXPECT_EQ("next", next_tag(reader));
    EXPECT_EQ("", log.text());
  }
}

// The writer nests a handful of elements: an input nested deeper than the
// limit is given up at the first tag past it, whether read or skipped, and
// every read after it returns at once.
TEST(XmlReader, InputNestedDeeperThanTheLimitIsGivenUp)
{
  const int limit = vorn_xml_reader::DEPTH_LIMIT;
  std::string deepest_allowed;
  for (int i = 0; i < limit - 1; ++i)
    deepest_allowed += "<a>";
  deepest_allowed += "<v>1</v>";
  {
    string_xml_reader reader(deepest_allowed);
    for (int i = 0; i < limit - 1; ++i)
      ASSERT_EQ("a", next_tag(reader));
    EXPECT_EQ("v", next_tag(reader));
    EXPECT_EQ("1", next_value(reader));
    EXPECT_FALSE(reader.gave_up());
  }
  const std::string too_deep = deepest_allowed.substr(0, deepest_allowed.size() - 8) + "<a><v>1</v>" +
                               std::string(100000, 'x') + "<w>2</w>";
  const char* const ways[] = {"read", "skipped"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    log_capture log;
    string_xml_reader reader(too_deep);
    const bool skipped = std::string(way) == "skipped";
    for (int i = 0; i < (skipped ? 1 : limit); ++i)
      ASSERT_EQ("a", next_tag(reader));
    if (skipped)
      reader.skip_data();
    else
      EXPECT_EQ("<none>", next_tag(reader));
    EXPECT_TRUE(reader.gave_up());
    const std::string warning = std::string("Warning in vorn_xml_reader::") + (skipped ? "skip_data" : "read_tag") +
                                "(), elements nested deeper than 32: the rest of the input is not read.\n";
    EXPECT_TRUE(log.contains(warning)) << log.text();
    EXPECT_EQ("<none>", next_tag(reader));
    EXPECT_EQ("<failed>", next_value(reader));
    reader.skip_data();
    uint8_t bytes[4];
    EXPECT_EQ(0, reader.read_cdata(bytes, sizeof bytes));
    EXPECT_NE(nullptr, reader.open_element());
    // The reads after it read nothing: the input they would have met is
    // never looked at again, so nothing more is said.
    EXPECT_EQ(warning, log.text());
  }
}

TEST(XmlReader, StrayEndTagAtTheTopIsLoggedAndReadingGoesOn)
{
  log_capture log;
  string_xml_reader reader("</x>\n<a>v</a>");
  EXPECT_EQ("<none>", next_tag(reader));
  EXPECT_TRUE(log.contains("closing tag 'x' with no open tag."));
  EXPECT_EQ("a", next_tag(reader));
  EXPECT_EQ("v", next_value(reader));
  EXPECT_EQ(nullptr, reader.open_element());
}

// Tags are the file's text: each warning quotes them.
TEST(XmlReader, LongTagsInWarningsAreQuoted)
{
  const std::string a = numbered_text(900, 1000);
  const std::string b = numbered_text(900, 2000);
  const std::string head = "Warning in vorn_xml_reader::pop_stack_entry() - ";
  struct row {
    const char* what;
    std::string document;
    std::string line;
  };
  const row rows[] = {
      {"mismatched", "<" + a + ">1</" + b + ">",
       head + "popped tag '" + log_quoted(b) + "' did not match expected tag '" + log_quoted(a) + "'.\n"},
      {"stray at the top", "</" + a + ">", head + "closing tag '" + log_quoted(a) + "' with no open tag.\n"},
      // A value read with nothing open takes whatever tag follows as its end.
      {"not a closing tag", "</x>y<" + a + ">", head + "got bad closing tag '" + log_quoted(a) + "'?\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    log_capture log;
    string_xml_reader reader(r.document);
    next_tag(reader);
    next_value(reader);
    EXPECT_TRUE(log.contains(r.line)) << log.text().substr(0, 3000);
    EXPECT_FALSE(log.contains(a.substr(0, 201)));
    EXPECT_FALSE(log.contains(b.substr(0, 201)));
  }
}

// A bad reference is warned of once for its tag or value, by the function
// that met it, naming the element. A tag keeps it as written; a value
// holding one is refused, and the read goes on after it.
TEST(XmlReader, BadReferenceIsWarnedOfAndRefusesItsValue)
{
  log_capture log;
  string_xml_reader reader("<list><v a='&quot;&nbsp;'>&quot;a&amp;b&lt;&gt;&</v><w>&amp;</w></list>");
  EXPECT_EQ("list", next_tag(reader));
  EXPECT_EQ("v a='\"&nbsp;'", next_tag(reader));
  char value[100];
  EXPECT_EQ(0, reader.read_data(value, sizeof value));
  EXPECT_EQ(vorn_xml_reader::VALUE_BAD_REFERENCE, reader.last_value_fault());
  EXPECT_STREQ("\"a&b<>&", value);  // for the log line that refuses it
  EXPECT_EQ("w", next_tag(reader));
  EXPECT_EQ("&", next_value(reader));
  EXPECT_EQ("Warning in vorn_xml_reader::compact_string(), unknown '&' conversion found in tag 'v a='\"&nbsp;''?\n"
            "Warning in vorn_xml_reader::read_value(), unknown '&' conversion found in the value of 'v'.\n",
            log.text());
}

// Every reference XML has is read: the five predefined entities, decimal
// and hexadecimal character references, leading zeros. One that stands for
// no byte 1-255 of the value's Latin-1 text (a NUL, a character past 255),
// an entity XML does not predefine, or an '&' that starts no reference
// ended by ';' refuses its value, which keeps the text as written.
TEST(XmlReader, ReferencesAreReadAsXmlReadsThem)
{
  struct row {
    std::string value;
    const char* read;  // the text it stands for, or as written when refused
    bool refused;
  } rows[] = {
      {"&#65;&#9;&#010;", "A\t\n", false},
      {"gre&quot;vorn&apos;s &lt;&gt;&amp;", "gre\"vorn's <>&", false},
      {"&#x76;&#xE9;&#xe9;&#x00041;", "v\xe9\xe9" "A", false},
      {"&#0000233;&#255;&#xFF;&#1;", "\xe9\xff\xff\x01", false},
      {"&#0;", "&#0;", true},
      {"KEEP&#0;CUT", "KEEP&#0;CUT", true},
      {"&#x0;", "&#x0;", true},
      {"&#256;", "&#256;", true},
      {"&#x100;", "&#x100;", true},
      {"&#1234;", "&#1234;", true},
      {"&#99999999999999999999;", "&#99999999999999999999;", true},
      {"&#" + std::string(40, '0') + "65;", nullptr, true},
      {"&#;", "&#;", true},
      {"&#x;", "&#x;", true},
      {"&#X41;", "&#X41;", true},
      {"&#12", "&#12", true},
      {"&nbsp;", "&nbsp;", true},
      {"&;", "&;", true},
      {"&amp", "&amp", true},
      {"Sans & Serif", "Sans & Serif", true},
      {"&&amp;", "&&", true},
      {"&#&#65;", "&#A", true},
      {"&am&lt;", "&am<", true},
      {"a&", "a&", true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.value);
    log_capture log;
    string_xml_reader reader("<list><v>" + r.value + "</v><next>1</next></list>");
    EXPECT_EQ("list", next_tag(reader));
    EXPECT_EQ("v", next_tag(reader));
    char value[100];
    EXPECT_EQ(r.refused ? 0 : 1, reader.read_data(value, sizeof value));
    if (r.read) {
      EXPECT_STREQ(r.read, value);
    }
    EXPECT_EQ(r.refused ? vorn_xml_reader::VALUE_BAD_REFERENCE : vorn_xml_reader::VALUE_WHOLE,
              reader.last_value_fault());
    EXPECT_EQ("next", next_tag(reader));
    EXPECT_EQ("1", next_value(reader));
    EXPECT_EQ("<none>", next_tag(reader));
    EXPECT_EQ("<none>", next_tag(reader));
    EXPECT_TRUE(reader.read_whole());
  }
}

TEST(XmlReader, SkipDataStopsAfterItsOwnEndTag)
{
  string_xml_reader reader("<root>\n <unknown>\n  <x>text</x>\n  loose words\n  <!-- note -->\n"
                           "  <y><z>1</z></y>\n </unknown>\n <known>5</known>\n</root>\n");
  EXPECT_EQ("root", next_tag(reader));
  EXPECT_EQ("unknown", next_tag(reader));
  reader.skip_data();
  EXPECT_STREQ("root", reader.open_element());
  EXPECT_EQ("known", next_tag(reader));
  EXPECT_EQ("5", next_value(reader));
  EXPECT_EQ("<none>", next_tag(reader));
}

TEST(XmlReader, SkipDataOnAValueElementAndOnNothing)
{
  log_capture log;
  string_xml_reader reader("<a>value</a><b>x</b>");
  reader.skip_data();
  EXPECT_TRUE(log.contains("Error in vorn_xml_reader::skip_data() - you must read at least the opening tag before "
                           "skipping data.\n"));
  EXPECT_EQ("a", next_tag(reader));
  reader.skip_data();
  EXPECT_EQ(nullptr, reader.open_element());
  EXPECT_EQ("b", next_tag(reader));
}

TEST(XmlReader, LongTagIsStackedWithIts999FirstCharacters)
{
  std::string name(1200, 'q');
  string_xml_reader reader("<" + name + ">");
  char tag[1300];
  EXPECT_EQ(1, reader.read_tag(tag, sizeof tag));
  EXPECT_EQ(name, std::string(tag));
  EXPECT_EQ(std::string(999, 'q'), std::string(reader.open_element()));
}

// The buffer holds the decoded value: "&amp;" takes one byte of it, and the
// whole decoded length is known also when the value was cut.
TEST(XmlReader, ValueIsMeasuredAndCutOnItsDecodedBytes)
{
  struct row {
    const char* document;
    const char* kept;
    vorn_xml_reader::value_fault fault;
    size_t length;
  } rows[] = {
      {"<a>abc</a><b>", "abc", vorn_xml_reader::VALUE_WHOLE, 3},
      {"<a>abcdefgh</a><b>", "abc", vorn_xml_reader::VALUE_CUT, 8},
      {"<a>&amp;&lt;&gt;</a><b>", "&<>", vorn_xml_reader::VALUE_WHOLE, 3},
      {"<a>&#233;&#1;&#255;</a><b>", "\xe9\x01\xff", vorn_xml_reader::VALUE_WHOLE, 3},
      {"<a>ab&amp;d</a><b>", "ab&", vorn_xml_reader::VALUE_CUT, 4},
      {"<a>&#x41;&#0000066;&quot;d</a><b>", "AB\"", vorn_xml_reader::VALUE_CUT, 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.document);
    log_capture log;
    string_xml_reader reader(r.document);
    EXPECT_EQ("a", next_tag(reader));
    char value[4];
    EXPECT_EQ(1, reader.read_data(value, sizeof value));
    EXPECT_STREQ(r.kept, value);
    EXPECT_EQ(r.fault, reader.last_value_fault());
    EXPECT_EQ(r.length, reader.value_length());
    EXPECT_EQ("b", next_tag(reader));
  }
}

TEST(XmlReader, TruncatedInputEndsTheReadWithAWarning)
{
  log_capture log;
  string_xml_reader reader("<a>unfinished");
  EXPECT_EQ("a", next_tag(reader));
  EXPECT_EQ("<failed>", next_value(reader));
  EXPECT_TRUE(log.contains(
      "Warning in vorn_xml_reader::read_value(), file corruption - got EOF inside the value of 'a'.\n"));
  EXPECT_EQ("<none>", next_tag(reader));
}

TEST(XmlReader, StrayBracketsAreWarnedAbout)
{
  log_capture log;
  string_xml_reader reader("<a<b>x>y</a>");
  EXPECT_EQ("a", next_tag(reader));
  EXPECT_TRUE(log.contains("Warning in vorn_xml_reader::read_block(), got second open bracket?\n"));
  EXPECT_EQ("<failed>", next_value(reader));
  EXPECT_TRUE(log.contains("Warning in vorn_xml_reader::read_value(), got a bare closing bracket in the value of "
                           "'a'.\n"));
  EXPECT_EQ(nullptr, reader.open_element());
}

TEST(XmlReader, CdataNeedsItsHeader)
{
  log_capture log;
  string_xml_reader reader("<blob><data>00</data></blob>");
  EXPECT_EQ("blob", next_tag(reader));
  uint8_t out[8];
  EXPECT_EQ(0, reader.read_cdata(out, sizeof out));
  EXPECT_TRUE(log.contains("Warning in vorn_xml_reader::read_cdata(), did not get ![CDATA[ header.\n"));
}

TEST(XmlReader, CdataStopsWhenTheBufferIsFull)
{
  string_xml_reader reader("<blob><![CDATA[\nA0b1C2d3\n]]>\n</blob><next>");
  EXPECT_EQ("blob", next_tag(reader));
  uint8_t out[2];
  EXPECT_EQ(2, reader.read_cdata(out, sizeof out));
  EXPECT_EQ(0xa0, out[0]);
  EXPECT_EQ(0xb1, out[1]);
  EXPECT_EQ(nullptr, reader.open_element());
  EXPECT_EQ("next", next_tag(reader));
}

TEST(XmlReader, BadArgumentsAreRefused)
{
  log_capture log;
  string_xml_reader reader("<a>1</a>");
  char buf[10];
  uint8_t bytes[10];
  EXPECT_EQ(0, reader.read_tag(nullptr, 10));
  EXPECT_EQ(0, reader.read_tag(buf, 0));
  EXPECT_EQ(0, reader.read_data(nullptr, 10));
  EXPECT_EQ(0, reader.read_data(buf, -1));
  EXPECT_EQ(0, reader.read_cdata(nullptr, 10));
  EXPECT_EQ(0, reader.read_cdata(bytes, 0));
  EXPECT_EQ(0, reader.read_block(nullptr, 10, 1));
  EXPECT_EQ(0, reader.read_block(buf, 0, 1));
  for (const char* line : {"Error in vorn_xml_reader::read_tag(), NULL dest?\n",
                           "Error in vorn_xml_reader::read_tag(), dest is too small?\n",
                           "Error in vorn_xml_reader::read_data(char[]), NULL dest?\n",
                           "Error in vorn_xml_reader::read_data(char[]), dest is too small?\n",
                           "Error in vorn_xml_reader::read_cdata(), NULL dest?\n",
                           "Error in vorn_xml_reader::read_cdata(), dest is too small?\n",
                           "Error in vorn_xml_reader::read_block(), NULL dest?\n",
                           "Error in vorn_xml_reader::read_block(), dest is too small?\n"})
    EXPECT_TRUE(log.contains(line)) << line;
  EXPECT_EQ("a", next_tag(reader));
}

TEST(XmlReader, HeaderCheck)
{
  const std::string prefix = "Warning in vorn_xml_reader::check_xml_header_string(), ";
  struct row {
    const char* line;
    int result;
    const char* message;
  } rows[] = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 1, nullptr},
      // XML names the declaration in lower case, and gives its fields in
      // one order: version, encoding, standalone.
      {"<?XML version = \"1.0\"  encoding= \"x\" ?>", 0, "missing opening '<?xml' tag."},
      {"<?xml version = \"1.0\"  encoding= \"x\" ?>", 1, nullptr},
      {"<xml version=\"1.0\" encoding=\"x\"?>", 0, "missing opening '<?xml' tag."},
      {"<?xml", 0, "didn't get either version or encoding."},
      {"<?xml ?>", 0, "didn't get either version or encoding."},
      {"<?xml version=\"1.0\"?>", 1, nullptr},
      {"<?xml version='1.0' encoding='UTF-8' standalone='yes'?>", 1, nullptr},
      {"<?xml\r\nversion=\"1.0\"\rencoding=\"ISO-8859-1\"\r?>", 1, nullptr},
      {"<?xml version='1.0\"?>", 0, "'version' tag found, but no closing version quote."},
      {"<?xml version=\"1\" standalone=yes?>", 0, "'standalone' tag found, but no opening quote."},
      {"<?xml encoding=\"a\"?>", 0, "didn't get version."},
      {"<?xml version", 0, "'version' tag found, but no version."},
      {"<?xml version=1.0", 0, "'version' tag found, but no opening version quote."},
      {"<?xml version=\"1.0", 0, "'version' tag found, but no closing version quote."},
      {"<?xml version=\"1\" encoding:", 0, "'encoding' tag found, but no encoding."},
      {"<?xml version=\"1\" encoding=x", 0, "'encoding' tag found, but no opening encoding quote."},
      {"<?xml version=\"1\" encoding=\"x", 0, "'encoding' tag found, but no closing encoding quote."},
      {"<?xml Version=\"1\" encoding=\"x\"?>", 0, "unknown tag found."},
      {"<?xml version=\"1.0\" standalone=\"yes\" encoding=\"x\"?>", 0,
       "tags out of order (XML gives version, encoding, standalone)."},
      {"<?xml encoding=\"x\" version=\"1.0\"?>", 0, "tags out of order (XML gives version, encoding, standalone)."},
      {"<?xml version=\"1\" stand=\"yes\"?>", 0, "unknown tag found."},
      // No value the declaration holds may hold white space.
      {"<?xml version=\"1.0 \"?>", 0, "'version' tag found, but its version holds a blank."},
      {"<?xml version='\t1.0'?>", 0, "'version' tag found, but its version holds a blank."},
      {"<?xml version=\"1.\r\n0\" encoding=\"x\"?>", 0, "'version' tag found, but its version holds a blank."},
      {"<?xml version=\"1.0\" encoding=\"ISO 8859-1\"?>", 0, "'encoding' tag found, but its encoding holds a blank."},
      {"<?xml version=\"1.0\" standalone='yes\n'?>", 0, "'standalone' tag found, but its value holds a blank."},
      // Each value as XML's grammar writes it: a version "1." and digits, an
      // encoding's name a letter and then letters, digits, '.', '_' or '-',
      // a standalone "yes" or "no".
      {"<?xml version=\"\"?>", 0, "'version' tag found, but its version is not 1. and digits."},
      {"<?xml version=\"abc\"?>", 0, "'version' tag found, but its version is not 1. and digits."},
      {"<?xml version='1'?>", 0, "'version' tag found, but its version is not 1. and digits."},
      {"<?xml version='1.'?>", 0, "'version' tag found, but its version is not 1. and digits."},
      {"<?xml version='2.0'?>", 0, "'version' tag found, but its version is not 1. and digits."},
      {"<?xml version='1.0a'?>", 0, "'version' tag found, but its version is not 1. and digits."},
      {"<?xml version='100'?>", 0, "'version' tag found, but its version is not 1. and digits."},
      {"<?xml version='1.1' encoding='UTF-8'?>", 1, nullptr},
      {"<?xml version='1.10'?>", 1, nullptr},
      {"<?xml version='1.0' encoding='8859-1'?>", 0, "'encoding' tag found, but its encoding is no encoding's name."},
      {"<?xml version='1.0' encoding=''?>", 0, "'encoding' tag found, but its encoding is no encoding's name."},
      {"<?xml version='1.0' encoding='ISO+8859'?>", 0, "'encoding' tag found, but its encoding is no encoding's name."},
      {"<?xml version='1.0' encoding='latin_1.x-Y9'?>", 1, nullptr},
      {"<?xml version=\"1.0\" standalone=\"maybe\"?>", 0,
       "'standalone' tag found, but its value is neither yes nor no."},
      {"<?xml version=\"1.0\" standalone=\"YES\"?>", 0, "'standalone' tag found, but its value is neither yes nor no."},
      {"<?xml version=\"1.0\" standalone='no'?>", 1, nullptr},
      // Each field once, each after a blank.
      {"<?xml version=\"1.0\" version=\"1.0\"?>", 0, "'version' tag found twice."},
      {"<?xml version=\"1.0\" encoding='a' encoding='a'?>", 0, "'encoding' tag found twice."},
      {"<?xml version=\"1.0\" standalone='no' standalone='no'?>", 0, "'standalone' tag found twice."},
      {"<?xml version=\"1.0\"encoding=\"x\"?>", 0, "no blank before a tag."},
      {"<?xml version='1.0' encoding='x'standalone='no'?>", 0, "no blank before a tag."},
  };
  for (const row& r : rows) {
    log_capture log;
    string_xml_reader reader("");
    EXPECT_EQ(r.result, reader.check_xml_header_string(r.line)) << r.line;
    if (r.message)
      EXPECT_TRUE(log.contains(prefix + r.message + "\n")) << r.line << "\n" << log.text();
    else
      EXPECT_EQ("", log.text()) << r.line;
  }
  string_xml_writer writer;
  writer.write_header();
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", writer.out);
}

// The declaration that must start a file: after a byte-order mark, with or
// without an encoding, and only it is read, so that what follows on its
// line is read as any text between elements is.
TEST(XmlReader, DeclarationIsReadUpToItsEndOnly)
{
  const struct {
    const char* name;
    std::string document;
    int result;
    bool whole;  // after the rest is read
  } rows[] = {
      {"as written", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<list><v>1</v></list>\n", 1, true},
      {"byte-order mark, no encoding, CR", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r<list>\r<v>1</v>\r</list>\r", 1, true},
      {"on one line with the elements", "<?xml version='1.0'?><list><v>1</v></list>", 1, true},
      {"text on its line", "<?xml version=\"1.0\"?> PRECIOUS-UNREAD notes\n<list><v>1</v></list>\n", 1, false},
      {"bad", "<?xml version=1.0?>\n<list><v>1</v></list>\n", 0, false},
      {"a version that is not 1. and digits", "<?xml version=\"abc\"?>\n<list><v>1</v></list>\n", 0, false},
      {"a standalone neither yes nor no", "<?xml version=\"1.0\" standalone=\"maybe\"?>\n<list><v>1</v></list>\n", 0,
       false},
      {"encoding before version", "<?xml encoding=\"ISO-8859-1\" version=\"1.0\"?>\n<list><v>1</v></list>\n", 0,
       false},
      {"a value given twice", "<?xml version=\"1.0\" version=\"1.0\"?>\n<list><v>1</v></list>\n", 0, false},
      {"no blank between two values", "<?xml version=\"1.0\"encoding=\"ISO-8859-1\"?>\n<list><v>1</v></list>\n", 0,
       false},
      {"a blank in its version", "<?xml version=\"1.0 \" encoding=\"ISO-8859-1\"?>\n<list><v>1</v></list>\n", 0, false},
      {"missing", "<list><v>1</v></list>\n", 0, true},
      {"after a blank", " <?xml version=\"1.0\"?>\n<list><v>1</v></list>\n", 0, false},
      {"named in capitals", "<?XML version=\"1.0\"?>\n<list><v>1</v></list>\n", 0, false},
      {"after a comment", "<!-- mine -->\n<?xml version=\"1.0\"?>\n<list><v>1</v></list>\n", 0, false},
      {"a comment and no declaration", "<!-- mine -->\n<list><v>1</v></list>\n", 0, false},
      {"another processing instruction", "<?xml-stylesheet href=\"a\"?>\n<list><v>1</v></list>\n", 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    log_capture log;
    string_xml_reader reader(r.document);
    EXPECT_EQ(r.result, reader.read_xml_header());
    EXPECT_EQ("list", next_tag(reader));
    EXPECT_EQ("v", next_tag(reader));
    EXPECT_EQ("1", next_value(reader));
    EXPECT_EQ("<none>", next_tag(reader));
    EXPECT_EQ("<none>", next_tag(reader));
    EXPECT_EQ(r.whole, reader.read_whole());
  }
}

// A declaration XML refuses where it stands is still the input's own: the
// log says what XML refuses, and that alone.
TEST(XmlReader, DeclarationRefusedWhereItStandsIsSaidOnce)
{
  const std::string prefix = "Warning in vorn_xml_reader::read_xml_header(), ";
  const struct {
    std::string document;
    const char* said;
  } rows[] = {
      {"<?XML version=\"1.0\"?>\n<list></list>\n", "the XML declaration is not named in lower case.\n"},
      {"\n\t\r\n<?xml version=\"1.0\"?>\n<list></list>\n", "blanks before the XML declaration.\n"},
      // A note put at the top of the file.
      {"<!-- mine -->\n<?xml version=\"1.0\"?>\n<list></list>\n",
       "a comment or processing instruction before the XML declaration.\n"},
      {"\n<!-- a -->\n<?pi x?><!-- b --><?xml version=\"1.0\"?>\n<list></list>\n",
       "a comment or processing instruction before the XML declaration.\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.document);
    log_capture log;
    string_xml_reader reader(r.document);
    EXPECT_EQ(0, reader.read_xml_header());
    EXPECT_TRUE(reader.bad_declaration());
    EXPECT_EQ(prefix + r.said, log.text());
  }
}

// What read_everything hands out: "v=<value>;" for each "v" element (one
// with attributes too), "<name>{...}" around what another holds.
std::string transcript(vorn_xml_reader& reader)
{
  std::string out;
  char tag[100];
  while (reader.read_tag(tag, sizeof tag)) {
    if (std::strcmp(tag, "v") == 0 || std::strncmp(tag, "v ", 2) == 0)
      out += "v=" + next_value(reader) + ";";
    else if (std::strcmp(tag, "skipped") == 0)
      reader.skip_data();
    else
      out += std::string(tag) + "{" + transcript(reader) + "}";
  }
  return out;
}

// What XML lets a person write is read as XML reads it, and the values
// around it are used: a byte-order mark, a declaration, comments,
// processing instructions and a DOCTYPE (between elements, inside a value
// or inside a skipped element), any line ends, and empty elements. What a
// writer would not write back (a comment, a processing instruction, a
// DOCTYPE, a declaration anywhere but at the start) is passed over, and the
// input then counts as not read whole.
TEST(XmlReader, FormsEditorsWriteAreReadAsXmlReadsThem)
{
  const struct {
    const char* name;
    std::string document;
    const char* read;
    bool markup;  // passed over markup
    bool whole;
  } rows[] = {
      {"byte-order mark", "\xEF\xBB\xBF<list><v>1</v></list>", "list{v=1;}", false, true},
      {"bytes that are no byte-order mark", "\xEF\xBBx<list><v>1</v></list>", "list{v=1;}", false, false},
      {"a lone first byte of one", "\xEF", "", false, false},
      {"declaration", "<?xml version=\"1.0\"?>\n<list><v>1</v></list>", "list{v=1;}", false, true},
      {"byte-order mark and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><list><v>1</v></list>",
       "list{v=1;}", false, true},
      {"bad declaration", "<?xml version=1.0?>\n<list><v>1</v></list>", "list{v=1;}", false, false},
      {"declaration not at the start", "\n<?xml version=\"1.0\"?>\n<list><v>1</v></list>", "list{v=1;}", true,
       false},
      {"comment between elements", "<list><!-- map --><v>1</v>\n<v>2</v></list>", "list{v=1;v=2;}", true, false},
      {"comment holding markup and dashes", "<list><!-- a > b <c> - -- </list> ---><v>1</v></list>", "list{v=1;}",
       true, false},
      {"comment before the first element", "<!-- map -->\n<list><v>1</v></list>", "list{v=1;}", true, false},
      {"comment inside a value", "<list><v>Sans<!-- x -->10</v></list>", "list{v=Sans10;}", true, false},
      {"processing instruction", "<list><?editor keep?><v>a<?pi x > y?>b</v></list>", "list{v=ab;}", true, false},
      {"DOCTYPE", "<?xml version=\"1.0\"?>\n<!DOCTYPE list>\n<list><v>1</v></list>", "list{v=1;}", true, false},
      {"DOCTYPE with an internal subset",
       "<!DOCTYPE list [\n<!ENTITY e \"a>b\">\n<!ELEMENT list (v)*>\n]>\n<list><v>1</v></list>", "list{v=1;}", true,
       false},
      {"comment inside a skipped element", "<list><skipped><!-- </skipped> --><x>1</x></skipped><v>2</v></list>",
       "list{v=2;}", true, false},
      {"CR line ends", "<list>\r<v>1</v>\r<v>2</v>\r</list>\r", "list{v=1;v=2;}", false, true},
      {"empty elements", "<list><v/><v /><v a=\"1\"/><e/><skipped/><v>2</v></list>", "list{v=;v=;v=;e{}v=2;}", false,
       true},
      {"empty element in a skipped element", "<list><skipped><x/><y>1</y></skipped><v>2</v></list>", "list{v=2;}",
       false, true},
      {"comment cut by the end", "<list><v>1</v><!-- PRECIOUS", "list{v=1;}", true, false},
      {"comment in a value cut by the end", "<list><v>1<!-- PRECIOUS", "list{v=<failed>;}", true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    log_capture log;
    string_xml_reader reader(r.document);
    EXPECT_EQ(r.read, transcript(reader));
    EXPECT_EQ(r.markup, reader.passed_over_markup());
    EXPECT_EQ(r.whole, reader.read_whole());
  }
}

// A CDATA section inside a value is the value's literal text: its bytes
// up to the first "]]>", with no reference resolved and '<', '&', '>' and
// ']' as themselves, joined to any text around it. The value is then judged
// as any value is (bytes 32-126, references outside the section). A writer
// writes that text back escaped and it reads back the same, so nothing is
// lost: the input still reads whole.
TEST(XmlReader, CdataSectionInAValueIsItsLiteralText)
{
  const struct {
    const char* name;
    std::string value;  // between "<list><v>" and "</v></list>"
    const char* read;
    vorn_xml_reader::value_fault fault;
  } rows[] = {
      {"host and port", "<![CDATA[main.example:4000]]>", "main.example:4000", vorn_xml_reader::VALUE_WHOLE},
      {"'<' and '&' as themselves", "<![CDATA[a<b&c]]>", "a<b&c", vorn_xml_reader::VALUE_WHOLE},
      {"beside ordinary text", "Sans <![CDATA[Mono]]> 10", "Sans Mono 10", vorn_xml_reader::VALUE_WHOLE},
      {"']]', ']' and '>' before its end", "<![CDATA[x]]y]z>w]]]>", "x]]y]z>w]", vorn_xml_reader::VALUE_WHOLE},
      {"only \"]]\"", "<![CDATA[]]]]>", "]]", vorn_xml_reader::VALUE_WHOLE},
      {"empty", "<![CDATA[]]>", "", vorn_xml_reader::VALUE_WHOLE},
      {"empty between text", "a<![CDATA[]]>b", "ab", vorn_xml_reader::VALUE_WHOLE},
      {"references not resolved", "<![CDATA[&amp;&#65;&]]>", "&amp;&#65;&", vorn_xml_reader::VALUE_WHOLE},
      {"references resolved around it", "&amp;<![CDATA[&lt;]]>&#62;", "&&lt;>", vorn_xml_reader::VALUE_WHOLE},
      {"markup inside it is text", "<![CDATA[<!-- c --><x></v>]]>", "<!-- c --><x></v>",
       vorn_xml_reader::VALUE_WHOLE},
      {"two sections making \"]]>\"", "<![CDATA[a]]]]><![CDATA[>b]]>", "a]]>b", vorn_xml_reader::VALUE_WHOLE},
      // Judged as any value is.
      {"a control byte inside it", "<![CDATA[a\x01" "b]]>", "<failed>", vorn_xml_reader::VALUE_BAD_BYTE},
      {"a line feed inside it", "<![CDATA[a\nb]]>", "<failed>", vorn_xml_reader::VALUE_BAD_BYTE},
      {"a Latin-1 byte inside it", "<![CDATA[caf\xe9]]>", "<failed>", vorn_xml_reader::VALUE_BAD_BYTE},
      {"a reference cut by it", "&amp<![CDATA[;]]>", "<failed>", vorn_xml_reader::VALUE_BAD_REFERENCE},
      {"a bare '>' beside it", "a><![CDATA[b]]>", "<failed>", vorn_xml_reader::VALUE_MALFORMED},
      {"not written in capitals", "<![cdata[a]]>", "<failed>", vorn_xml_reader::VALUE_MALFORMED},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    log_capture log;
    string_xml_reader reader("<list><v>" + r.value + "</v></list>\n");
    EXPECT_EQ("list", next_tag(reader));
    EXPECT_EQ("v", next_tag(reader));
    EXPECT_EQ(r.read, next_value(reader));
    EXPECT_EQ(r.fault, reader.last_value_fault());
    EXPECT_EQ("<none>", next_tag(reader));  // </list>
    EXPECT_EQ("<none>", next_tag(reader));  // the end
    EXPECT_FALSE(reader.passed_over_markup());
    EXPECT_TRUE(reader.read_whole());
    EXPECT_EQ(vorn_xml_reader::NOT_MISREAD, reader.misread());
  }
}

// A value held in a CDATA section has the bound of any value: cut to the
// buffer and said so, its whole length still told.
TEST(XmlReader, CdataSectionLongerThanTheBufferIsCut)
{
  string_xml_reader reader("<v>ab<![CDATA[cd<&]]>ef</v>");
  char tag[10];
  ASSERT_EQ(1, reader.read_tag(tag, sizeof tag));
  char value[5];
  EXPECT_EQ(1, reader.read_data(value, sizeof value));
  EXPECT_STREQ("abcd", value);
  EXPECT_EQ(vorn_xml_reader::VALUE_CUT, reader.last_value_fault());
  EXPECT_EQ(8u, reader.value_length());
  EXPECT_EQ(0, reader.read_tag(tag, sizeof tag));
  EXPECT_TRUE(reader.read_whole());
}

// A CDATA section the input ends inside is a cut: the value is refused,
// the input is not read whole, and the log says what the end cut.
TEST(XmlReader, CdataSectionNeverClosedIsACutByTheEnd)
{
  const std::string documents[] = {
      "<list><v><![CDATA[PRECIOUS</v></list>\n",
      "<list><v>a<![CDATA[PRECIOUS]]</v></list>\n",
      "<list><v><![CDATA[PRECIOUS]",
      "<list><skipped><![CDATA[</skipped></list>\n",
      "<list><![CDATA[<v>PRECIOUS</v></list>\n",
  };
  for (const auto& document : documents) {
    SCOPED_TRACE(document);
    log_capture log;
    string_xml_reader reader(document);
    transcript(reader);
    EXPECT_EQ(vorn_xml_reader::MISREAD_CUT_BY_END, reader.misread());
    EXPECT_FALSE(reader.read_whole());
    EXPECT_TRUE(log.contains("got EOF inside a comment, processing instruction, DOCTYPE or CDATA section.\n"))
        << log.text();
  }
}

// Outside a value a CDATA section is text that no element holds: passed
// over whole, whatever it holds, and the input is then not read whole, as
// for any text or markup a writer does not write back. Inside a skipped
// element it is that element's text, skipped with it.
TEST(XmlReader, CdataSectionOutsideAValueIsPassedOver)
{
  const struct {
    const char* name;
    std::string document;
    const char* read;
    bool stray;
    bool whole;
  } rows[] = {
      {"text between elements", "<list><![CDATA[notes]]><v>1</v></list>", "list{v=1;}", true, false},
      {"elements inside it", "<list><![CDATA[<v>2</v>]]><v>1</v></list>", "list{v=1;}", true, false},
      {"empty, before the first element", "<![CDATA[]]><list><v>1</v></list>", "list{v=1;}", true, false},
      {"inside a skipped element", "<list><skipped><![CDATA[</skipped><v>2</v>]]></skipped><v>1</v></list>",
       "list{v=1;}", false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    log_capture log;
    string_xml_reader reader(r.document);
    EXPECT_EQ(r.read, transcript(reader));
    EXPECT_EQ(r.stray, reader.stray_text());
    EXPECT_EQ(r.whole, reader.read_whole());
    EXPECT_EQ(vorn_xml_reader::NOT_MISREAD, reader.misread());
  }
}

TEST(XmlFileReaderWriter, NullFileIsLoggedAndHarmless)
{
  log_capture log;
  {
    vorn_xml_file_writer writer(nullptr);
    writer.write_header();
    writer.write_tag("a", 1, nullptr);
  }
  {
    vorn_xml_file_reader reader(nullptr);
    char tag[10];
    EXPECT_EQ(0, reader.read_tag(tag, sizeof tag));
  }
  EXPECT_TRUE(log.contains("Error in vorn_xml_file_writer::vorn_xml_file_writer(), NULL file handle.\n"));
  EXPECT_TRUE(log.contains("Error in vorn_xml_file_reader::vorn_xml_file_reader(), NULL file handle.\n"));
}

// Reads a whole input as a settings file is read: the "v" elements' values,
// the "skipped" elements passed over whole, every other element opened.
void read_everything(vorn_xml_reader& reader)
{
  char tag[100];
  while (reader.read_tag(tag, sizeof tag)) {
    if (std::strcmp(tag, "v") == 0)
      next_value(reader);
    else if (std::strcmp(tag, "skipped") == 0)
      reader.skip_data();
    else
      read_everything(reader);
  }
}

// An input counts as read whole only when the reader reached its end with
// every element closed, no tag or value of it cut or spoiled and no text
// but blanks outside the elements: what a cut or a give-up passed over, and
// text that no element holds, may be anything. A refused value and a
// skipped element leave the rest lined up, and do not count against it.
TEST(XmlReader, ReadWholeOnlyWhenTheEndWasReachedWithNothingCut)
{
  std::string deep;
  for (int i = 0; i <= vorn_xml_reader::DEPTH_LIMIT; ++i)
    deep += "<a>";
  for (int i = 0; i <= vorn_xml_reader::DEPTH_LIMIT; ++i)
    deep += "</a>";
  const struct {
    const char* name;
    std::string document;
    bool whole;
  } rows[] = {
      {"empty input", "", true},
      {"values in a container", "<list><v>1</v>\n<v>2</v></list>\n", true},
      {"skipped element", "<list><skipped><x>1</x><y><z>2</z></y></skipped></list>", true},
      {"refused value", "<list><v>a\x01b</v><v>x<y>z</y></v><v>bare > bracket</v></list>", true},
      {"blanks around and between elements", "\r\n\t <list>\r\n  <v>1</v>\t\r\n<v>2</v>\n</list>\r\n \n", true},
      {"text inside a skipped element", "<list><skipped>notes<x>1</x> more</skipped></list>", true},
      {"text after the last element", "<list><v>1</v></list>\nPRECIOUS-UNREAD notes\n", false},
      {"text between elements", "<list><v>1</v>\nPRECIOUS\n<v>2</v></list>", false},
      {"text before the first element", "PRECIOUS\n<list><v>1</v></list>", false},
      {"a NUL outside the elements", std::string("<list><v>1</v></list>\0", 22), false},
      {"cut inside a tag after the end", "<list><v>1</v></list>\nPRECIOUS <junk", false},
      {"cut inside an end tag", "<list><v>1</v></li", false},
      {"cut inside a value", "<list><v>PRECIOUS", false},
      {"cut inside a skipped element", "<list><skipped><x>PRECIOUS</x>", false},
      {"element left unended", "<list><v>1</v>", false},
      {"tag cut by a second '<'", "<list><v<v>PRECIOUS</v></list>", false},
      {"byte outside 32-126 in a tag", "<list><v\x01>PRECIOUS</v></list>", false},
      {"nested past the limit", "<list>" + deep + "<v>PRECIOUS</v></list>", false},
      // An end tag is its element's name alone (white space before its '>'
      // is layout), and the name of the element it closes.
      {"end tags with white space before '>'", "<list><v>1</v\r\n></list >", true},
      {"value's end tag holding an attribute", "<list><v>1</v PRECIOUS=\"1\"></list>", false},
      {"container's end tag holding a word", "<list><v>1</v></list PRECIOUS>", false},
      {"end tag holding more inside a skipped element", "<list><skipped><x>1</x PRECIOUS></skipped></list>", true},
      {"value's end tag naming another element", "<list><v>1</w></list>", false},
      {"container's end tag naming another element", "<list><v>1</v></lisT>", false},
      {"end tag whose reference names another element", "<list><v>1</v></li&#x41;st>", false},
      {"end tag of another element inside a skipped element", "<list><skipped><x>1</y></skipped></list>", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    log_capture log;
    string_xml_reader reader(r.document);
    EXPECT_FALSE(reader.read_whole());  // nothing read yet
    read_everything(reader);
    EXPECT_EQ(r.whole, reader.read_whole());
  }
}

// The white space XML lets a tag hold (blank, tab, CR, LF after the name,
// around attributes and their '=', before '>' or "/>") is layout: the tag
// is handed on as one blank between its words, none at its end, and the
// input reads whole. Inside a quoted attribute value each such byte is a
// blank and a '>' is the value's own.
TEST(XmlReader, WhiteSpaceInsideTagsIsLayout)
{
  const struct {
    const char* name;
    std::string document;
    std::string tag;  // the text of the first tag inside "list"
    const char* read;
    const char* attributes;  // attributes_element
  } rows[] = {
      {"line feed after the name", "<list><v\n>1</v></list>", "v", "list{v=1;}", ""},
      {"CR LF in an end tag", "<list><v>1</v\r\n></list\r\n>", "v", "list{v=1;}", ""},
      {"tab before \"/>\"", "<list><v\t/></list>", "v", "list{v=;}", ""},
      {"line ends before \"/>\"", "<list><v\r\n \n/></list>", "v", "list{v=;}", ""},
      {"white space in a container's tags", "<list\r\n><in\t\n><v>1</v></in \n></list\t>", "in",
       "list{in{v=1;}}", ""},
      {"attribute over lines", "<list><v\n  k\t=\r\n \"1\"\r\n>2</v></list>", "v k=\"1\"", "list{v=2;}", "v"},
      {"two attributes, one after a line feed", "<list><v a='1'\nb=\"2\"/></list>", "v a='1' b=\"2\"",
       "list{v=;}", "v"},
      {"white space and '>' inside a value", "<list><v k=\"a\tb\r\nc > d\">3</v></list>", "v k=\"a b  c > d\"",
       "list{v=3;}", "v"},
      {"'>' inside a single-quoted value", "<list><v k='>'>4</v></list>", "v k='>'", "list{v=4;}", "v"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    log_capture log;
    {
      string_xml_reader reader(r.document);
      EXPECT_EQ("list", next_tag(reader));
      EXPECT_EQ(r.tag, next_tag(reader));
    }
    string_xml_reader reader(r.document);
    EXPECT_EQ(r.read, transcript(reader));
    EXPECT_TRUE(reader.read_whole());
    EXPECT_STREQ(r.attributes, reader.attributes_element());
    EXPECT_EQ("", log.text());
  }
}

// Attributes are handed on with their tag, and the first start tag that
// held any is named: a caller that keeps no attributes knows it left some
// out. The end tags, a blank before "/>" and a skipped element's insides
// hold none that the caller was handed.
TEST(XmlReader, FirstElementHoldingAttributesIsNamed)
{
  const struct {
    std::string document;
    const char* attributes;
  } rows[] = {
      {"<list><v>1</v><v/><v />\n<v\n/></list>", ""},
      {"<list><skipped><x a='2'>3</x><y b='4'/></skipped></list>", ""},
      {"<list><skipped k=\"1\"><x a='2'>3</x></skipped></list>", "skipped"},
      {"<list version=\"2\"><v k='1'>1</v></list>", "list"},
      {"<list><in><v>1</v><v k='1'/></in><w a='1'/></list>", "v"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.document);
    string_xml_reader reader(r.document);
    transcript(reader);
    EXPECT_STREQ(r.attributes, reader.attributes_element());
  }
}

// An end tag written otherwise than "</name>" of the element it closes is
// named: the first one that closed another element (or none), and the
// first one that held more than its name. The end tags inside a skipped
// element are skipped with it, unless they break its nesting.
TEST(XmlReader, EndTagsNotAsAWriterWritesThemAreNamed)
{
  const struct {
    std::string document;
    const char* mismatched;  // mismatched_end_tag
    const char* with_more;   // end_tag_with_more
  } rows[] = {
      {"<list><v>1</v><in><w/></in></list>", "", ""},
      {"<list><v>1</v\t></list\r\n>", "", ""},
      {"<list><v>1</v k=\"1\"><w>2</w j></list>", "", "v"},
      {"<list><in><v>1</v></in k='1'></list>", "", "in"},
      {"<list><skipped><x>1</x k='1'></skipped></list>", "", ""},
      {"<list><v>1</v></lisT>", "lisT", ""},
      {"<list><v>1</w k='1'></list>", "w", "w"},
      {"<list><v>1</v></li&#x41;st x>", "liAst", "liAst"},
      {"<list><skipped><x>1</y></skipped></list>", "y", ""},
      {"<list><in><v>1</v></list></in></list>", "list", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.document);
    log_capture log;
    string_xml_reader reader(r.document);
    transcript(reader);
    EXPECT_STREQ(r.mismatched, reader.mismatched_end_tag());
    EXPECT_STREQ(r.with_more, reader.end_tag_with_more());
  }
}

// XML allows no reference in a name. A tag whose name is written with one
// is read with the name the reference spells, so that its value is used,
// and named: the input is not read whole, since a writer writes the name
// otherwise. References in attributes are XML's own.
TEST(XmlReader, NameWrittenWithAReferenceIsReadAsItsNameAndNamed)
{
  const struct {
    std::string document;
    const char* read;            // transcript
    const char* with_reference;  // name_with_reference
  } rows[] = {
      {"<list><v>1</v></list>", "list{v=1;}", ""},
      {"<list><v k='&#65;&amp;'>1</v></list>", "list{v=1;}", ""},
      {"<list><v>1</&#118;></list>", "list{v=1;}", "v"},
      {"<list><v>1</v></li&#115;t>", "list{v=1;}", "list"},
      {"<list>\n<in><v>1</v></i&#110;>\n</list>", "list{in{v=1;}}", "in"},
      {"<list><&#118;>1</v></list>", "list{v=1;}", "v"},
      {"<list><v&#x20;k='1'>1</v></list>", "list{v=1;}", "v"},
      {"<list><skipped><in&#120;>1</inx></skipped></list>", "list{}", "inx"},
      {"<list><in&#27;></in&#27;></list>", "list{in\x1b{}}", "in\\x1b"},
      {"<list><v>1</&#118;></li&#115;t>", "list{v=1;}", "v"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.document);
    log_capture log;
    string_xml_reader reader(r.document);
    EXPECT_EQ(r.read, transcript(reader));
    EXPECT_EQ(r.with_reference[0] != 0, reader.names_written_with_references());
    EXPECT_EQ(r.with_reference, log_escaped(reader.name_with_reference()));
    EXPECT_EQ(r.with_reference[0] == 0, reader.read_whole());
    EXPECT_EQ(vorn_xml_reader::NOT_MISREAD, reader.misread());
  }
}

// A DOCTYPE is passed over by XML's grammar, whatever its internal subset
// holds: comments (with a lone quote, '>' or ']'), processing
// instructions, markup declarations whose quoted literals hold '>', ']' or
// the other quote, parameter-entity references and an external
// identifier's literals holding '[' or '>'. The elements after it are
// read; a DOCTYPE the input ends inside is a misread.
TEST(XmlReader, DoctypeIsPassedOverByXmlsGrammar)
{
  const std::string after = "\n<list><v>1</v></list>\n";
  const struct {
    const char* name;
    std::string doctype;
    const char* read;
    vorn_xml_reader::misread_cause misread;
  } rows[] = {
      {"name only", "<!DOCTYPE list>", "list{v=1;}", vorn_xml_reader::NOT_MISREAD},
      {"comment with a quote and '>'",
       "<!DOCTYPE list [\n<!-- don't edit > by hand -->\n<!ELEMENT list (v)*>\n<!ENTITY e \"a>b\">\n]>",
       "list{v=1;}", vorn_xml_reader::NOT_MISREAD},
      {"comment with ']' and '>'", "<!DOCTYPE list [<!-- ]> -->]>", "list{v=1;}", vorn_xml_reader::NOT_MISREAD},
      {"comment with dashes", "<!DOCTYPE list [<!-- a - b --->]>", "list{v=1;}", vorn_xml_reader::NOT_MISREAD},
      {"empty comment", "<!DOCTYPE list [<!---->]>", "list{v=1;}", vorn_xml_reader::NOT_MISREAD},
      {"literals holding the other quote, ']' and '>'",
       "<!DOCTYPE list [<!ENTITY a \"it's ] >\"><!ATTLIST v k CDATA '\"]>'>]>", "list{v=1;}",
       vorn_xml_reader::NOT_MISREAD},
      {"processing instruction with quotes and '>'", "<!DOCTYPE list [<?pi 'x > ]' \"?\?>]>", "list{v=1;}",
       vorn_xml_reader::NOT_MISREAD},
      {"parameter entities and blanks after the subset",
       "<!DOCTYPE list [\n<!ENTITY % p \"<!ELEMENT v ANY>\">\n%p;\n] \r\n>", "list{v=1;}",
       vorn_xml_reader::NOT_MISREAD},
      {"external identifier's literals", "<!DOCTYPE list PUBLIC \"-//a>b//\" 'c[d].dtd' [<!ELEMENT v ANY>]>",
       "list{v=1;}", vorn_xml_reader::NOT_MISREAD},
      {"a literal's quote in a comment ends nothing", "<!DOCTYPE list [<!-- \" -->]>", "list{v=1;}",
       vorn_xml_reader::NOT_MISREAD},
      {"processing instruction with a '?' before a '>' that ends nothing",
       "<!DOCTYPE list [<?pi a?b> ]><v>2</v> ?>]>", "list{v=1;}", vorn_xml_reader::NOT_MISREAD},
      {"'<!-' with no second dash starts a declaration", "<!DOCTYPE list [<!-x>]>", "list{v=1;}",
       vorn_xml_reader::NOT_MISREAD},
      {"comment never ended", "<!DOCTYPE list [<!-- PRECIOUS]>", "", vorn_xml_reader::MISREAD_CUT_BY_END},
      {"literal never ended", "<!DOCTYPE list [<!ENTITY a \"PRECIOUS]>", "", vorn_xml_reader::MISREAD_CUT_BY_END},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    log_capture log;
    string_xml_reader reader("<?xml version=\"1.0\"?>\n" + r.doctype + after);
    EXPECT_EQ(1, reader.read_xml_header());
    EXPECT_EQ(r.read, transcript(reader));
    EXPECT_TRUE(reader.passed_over_markup());
    EXPECT_FALSE(reader.read_whole());
    EXPECT_EQ(r.misread, reader.misread());
  }
}

// What first made the reader hand on the input otherwise than it was
// written is named, and only the first: later faults follow from it.
TEST(XmlReader, FirstMisreadIsNamed)
{
  std::string deep;
  for (int i = 0; i <= vorn_xml_reader::DEPTH_LIMIT; ++i)
    deep += "<a>";
  const struct {
    const char* name;
    std::string document;
    vorn_xml_reader::misread_cause cause;
  } rows[] = {
      {"read whole", "<list><v>1</v></list>", vorn_xml_reader::NOT_MISREAD},
      {"refused value and stray text", "<list><v>a\x01</v>notes</list>", vorn_xml_reader::NOT_MISREAD},
      {"cut inside a tag", "<list><v>1</v><junk", vorn_xml_reader::MISREAD_CUT_BY_END},
      {"cut inside a comment", "<list><v>1</v><!-- junk", vorn_xml_reader::MISREAD_CUT_BY_END},
      {"tag cut by a second '<'", "<list><v<v>1</v></list>", vorn_xml_reader::MISREAD_CUT_BY_BRACKET},
      {"byte 1 in a tag", "<list><v\x01>1</v></list>", vorn_xml_reader::MISREAD_BAD_BYTE},
      {"byte 127 in an end tag", "<list><in><v>1</v></in\x7f></list>", vorn_xml_reader::MISREAD_BAD_BYTE},
      {"bad byte, then a cut", "<list><v\x01>1</v><junk", vorn_xml_reader::MISREAD_BAD_BYTE},
      {"tag cut by a '<', then a cut by the end", "<list><v<v>1</v><junk", vorn_xml_reader::MISREAD_CUT_BY_BRACKET},
      {"nested past the limit", "<list>" + deep, vorn_xml_reader::MISREAD_TOO_DEEP},
      {"end tag of another element", "<list><in><v>1</v></list></in>", vorn_xml_reader::MISREAD_END_TAG_MISMATCH},
      {"value's end tag of another element", "<list><v>1</w></list>", vorn_xml_reader::MISREAD_END_TAG_MISMATCH},
      {"end tag with nothing open", "<list></list></list>", vorn_xml_reader::MISREAD_END_TAG_MISMATCH},
      {"end tag holding an attribute", "<list><v>1</v k='1'></list>", vorn_xml_reader::NOT_MISREAD},
      {"bad byte, then an end tag of another element", "<list><v\x01>1</v></w>",
       vorn_xml_reader::MISREAD_BAD_BYTE},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    log_capture log;
    string_xml_reader reader(r.document);
    transcript(reader);
    EXPECT_EQ(r.cause, reader.misread());
  }
}

}  // namespace
