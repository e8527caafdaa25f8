#pragma once
// One settings file as the client reads it: the XML reader on the open
// file, and whether all that the file holds was taken into what the client
// keeps. Only then may a save replace the file without keeping it first: a
// file is taken whole when the reader read it whole (to its end, every
// element closed by its own end tag holding nothing but its name, no tag
// name written with a reference, nothing cut, no text but blanks outside the elements, no comment or other markup
// that a save would not write back, a good declaration if any), no element
// held attributes (the client keeps none, so a save would drop them), the
// file read without an error, and the loader left nothing out (no element
// it does not know, no value it refused, no record it did not take).
// The caller opens the file before and closes it after. GUI thread only.

#include "vorn_xml_file_reader.h"

#include <cstdio>
#include <string>

class vorn_log_quote;

// The one log line, at the starting debug level, for a value of the element
// name that the client does not use: "Ignoring configured <name>
// '<value>': <why>." The value is the file's text, quoted.
void log_ignored_value(const char* name, const vorn_log_quote& value, const std::string& why);

class settings_file_read {
public:
  explicit settings_file_read(FILE* file);
  settings_file_read(const settings_file_read&) = delete;
  settings_file_read& operator=(const settings_file_read&) = delete;

  vorn_xml_reader& reader() { return reader_; }
  // Skips the element just opened (its start tag is tag): one the client
  // does not know, so the file is not taken whole.
  void pass_over_unknown(const char* tag);
  // Notes something read and not kept, in words that follow the file's
  // name in a log line ("holds a record of another name ('Other')"). The
  // first one noted is the one told, unless the reader misread before it:
  // then the misread is.
  void leave_out(const std::string& what);
  // Notes a value of the element name (the client's own spelling) that was
  // refused: the default takes its place, and the file's value is not kept.
  // Logged as log_ignored_value does.
  void refuse_value(const char* name, const vorn_log_quote& value, const std::string& why);
  bool taken_whole() const;
  // Why the file was not taken whole, in the same words; empty when it was.
  std::string why_not_whole() const;

private:
  FILE* file_;
  vorn_xml_file_reader reader_;
  std::string left_out_;
};
