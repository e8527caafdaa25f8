#pragma once
// The tag words the main window dispatches, in the order they are tried
// (the numbered "bf" and "b" words come after them). GUI thread only.

const char* const* vorn_mw_tag_words(int* count);
