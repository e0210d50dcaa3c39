// Audio output: one device, our own software mixer, and the WAVE decoder.
//
// Model
//   - One output at a time, 44100 Hz (or a rate a scripted null device
//     forces), 16-bit signed, stereo or mono. The SDL back-end opens the
//     default device for 44100 Hz 16-bit stereo and lets SDL convert; its
//     callback thread runs the mixer. The null back-end has no device and no
//     thread: a test pulls frames (PullAudio in platform/null/null_backend.h)
//     and gets exactly the mix.
//   - A voice plays one block of immutable sample data (AudioPcm, shared by
//     reference): 8-bit unsigned centred on 0x80 or 16-bit signed,
//     little-endian, mono or stereo, any rate. A duplicate is a new voice on
//     the same data with its own position, rate, gain, pan, loop and status.
//   - Volume is in hundredths of a decibel (0 full, -10000 or below silent);
//     pan p > 0 attenuates the left channel by p hundredths of a dB, p < 0
//     the right one by -p. Both become Q16 integer gains when set.
//   - Rate: a voice steps through its data by rate / output rate frames per
//     output frame in 32.32 fixed point, with linear interpolation between
//     neighbouring frames.
//   - A stream is a ring of bytes in one PCM format that the mixer plays in a
//     loop, reading only bytes its writer has published: a play counter
//     advanced by the mixer and a published counter advanced by Unlock. When
//     the mixer catches up with the writer it plays silence and keeps going,
//     as a hardware ring keeps playing. Play cursor = played mod ring size;
//     write cursor = play cursor + one device period, rounded up to the
//     block alignment.
//   - The mix sums every playing voice and stream into 32-bit integers and
//     clamps to 16 bits; with the same calls the output is the same bits on
//     every machine. In mono output both channels carry the mean of left and
//     right.
//
// Threads
//   Voices and streams are created and changed by the main thread under the
//   mixer's lock, which the mix holds while it runs. A stream's ring bytes
//   are written by one producer thread (the music timer) between
//   LockAudioStream and UnlockAudioStream without the lock; the counters keep
//   the mixer and that writer on different bytes (a Lock takes locked bytes
//   the mixer has not played yet back from the published window).
//
// Failures are results (false, 0); nothing is shown. No exception leaves
// these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// ---- Sample data -------------------------------------------------------------

struct AudioPcm {
  uint16_t channels = 1;  // 1 or 2
  uint16_t bits = 16;     // 8 (unsigned) or 16 (signed little-endian)
  uint32_t rate = 22050;  // frames per second
  std::vector<uint8_t> bytes;

  uint32_t FrameBytes() const { return channels * (bits / 8u); }
  uint32_t FrameCount() const { return FrameBytes() ? static_cast<uint32_t>(bytes.size() / FrameBytes()) : 0; }
  bool IsValid() const { return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate > 0; }
};
using AudioPcmRef = std::shared_ptr<const AudioPcm>;

// ---- The output --------------------------------------------------------------

constexpr uint32_t kAudioOutputRate = 44100;

// Opens the output at the rate (SDL accepts only 44100 and converts to what
// the hardware wants). Opening an open output changes its format. False when
// no device opens or the rate is refused.
bool OpenAudioOutput(uint32_t rate, bool stereo);
// Changes the format of the open output; false when none is open or the rate
// is refused.
bool SetAudioOutputFormat(uint32_t rate, bool stereo);
// Stops the device and forgets every voice and stream.
void CloseAudioOutput();
bool IsAudioOutputOpen();
uint32_t GetAudioOutputRate();   // 0 when closed
bool IsAudioOutputStereo();
// Output frames per device period (the SDL callback's size; 1024 under the
// null back-end).
uint32_t GetAudioPeriodFrames();

// ---- Voices ------------------------------------------------------------------

using AudioVoice = uint32_t;  // 0: none
constexpr AudioVoice kNoAudioVoice = 0;

// A stopped voice at position 0, volume 0, pan 0, the data's own rate, not
// looping. 0 when the output is closed or the data is invalid or empty.
AudioVoice CreateAudioVoice(AudioPcmRef pcm);
// A new voice on the same data; position 0, stopped, the source's gain,
// pan, rate and loop.
AudioVoice DuplicateAudioVoice(AudioVoice source);
void DestroyAudioVoice(AudioVoice voice);  // 0 and unknown voices are ignored

// Each answers false for an unknown voice.
bool SetAudioVoiceVolume(AudioVoice voice, int32_t hundredths);
bool SetAudioVoicePan(AudioVoice voice, int32_t pan);
bool SetAudioVoiceRate(AudioVoice voice, uint32_t hz);  // 100 .. 100000
bool SetAudioVoicePosition(AudioVoice voice, uint32_t frame);
bool PlayAudioVoice(AudioVoice voice, bool loop);  // from the current position
bool StopAudioVoice(AudioVoice voice);              // keeps the position
// A one-shot voice stops itself at the end of its data.
bool IsAudioVoicePlaying(AudioVoice voice);

// Q16 gains of a volume and a pan: {left, right}, 65536 = 0 dB.
struct AudioGains {
  int32_t left;
  int32_t right;
};
AudioGains AudioGainsFor(int32_t hundredths, int32_t pan);

// ---- Streams (rings) ---------------------------------------------------------

using AudioStream = uint32_t;  // 0: none
constexpr AudioStream kNoAudioStream = 0;

// A stopped ring of `ring_bytes` bytes in the format (the bytes of the pcm
// argument are not used), filled with silence. 0 when the output is closed,
// the format is invalid or the ring is not a whole number of frames.
AudioStream CreateAudioStream(const AudioPcm& format, uint32_t ring_bytes);
void DestroyAudioStream(AudioStream stream);

// Starts playing from the play cursor; a ring always loops.
bool PlayAudioStream(AudioStream stream);
bool StopAudioStream(AudioStream stream);
bool IsAudioStreamPlaying(AudioStream stream);
// Moves the play cursor (bytes, rounded down to a frame) and forgets what
// was published, as a rewound hardware ring would.
bool SetAudioStreamPosition(AudioStream stream, uint32_t byte);
bool SetAudioStreamVolume(AudioStream stream, int32_t hundredths);
// Play and write cursors in bytes, 0 .. ring size - 1.
bool GetAudioStreamCursors(AudioStream stream, uint32_t* play, uint32_t* write);

// Up to two regions of the ring from `offset` for `count` bytes, split at
// the ring's end. Only the producer writes them, until the Unlock.
struct AudioStreamLock {
  uint8_t* first = nullptr;
  uint32_t first_count = 0;
  uint8_t* second = nullptr;
  uint32_t second_count = 0;
};
bool LockAudioStream(AudioStream stream, uint32_t offset, uint32_t count, AudioStreamLock* lock);
// Publishes `written` bytes (at most those locked) from the locked offset.
bool UnlockAudioStream(AudioStream stream, const AudioStreamLock& lock, uint32_t written);

// ---- Decoding WAVE data that is not plain PCM --------------------------------

// Decodes the sample data of a WAVE file whose format chunk (its body,
// `fmt_size` bytes) is not plain PCM into 16-bit signed PCM at the file's
// rate and channel count. The decoder knows MS ADPCM, IMA ADPCM, A-law,
// mu-law, IEEE float and 24- and 32-bit PCM; other codecs are refused. A
// partly filled last block is dropped. False, with the reason in `error`,
// when the format is refused or the data is damaged.
bool DecodeWav(const uint8_t* fmt, size_t fmt_size, const uint8_t* data, size_t data_size, AudioPcm* out,
               std::string* error);

}  // namespace platform
