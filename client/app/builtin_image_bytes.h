#pragma once
// The PNG files of the seven built-in pictures, compiled into the program, in
// the order logo, scroll lock, status icons 0 to 4. Made by
// tools/make_builtin_images.py. Constant data: any thread may read it.

#include <cstddef>

enum { BUILTIN_IMAGE_COUNT = 7 };

struct builtin_png {
  const char* name;  // the file's name under client/app/images without ".png"
  const unsigned char* bytes;
  size_t size;
};

extern const builtin_png builtin_pngs[BUILTIN_IMAGE_COUNT];
