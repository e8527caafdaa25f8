/*
 * Packs a display's style runs into large blocks, each record a nine-byte header, the text and a
 * NUL. Appends write at the tail block, and a run that overflows the tail goes on in a continuing
 * piece at the start of a new block. Drops move first_offset_ forward in the front block and
 * retire the block once nothing in it is kept. Retired blocks stay allocated, and counted in
 * bytes_, until release_retired frees those that no text control can still point into. The
 * iterator reads each header's length to step from record to record and from block to block.
 */
#include "vorn_render_runs.h"

#include <algorithm>
#include <cstring>
#include <functional>

// A block size of 0 becomes 1, so start_record never takes an empty block.
vorn_render_runs::vorn_render_runs(size_t block_size) : block_size_(block_size > 0 ? block_size : 1) {}

void vorn_render_runs::write_header(char* record, size_t length, int red, int green, int blue, int flags,
                                    int color_code)
{
  vorn_render_run_header header;
  // The length goes in byte by byte, low byte first: 300 (0x12C) is stored as 0x2C, 0x01, 0, 0.
  for (int i = 0; i < 4; ++i)
    header.length[i] = static_cast<unsigned char>(length >> (8 * i));
  header.red = static_cast<unsigned char>(red);
  header.green = static_cast<unsigned char>(green);
  header.blue = static_cast<unsigned char>(blue);
  header.flags = static_cast<unsigned char>(flags);
  header.color_code = static_cast<unsigned char>(color_code);
  std::memcpy(record, &header, sizeof header);
}

vorn_render_run vorn_render_runs::read(const char* record)
{
  vorn_render_run_header header;
  std::memcpy(&header, record, sizeof header);
  size_t length = 0;
  // Reassembled from the top byte down, the reverse of write_header.
  for (int i = 3; i >= 0; --i)
    length = (length << 8) | header.length[i];
  // The CONTINUES bit is split off into its own field, so readers see only the style flags in
  // `flags`.
  return vorn_render_run{record + sizeof header,
                         length,
                         header.red,
                         header.green,
                         header.blue,
                         static_cast<unsigned char>(header.flags & ~CONTINUES),
                         header.color_code,
                         (header.flags & CONTINUES) != 0};
}

char* vorn_render_runs::start_record(size_t length, int red, int green, int blue, int flags, int color_code)
{
  const size_t needed = record_size(length);
  // A new block is taken when the tail lacks room for the whole record; a record larger than
  // block_size_ gets a block of exactly its own size.
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < needed) {
    const size_t capacity = needed > block_size_ ? needed : block_size_;
    blocks_.push_back(block{std::unique_ptr<char[]>(new char[capacity]), capacity, 0});
    bytes_ += capacity;
  }
  block& tail = blocks_.back();
  char* record = tail.bytes.get() + tail.used;
  // The header starts at length 0 with its NUL, and used grows only by the empty record's size;
  // append_open claims the reserved room as it writes the text.
  write_header(record, 0, red, green, blue, flags, color_code);
  record[sizeof(vorn_render_run_header)] = 0;
  open_offset_ = tail.used;
  tail.used += record_size(0);
  ++runs_;
  return record;
}

int vorn_render_runs::append_open(const char* text, size_t length, int red, int green, int blue, int flags,
                                  int color_code, vorn_text_span out[2])
{
  // Runs come from one display's appends and are far below the 4 GB a
  // header can describe; anything longer keeps its first 4 GB.
  if (length > 0xffffffffu)
    length = 0xffffffffu;
  // A run opened here is sized for all of `length`, so its first write always fits the block just
  // chosen.
  if (!open_) {
    start_record(length, red, green, blue, flags & ~CONTINUES, color_code);
    open_ = true;
  }
  int spans = 0;
  block& tail = blocks_.back();
  char* record = tail.bytes.get() + open_offset_;
  // The new text goes right after the open run's existing text, over its old NUL.
  const vorn_render_run open = read(record);
  // Keeps the run's total within the 32-bit length its header can hold.
  if (open.length + length > 0xffffffffu)
    length = 0xffffffffu - open.length;
  // Only the tail block's free bytes can take text.
  const size_t fit = std::min(length, tail.capacity - tail.used);
  char* at = record + sizeof(vorn_render_run_header) + open.length;
  std::memcpy(at, text, fit);
  at[fit] = 0;
  tail.used += fit;
  write_header(record, open.length + fit, open.red, open.green, open.blue,
               open.flags | (open.continues ? CONTINUES : 0), open.color_code);
  // Empty text still yields one span at the run's end; a zero fit with text left over yields only
  // the next block's span.
  if (fit > 0 || length == 0)
    out[spans++] = vorn_text_span{at, fit};
  if (fit == length)
    return spans;
  // The block is full: the run goes on in a piece of its own in the next.
  const size_t rest = length - fit;
  // fit is short only when the tail has no free byte left, so start_record opens a new block; this
  // piece becomes the open run, and later appends extend it.
  char* piece = start_record(rest, open.red, open.green, open.blue, open.flags | CONTINUES, open.color_code);
  block& next = blocks_.back();
  char* piece_text = piece + sizeof(vorn_render_run_header);
  std::memcpy(piece_text, text + fit, rest);
  piece_text[rest] = 0;
  next.used += rest;
  // The header is rewritten with the piece's real length, which start_record left at 0.
  write_header(piece, rest, open.red, open.green, open.blue, open.flags | CONTINUES, open.color_code);
  out[spans++] = vorn_text_span{piece_text, rest};
  return spans;
}

