/*
 * Hands the reader bytes from a caller-owned stdio file, one fgetc each.
 */
#include "vorn_xml_file_reader.h"

#include "vorn_log.h"

vorn_xml_file_reader::vorn_xml_file_reader(FILE* file_) : file(file_)
{
  if (!file)
    log_string("Error in vorn_xml_file_reader::vorn_xml_file_reader(), NULL file handle.", VORN_LOG_CRITICAL,
               VORN_FAC_XML);
}

int vorn_xml_file_reader::read_char()
{
  if (!file)
    return -1;
  int c = fgetc(file);
  // End of file and read errors both read as -1.
  return c == EOF ? -1 : c;
}

vorn_xml_file_reader::~vorn_xml_file_reader() { file = nullptr; }
