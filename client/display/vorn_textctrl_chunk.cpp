// The process-wide pool of text-control chunks. Shared by every control
// without a lock: only the GUI thread appends and lays out text.
#include <cstdlib>

#include "vorn_object_pool.h"
#include "vorn_textctrl.h"

namespace {
vorn_object_pool chunk_pool("class vorn_textctrl_chunk", 262144, int(sizeof(vorn_textctrl_chunk)));
}  // namespace

vorn_textctrl_chunk* vorn_textctrl_chunk_alloc()
{
  return static_cast<vorn_textctrl_chunk*>(chunk_pool.get());
}

void vorn_textctrl_chunk_free(vorn_textctrl_chunk* chunk)
{
  chunk_pool.put(chunk);
}
