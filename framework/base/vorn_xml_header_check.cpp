// The check of the "<?xml ...?>" declaration that starts every file of the
// dialect: a version, and an encoding and a standalone when the writer of
// the file gave them, as XML 1.0 writes them.
#include "vorn_xml_reader.h"

#include "vorn_log.h"

#include <cstring>
#include <strings.h>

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

// "<?xml" (in any case) and then a blank, the "?>" or the end: a word of
// its own, whichever line end follows it.
bool starts_declaration(const char* line)
{
  return strncasecmp(line, "<?xml", 5) == 0 && (skip_blanks(line + 5) != line + 5 || line[5] == '?' || !line[5]);
}

// One attribute the header may carry and the complaints about it.
struct header_field {
  const char* name;
  const char* no_value;
  const char* no_opening_quote;
  const char* no_closing_quote;
  const char* blank_in_value;
};

const header_field header_fields[] = {
    {"version", "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found, but no version.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found, but no opening version quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found, but no closing version quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'version' tag found, but its version holds a blank."},
    {"encoding", "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found, but no encoding.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found, but no opening encoding quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found, but no closing encoding quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'encoding' tag found, but its encoding holds a blank."},
    {"standalone", "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found, but no value.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found, but no opening quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found, but no closing quote.",
     "Warning in vorn_xml_reader::check_xml_header_string(), 'standalone' tag found, but its value holds a blank."},
};
enum { FIELD_COUNT = sizeof header_fields / sizeof header_fields[0] };

// Reads name = "value" at p (the name already matched); the position after
// the closing quote, or NULL after logging what was missing.
const char* read_field(const header_field& field, const char* p)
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
  return closing + 1;
}

}  // namespace

int vorn_xml_reader::check_xml_header_string(const char* line)
{
  if (!starts_declaration(line)) {
    header_warning("Warning in vorn_xml_reader::check_xml_header_string(), missing opening '<?xml' tag.");
    return 0;
  }
  const char* p = skip_blanks(skip_word(line));
  if (*p == 0) {
    header_warning("Warning in vorn_xml_reader::check_xml_header_string(), didn't get either version or encoding.");
    return 0;
  }
  bool found[FIELD_COUNT] = {false, false, false};
  for (;;) {
    p = skip_blanks(p);
    if (*p == 0 || strncmp(p, "?>", 2) == 0)
      break;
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
    p = read_field(header_fields[which], p);
    if (!p)
      return 0;
    found[which] = true;
  }
  // The version is the one XML requires.
  if (found[0])
    return 1;
  if (found[1])
    header_warning("Warning in vorn_xml_reader::check_xml_header_string(), didn't get version.");
  else
    header_warning("Warning in vorn_xml_reader::check_xml_header_string(), didn't get either version or encoding.");
  return 0;
}
