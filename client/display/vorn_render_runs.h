#pragma once
// The render list's storage: every style run a display showed, oldest first,
// packed one after another into large blocks (a small header, the text and a
// NUL), so that a run costs its text plus a few bytes instead of an
// allocation of its own. The newest run may be open: text added to it is
// written in place at once, so its display's text control can point at the
// same bytes instead of keeping a copy. A run that outgrows its block goes on
// in a piece at the start of the next block, marked as continuing it.
// Blocks leave the list from the front once none of their runs is kept; they
// are then retired, not freed, until the owner says no text control points
// into them any more (release_retired). Readers walk the runs only through
// the iterator, never the raw bytes.
// GUI thread only (the display that owns it); it owns its blocks.

#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "vorn_text_block.h"

// The record in front of each run's text. Bytes only, so that records need no
// alignment and pack without padding; the length is little-endian. The top
// bit of `flags` marks a piece that continues the run before it.
struct vorn_render_run_header {
  unsigned char length[4];
  unsigned char red, green, blue;
  unsigned char flags;
  unsigned char color_code;
};

// One run (or piece of a run) as a reader sees it; valid until the list next
// changes.
struct vorn_render_run {
  const char* text;  // NUL-terminated
  size_t length;
  int red, green, blue;
  unsigned char flags;
  unsigned char color_code;
  // The piece goes on from the run before it, cut only by a block's end;
  // never set on the oldest run held.
  bool continues;

  int colour() const { return (red << 16) | (green << 8) | blue; }
};

// Where some text lies in a list's blocks.
struct vorn_text_span {
  const char* text;
  size_t length;
};

class vorn_render_runs {
public:
  explicit vorn_render_runs(size_t block_size = VORN_TEXT_BLOCK_BYTES);
  vorn_render_runs(const vorn_render_runs&) = delete;
  vorn_render_runs& operator=(const vorn_render_runs&) = delete;

  // Adds a closed run after the newest; `text` need not be NUL-terminated.
  void append(const char* text, size_t length, int red, int green, int blue, int flags, int color_code);
  // Adds text to the open run, opening one in this style when none is; the
  // text is written at once and `out` gets where (two spans when a block's
  // end cut it); the number of spans.
  int append_open(const char* text, size_t length, int red, int green, int blue, int flags, int color_code,
                  vorn_text_span out[2]);
  // Closes the open run: the next text starts a run of its own.
  void close_run() { open_ = false; }

  bool empty() const { return runs_ == 0; }
  // Records held: runs and their continuing pieces.
  size_t size() const { return runs_; }
  size_t block_count() const { return blocks_.size(); }
  // Bytes of the blocks held, retired ones included.
  size_t bytes_held() const { return bytes_; }

  // The oldest run; only while not empty.
  vorn_render_run front() const;
  // Drops the oldest run, and its block once nothing in it is kept.
  void drop_front();
  // Drops the first `count` bytes of the oldest run's text; the rest stays
  // with the run's style (all of them: the whole run goes).
  void drop_front_text(size_t count);
  void clear();

  // Frees the retired blocks before the one holding `in_use` (all of them
  // when no retired block holds it, or it is null), and those retired after
  // the one holding `newest_in_use` when a retired block holds it: text
  // retired later than the newest shown was never shown.
  void release_retired(const char* in_use, const char* newest_in_use = nullptr);
  bool has_retired() const { return !retired_.empty(); }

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

  enum : unsigned char { CONTINUES = 0x80 };

  static vorn_render_run read(const char* record);
  static size_t record_size(size_t text_length) { return sizeof(vorn_render_run_header) + text_length + 1; }
  // The index of the retired block holding `text`; retired_.size() when none
  // does.
  size_t retired_index(const char* text) const;
  static void write_header(char* record, size_t length, int red, int green, int blue, int flags, int color_code);
  // Starts a record at the end of the blocks (a new block when the last has
  // no room for `length` more bytes of text).
  char* start_record(size_t length, int red, int green, int blue, int flags, int color_code);
  void retire_front_block();

  size_t block_size_;
  // Every block holds at least one kept run; those of the front block start
  // at first_offset_.
  std::deque<block> blocks_;
  std::vector<block> retired_;
  size_t first_offset_ = 0;
  size_t runs_ = 0;
  size_t bytes_ = 0;
  // The open run is the newest record, its header at open_offset_ in the
  // last block.
  bool open_ = false;
  size_t open_offset_ = 0;
};
