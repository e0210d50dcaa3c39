// The null back-end's audio: no device and no thread; a test pulls the mix.
#include "platform/audio/audio_mixer.h"
#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"

namespace platform {
namespace null_backend {
namespace {

bool g_open_fails = false;
uint32_t g_refused_rate = 0;

}  // namespace

void FillAudioOps(BackendOps& ops) {
  ops.accepts_audio_rate = [](uint32_t rate) { return rate != g_refused_rate; };
  ops.open_audio_device = [](uint32_t* period_frames) {
    if (g_open_fails) return false;
    *period_frames = 1024;
    return true;
  };
  ops.resume_audio_device = [] {};
  ops.close_audio_device = [] {};
}

}  // namespace null_backend

void ScriptNullAudio(bool open_fails, uint32_t refused_rate) {
  null_backend::g_open_fails = open_fails;
  null_backend::g_refused_rate = refused_rate;
}

void PullAudio(int16_t* out, uint32_t frames) {
  if (!out || frames == 0) return;
  detail::GetMixer().Mix(out, frames);
}

}  // namespace platform
