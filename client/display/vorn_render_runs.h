#pragma once
// The render list's storage: every style run a display showed, oldest first,
// packed one after another into large blocks (a small header, the text and a
// NUL), so that a run costs its text plus a few bytes instead of an
// allocation of its own. Blocks are freed from the front once none of their
// runs is kept; a run larger than a block gets a block of its own size.
// Readers walk the runs only through the iterator, never the raw bytes.
// GUI thread only (the display that owns it); it owns its blocks.

#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>

// The record in front of each run's text. Bytes only, so that records need no
// alignment and pack without padding; the length is little-endian.
struct vorn_render_run_header {
  unsigned char length[4];
  unsigned char red, green, blue;
  unsigned char flags;
  unsigned char color_code;
};

// One run as a reader sees it; valid until the list next changes.
struct vorn_render_run {
  const char* text;  // NUL-terminated
  size_t length;
  int red, green, blue;
  unsigned char flags;
  unsigned char color_code;

  int colour() const { return (red << 16) | (green << 8) | blue; }
};

class vorn_render_runs {
public:
  enum : size_t { DEFAULT_BLOCK_SIZE = 64 * 1024 };

  explicit vorn_render_runs(size_t block_size = DEFAULT_BLOCK_SIZE);
  vorn_render_runs(const vorn_render_runs&) = delete;
  vorn_render_runs& operator=(const vorn_render_runs&) = delete;

  // Adds a run after the newest; `text` need not be NUL-terminated.
  void append(const char* text, size_t length, int red, int green, int blue, int flags, int color_code);

  bool empty() const { return runs_ == 0; }
  size_t size() const { return runs_; }
  size_t block_count() const { return blocks_.size(); }
  // Bytes of the blocks held.
  size_t bytes_held() const { return bytes_; }

  // The oldest run; only while not empty.
  vorn_render_run front() const;
  // Drops the oldest run, and its block once nothing in it is kept.
  void drop_front();
  // Drops the first `count` bytes of the oldest run's text; the rest stays
  // with the run's style (all of them: the whole run goes).
  void drop_front_text(size_t count);
  void clear();

  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = vorn_render_run;
    using difference_type = std::ptrdiff_t;
    using pointer = const vorn_render_run*;
    using reference = vorn_render_run;

    vorn_render_run operator*() const;
    const_iterator& operator++();
    bool operator==(const const_iterator& o) const { return block_ == o.block_ && offset_ == o.offset_; }
    bool operator!=(const const_iterator& o) const { return !(*this == o); }

  private:
    friend class vorn_render_runs;
    const_iterator(const vorn_render_runs* owner, size_t block, size_t offset)
        : owner_(owner), block_(block), offset_(offset)
    {
    }
    const vorn_render_runs* owner_;
    size_t block_;
    size_t offset_;
  };

  const_iterator begin() const;
  const_iterator end() const { return const_iterator(this, blocks_.size(), 0); }

private:
  struct block {
    std::unique_ptr<char[]> bytes;
    size_t capacity;
    size_t used;
  };

  static vorn_render_run read(const char* record);
  static size_t record_size(size_t text_length) { return sizeof(vorn_render_run_header) + text_length + 1; }
  static void write_header(char* record, size_t length, int red, int green, int blue, int flags, int color_code);

  size_t block_size_;
  // Every block holds at least one kept run; those of the front block start
  // at first_offset_.
  std::deque<block> blocks_;
  size_t first_offset_ = 0;
  size_t runs_ = 0;
  size_t bytes_ = 0;
};
