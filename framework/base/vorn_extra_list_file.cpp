/*
 * Writes and reads two tagged text formats built on extra_desc lists. fput_extra_list writes each
 * record's tags in the order E, A, S, L. fget_extra_list starts a new record at each E tag and at
 * any tag that does not come later in that order than the one before it, so the writer adds an #E
 * line wherever two records would otherwise merge. Both readers free the list they replace and
 * append through list_builder.
 */
#include "vorn_extra_list_file.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_read_error_hook.h"
#include "vorn_tagged_file_readers.h"
#include "vorn_words.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

enum { TAG_BUFFER = 16384, VALUE_BUFFER = 16384 };

// The tags of a record, in the order they must come within it. A tag that
// does not come later than the previous one starts a new record.
enum record_tag { TAG_NONE, TAG_E, TAG_A, TAG_S, TAG_L };

// An empty record still gets a lone #E line so it reads back as a record, and any nonzero number
// needs #E to carry it.
record_tag first_tag_written(const extra_desc* record)
{
  bool any_value = record->value[0] || record->value[1] || record->value[2] || record->value[3];
  bool any_text = record->a || record->s || record->l;
  if (any_value || !any_text)
    return TAG_E;
  if (record->a)
    return TAG_A;
  return record->s ? TAG_S : TAG_L;
}

// The tag the reader will hold as previous after this record, which is E when the record has no
// text.
record_tag last_tag_written(const extra_desc* record)
{
  if (record->l)
    return TAG_L;
  if (record->s)
    return TAG_S;
  return record->a ? TAG_A : TAG_E;
}

// Trailing zeros are dropped: {5, 0, 7, 0} gives "#E 5 0 7", and {0, 0, 0, 0} gives "#E 0".
void put_numbers(FILE* file, const int* v)
{
  fprintf(file, "#E %d", v[0]);
  if (v[3])
    fprintf(file, " %d %d %d", v[1], v[2], v[3]);
  else if (v[2])
    fprintf(file, " %d %d", v[1], v[2]);
  else if (v[1])
    fprintf(file, " %d", v[1]);
  fprintf(file, "\n");
}

void replace_text(char** field, const char* text)
{
  free(*field);
  *field = strdup(text);
}

// Appends records through a pointer to the last next link and counts them for fget_extra_list's
// result.
struct list_builder {
  extra_desc** tail;
  int count = 0;

  explicit list_builder(extra_desc** list) : tail(list) {}

  extra_desc* add()
  {
    extra_desc* record = extra_desc_alloc();
    *tail = record;
    tail = &record->next;
    ++count;
    return record;
  }
};

}  // namespace

void fput_extra_list(FILE* file, const extra_desc* list)
{
  record_tag previous = TAG_NONE;
  for (const extra_desc* record = list; record; record = record->next) {
    record_tag first = first_tag_written(record);
    // A record without numbers would read back as part of the one before
    // it when its first text line comes later in the order than that
    // record's last line; an "#E 0" line keeps the two apart.
    if (first == TAG_E || (previous != TAG_NONE && first > previous))
      put_numbers(file, record->value);
    if (record->a)
      fprintf(file, "#A %s\n", record->a);
    if (record->s)
      fprintf(file, "#S %s\n", record->s);
    if (record->l)
      fprintf(file, "#L %s;\n", record->l);
    previous = last_tag_written(record);
  }
  fprintf(file, "#end\n");
}

int fget_extra_list(FILE* file, extra_desc** list)
{
  if (!list)
    return 0;
  // The old list is freed even when the file yields no records.
  extra_desc_free_list(list);
  list_builder records(list);
  extra_desc* current = nullptr;
  record_tag previous = TAG_NONE;
  std::unique_ptr<char[]> tag(new char[TAG_BUFFER]);
  std::unique_ptr<char[]> text(new char[VALUE_BUFFER]);
  while (fget_tag(file, tag.get(), TAG_BUFFER) && !same_word(tag.get(), "end")) {
    record_tag kind = TAG_NONE;
    if (same_word(tag.get(), "E"))
      kind = TAG_E;
    else if (same_word(tag.get(), "A"))
      kind = TAG_A;
    else if (same_word(tag.get(), "S"))
      kind = TAG_S;
    else if (same_word(tag.get(), "L"))
      kind = TAG_L;
    else {
      // An unknown tag ends the read after it is logged quoted and the read-error hook is called;
      // the records already built stay in the list and are counted.
      vorn_fixed_string line("Error in fget_extra_list(), invalid tag '");
      line.append(vorn_log_quote(tag.get()).text());
      line.append("' found.");
      log_string(line.text, VORN_LOG_ERROR, VORN_FAC_GENERAL);
      read_error_hook();
      break;
    }
    // Example: the tags E, A, S, A start records at the E and at the second A, since A does not
    // come after S. A first tag other than E also starts one, because current is still NULL.
    if (kind == TAG_E || !current || kind <= previous)
      current = records.add();
    previous = kind;
    switch (kind) {
    case TAG_E: {
      // fget_block is given twelve slots, and only the first four are kept.
      int numbers[12];
      fget_block(file, numbers);
      memcpy(current->value, numbers, sizeof current->value);
      break;
    }
    case TAG_A:
      fget_line(file, text.get(), VALUE_BUFFER);
      replace_text(&current->a, text.get());
      break;
    case TAG_S:
      fget_line(file, text.get(), VALUE_BUFFER);
      replace_text(&current->s, text.get());
      break;
    case TAG_L:
      fget_long(file, text.get(), VALUE_BUFFER);
      replace_text(&current->l, text.get());
      break;
    case TAG_NONE:
      break;
    }
  }
  return records.count;
}

void fget_tag_value_list(FILE* file, extra_desc** list)
{
  if (!list)
    return;
  extra_desc_free_list(list);
  list_builder records(list);
  std::unique_ptr<char[]> tag(new char[TAG_BUFFER]);
  std::unique_ptr<char[]> value(new char[VALUE_BUFFER]);
  while (fget_hash_line(file, tag.get(), TAG_BUFFER) && !same_word(tag.get(), "END")) {
    fget_tilde_string(file, value.get(), VALUE_BUFFER);
    extra_desc* record = records.add();
    record->s = strdup(tag.get());
    record->l = strdup(value.get());
  }
}
