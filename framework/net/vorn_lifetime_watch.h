#pragma once
// Lets a walk learn that the object it is serving was destroyed by a
// callback. The object holds a vorn_lifetime_watch_list; a walk puts a
// vorn_lifetime_watch on its stack for the object, calls out, and checks
// `destroyed` before touching the object again. Watches nest (stack order).
//
// Thread: the owning object's thread.

struct vorn_lifetime_watch;

struct vorn_lifetime_watch_list {
  vorn_lifetime_watch* head = nullptr;
  // Called by the watched object's destructor.
  inline void mark_destroyed();
};

struct vorn_lifetime_watch {
  explicit vorn_lifetime_watch(vorn_lifetime_watch_list& watched) : list(&watched), outer(watched.head)
  {
    watched.head = this;
  }
  ~vorn_lifetime_watch()
  {
    if (!destroyed)
      list->head = outer;
  }
  vorn_lifetime_watch(const vorn_lifetime_watch&) = delete;
  vorn_lifetime_watch& operator=(const vorn_lifetime_watch&) = delete;

  vorn_lifetime_watch_list* list;
  vorn_lifetime_watch* outer;
  bool destroyed = false;
};

inline void vorn_lifetime_watch_list::mark_destroyed()
{
  for (vorn_lifetime_watch* w = head; w; w = w->outer)
    w->destroyed = true;
  head = nullptr;
}
