#include "vorn_tagged_file_readers.h"

#include "vorn_log.h"
#include "vorn_log_quote.h"

#include <cstring>
#include <memory>

namespace {

// Which bytes end what each reader reads.
enum stop_set { LINE_END, TAG_END, LONG_END };

bool stops(stop_set set, int c)
{
  switch (set) {
  case LINE_END:
    return c == '\n' || c == '\r' || c == 0;
  case TAG_END:
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
  case LONG_END:
    return c == ';' || c == 0;
  }
  return true;
}

// The kept text is the file's, as long as the caller's buffer: quoted.
void log_overflow(const char* warning, const char* text)
{
  log_string(warning, VORN_LOG_ERROR, VORN_FAC_GENERAL);
  log_string(vorn_log_quote(text).text(), VORN_LOG_ERROR, VORN_FAC_GENERAL);
}

// Reads up to a byte of the stop set (consumed, not stored) or the end of
// the file, storing at most size - 1 bytes. A text that had to be cut is
// logged; one that fits the buffer exactly is not, since nothing was lost.
// Returns the stored length + 1, or 0 when the file was already at its end.
int read_until(FILE* file, char* buf, int size, stop_set set, const char* overflow_warning, int* terminator)
{
  int stored = 0;
  bool dropped = false;
  bool read_any = false;
  int c;
  for (;;) {
    c = fgetc(file);
    if (c == EOF || stops(set, c))
      break;
    read_any = true;
    if (stored < size - 1)
      buf[stored++] = static_cast<char>(c);
    else
      dropped = true;
  }
  buf[stored] = 0;
  if (terminator)
    *terminator = c;
  if (c == EOF && !read_any)
    return 0;
  if (dropped && overflow_warning)
    log_overflow(overflow_warning, buf);
  return stored + 1;
}

bool skip_to_hash(FILE* file)
{
  for (;;) {
    int c = fgetc(file);
    if (c == EOF)
      return false;
    if (c == '#')
      return true;
  }
}

bool usable(char* buf, int size) { return buf && size > 0; }

// Reads one number with the given scanf format into value; false at a line
// end, the end of the file or a failed scan.
template <typename T> bool scan_one(FILE* file, const char* format, T* value, const char* eof_message)
{
  int c = fgetc(file);
  if (c == '\r' || c == '\n')
    return false;
  if (c != EOF)
    ungetc(c, file);
  int scanned = fscanf(file, format, value);
  if (scanned == EOF) {
    log_string(eof_message, VORN_LOG_ERROR, VORN_FAC_GENERAL);
    return false;
  }
  return scanned == 1;
}

template <typename T> int read_number_block(FILE* file, T values[12], const char* format, const char* eof_message)
{
  for (int i = 0; i < 12; ++i) {
    if (!scan_one(file, format, &values[i], eof_message)) {
      for (int k = i; k < 12; ++k)
        values[k] = 0;
      return i;
    }
  }
  for (;;) {
    int c = fgetc(file);
    if (c == EOF || c == '\n' || c == 0)
      break;
  }
  return 12;
}

}  // namespace

int fget_line(FILE* file, char* buf, int size)
{
  if (!usable(buf, size))
    return 0;
  return read_until(file, buf, size, LINE_END, "Warning in fget_line(), string overflow.  String was:", nullptr);
}

int fget_tag(FILE* file, char* tag, int size)
{
  if (!usable(tag, size))
    return 0;
  if (!skip_to_hash(file)) {
    tag[0] = 0;
    return 0;
  }
  int length = read_until(file, tag, size, TAG_END, "Warning in fget_tag(), string overflow.  String was:", nullptr);
  return length ? length : 1;
}

int fget_hash_line(FILE* file, char* buf, int size)
{
  if (!usable(buf, size))
    return 0;
  buf[0] = 0;
  if (!skip_to_hash(file))
    return 0;
  int stored = 0;
  while (stored < size - 1) {
    int c = fgetc(file);
    if (c == EOF || c == '\n' || c == '\r')
      break;
    buf[stored++] = static_cast<char>(c);
  }
  buf[stored] = 0;
  return stored + 1;
}

int fget_long(FILE* file, char* buf, int size)
{
  if (!usable(buf, size))
    return 0;
  int terminator = EOF;
  int length = read_until(file, buf, size, LONG_END, "Warning in fget_long(), string overflow.  String was:",
                          &terminator);
  if (terminator != EOF)
    fgetc(file);  // the line feed behind the ';'
  return length;
}

int fget_tilde_string(FILE* file, char* buf, int size)
{
  if (!usable(buf, size))
    return 0;
  int stored = 0;
  while (stored < size - 3) {
    int c = fgetc(file);
    if (c == EOF)
      break;
    if (c == '~') {
      int next = fgetc(file);
      if ((next >= 'A' && next <= 'Z') || next == '~') {
        buf[stored++] = '~';
        buf[stored++] = static_cast<char>(next);
        continue;
      }
      break;  // a lone '~' ends the value; the byte after it goes with it
    }
    buf[stored++] = static_cast<char>(c);
  }
  buf[stored] = 0;
  return stored + 1;
}

int fget_semicolon_string(FILE* file, char* buf, int count)
{
  if (!usable(buf, count))
    return 0;
  fgetc(file);
  int stored = 0;
  for (;;) {
    if (stored >= count - 1) {
      fgetc(file);
      break;
    }
    int c = fgetc(file);
    if (c == EOF)
      break;
    if (c == ';') {
      fgetc(file);
      break;
    }
    buf[stored++] = static_cast<char>(c);
  }
  buf[stored] = 0;
  return stored + 1;
}

int fget_block(FILE* file, int values[12])
{
  return read_number_block(file, values, "%20d", "Error in fget_block(), EOF encountered.");
}

int fget_dblock(FILE* file, double values[12])
{
  return read_number_block(file, values, "%20lf", "Error in fget_dblock(), EOF encountered.");
}

int fget_line_has_prefix(FILE* file, const char* prefix)
{
  std::unique_ptr<char[]> line(new char[2048]);
  fget_line(file, line.get(), 2048);
  return has_prefix(line.get(), prefix);
}

int has_prefix(const char* text, const char* prefix)
{
  if (!text || !prefix)
    return 0;
  return strncmp(text, prefix, strlen(prefix)) == 0 ? 1 : 0;
}
