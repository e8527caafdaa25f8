#include "native_modal_boxes.h"

#include <dlfcn.h>

namespace {

// The native library's list cell, whose layout its interface fixes.
struct native_list {
  void* data;
  native_list* next;
  native_list* prev;
};

// The toolkit's headers do not declare the native library's functions, and
// its headers are not among the client's: the library is already loaded by
// the toolkit, and they are looked up there once.
struct native_functions {
  native_list* (*list_toplevels)() = nullptr;
  void (*free_list)(native_list*) = nullptr;
  int (*is_visible)(void*) = nullptr;
  int (*is_modal)(void*) = nullptr;
  void* (*transient_for)(void*) = nullptr;
  void (*hide)(void*) = nullptr;

  native_functions()
  {
    look_up(&list_toplevels, "gtk_window_list_toplevels");
    look_up(&free_list, "g_list_free");
    look_up(&is_visible, "gtk_widget_get_visible");
    look_up(&is_modal, "gtk_window_get_modal");
    look_up(&transient_for, "gtk_window_get_transient_for");
    look_up(&hide, "gtk_widget_hide");
  }
  bool complete() const { return list_toplevels && free_list && is_visible && is_modal && transient_for && hide; }

private:
  template <typename F>
  static void look_up(F* f, const char* name)
  {
    *f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

// Every box shown over the dialog, each hidden when asked.
int native_boxes_over(void* dialog_handle, bool hide)
{
  static const native_functions native;
  if (!dialog_handle || !native.complete())
    return 0;
  int found = 0;
  native_list* windows = native.list_toplevels();
  for (native_list* cell = windows; cell; cell = cell->next) {
    void* window = cell->data;
    if (window != dialog_handle && native.is_visible(window) && native.is_modal(window) &&
        native.transient_for(window) == dialog_handle) {
      if (hide)
        native.hide(window);
      ++found;
    }
  }
  native.free_list(windows);
  return found;
}

}  // namespace

int count_native_boxes_over(void* dialog_handle) { return native_boxes_over(dialog_handle, false); }
int hide_native_boxes_over(void* dialog_handle) { return native_boxes_over(dialog_handle, true); }
