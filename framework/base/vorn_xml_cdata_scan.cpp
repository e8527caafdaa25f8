#include "vorn_xml_cdata_scan.h"

namespace {

// The bytes the end of a section turns on; every other byte is OTHER.
enum byte_kind : unsigned char { OTHER, BRACKET, GREATER, KIND_COUNT };

using scan = vorn_xml_cdata_scan;

struct row {
  scan::state from;
  scan::move by_kind[KIND_COUNT];  // in byte_kind order
};

// clang-format off
const row rows[] = {
    //                      OTHER                        BRACKET                         GREATER
    {scan::TEXT,         {{0, true, scan::TEXT},      {0, false, scan::ONE_BRACKET},  {0, true, scan::TEXT}}},
    {scan::ONE_BRACKET,  {{1, true, scan::TEXT},      {0, false, scan::TWO_BRACKETS}, {1, true, scan::TEXT}}},
    // A third ']' is text: the last two held may still end the section.
    {scan::TWO_BRACKETS, {{2, true, scan::TEXT},      {1, false, scan::TWO_BRACKETS}, {0, false, scan::ENDED}}},
};
// clang-format on

struct transition_table {
  byte_kind kind_of[256];
  scan::move next[scan::STATE_COUNT][KIND_COUNT];
  transition_table()
  {
    for (byte_kind& k : kind_of)
      k = OTHER;
    kind_of[static_cast<unsigned char>(']')] = BRACKET;
    kind_of[static_cast<unsigned char>('>')] = GREATER;
    for (int s = 0; s < scan::STATE_COUNT; ++s)
      for (int k = 0; k < KIND_COUNT; ++k)
        next[s][k] = {0, false, static_cast<scan::state>(s)};
    for (const row& r : rows)
      for (int k = 0; k < KIND_COUNT; ++k)
        next[r.from][k] = r.by_kind[k];
  }
};

const transition_table table;

}  // namespace

vorn_xml_cdata_scan::move vorn_xml_cdata_scan::step(int c) const { return table.next[state_][table.kind_of[c]]; }
