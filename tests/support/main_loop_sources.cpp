#include "main_loop_sources.h"

#include <dlfcn.h>

#include <initializer_list>

namespace {

// The head of GLib's GSource as GLib's public header lays it out (custom
// sources embed it, so it is part of GLib's binary interface), up to the
// links to the neighbouring sources. GLib's headers are not among the
// build's packages, so the layout is written out here; every field the
// walk reads is checked against GLib's own accessors before it is
// believed.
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

struct glib_calls {
  glib_source* (*idle_source_new)() = glib_function<glib_source* (*)()>("g_idle_source_new");
  void (*set_priority)(glib_source*, int) = glib_function<void (*)(glib_source*, int)>("g_source_set_priority");
  unsigned (*attach)(glib_source*, void*) = glib_function<unsigned (*)(glib_source*, void*)>("g_source_attach");
  int (*is_destroyed)(glib_source*) = glib_function<int (*)(glib_source*)>("g_source_is_destroyed");
  void (*destroy)(glib_source*) = glib_function<void (*)(glib_source*)>("g_source_destroy");
  void (*unref)(glib_source*) = glib_function<void (*)(glib_source*)>("g_source_unref");
  int (*get_priority)(glib_source*) = glib_function<int (*)(glib_source*)>("g_source_get_priority");
  void* (*get_context)(glib_source*) = glib_function<void* (*)(glib_source*)>("g_source_get_context");
  unsigned (*get_id)(glib_source*) = glib_function<unsigned (*)(glib_source*)>("g_source_get_id");
  void* (*default_context)() = glib_function<void* (*)()>("g_main_context_default");

  bool loaded() const
  {
    return idle_source_new && set_priority && attach && is_destroyed && destroy && unref && get_priority &&
           get_context && get_id && default_context;
  }
};

// The fields the walk reads agree with what GLib says of the source.
bool read_as_glib_says(const glib_calls& glib, glib_source* source)
{
  return source->priority == glib.get_priority(source) && source->context == glib.get_context(source);
}


glib_source* attached_idle_source(const glib_calls& glib, int priority)
{
  glib_source* source = glib.idle_source_new();
  glib.set_priority(source, priority);
  glib.attach(source, nullptr);
  return source;
}

}  // namespace

int lingering_main_loop_sources()
{
  const glib_calls glib;
  if (!glib.loaded())
    return -1;
  int lingering = 0;
  bool layout_agrees = true;
  for (const int priority : {-100, 0, 100, 110, 120, 200, 300}) {
    // A probe joins the end of its priority's list; everything before it
    // in that list is walked back from it. A second probe joins right
    // after the first, which shows where the links lie.
    glib_source* probe = attached_idle_source(glib, priority);
    glib_source* second = attached_idle_source(glib, priority);
    layout_agrees = layout_agrees && probe->source_id == glib.get_id(probe) &&
                    probe->context == glib.default_context() && read_as_glib_says(glib, probe) &&
                    second->prev == probe && probe->next == second;
    for (glib_source* source = probe->prev; layout_agrees && source && source->priority == priority;
         source = source->prev) {
      layout_agrees = read_as_glib_says(glib, source);
      if (layout_agrees && glib.is_destroyed(source))
        ++lingering;
    }
    for (glib_source* done : {second, probe}) {
      glib.destroy(done);
      glib.unref(done);
    }
  }
  return layout_agrees ? lingering : -1;
}

finished_source_left_behind::finished_source_left_behind(int priority)
{
  const glib_calls glib;
  if (!glib.loaded())
    return;
  glib_source* kept = attached_idle_source(glib, priority);
  // The context gives back its own reference; this object's keeps the
  // finished source linked.
  glib.destroy(kept);
  source_ = kept;
}

finished_source_left_behind::~finished_source_left_behind()
{
  if (source_)
    glib_calls().unref(static_cast<glib_source*>(source_));
}
