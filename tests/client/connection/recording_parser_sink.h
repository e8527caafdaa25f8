#pragma once
// A parser sink that writes down every call as one short line, so that a
// test compares what the parser produced with a list of expected lines:
//   "text:<bytes>", "tag:<word>|<data>|<length>", "echo_on", "echo_off",
//   "bell"; "begin" and "end" only when asked for.
// Test thread only.

#include "telnet_parser_sink.h"

#include <string>
#include <vector>

class recording_parser_sink : public telnet_parser_sink {
public:
  explicit recording_parser_sink(bool record_brackets = false) : brackets(record_brackets) {}
  void begin_socket_data() override { if (brackets) calls.push_back("begin"); }
  void end_socket_data() override { if (brackets) calls.push_back("end"); }
  void route_socket_text(const char* text, int length) override
  {
    calls.push_back("text:" + std::string(text, length));
    if (text[length] != 0)
      calls.push_back("text not NUL-terminated");
  }
  void process_tagged_data(const char* tag_word, const char* data, int length) override
  {
    calls.push_back("tag:" + std::string(tag_word) + "|" + std::string(data, length) + "|" + std::to_string(length));
  }
  void input_echo_on() override { calls.push_back("echo_on"); }
  void input_echo_off() override { calls.push_back("echo_off"); }
  void ring_bell() override { calls.push_back("bell"); }

  // Consecutive text runs joined: how the text reads whatever the block
  // boundaries were. The bell rings as soon as it is met while the text
  // around it waits for the next flush, so bells are left out here.
  std::vector<std::string> merged() const
  {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
      if (call == "bell")
        continue;
      if (call.rfind("text:", 0) == 0 && !out.empty() && out.back().rfind("text:", 0) == 0)
        out.back() += call.substr(5);
      else
        out.push_back(call);
    }
    return out;
  }

  bool brackets;
  std::vector<std::string> calls;
};