void vorn_render_runs::append(const char* text, size_t length, int red, int green, int blue, int flags,
                              int color_code)
{
  vorn_text_span spans[2];
  // Closing on both sides makes this text a run of its own, never joined to the previous one and
  // never left open.
  close_run();
  append_open(text, length, red, green, blue, flags, color_code, spans);
  close_run();
}

vorn_render_run vorn_render_runs::front() const
{
  // first_offset_ skips whatever drop_front and drop_front_text have consumed in the front block.
  return read(blocks_.front().bytes.get() + first_offset_);
}

void vorn_render_runs::retire_front_block()
{
  // The bytes are moved into retired_, not freed, so pointers into them stay valid until
  // release_retired.
  retired_.push_back(std::move(blocks_.front()));
  blocks_.pop_front();
  first_offset_ = 0;
}

void vorn_render_runs::drop_front()
{
  if (empty())
    return;
  // The open run is always the newest, so once no runs remain it must be closed.
  first_offset_ += record_size(front().length);
  --runs_;
  if (runs_ == 0)
    open_ = false;
  // Reaching the block's used end means no kept record is left in it.
  if (first_offset_ >= blocks_.front().used)
    retire_front_block();
  if (empty())
    return;
  // The oldest run held continues nothing.
  char* record = blocks_.front().bytes.get() + first_offset_;
  // Only the flags byte is changed, in place, without rewriting the rest of the header.
  record[offsetof(vorn_render_run_header, flags)] = static_cast<char>(
      static_cast<unsigned char>(record[offsetof(vorn_render_run_header, flags)]) & ~CONTINUES);
}

void vorn_render_runs::drop_front_text(size_t count)
{
  if (empty() || count == 0)
    return;
  const vorn_render_run run = front();
  if (count >= run.length) {
    drop_front();
    return;
  }
  // The kept text stays where it is and a new header goes right in front of
  // it: `count` bytes after the old one, so it covers only the old header and
  // the dropped text, and the record still ends where the next one starts.
  const size_t kept_start = first_offset_ + sizeof(vorn_render_run_header) + count;
  // Example: header at 0, count 5: the kept text starts at 14, and the new header goes at 5, over
  // the old header and the dropped bytes, ending where the kept text begins.
  first_offset_ = kept_start - sizeof(vorn_render_run_header);
  write_header(blocks_.front().bytes.get() + first_offset_, run.length - count, run.red, run.green, run.blue,
               run.flags, run.color_code);
  // When the trimmed run is also the open one, its header has moved, so open_offset_ moves with
  // it.
  if (open_ && runs_ == 1)
    open_offset_ = first_offset_;
}

void vorn_render_runs::clear()
{
  // Blocks are retired rather than freed, so a text control still drawing from them keeps valid
  // bytes until release_retired.
  while (!blocks_.empty())
    retire_front_block();
  first_offset_ = 0;
  runs_ = 0;
  open_ = false;
}

size_t vorn_render_runs::retired_index(const char* text) const
{
  // std::less gives a total order over pointers into different blocks, where the built-in < does
  // not.
  const std::less<const char*> before;
  for (size_t i = 0; text && i < retired_.size(); ++i) {
    const char* first = retired_[i].bytes.get();
    // A pointer belongs to a block when it lies in [first, first + capacity).
    if (!before(text, first) && before(text, first + retired_[i].capacity))
      return i;
  }
  return retired_.size();
}

void vorn_render_runs::release_retired(const char* in_use, const char* newest_in_use)
{
  // When no retired block holds in_use (or it is null), keep_from is the size, so every retired
  // block is freed.
  const size_t keep_from = retired_index(in_use);
  size_t keep_to = retired_.size();
  // newest_in_use counts only when it lies at or after in_use's block. Example: five retired,
  // in_use in 1, newest in 3: block 4 and then block 0 are freed, keeping 1 to 3.
  if (keep_from < retired_.size()) {
    const size_t newest = retired_index(newest_in_use);
    if (newest >= keep_from && newest < retired_.size())
      keep_to = newest + 1;
  }
  // The tail goes first, so that keep_to still indexes the same blocks when it is used.
  for (size_t i = keep_to; i < retired_.size(); ++i)
    bytes_ -= retired_[i].capacity;
  retired_.erase(retired_.begin() + long(keep_to), retired_.end());
  for (size_t i = 0; i < keep_from; ++i)
    bytes_ -= retired_[i].capacity;
  retired_.erase(retired_.begin(), retired_.begin() + long(keep_from));
}

vorn_render_runs::const_iterator vorn_render_runs::begin() const
{
  // An empty list begins at end(), so a walk over it runs zero times.
  return empty() ? end() : const_iterator(this, 0, first_offset_);
}

vorn_render_run vorn_render_runs::const_iterator::operator*() const
{
  return read(owner_->blocks_[block_].bytes.get() + offset_);
}

vorn_render_runs::const_iterator& vorn_render_runs::const_iterator::operator++()
{
  // Passing the block's used end moves to the next block at offset 0; after the last block that
  // equals end().
  offset_ += record_size((**this).length);
  if (offset_ >= owner_->blocks_[block_].used) {
    ++block_;
    offset_ = 0;
  }
  return *this;
}
