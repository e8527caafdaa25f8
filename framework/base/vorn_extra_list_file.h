#pragma once
// Two formats of the tagged text files built on extra_desc lists:
// - the extra list: per record "#E" numbers, "#A", "#S" text lines and an
//   "#L" text ended by ';', in that order, the list closed by "#end";
// - the tag/value list: "#" tag lines each followed by a value ended by a
//   lone '~', closed by "#END".
// Same threading as the records: the thread that owns the list.

#include <cstdio>

#include "vorn_extra_desc.h"

void fput_extra_list(FILE* file, const extra_desc* list);
// Replaces *list with the records read; the number of records.
int fget_extra_list(FILE* file, extra_desc** list);
// Replaces *list; each record holds a tag in s and its value in l.
void fget_tag_value_list(FILE* file, extra_desc** list);
