#include "vorn_render_runs.h"

#include <cstring>

vorn_render_runs::vorn_render_runs(size_t block_size) : block_size_(block_size > 0 ? block_size : 1) {}

void vorn_render_runs::write_header(char* record, size_t length, int red, int green, int blue, int flags,
                                    int color_code)
{
  vorn_render_run_header header;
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
  for (int i = 3; i >= 0; --i)
    length = (length << 8) | header.length[i];
  return vorn_render_run{record + sizeof header, length, header.red, header.green, header.blue, header.flags,
                         header.color_code};
}

void vorn_render_runs::append(const char* text, size_t length, int red, int green, int blue, int flags,
                              int color_code)
{
  // Runs come from one display's temp space and are far below the 4 GB a
  // header can describe; anything longer keeps its first 4 GB.
  if (length > 0xffffffffu)
    length = 0xffffffffu;
  const size_t needed = record_size(length);
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < needed) {
    const size_t capacity = needed > block_size_ ? needed : block_size_;
    blocks_.push_back(block{std::unique_ptr<char[]>(new char[capacity]), capacity, 0});
    bytes_ += capacity;
  }
  block& tail = blocks_.back();
  char* record = tail.bytes.get() + tail.used;
  write_header(record, length, red, green, blue, flags, color_code);
  std::memcpy(record + sizeof(vorn_render_run_header), text, length);
  record[sizeof(vorn_render_run_header) + length] = 0;
  tail.used += needed;
  ++runs_;
}

vorn_render_run vorn_render_runs::front() const
{
  return read(blocks_.front().bytes.get() + first_offset_);
}

void vorn_render_runs::drop_front()
{
  if (empty())
    return;
  first_offset_ += record_size(front().length);
  --runs_;
  if (first_offset_ >= blocks_.front().used) {
    bytes_ -= blocks_.front().capacity;
    blocks_.pop_front();
    first_offset_ = 0;
  }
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
  first_offset_ = kept_start - sizeof(vorn_render_run_header);
  write_header(blocks_.front().bytes.get() + first_offset_, run.length - count, run.red, run.green, run.blue,
               run.flags, run.color_code);
}

void vorn_render_runs::clear()
{
  blocks_.clear();
  first_offset_ = 0;
  runs_ = 0;
  bytes_ = 0;
}

vorn_render_runs::const_iterator vorn_render_runs::begin() const
{
  return empty() ? end() : const_iterator(this, 0, first_offset_);
}

vorn_render_run vorn_render_runs::const_iterator::operator*() const
{
  return read(owner_->blocks_[block_].bytes.get() + offset_);
}

vorn_render_runs::const_iterator& vorn_render_runs::const_iterator::operator++()
{
  offset_ += record_size((**this).length);
  if (offset_ >= owner_->blocks_[block_].used) {
    ++block_;
    offset_ = 0;
  }
  return *this;
}
