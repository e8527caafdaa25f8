/*
 * Passes the writer's text to a caller-owned stdio file, unchanged.
 */
#include "vorn_xml_file_writer.h"

#include "vorn_log.h"

vorn_xml_file_writer::vorn_xml_file_writer(FILE* file_) : file(file_)
{
  if (!file)
    log_string("Error in vorn_xml_file_writer::vorn_xml_file_writer(), NULL file handle.\n",
               VORN_LOG_CRITICAL, VORN_FAC_XML);
}

void vorn_xml_file_writer::write_text(const char* text)
{
  if (file && text)
    fprintf(file, "%s", text);
}

vorn_xml_file_writer::~vorn_xml_file_writer() { file = nullptr; }
