/*
 * Records, while a settings file is loaded, whether everything in it was kept, and builds the
 * reason for the log when it was not. The loader reports each skipped element or refused value
 * through leave_out, which remembers only the first. taken_whole combines that note with the
 * reader's own verdict, any element with attributes, and the stream's error flag. why_not_whole
 * picks one cause in a fixed order: read error, the loader's note, the reader's misread kind, then
 * each thing the reader passed over.
 */
#include "settings_file_read.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_xml_tag_node.h"

settings_file_read::settings_file_read(FILE* file) : file_(file), reader_(file) {}

void settings_file_read::pass_over_unknown(const char* tag)
{
  // The start tag may hold anything after the name: only the name is told.
  leave_out("holds an element the client does not know ('" +
            std::string(vorn_log_quote(tag, vorn_xml_tag_name_length(tag)).text()) + "')");
  // Skipping the element's data keeps the reader in step for the elements that follow it.
  reader_.skip_data();
}

void settings_file_read::leave_out(const std::string& what)
{
  // Once the reader misread, what the loader then misses (a list never
  // met, a record without its name) follows from that, and is not the
  // cause to tell.
  if (left_out_.empty() && reader_.misread() == vorn_xml_reader::NOT_MISREAD)
    left_out_ = what;
}

void log_ignored_value(const char* name, const vorn_log_quote& value, const std::string& why)
{
  if (vorn_debug_level > 0)
    vorn_client_debug_printf("Ignoring configured %s '%s': %s.\n", name, value.text(), why.c_str());
}

void settings_file_read::refuse_value(const char* name, const vorn_log_quote& value, const std::string& why)
{
  // The note names only the element. The value and the reason go to the log line, which depends on
  // the debug level while the note does not.
  leave_out("holds a value of " + std::string(name) + " that the client could not keep");
  log_ignored_value(name, value, why);
}

bool settings_file_read::taken_whole() const
{
  // An element with attributes keeps the file from being taken whole even when the reader read it
  // whole, since a save would drop those attributes.
  return left_out_.empty() && reader_.read_whole() && !reader_.attributes_element()[0] && !std::ferror(file_);
}

std::string settings_file_read::why_not_whole() const
{
  if (taken_whole())
    return std::string();
  // A read error is told first: what the reader and the loader saw after it may follow only from
  // it.
  if (std::ferror(file_))
    return "could not be read";
  // The loader's note is checked before the misread. leave_out takes no note once the reader has
  // misread, so a note found here was made before any misread.
  if (!left_out_.empty())
    return left_out_;
  switch (reader_.misread()) {
  case vorn_xml_reader::MISREAD_CUT_BY_END:
    return "ends inside a tag, a comment, a processing instruction, a DOCTYPE or a CDATA section";
  case vorn_xml_reader::MISREAD_CUT_BY_BRACKET:
    return "holds a tag cut short by a '<'";
  case vorn_xml_reader::MISREAD_BAD_BYTE:
    return "holds a tag with a byte outside 32-126 that is no blank, tab or line end";
  case vorn_xml_reader::MISREAD_TOO_DEEP:
    // The unary plus turns the enum constant into an int, so std::to_string accepts it.
    return "holds elements nested more than " + std::to_string(+vorn_xml_reader::DEPTH_LIMIT) + " deep";
  case vorn_xml_reader::MISREAD_END_TAG_MISMATCH:
    // The name is the file's text: quoted.
    return "holds an end tag that does not match its start tag ('" +
           std::string(vorn_log_quote(reader_.mismatched_end_tag()).text()) + "')";
  case vorn_xml_reader::NOT_MISREAD:
    break;
  }
  if (reader_.stray_text())
    return "holds text outside its elements";
  if (reader_.passed_over_markup())
    return "holds a comment, a processing instruction or a DOCTYPE, which the client does not write back";
  if (reader_.bad_declaration())
    return "has a bad XML declaration";
  if (reader_.attributes_element()[0]) {
    // The name is the file's text: quoted.
    return "holds attributes, which the client does not write back (the first in '" +
           std::string(vorn_log_quote(reader_.attributes_element()).text()) + "')";
  }
  if (reader_.end_tag_with_more()[0]) {
    return "holds an end tag with more than its name, which the client does not write back (the first in '" +
           std::string(vorn_log_quote(reader_.end_tag_with_more()).text()) + "')";
  }
  if (reader_.names_written_with_references()) {
    return "holds a tag name written with a reference, which the client does not write back (the first in '" +
           std::string(vorn_log_quote(reader_.name_with_reference()).text()) + "')";
  }
  // An unclosed element is named only when the reader met the file's end. Otherwise the general
  // reason below is given.
  if (reader_.reached_end() && reader_.open_element())
    return "ends before all its elements are closed";
  return "could not be read whole";
}
