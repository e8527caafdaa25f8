#include "main_loop_sources.h"

#include <dlfcn.h>

#include <initializer_list>

namespace {

// The head of GLib's GSource, as its public header lays it out (custom
// sources embed it, so it is part of GLib's binary interface): the fields up
// to the link to the previous source of the same priority.
struct glib_source {
  void* callback_data;
  void* callback_funcs;
  const void* source_funcs;
  unsigned ref_count;
  void* context;
  int priority;
  unsigned flags;
  unsigned source_id;
  void* poll_fds;
  glib_source* prev;
  glib_source* next;
};

// GLib comes with the toolkit; the test programs do not link it themselves.
template <typename F>
F glib_function(const char* name)
{
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

int lingering_main_loop_sources()
{
  const auto idle_source_new = glib_function<glib_source* (*)()>("g_idle_source_new");
  const auto set_priority = glib_function<void (*)(glib_source*, int)>("g_source_set_priority");
  const auto attach = glib_function<unsigned (*)(glib_source*, void*)>("g_source_attach");
  const auto is_destroyed = glib_function<int (*)(glib_source*)>("g_source_is_destroyed");
  const auto destroy = glib_function<void (*)(glib_source*)>("g_source_destroy");
  const auto unref = glib_function<void (*)(glib_source*)>("g_source_unref");
  if (!idle_source_new || !set_priority || !attach || !is_destroyed || !destroy || !unref)
    return -1;
  int lingering = 0;
  for (const int priority : {-100, 0, 100, 110, 120, 200, 300}) {
    // A probe joins the end of its priority's list; everything before it
    // in that list is walked back from it.
    glib_source* probe = idle_source_new();
    set_priority(probe, priority);
    attach(probe, nullptr);
    for (glib_source* source = probe->prev; source && source->priority == priority; source = source->prev)
      if (is_destroyed(source))
        ++lingering;
    destroy(probe);
    unref(probe);
  }
  return lingering;
}
