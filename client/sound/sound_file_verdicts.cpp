/*
 * Builds file identities from stat results and keeps a ring of up to HELD identities judged unfit.
 * note_unfit skips an identity it already holds; otherwise it writes into slot next_ and advances
 * next_ modulo HELD. judged_unfit scans the count_ filled slots one by one.
 */
#include "sound_file_verdicts.h"

sound_file_identity sound_file_identity::of(const struct stat& st)
{
  sound_file_identity identity;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  identity.size = static_cast<int64_t>(st.st_size);
  identity.modified = st.st_mtim;
  identity.changed = st.st_ctim;
  return identity;
}

namespace {

bool same_time(const struct timespec& a, const struct timespec& b)
{
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool sound_file_identity::operator==(const sound_file_identity& other) const
{
  // Both times must match to the nanosecond.
  return device == other.device && inode == other.inode && size == other.size &&
         same_time(modified, other.modified) && same_time(changed, other.changed);
}

bool sound_file_verdicts::judged_unfit(const sound_file_identity& file) const
{
  for (int i = 0; i < count_; ++i)
    if (unfit_[i] == file)
      return true;
  return false;
}

void sound_file_verdicts::note_unfit(const sound_file_identity& file)
{
  if (judged_unfit(file))
    return;
  unfit_[next_] = file;
  // With HELD at 64, the 65th distinct file goes into slot 0 and replaces the first one noted.
  next_ = (next_ + 1) % HELD;
  if (count_ < HELD)
    ++count_;
}
