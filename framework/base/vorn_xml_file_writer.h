#pragma once
// An XML writer on a stdio file. The caller opens the file before building
// the writer and closes it after destroying it; the writer never closes it.
// A writer built on NULL logs the fault and writes nothing.

#include <cstdio>

#include "vorn_xml_writer.h"

class vorn_xml_file_writer : public vorn_xml_writer {
public:
  explicit vorn_xml_file_writer(FILE* file);
  void write_text(const char* text) override;
  ~vorn_xml_file_writer() override;

private:
  FILE* file;
};
