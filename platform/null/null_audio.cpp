// The null back-end's audio: no device and no thread; a test pulls the mix.
#include "platform/audio/audio_mixer.h"
#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"
#include "platform/null/null_state.h"

namespace platform {
namespace null_backend {
void FillAudioOps(BackendOps& ops) {
  ops.accepts_audio_rate = [](uint32_t rate) { return rate != Null().refused_rate; };
  ops.open_audio_device = [](uint32_t* period_frames) {
    if (Null().audio_open_fails) return false;
    *period_frames = 1024;
    return true;
  };
  ops.resume_audio_device = [] {};
  ops.close_audio_device = [] {};
}

}  // namespace null_backend

void ScriptNullAudio(bool open_fails, uint32_t refused_rate) {
  null_backend::Null().audio_open_fails = open_fails;
  null_backend::Null().refused_rate = refused_rate;
}

void PullAudio(int16_t* out, uint32_t frames) {
  if (!out || frames == 0) return;
  detail::GetMixer().Mix(out, frames);
}

}  // namespace platform
