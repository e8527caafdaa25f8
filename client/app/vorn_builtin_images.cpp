/*
 * Decodes the PNG bytes in builtin_pngs into the global bitmaps: entry 0 is the logo, entry 1 the
 * scroll lock, and entries 2 to 6 the status icons. Each slot is freed and reset before it is
 * decoded again.
 */
#include "vorn_builtin_images.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "builtin_image_bytes.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"

vorn_bitmap* logo_bitmap = nullptr;
vorn_bitmap* scroll_lock_bitmap = nullptr;
vorn_bitmap* status_icon_bitmaps[STATUS_ICON_COUNT] = {};

namespace {

// Null when the bytes are not a picture the toolkit can read; the callers
// then simply leave that picture out.
vorn_bitmap* decode_png(const builtin_png& png)
{
  wxMemoryInputStream stream(png.bytes, png.size);
  wxImage image;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk()) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Error in load_embedded_images(), cannot decode the picture '%s'.\n", png.name);
    return nullptr;
  }
  // A picture without alpha gets an alpha channel added, so every bitmap made here has one.
  if (!image.HasAlpha())
    image.InitAlpha();
  return new vorn_bitmap(image);
}

void replace(vorn_bitmap*& slot, const builtin_png& png)
{
  delete slot;
  // Reset before decoding, so a failed decode leaves null rather than a pointer to the deleted
  // bitmap.
  slot = nullptr;
  slot = decode_png(png);
}

}  // namespace

void load_embedded_images()
{
  replace(logo_bitmap, builtin_pngs[0]);
  replace(scroll_lock_bitmap, builtin_pngs[1]);
  // builtin_pngs must hold at least 2 + STATUS_ICON_COUNT = 7 entries.
  for (int i = 0; i < STATUS_ICON_COUNT; ++i)
    replace(status_icon_bitmaps[i], builtin_pngs[2 + i]);
}
