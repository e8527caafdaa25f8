#pragma once
// An array of pointers that holds its first 64 entries inside the record and
// moves to a doubling heap array beyond that. It never owns what the
// pointers point to. Belongs to one thread. Lives from init() to free().

enum { VORN_POINTER_ARRAY_INLINE = 64 };

struct vorn_pointer_array {
  void* inline_slots[VORN_POINTER_ARRAY_INLINE];
  void** data;
  int capacity;
  int count;

  vorn_pointer_array() { init(); }
  ~vorn_pointer_array() { free(); }
  // data may point into the record itself: copies would share or dangle.
  vorn_pointer_array(const vorn_pointer_array&) = delete;
  vorn_pointer_array& operator=(const vorn_pointer_array&) = delete;

  void init();
  // When the larger array cannot be had, the entry is dropped with a log line.
  void append(void* p);
  // Indexes out of range are ignored; later entries keep their order.
  void remove_at(int index);
  // Frees the heap array and leaves the array empty.
  void free();
};
