// The check of the "<?xml ...?>" declaration that starts every file of the
// dialect: a version, and an encoding and a standalone when the writer of
// the file gave them, as XML 1.0's grammar writes them: in that order, each
// once, each after a blank, a version "1." and digits, an encoding's name a
// letter and then letters, digits, '.', '_' or '-', a standalone "yes" or
// "no". A declaration the grammar refuses is no file a strict reader takes,
// and no declaration the writer writes back as it was.
#include "vorn_xml_reader.h"

#include "vorn_log.h"

#include <cstring>

namespace {

void header_warning(const char* text) { log_string(text, VORN_LOG_NOTICE, VORN_FAC_XML); }

const char* skip_blanks(const char* p)
{
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
    ++p;
  return p;
}

const char* skip_word(const char* p)
{
  while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
    ++p;
  return p;
}

// "<?xml" and then a blank, the "?>" or the end: a word of its own,
// whichever line end follows it. XML names the declaration in lower case
// only.
bool starts_declaration(const char* line)
{
  return strncmp(line, "<?xml", 5) == 0 && (skip_blanks(line + 5) != line + 5 || line[5] == '?' || !line[5]);
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The values the grammar allows, each between its quotes (length bytes at
// value).
bool is_version_number(const char* value, size_t length)
{
  if (length < 3 || strncmp(value, "1.", 2) != 0)
    return false;
  for (size_t i = 2; i < length; ++i)
    if (!is_ascii_digit(value[i]))
      return false;
  return true;
}

bool is_encoding_name(const char* value, size_t length)
{
  if (length < 1 || !is_ascii_letter(value[0]))
    return false;
  for (size_t i = 1; i < length; ++i) {
    const char c = value[i];
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '.' && c != '_' && c != '-')
      return false;
  }
  return true;
}

bool is_yes_or_no(const char* value, size_t length)
{
  return (length == 3 && strncmp(value, "yes", 3) == 0) || (length == 2 && strncmp(value, "no", 2) == 0);
}

// One attribute the header may carry, in the order XML gives them, and the
// complaints about it.
struct header_field {
  const char* name;
  const char* no_value;
  const char* no_opening_quote;
  const char* no_closing_quote;
  const char* blank_in_value;
  bool (*allowed)(const char* value, size_t length);
  const char* not_allowed;
  const char* twice;
};

const header_field header_fields[] = {
    {"version", "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found, but no version.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found, but no opening version quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found, but no closing version quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found, but its version holds a blank.",
     is_version_number,
     "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found, but its version is not 1. and "
     "digits.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found twice."},
    {"encoding", "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found, but no encoding.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found, but no opening encoding quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found, but no closing encoding quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found, but its encoding holds a blank.",
     is_encoding_name,
     "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found, but its encoding is no "
     "encoding's name.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found twice."},
    {"standalone", "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found, but no value.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found, but no opening quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found, but no closing quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found, but its value holds a blank.",
     is_yes_or_no,
     "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found, but its value is neither "
     "yes nor no.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found twice."},
};
enum { FIELD_COUNT = sizeof header_fields / sizeof header_fields[0] };

// Reads name = "value" at p (the name already matched); the position after
// the closing quote, or NULL after logging what was missing. The value,
// between its quotes, is left at *value and *length.
const char* read_field(const header_field& field, const char* p, const char** value, size_t* length)
{
  p = skip_blanks(p + strlen(field.name));
  if (*p != '=') {
    header_warning(field.no_value);
    return nullptr;
  }
  p = skip_blanks(p + 1);
  // XML quotes with either mark, the same at both ends.
  if (*p != '"' && *p != '\'') {
    header_warning(field.no_opening_quote);
    return nullptr;
  }
  const char* closing = strchr(p + 1, *p);
  if (!closing) {
    header_warning(field.no_closing_quote);
    return nullptr;
  }
  // No value XML allows here (a version number, an encoding's name, yes or
  // no) holds white space: "1.0 " is no version a writer writes back.
  if (skip_word(p + 1) < closing) {
    header_warning(field.blank_in_value);
    return nullptr;
  }
  *value = p + 1;
  *length = static_cast<size_t>(closing - (p + 1));
  return closing + 1;
}

}  // namespace

int vorn_xml_reader::check_xml_header_string(const char* line)
{
  if (!starts_declaration(line)) {
    header_warning("Warning in vorn_xml_reader::check_xml_header_string(), missing opening '<?xml' tag.");
    return 0;
  }
  const char* p = skip_word(line);
  if (*skip_blanks(p) == 0) {
    header_warning("Warning in vorn_xml_reader::check_xml_header_string(), didn't get either version or encoding.");
    return 0;
  }
  bool found[FIELD_COUNT] = {false, false, false};
  const char* values[FIELD_COUNT] = {};
  size_t lengths[FIELD_COUNT] = {};
  int last = -1;  // the field read last
  for (;;) {
    const char* field = skip_blanks(p);
    if (*field == 0 || strncmp(field, "?>", 2) == 0)
      break;
    // Each field stands after a blank: "version='1.0'encoding='x'" is no
    // declaration XML reads.
    if (field == p) {
      header_warning("Warning in vorn_xml_reader::check_xml_header_string(), no blank before a tag.");
      return 0;
    }
    p = field;
    int which = -1;
    for (int i = 0; i < FIELD_COUNT; ++i) {
      if (strncmp(p, header_fields[i].name, strlen(header_fields[i].name)) == 0) {
        which = i;
        break;
      }
    }
    if (which < 0) {
      header_warning("Warning in vorn_xml_reader::check_xml_header_string(), unknown tag found.");
      return 0;
    }
    p = read_field(header_fields[which], p, &values[which], &lengths[which]);
    if (!p)
      return 0;
    if (found[which]) {
      header_warning(header_fields[which].twice);
      return 0;
    }
    if (which < last) {
      header_warning("Warning in vorn_xml_reader::check_xml_header_string(), tags out of order (XML gives version, "
                     "encoding, standalone).");
      return 0;
    }
    found[which] = true;
    last = which;
  }
  // The version is the one XML requires.
  if (found[0]) {
    for (int i = 0; i < FIELD_COUNT; ++i) {
      if (found[i] && !header_fields[i].allowed(values[i], lengths[i])) {
        header_warning(header_fields[i].not_allowed);
        return 0;
      }
    }
    return 1;
  }
  if (found[1])
    header_warning("Warning in vorn_xml_reader::check_xml_header_string(), didn't get version.");
  else
    header_warning("Warning in vorn_xml_reader::check_xml_header_string(), didn't get either version or encoding.");
  return 0;
}
