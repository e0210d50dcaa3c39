// The SDL back-end's audio device: 44100 Hz 16-bit stereo, SDL converting
// to the hardware; its callback thread runs the shared mixer.
#include <mutex>

#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/sdl/sdl_parts.h"

namespace platform {
namespace sdl_backend {
namespace {

SDL_AudioDeviceID g_device = 0;
uint32_t g_period_frames = 1024;

void Callback(void* user, Uint8* stream, int len) {
  static_cast<detail::Mixer*>(user)->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4u);
}

bool Open(uint32_t* period_frames) {
  if (g_device == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kAudioOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Callback;
    want.userdata = &detail::GetMixer();
    SDL_AudioSpec have{};
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    g_period_frames = have.samples ? have.samples : 1024;
  }
  *period_frames = g_period_frames;
  return true;
}

void Close() {
  if (g_device == 0) return;
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

void FillAudioOps(BackendOps& ops) {
  // SDL converts from 44100 Hz to whatever the hardware wants.
  ops.accepts_audio_rate = [](uint32_t rate) { return rate == kAudioOutputRate; };
  ops.open_audio_device = &Open;
  ops.resume_audio_device = [] { SDL_PauseAudioDevice(g_device, 0); };
  ops.close_audio_device = &Close;
}

}  // namespace sdl_backend
}  // namespace platform
