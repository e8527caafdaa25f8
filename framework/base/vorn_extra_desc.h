#pragma once
// The record of the tagged text files: four numbers and three optional texts,
// chained into lists in file order. Records come from a pool that never
// shrinks. A list (a pointer to its first record, NULL when empty) owns its
// records and their texts. The pool has no lock: records are made and freed
// on one thread (the GUI thread) only.

struct extra_desc {
  int value[4];
  char* s;
  char* l;
  char* a;
  extra_desc* next;
};

// A record with every field cleared.
extra_desc* extra_desc_alloc();
// Frees the record's texts and returns it to the pool.
void extra_desc_free(extra_desc* record);
// Returns every record of the list to the pool; the list is left empty.
void extra_desc_free_list(extra_desc** list);
// Replaces dest with a deep copy of source, in the same order.
void extra_desc_copy_list(extra_desc** dest, const extra_desc* source);
// Links the record at the end of the list (nothing for a NULL list pointer).
void extra_desc_append(extra_desc** list, extra_desc* record);
