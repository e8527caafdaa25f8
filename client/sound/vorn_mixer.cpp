/*
 * Keeps two singly linked lists of sound sources, active and finished, each under its own mutex,
 * in one heap object that is never freed. mixer_add_sound pushes onto the active list. For each
 * frame, mixer_mix_frame sums every active source's sample and moves sources that give no sample
 * onto the finished list, then soft-clips each sum. mixer_reap_finished deletes the finished
 * sources, and the active ones too when audio is off.
 */
#include "vorn_mixer.h"

#include "vorn_audio_output.h"
#include "vorn_mutex.h"
#include "vorn_sound_source.h"

namespace {

struct mixer_lists {
  vorn_mutex active_mutex;
  vorn_sound_source* active = nullptr;
  vorn_mutex finished_mutex;
  vorn_sound_source* finished = nullptr;
};

// Made on first use and never destroyed: the audio thread may still be
// mixing while the process exits.
mixer_lists& lists()
{
  static mixer_lists* the_lists = new mixer_lists;
  return *the_lists;
}

// Touch the lists before main, so the audio thread never races their
// creation.
const bool lists_ready = (lists(), true);

void unlink_active(mixer_lists& m, vorn_sound_source* source)
{
  // The head is handled apart because it has no predecessor whose next pointer could be rewritten.
  if (m.active == source) {
    m.active = source->next;
    return;
  }
  // A source not found in the list is left alone.
  for (vorn_sound_source* p = m.active; p; p = p->next) {
    if (p->next == source) {
      p->next = source->next;
      return;
    }
  }
}

void delete_all(vorn_sound_source** head)
{
  while (vorn_sound_source* source = *head) {
    *head = source->next;
    delete source;
  }
}

int count_list(vorn_mutex& mutex, vorn_sound_source* const& head)
{
  vorn_mutex_guard hold(mutex);
  int n = 0;
  for (vorn_sound_source* p = head; p; p = p->next)
    ++n;
  return n;
}

}  // namespace

void mixer_add_sound(vorn_sound_source* source)
{
  mixer_lists& m = lists();
  {
    vorn_mutex_guard hold(m.active_mutex);
    source->next = m.active;
    m.active = source;
  }
  mixer_reap_finished();
}

void mixer_reap_finished()
{
  mixer_lists& m = lists();
  if (audio_enabled.load() == 0) {
    vorn_mutex_guard hold(m.active_mutex);
    // Deleted under the active lock, so no frame being mixed can reach a freed source.
    delete_all(&m.active);
  }
  vorn_mutex_guard hold(m.finished_mutex);
  delete_all(&m.finished);
}

void mixer_mix_frame(int16_t* left, int16_t* right)
{
  mixer_lists& m = lists();
  // 32-bit sums hold totals beyond the 16-bit range until the clip curve brings them back into it.
  int32_t left_sum = 0;
  int32_t right_sum = 0;
  {
    vorn_mutex_guard hold(m.active_mutex);
    vorn_sound_source* source = m.active;
    while (source) {
      // next is saved first because parking the source below rewrites source->next.
      vorn_sound_source* following = source->next;
      int16_t l = 0;
      int16_t r = 0;
      if (source->get_sample(&l, &r)) {
        left_sum += l;
        right_sum += r;
      } else {
        unlink_active(m, source);
        // Taken while the active mutex is still held, keeping the lock order of active before
        // finished.
        vorn_mutex_guard park(m.finished_mutex);
        source->next = m.finished;
        m.finished = source;
      }
      source = following;
    }
  }
  *left = static_cast<int16_t>(mixer_soft_clip(left_sum));
  *right = static_cast<int16_t>(mixer_soft_clip(right_sum));
}

// Linear near silence, then bands that halve the slope each time the input
// doubles; odd, so the negative half mirrors the positive one.
int mixer_soft_clip(int a)
{
  if (a < 0) {
    // The lowest int cannot be negated, so it maps straight to the bottom of the range.
    if (a == -2147483647 - 1)
      return -32767;
    return -mixer_soft_clip(-a);
  }
  if (a < 16384)
    return a;
  // For example, 20000 gives 5000 + 12288 = 17288; the bands join without jumps, since 32768 gives
  // 4096 + 16384 = 20480.
  if (a < 32768)
    return (a >> 2) + 12288;
  if (a < 65536)
    return (a >> 3) + 16384;
  if (a < 131072)
    return (a >> 4) + 20480;
  if (a < 262144)
    return (a >> 5) + 24576;
  return 32767;
}

int mixer_active_count() { return count_list(lists().active_mutex, lists().active); }
int mixer_finished_count() { return count_list(lists().finished_mutex, lists().finished); }

std::vector<const vorn_sound_source*> mixer_active_sources()
{
  mixer_lists& m = lists();
  vorn_mutex_guard hold(m.active_mutex);
  std::vector<const vorn_sound_source*> out;
  for (const vorn_sound_source* p = m.active; p; p = p->next)
    out.push_back(p);
  return out;
}
