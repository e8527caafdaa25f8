#pragma once
// Matches text against a pattern with "*" wildcards and hands back what each
// star matched. Pure function; any thread.

#include "vorn_fixed_string.h"

// 1 on a match. Each star takes the shortest stretch after which the
// pattern's next literal run follows (a literal run at the pattern's end must
// end the text; a star at the end takes the rest of the line). The stretches
// go to out1..out4 in order (null outputs and stars after the fourth are
// matched but not stored); the outputs are emptied first.
int wildcard_capture_match(const char* pattern, const char* text, vorn_fixed_string* out1,
                           vorn_fixed_string* out2, vorn_fixed_string* out3, vorn_fixed_string* out4);
