#pragma once
// An XML reader on a stdio file. The caller opens the file before building
// the reader and closes it after destroying it; the reader never closes it.
// A reader built on NULL logs the fault and reads as an empty input.

#include <cstdio>

#include "vorn_xml_reader.h"

class vorn_xml_file_reader : public vorn_xml_reader {
public:
  explicit vorn_xml_file_reader(FILE* file);
  int read_char() override;
  ~vorn_xml_file_reader() override;

private:
  FILE* file;
};
