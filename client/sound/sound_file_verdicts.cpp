#include "sound_file_verdicts.h"

sound_file_identity sound_file_identity::of(const struct stat& st)
{
  sound_file_identity identity;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  identity.size = static_cast<int64_t>(st.st_size);
  identity.modified = st.st_mtim;
  return identity;
}

bool sound_file_identity::operator==(const sound_file_identity& other) const
{
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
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
  next_ = (next_ + 1) % HELD;
  if (count_ < HELD)
    ++count_;
}
