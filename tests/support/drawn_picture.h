#pragma once
// For the client's test programs only (it needs the client's libraries):
// what a drawn window shows, painted into a bitmap of its client area the
// way its paint handler paints it. Test (toolkit) thread only.

#include "vorn_bitmap.h"
#include "vorn_embedded_window.h"

inline vorn_bitmap drawn_picture(vorn_embedded_window& window)
{
  const wxSize size = window.GetClientSize();
  vorn_bitmap bitmap(size.GetWidth(), size.GetHeight());
  window.repaint_internal(bitmap);
  return bitmap;
}
