// A text control's own chunk pool, and its text store. GUI thread only, as
// the control is.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "vorn_textctrl.h"

// An empty free list gets one new block, threaded through next into a list of chunks that ends in
// null; a failed allocation aborts. out_ counts the chunks handed out, so release can tell when
// none remain.
vorn_textctrl_chunk* vorn_textctrl_chunk_pool::take()
{
  if (!free_) {
    auto* block = static_cast<vorn_textctrl_chunk*>(std::malloc(VORN_TEXT_BLOCK_BYTES));
    if (!block)
      std::abort();
    blocks_.push_back(block);
    const size_t count = VORN_TEXT_BLOCK_BYTES / sizeof(vorn_textctrl_chunk);
    for (size_t i = 0; i < count; ++i)
      block[i].next = i + 1 < count ? &block[i + 1] : nullptr;
    free_ = block;
  }
  vorn_textctrl_chunk* chunk = free_;
  free_ = chunk->next;
  ++out_;
  return chunk;
}

void vorn_textctrl_chunk_pool::give_back(vorn_textctrl_chunk* chunk)
{
  chunk->next = free_;
  free_ = chunk;
  --out_;
}

// Frees nothing while any chunk is out, because freeing its block would leave that chunk pointing
// into freed memory.
void vorn_textctrl_chunk_pool::release()
{
  if (out_ > 0)
    return;
  for (void* block : blocks_)
    std::free(block);
  blocks_.clear();
  free_ = nullptr;
}

char* vorn_text_store::copy(const char* text, int length)
{
  const size_t need = size_t(length);
  // A copy longer than the room left opens a new block of the block size, or of the copy's length
  // when that is larger. For example, with 100 bytes left, a 300-byte copy goes to a new block,
  // and those 100 bytes stay unused.
  if (need > room_) {
    const size_t size = std::max<size_t>(VORN_TEXT_BLOCK_BYTES, need);
    free_ = static_cast<char*>(std::malloc(size));
    if (!free_)
      std::abort();
    blocks_.push_back(free_);
    block_sizes_.push_back(size);
    bytes_ += size;
    room_ = size;
  }
  char* out = free_;
  std::memcpy(out, text, size_t(length));
  free_ += need;
  room_ -= need;
  return out;
}

void vorn_text_store::release()
{
  for (char* block : blocks_)
    std::free(block);
  blocks_.clear();
  block_sizes_.clear();
  free_ = nullptr;
  room_ = 0;
  bytes_ = 0;
}


void vorn_text_store::release_blocks_before(const char* kept)
{
  const std::less<const char*> before;
  for (size_t i = 0; i < blocks_.size(); ++i) {
    // std::less gives a total order even for pointers into different blocks. A block is skipped
    // unless kept lies in [start, start + size).
    if (before(kept, blocks_[i]) || !before(kept, blocks_[i] + block_sizes_[i]))
      continue;
    for (size_t j = 0; j < i; ++j) {
      std::free(blocks_[j]);
      bytes_ -= block_sizes_[j];
    }
    blocks_.erase(blocks_.begin(), blocks_.begin() + long(i));
    block_sizes_.erase(block_sizes_.begin(), block_sizes_.begin() + long(i));
    return;
  }
}
