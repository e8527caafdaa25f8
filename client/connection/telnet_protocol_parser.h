#pragma once
// Splits the byte stream of game text into plain text runs, telnet echo
// negotiation, the bell and the server's in-band tags, one byte at a time.
// State, words and data persist between calls, so a tag or a telnet command
// may be split across received blocks at any byte.
//
// Tag syntax: ";s<word>;<data>;e<word>;" (the data ends at its first ';',
// CRs in it are dropped), the bare tag ";t<word>;", and ";;" for one ';' of
// text. Words hold at most 63 characters and data at most 14 999; longer
// ones are logged and dropped and the stream goes on as text. A tag is
// judged on every byte it holds: one with a NUL in its word or data is
// logged (word and data each in the log's bounded quote, the NUL among the
// bytes shown) and dropped, so the sink is handed only words and data that
// read the same as text as they do by their length.
//
// Thread: one thread at a time (the GUI thread in the client). The parser
// owns its word and data buffers; the sink is borrowed and must outlive it.

#include "telnet_parser_sink.h"

class intake_budget;

enum {
  TELNET_TEXT_RUN_SIZE = 10000,
  TELNET_TAG_WORD_SIZE = 65,   // 63 characters used, and the terminator
  TELNET_TAG_WORD_LIMIT = 64,  // a word reaching this length is refused
  TELNET_TAG_DATA_SIZE = 15001,
  TELNET_TAG_DATA_LIMIT = 15000,  // data reaching this length is discarded
};

enum telnet_parser_state {
  TELNET_STATE_TEXT = 1,
  TELNET_STATE_AFTER_IAC = 10,
  TELNET_STATE_OPTION = 11,
  TELNET_STATE_AFTER_SEMICOLON = 20,
  TELNET_STATE_START_WORD = 21,
  TELNET_STATE_END_WORD = 22,
  TELNET_STATE_TAG_DATA = 23,
  TELNET_STATE_BARE_WORD = 30,
  TELNET_STATE_COUNT = 31,  // size of a table indexed by state
};

enum {
  TELNET_IAC = 255,
  TELNET_DONT = 254,
  TELNET_DO = 253,
  TELNET_WONT = 252,
  TELNET_WILL = 251,
  TELNET_OPTION_ECHO = 1,
  TELNET_BEL = 7,
};

class telnet_protocol_parser {
public:
  explicit telnet_protocol_parser(telnet_parser_sink* sink);
  telnet_protocol_parser(const telnet_protocol_parser&) = delete;
  telnet_protocol_parser& operator=(const telnet_protocol_parser&) = delete;

  // Back to plain text with empty words and data (before every connect).
  void reset();
  // One received block with the tag syntax (the packet link).
  void process_tagged_rx_text(const char* bytes, int length);
  // One received block without the tag syntax (the direct TLS link).
  void process_rx_text(const char* bytes, int length);
  // The same, reading only as much of the block as the pass's budget
  // allows: at most its byte allowance, and no byte after the tag or text
  // run that used the budget up. Returns the bytes read (at least one
  // while the budget is not used up); the caller keeps the rest for a later
  // call, which goes on exactly where this one stopped, even inside a tag.
  int process_tagged_rx_text(const char* bytes, int length, intake_budget& budget);
  int process_rx_text(const char* bytes, int length, intake_budget& budget);

  int get_state() const { return state; }

  struct block;  // one call's text run and the block it reads
  // A tag word as read so far: its bytes, their count (a NUL among them
  // counts), and a NUL after them once the word has ended.
  struct tag_word {
    char bytes[TELNET_TAG_WORD_SIZE];
    int length;
  };
  typedef void (telnet_protocol_parser::*byte_handler)(unsigned char byte, block& current);

private:
  void text_byte(unsigned char byte, block& current, bool tags);
  void tagged_text_byte(unsigned char byte, block& current) { text_byte(byte, current, true); }
  void plain_text_byte(unsigned char byte, block& current) { text_byte(byte, current, false); }
  void after_iac_byte(unsigned char byte, block& current);
  void option_byte(unsigned char byte, block& current);
  void after_semicolon_byte(unsigned char byte, block& current);
  void start_word_byte(unsigned char byte, block& current);
  void end_word_byte(unsigned char byte, block& current);
  void tag_data_byte(unsigned char byte, block& current);
  void bare_word_byte(unsigned char byte, block& current);
  void ignore_byte(unsigned char, block&) {}

  struct state_table {
    byte_handler handlers[TELNET_STATE_COUNT];
  };
  static state_table make_table(bool tags);

  int run_block(const char* bytes, int length, const state_table& table, intake_budget* budget);
  void flush(block& current);
  void dispatch_tag(const tag_word& word, const char* data, int length, block& current);
  void add_text(unsigned char byte, block& current);
  void warn_pending_start_word();
  void add_word_byte(unsigned char byte, tag_word& word, const char* kind);

  telnet_parser_sink* sink;
  int state;
  unsigned char telnet_command;
  tag_word start_tag_word;
  tag_word end_tag_word;
  char tag_data[TELNET_TAG_DATA_SIZE];
  int data_length;  // bytes of tag_data read so far (each word keeps its own)

  static const state_table tagged_table;
  static const state_table plain_table;
};
