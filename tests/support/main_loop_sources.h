#pragma once
// The toolkit's event loop (GLib's default main context) keeps its sources
// in one list per priority and walks every source in it on each turn of the
// loop. A source that is done (destroyed) leaves the list only when its last
// reference is given back; one whose reference was lost stays linked for
// good, and every later turn of the loop walks it.

// The number of destroyed sources still linked into the default main
// context at the priorities the toolkits use (GLib's high, default, the
// toolkit's layout and redraw, default idle and low), or -1 when GLib is not
// loaded in this process or does not lay its sources out as this probe
// reads them. GUI thread only.
int lingering_main_loop_sources();

// A finished idle source at the given priority of the default main
// context, kept linked by this object's reference as a lost reference
// would keep it, until the object goes. Nothing when GLib is not loaded.
// GUI thread only.
class finished_source_left_behind {
public:
  explicit finished_source_left_behind(int priority);
  ~finished_source_left_behind();
  finished_source_left_behind(const finished_source_left_behind&) = delete;
  finished_source_left_behind& operator=(const finished_source_left_behind&) = delete;

private:
  void* source_ = nullptr;
};
