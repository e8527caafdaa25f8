#include "vorn_xml_tag_text.h"

#include <initializer_list>

namespace {

enum byte_kind : unsigned char { OTHER, WHITE, EQUALS, DOUBLE_QUOTE, SINGLE_QUOTE, OPEN, CLOSE, KIND_COUNT };

// What a byte does in a state, besides the change of state.
enum action : unsigned char {
  KEEP,            // stored as it is
  KEEP_AFTER_GAP,  // one blank stored first for the white space before it
  DROP,            // white space that stands for nothing here
  KEEP_AS_BLANK,   // white space inside a value: one blank
  END,             // the '>' that ends the tag
  CUT,             // a '<': the tag ends here, cut
};

using text = vorn_xml_tag_text;

struct move {
  action act;
  text::state to;
};

struct row {
  text::state from;
  move by_kind[KIND_COUNT];  // in byte_kind order
};

// clang-format off
const row rows[] = {
    //                 OTHER                         WHITE                         EQUALS                        DOUBLE_QUOTE                  SINGLE_QUOTE                  OPEN                  CLOSE
    {text::WORD,          {{KEEP, text::WORD},          {DROP, text::BLANKS},         {KEEP, text::AFTER_EQUALS},   {KEEP, text::WORD},           {KEEP, text::WORD},           {CUT, text::WORD},    {END, text::WORD}}},
    {text::BLANKS,        {{KEEP_AFTER_GAP, text::WORD},{DROP, text::BLANKS},         {KEEP, text::AFTER_EQUALS},   {KEEP_AFTER_GAP, text::WORD}, {KEEP_AFTER_GAP, text::WORD}, {CUT, text::WORD},    {END, text::WORD}}},
    {text::AFTER_EQUALS,  {{KEEP, text::WORD},          {DROP, text::AFTER_EQUALS},   {KEEP, text::WORD},           {KEEP, text::DOUBLE_QUOTED},  {KEEP, text::SINGLE_QUOTED},  {CUT, text::WORD},    {END, text::WORD}}},
    {text::DOUBLE_QUOTED, {{KEEP, text::DOUBLE_QUOTED}, {KEEP_AS_BLANK, text::DOUBLE_QUOTED}, {KEEP, text::DOUBLE_QUOTED}, {KEEP, text::WORD}, {KEEP, text::DOUBLE_QUOTED}, {CUT, text::WORD},    {KEEP, text::DOUBLE_QUOTED}}},
    {text::SINGLE_QUOTED, {{KEEP, text::SINGLE_QUOTED}, {KEEP_AS_BLANK, text::SINGLE_QUOTED}, {KEEP, text::SINGLE_QUOTED}, {KEEP, text::SINGLE_QUOTED}, {KEEP, text::WORD}, {CUT, text::WORD},    {KEEP, text::SINGLE_QUOTED}}},
};
// clang-format on

struct tables {
  byte_kind kind_of[256];
  move next[text::STATE_COUNT][KIND_COUNT];
  tables()
  {
    for (byte_kind& k : kind_of)
      k = OTHER;
    for (char c : {' ', '\t', '\r', '\n'})
      kind_of[static_cast<unsigned char>(c)] = WHITE;
    kind_of[static_cast<unsigned char>('=')] = EQUALS;
    kind_of[static_cast<unsigned char>('"')] = DOUBLE_QUOTE;
    kind_of[static_cast<unsigned char>('\'')] = SINGLE_QUOTE;
    kind_of[static_cast<unsigned char>('<')] = OPEN;
    kind_of[static_cast<unsigned char>('>')] = CLOSE;
    for (const row& r : rows)
      for (int k = 0; k < KIND_COUNT; ++k)
        next[r.from][k] = r.by_kind[k];
  }
};

const tables table;

}  // namespace

vorn_xml_tag_text::vorn_xml_tag_text(char* dest, int size) : dest_(dest), size_(size) {}

void vorn_xml_tag_text::store(char c)
{
  if (stored_ < size_ - 1)
    dest_[stored_++] = c;
}

vorn_xml_tag_text::outcome vorn_xml_tag_text::feed(int c)
{
  const move m = table.next[state_][table.kind_of[c & 0xFF]];
  state_ = m.to;
  switch (m.act) {
  case KEEP_AFTER_GAP:
    store(' ');
    [[fallthrough]];
  case KEEP:
    if (c < 32 || c > 126)
      unprintable_ = true;
    store(static_cast<char>(c));
    return GOES_ON;
  case KEEP_AS_BLANK:
    store(' ');
    return GOES_ON;
  case DROP:
    return GOES_ON;
  case END:
    finish();
    return ENDED;
  case CUT:
    finish();
    return CUT_BY_BRACKET;
  }
  return GOES_ON;
}

void vorn_xml_tag_text::finish() { dest_[stored_] = 0; }
