/*
 * Starts a playout of a cached sound when the server's audio tag names one. The tag's name is
 * looked up, finished mixer sources are reaped so their playout counts drop, and a sound already
 * playing VORN_SOUND_MAX_PLAYOUTS (3) times is skipped. Otherwise a mono or stereo PCM source over
 * the cached samples, holding the sound's playout counter, is handed to the mixer.
 */
#include "vorn_soundpack.h"

#include "sound_tag_name.h"
#include "vorn_debug_log.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_mixer.h"
#include "vorn_sound_sources.h"

namespace vorn_soundpack {

void parse_audio_tag(const char* data)
{
  // A null tag is read as an empty one, which then goes through the same lookup.
  if (!data)
    data = "";
  vorn_fixed_string name;
  read_sound_tag_name(data, name);
  vorn_sound_data* sound = get_sound_data(name.text);
  if (!sound) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("vorn_soundpack::parse_audio_tag - no sound available for '%s'\n",
                               vorn_log_quote(data).text());
    return;
  }
  // Sources that have ended give their playouts back first.
  mixer_reap_finished();
  if (sound->playouts.current() >= VORN_SOUND_MAX_PLAYOUTS) {
    if (vorn_debug_level > 2)
      vorn_client_debug_printf("vorn_soundpack::parse_audio_tag() - too many simultaneous playouts of '%s'\n",
                               vorn_log_quote(sound->key).text());
    return;
  }
  if (sound->channels == 1)
    mixer_add_sound(new vorn_pcm_sound(sound->samples, sound->size, &sound->playouts));
  else if (sound->channels == 2)
    mixer_add_sound(new vorn_pcm_stereo_sound(sound->samples, sound->size, &sound->playouts));
  else if (vorn_debug_level > 0)
    vorn_client_debug_printf("vorn_soundpack::parse_audio_tag() - data for '%s' has %d channel format?\n",
                             vorn_log_quote(sound->key).text(), sound->channels);
}

}  // namespace vorn_soundpack
