#include "vorn_xml_doctype_scan.h"

namespace {

// The bytes the grammar of a DOCTYPE turns on; every other byte is OTHER.
enum byte_kind : unsigned char {
  OTHER,
  DOUBLE_QUOTE,
  SINGLE_QUOTE,
  LESS,
  GREATER,
  BANG,
  DASH,
  QUESTION,
  SUBSET_START,
  SUBSET_END,
  KIND_COUNT
};

using scan = vorn_xml_doctype_scan;

// One change of state: in state from, a byte of that kind leads to state to.
struct step {
  scan::state from;
  byte_kind kind;
  scan::state to;
};

// A state stays where it is on a byte not listed for it, except the states
// given a default below and those read_as_markup names.
const step steps[] = {
    {scan::DECLARATION_HEAD, DOUBLE_QUOTE, scan::HEAD_DOUBLE_QUOTED},
    {scan::DECLARATION_HEAD, SINGLE_QUOTE, scan::HEAD_SINGLE_QUOTED},
    {scan::DECLARATION_HEAD, SUBSET_START, scan::SUBSET},
    {scan::DECLARATION_HEAD, GREATER, scan::ENDED},
    {scan::HEAD_DOUBLE_QUOTED, DOUBLE_QUOTE, scan::DECLARATION_HEAD},
    {scan::HEAD_SINGLE_QUOTED, SINGLE_QUOTE, scan::DECLARATION_HEAD},
    // Between declarations a quote is no literal: XML has none there.
    {scan::SUBSET, LESS, scan::SUBSET_OPEN},
    {scan::SUBSET, SUBSET_END, scan::AFTER_SUBSET},
    {scan::SUBSET_OPEN, BANG, scan::SUBSET_BANG},
    {scan::SUBSET_OPEN, QUESTION, scan::INSTRUCTION},
    {scan::SUBSET_BANG, DASH, scan::SUBSET_BANG_DASH},
    {scan::SUBSET_BANG_DASH, DASH, scan::COMMENT},
    {scan::COMMENT, DASH, scan::COMMENT_DASH},
    {scan::COMMENT_DASH, DASH, scan::COMMENT_DASHES},
    {scan::COMMENT_DASHES, DASH, scan::COMMENT_DASHES},
    {scan::COMMENT_DASHES, GREATER, scan::SUBSET},
    {scan::INSTRUCTION, QUESTION, scan::INSTRUCTION_QUESTION},
    {scan::INSTRUCTION_QUESTION, QUESTION, scan::INSTRUCTION_QUESTION},
    {scan::INSTRUCTION_QUESTION, GREATER, scan::SUBSET},
    {scan::MARKUP, DOUBLE_QUOTE, scan::MARKUP_DOUBLE_QUOTED},
    {scan::MARKUP, SINGLE_QUOTE, scan::MARKUP_SINGLE_QUOTED},
    {scan::MARKUP, GREATER, scan::SUBSET},
    {scan::MARKUP_DOUBLE_QUOTED, DOUBLE_QUOTE, scan::MARKUP},
    {scan::MARKUP_SINGLE_QUOTED, SINGLE_QUOTE, scan::MARKUP},
    {scan::AFTER_SUBSET, GREATER, scan::ENDED},
};

// The states that leave themselves on any byte not listed, and for where:
// a comment or instruction not ending after all goes on.
const struct {
  scan::state from;
  scan::state to;
} defaults[] = {
    {scan::COMMENT_DASH, scan::COMMENT},
    {scan::COMMENT_DASHES, scan::COMMENT},
    {scan::INSTRUCTION_QUESTION, scan::INSTRUCTION},
};

// The states that may yet start a comment or instruction: any other byte
// starts a declaration and is read as MARKUP reads it.
const scan::state read_as_markup[] = {scan::SUBSET_OPEN, scan::SUBSET_BANG, scan::SUBSET_BANG_DASH};

struct transition_table {
  byte_kind kind_of[256];
  scan::state next[scan::STATE_COUNT][KIND_COUNT];
  transition_table()
  {
    for (byte_kind& k : kind_of)
      k = OTHER;
    kind_of[static_cast<unsigned char>('"')] = DOUBLE_QUOTE;
    kind_of[static_cast<unsigned char>('\'')] = SINGLE_QUOTE;
    kind_of[static_cast<unsigned char>('<')] = LESS;
    kind_of[static_cast<unsigned char>('>')] = GREATER;
    kind_of[static_cast<unsigned char>('!')] = BANG;
    kind_of[static_cast<unsigned char>('-')] = DASH;
    kind_of[static_cast<unsigned char>('?')] = QUESTION;
    kind_of[static_cast<unsigned char>('[')] = SUBSET_START;
    kind_of[static_cast<unsigned char>(']')] = SUBSET_END;
    for (int s = 0; s < scan::STATE_COUNT; ++s)
      for (int k = 0; k < KIND_COUNT; ++k)
        next[s][k] = static_cast<scan::state>(s);
    for (const auto& d : defaults)
      for (int k = 0; k < KIND_COUNT; ++k)
        next[d.from][k] = d.to;
    for (scan::state s : read_as_markup) {
      for (int k = 0; k < KIND_COUNT; ++k)
        next[s][k] = scan::MARKUP;
      for (const step& st : steps)
        if (st.from == scan::MARKUP)
          next[s][st.kind] = st.to;
    }
    for (const step& st : steps)
      next[st.from][st.kind] = st.to;
  }
};

const transition_table table;

}  // namespace

bool vorn_xml_doctype_scan::feed(int c)
{
  if (state_ != ENDED && c >= 0 && c <= 255)
    state_ = table.next[state_][table.kind_of[c]];
  return state_ == ENDED;
}

bool vorn_xml_doctype_scan::ended() const { return state_ == ENDED; }
