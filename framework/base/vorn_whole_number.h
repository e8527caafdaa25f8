#pragma once
// Numbers stored as text (a settings file's values): the text must be a
// decimal int and nothing else, an optional '-' then digits, within int's
// range. Unlike is_number_arg, which takes the number a server's word starts
// with, nothing is skipped, cut at or saturated: "12abc", " 12", "+12" and
// "99999999999999999999" are no numbers here. No state: any thread.

// True with the number in *value (when value is not null); false, *value
// unchanged, for anything else (null included).
bool vorn_parse_whole_int(const char* text, int* value);
