// DecodeWav: SDL's WAVE loader and converter in place of the Windows codec
// manager. The engine has already walked the file's chunks; here a clean
// file is rebuilt from its format chunk and sample data, so SDL sees exactly
// the bytes the engine chose.
//
// Both back-ends decode, but only programs with the SDL back-end link SDL:
// the SDL library is loaded here on the first decode (a program that already
// has it gets the same copy), so a program that never meets a compressed
// sound never loads SDL and the libraries SDL needs.
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/audio/audio.h"

namespace platform {
namespace {

// The SDL calls the decoder makes, found in the loaded library.
struct SdlCodec {
  decltype(&SDL_RWFromConstMem) RWFromConstMem = nullptr;
  decltype(&SDL_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&SDL_FreeWAV) FreeWAV = nullptr;
  decltype(&SDL_BuildAudioCVT) BuildAudioCVT = nullptr;
  decltype(&SDL_ConvertAudio) ConvertAudio = nullptr;
  decltype(&SDL_GetError) GetError = nullptr;
};

// Null when the library cannot be loaded. It stays loaded to process end.
const SdlCodec* Codec() {
  static const SdlCodec* codec = []() -> const SdlCodec* {
    // The name SDL2 keeps for its whole 2.x interface.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static SdlCodec found;
    auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
      return fn != nullptr;
    };
    if (find(found.RWFromConstMem, "SDL_RWFromConstMem") && find(found.LoadWAV_RW, "SDL_LoadWAV_RW") &&
        find(found.FreeWAV, "SDL_FreeWAV") && find(found.BuildAudioCVT, "SDL_BuildAudioCVT") &&
        find(found.ConvertAudio, "SDL_ConvertAudio") && find(found.GetError, "SDL_GetError"))
      return &found;
    return nullptr;
  }();
  return codec;
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void PutId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

}  // namespace

bool DecodeWav(const uint8_t* fmt, size_t fmt_size, const uint8_t* data, size_t data_size, AudioPcm* out,
               std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!out) return fail("no output");
  if (!fmt || fmt_size < 16 || fmt_size > 0xFFFF) return fail("bad format chunk");
  if (data_size > 0x7FFFFFF0u - fmt_size) return fail("data chunk too large");
  std::vector<uint8_t> file;
  file.reserve(28 + fmt_size + data_size + 1);
  PutId(file, "RIFF");
  Put32(file, 0);
  PutId(file, "WAVE");
  PutId(file, "fmt ");
  Put32(file, static_cast<uint32_t>(fmt_size));
  file.insert(file.end(), fmt, fmt + fmt_size);
  if (fmt_size & 1) file.push_back(0);
  PutId(file, "data");
  Put32(file, static_cast<uint32_t>(data_size));
  if (data_size) file.insert(file.end(), data, data + data_size);
  uint32_t riff = static_cast<uint32_t>(file.size() - 8);
  std::memcpy(file.data() + 4, &riff, 4);

  const SdlCodec* sdl = Codec();
  if (!sdl) return fail("cannot decode: the SDL library cannot be loaded");
  SDL_RWops* rw = sdl->RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (!rw) return fail(sdl->GetError());
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!sdl->LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return fail(std::string("cannot decode: ") + sdl->GetError());

  bool ok = true;
  std::string why;
  AudioPcm pcm;
  pcm.channels = spec.channels;
  pcm.bits = 16;
  pcm.rate = static_cast<uint32_t>(spec.freq);
  if (spec.channels != 1 && spec.channels != 2) {
    ok = false;
    why = "unsupported channel count";
  } else {
    SDL_AudioCVT cvt;
    int built = sdl->BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16LSB, spec.channels, spec.freq);
    if (built < 0) {
      ok = false;
      why = std::string("cannot convert: ") + sdl->GetError();
    } else {
      std::vector<uint8_t> work(static_cast<size_t>(length) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
      if (length) std::memcpy(work.data(), buffer, length);
      cvt.buf = work.data();
      cvt.len = static_cast<int>(length);
      if (built > 0 && sdl->ConvertAudio(&cvt) != 0) {
        ok = false;
        why = std::string("cannot convert: ") + sdl->GetError();
      } else {
        size_t produced = built > 0 ? static_cast<size_t>(cvt.len_cvt) : length;
        produced -= produced % pcm.FrameBytes();
        work.resize(produced);
        pcm.bytes = std::move(work);
      }
    }
  }
  sdl->FreeWAV(buffer);
  if (!ok) return fail(why);
  *out = std::move(pcm);
  return true;
}

}  // namespace platform
