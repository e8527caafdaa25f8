#pragma once
// The one block size of a display's text memory: its render list's blocks,
// its text control's own text store and the control's chunk pool all take
// the heap in blocks of this size. Blocks one display or connection gives
// back are then of the size the next display's text of any kind asks for,
// so the heap reuses them instead of keeping them beside new ones.

#include <cstddef>

enum : size_t { VORN_TEXT_BLOCK_BYTES = 65536 };
