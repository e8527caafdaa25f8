// Reads arbitrary bytes as a tagged text file with every reader that takes
// such files (extra lists, tag/value lists, number rows), through a memory
// stream. Seeds: fuzz/corpus/tagged_file.
#include "vorn_extra_list_file.h"
#include "vorn_log.h"
#include "vorn_number_rows.h"
#include "vorn_tagged_file_readers.h"

#include <cstdint>
#include <cstdio>

namespace {

// Read-only stream over the input; the const_cast only matches fmemopen's parameter.
FILE* open_memory(const uint8_t* data, size_t size)
{
  return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  disable_log_hook();
  if (size == 0)
    return 0;
  // Each reader gets its own stream, so each starts at the first byte.
  if (FILE* file = open_memory(data, size)) {
    extra_desc* list = nullptr;
    fget_extra_list(file, &list);
    extra_desc* copy = nullptr;
    // The copy is made from whatever list was read, even a partial one, and both lists are freed
    // afterwards.
    extra_desc_copy_list(&copy, list);
    extra_desc_free_list(&list);
    extra_desc_free_list(&copy);
    fclose(file);
  }
  if (FILE* file = open_memory(data, size)) {
    extra_desc* list = nullptr;
    fget_tag_value_list(file, &list);
    extra_desc_free_list(&list);
    fclose(file);
  }
  if (FILE* file = open_memory(data, size)) {
    int values[25];
    uint8_t bytes[25];
    char tag[32];
    // At most 50 rows, and the loop stops as soon as no tag can be read, so one input cannot run
    // on without end.
    for (int row = 0; row < 50 && fget_tag(file, tag, sizeof tag); ++row) {
      fget_int_row(file, tag, values, 25);
      fget_byte_row(file, tag, bytes, 25);
      char rest[16];
      fget_tilde_string(file, rest, sizeof rest);
      fget_semicolon_string(file, rest, sizeof rest);
      double numbers[12];
      fget_dblock(file, numbers);
      fget_line_has_prefix(file, "x");
    }
    fclose(file);
  }
  return 0;
}
