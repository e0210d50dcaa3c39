#include "app/sound/streaming/music_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/sound/mixing/sound_device.h"
#include "foundation/files/file_hook.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"

struct CMusicStream::State {
  std::atomic<int> volume{0};
  std::atomic<uint8_t> playing{0};
  std::atomic<uint8_t> busy{0};
  std::atomic<uint8_t> stop_requested{0};
  std::atomic<uint8_t> data_ended{0};
  std::atomic<float> mix_level{1.0f};
  std::atomic<CSoundSource*> next{nullptr};  // owned
  platform::PeriodicTimer timer;

  // Owned by whoever holds busy.
  std::unique_ptr<CSoundSource> current;
  uint8_t next_from_start = 0;
  uint8_t next_started = 0;
  int32_t total = 0;
  int32_t remaining = 0;
  SoundFormat format;
  std::atomic<platform::AudioStream> buffer{platform::kNoAudioStream};
  int32_t write_position = 0;
  int32_t last_play_position = 0;
  int32_t drain = 0;
  uint8_t loop = 0;

  uint8_t Silence() const { return format.bits_per_sample == 8 ? 0x80 : 0; }
};

namespace {

bool TryTake(std::atomic<uint8_t>& busy) {
  uint8_t expected = 0;
  return busy.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
}

// True on a thread while it runs a refill pass.
thread_local bool t_inPass = false;

// The refill timers of the live streams. A process can end through exit()
// from anywhere (the window system's handler of a lost display calls it
// from inside the event pump): the exit handler kills every timer first, so
// that no pass runs while the exit handlers and static destructors take
// the program apart. Never destroyed: a stream may die during exit.
struct LiveTimers {
  std::mutex lock;
  std::vector<platform::PeriodicTimer*> timers;
  bool exiting = false;
};

LiveTimers& GetLiveTimers() {
  static auto* live = new LiveTimers;
  return *live;
}

void KillMusicTimersAtExit() {
  // exit() called by a pass itself cannot wait for that pass to end.
  if (t_inPass) return;
  LiveTimers& live = GetLiveTimers();
  std::lock_guard<std::mutex> held(live.lock);
  live.exiting = true;
  for (platform::PeriodicTimer* timer : live.timers) timer->Kill();
}

// Starts the stream's timer unless the process is already ending. The exit
// handler is registered with the first timer, after everything a pass uses
// exists (the pools are never destroyed anyway), so that it runs before
// the static destructors of all of it.
bool StartRefillTimer(platform::PeriodicTimer& timer, platform::PeriodicTimer::Callback pass, void* state) {
  LiveTimers& live = GetLiveTimers();
  static const bool s_registered = std::atexit(&KillMusicTimersAtExit) == 0;
  (void)s_registered;
  std::lock_guard<std::mutex> held(live.lock);
  if (live.exiting) return false;
  if (std::find(live.timers.begin(), live.timers.end(), &timer) == live.timers.end()) live.timers.push_back(&timer);
  return timer.Start(CMusicStream::kTimerPeriodMs, pass, state);
}

// Opens a track, first or next. A track of the player's folder that does
// not open, or is not all of a sound (IsWhole), gives way to the installed
// track of its name, named once, as an effect's sound does
// (foundation/files/outside_file.h); the package's own plays what it holds.
std::unique_ptr<CSoundSource> OpenTrack(const char* name) {
  std::unique_ptr<CSoundSource> source;
  LoadGivingWayToInstalled([&] {
    source = OpenSoundSource(name, CMusicStream::kOpenFlags);
    if (source && source->IsWhole()) return true;
    if (PlayersFileDoesNotRead(name, CMusicStream::kOpenFlags) || !source) {
      source.reset();
      return false;
    }
    return true;
  });
  return source;
}

void ForgetRefillTimer(platform::PeriodicTimer& timer) {
  LiveTimers& live = GetLiveTimers();
  std::lock_guard<std::mutex> held(live.lock);
  timer.Kill();
  live.timers.erase(std::remove(live.timers.begin(), live.timers.end(), &timer), live.timers.end());
}

}  // namespace

// ---- The refill pass ---------------------------------------------------------------

void CMusicStream::TimerProc(void* user) {
  State* st = static_cast<State*>(user);
  if (!st || !TryTake(st->busy)) return;
  t_inPass = true;
  struct PassEnd {
    ~PassEnd() { t_inPass = false; }
  } passEnd;
  const platform::AudioStream buffer = st->buffer.load(std::memory_order_relaxed);
  if (!st->playing.load(std::memory_order_acquire) || buffer == platform::kNoAudioStream) {
    st->busy.store(0, std::memory_order_release);
    return;
  }
  uint32_t play = 0;
  uint32_t write = 0;
  if (!platform::GetAudioStreamCursors(buffer, &play, &write)) {
    // A ring that is gone (the output closed under it) still obeys a stop.
    if (st->stop_requested.load(std::memory_order_acquire)) st->playing.store(0, std::memory_order_release);
  } else {
    const int32_t ring = kRingBytes;
    if (st->drain > 0) {
      int32_t moved = static_cast<int32_t>(play) - st->last_play_position;
      if (moved < 0) moved += ring;
      st->drain -= moved;
    }
    st->last_play_position = static_cast<int32_t>(play);
    CSoundSource* next = st->next.load(std::memory_order_acquire);

    if (st->data_ended.load(std::memory_order_relaxed) && !st->stop_requested.load(std::memory_order_acquire)) {
      if (st->loop) {
        st->data_ended.store(0, std::memory_order_relaxed);
        st->last_play_position = 0;
        st->remaining = st->total;
        st->current->Seek(0);
        if (next && !st->next_from_start) next->Seek(0);
      } else if (st->drain <= 0) {
        st->stop_requested.store(1, std::memory_order_release);
      }
    }

    if (st->stop_requested.load(std::memory_order_acquire)) {
      platform::StopAudioStream(buffer);
      platform::SetAudioStreamPosition(buffer, 0);
      st->playing.store(0, std::memory_order_release);
      st->write_position = 0;
      st->data_ended.store(0, std::memory_order_relaxed);
    } else if (play < write) {
      int32_t free_bytes = static_cast<int32_t>(play) - st->write_position;
      if (st->write_position > static_cast<int32_t>(play)) free_bytes += ring;
      platform::AudioStreamLock lock;
      if (free_bytes >= kRefillThreshold &&
          platform::LockAudioStream(buffer, static_cast<uint32_t>(st->write_position), static_cast<uint32_t>(free_bytes), &lock)) {
        const int32_t locked = static_cast<int32_t>(lock.first_count + lock.second_count);
        int32_t written = 0;
        auto silence_from = [&](int32_t at) {
          for (int32_t i = at; i < locked; ++i) {
            uint8_t* p = i < static_cast<int32_t>(lock.first_count) ? lock.first + i : lock.second + (i - lock.first_count);
            *p = st->Silence();
          }
        };
        if (st->stop_requested.load(std::memory_order_acquire)) {
          silence_from(0);
          written = locked;
        } else {
          const int32_t at = st->current->Tell();
          const int32_t got = std::max(0, st->current->ReadSplit(lock.first, static_cast<int32_t>(lock.first_count),
                                                                 lock.second, static_cast<int32_t>(lock.second_count)));
          if (next) {
            if (!st->next_from_start && !st->next_started) {
              st->next_started = 1;
              next->Seek(at);
            }
            next->MixSplit(lock.first, static_cast<int32_t>(lock.first_count), lock.second,
                           static_cast<int32_t>(lock.second_count), st->mix_level.load(std::memory_order_relaxed));
          }
          st->remaining -= got;
          written = got;
          if (st->remaining <= 0 || got == 0) {
            if (!st->data_ended.load(std::memory_order_relaxed)) {
              st->data_ended.store(1, std::memory_order_relaxed);
              st->drain = got - free_bytes + ring;
            }
            if (!st->loop) {
              silence_from(got);
              written = locked;
            }
          }
        }
        platform::UnlockAudioStream(buffer, lock, static_cast<uint32_t>(written));
        st->write_position = (st->write_position + written) % ring;
      }
    }
  }
  st->busy.store(0, std::memory_order_release);
}

// ---- The main thread ---------------------------------------------------------------

CMusicStream::CMusicStream() {
  m_threaded = ReadSettingFlag(SettingId::kThreadedStream);
  if (platform::IsAudioOutputOpen()) m_state = std::make_unique<State>();
}

CMusicStream::~CMusicStream() { Close(); }

bool CMusicStream::TakeBusy() {
  if (!m_state) return false;
  while (!TryTake(m_state->busy)) std::this_thread::yield();
  return true;
}

void CMusicStream::ReleaseBusy() {
  if (m_state) m_state->busy.store(0, std::memory_order_release);
}

void CMusicStream::RaiseStop() { m_state->stop_requested.store(1, std::memory_order_release); }

void CMusicStream::DropSources() {
  // Only while no pass can run: the timer is dead or busy is held.
  delete m_state->next.exchange(nullptr, std::memory_order_acq_rel);
  m_state->current.reset();
  m_trackName.Empty();
}

bool CMusicStream::IsTimerRunning() const { return m_state && m_state->timer.IsRunning(); }

bool CMusicStream::IsPlaying() const { return m_state && m_state->playing.load(std::memory_order_acquire); }

int CMusicStream::GetVolume() const { return m_state ? m_state->volume.load() : 0; }

void CMusicStream::ApplyVolume() {
  const platform::AudioStream buffer = m_state->buffer.load(std::memory_order_relaxed);
  if (buffer == platform::kNoAudioStream) return;
  const int v = m_state->volume.load();
  const int master = GetSoundDevice()->GetMasterVolume();
  // Summed wide: neither volume is trusted to lie in its range.
  const int64_t sum = static_cast<int64_t>(master) + v;
  platform::SetAudioStreamVolume(buffer, v < -3332 ? -10000 : static_cast<int>(std::clamp<int64_t>(sum, -10000, 0)));
}

void CMusicStream::SetVolume(int hundredths) {
  if (!m_state) return;
  m_state->volume.store(hundredths);
  ApplyVolume();
}

bool CMusicStream::SetMixLevel(float level) {
  if (!m_state) return false;
  m_state->mix_level.store(level, std::memory_order_relaxed);
  return true;
}

void CMusicStream::Service() {
  if (!m_state) return;
  State* st = m_state.get();
  if (!m_threaded) TimerProc(st);
  if (st->stop_requested.load(std::memory_order_acquire) && st->current) {
    // Passes until one has seen the request and stopped the ring: the
    // timer may take busy between our check and our own pass.
    while (st->playing.load(std::memory_order_acquire)) {
      TimerProc(st);
      if (st->playing.load(std::memory_order_acquire)) std::this_thread::yield();
    }
    st->timer.Kill();  // waits for a pass in flight
    TakeBusy();
    DropSources();
    ReleaseBusy();
  }
}

void CMusicStream::Stop() {
  if (!IsPlaying()) return;
  RaiseStop();
  while (IsPlaying()) Service();
}

void CMusicStream::Close() {
  if (!m_state) return;
  Stop();
  ForgetRefillTimer(m_state->timer);
  platform::DestroyAudioStream(m_state->buffer.exchange(platform::kNoAudioStream));
  DropSources();
  m_state.reset();
}

bool CMusicStream::Start(const char* name, int32_t offset, bool loop) {
  if (!m_state || !name || !*name) return false;
  State* st = m_state.get();
  if (IsPlaying()) {
    RaiseStop();
    while (IsPlaying()) Service();
  }
  // No pass runs from here to the timer's start, or passes find the stream
  // stopped; busy is held anyway while the decoders and the ring change.
  st->timer.Kill();
  TakeBusy();
  st->stop_requested.store(0, std::memory_order_release);
  auto fail = [&] {
    RaiseStop();
    ReleaseBusy();
    return false;
  };
  if (!platform::IsAudioOutputOpen()) return fail();
  DropSources();
  {
    // A streamed track is not one of the files the program requests.
    CFileHookPause pause("Stream sound");
    st->current = OpenTrack(name);
  }
  if (!st->current) return fail();
  m_trackName = CString(name);
  st->current->ReserveScratch();
  st->current->GetFormat(&st->format);
  st->total = st->current->GetDecodedSize();
  st->remaining = st->total - std::max(offset, 0);
  st->loop = loop ? 1 : 0;
  st->data_ended.store(0, std::memory_order_relaxed);
  st->drain = 0;
  st->last_play_position = 0;

  platform::DestroyAudioStream(st->buffer.exchange(platform::kNoAudioStream));
  platform::AudioPcm pcm_format;
  pcm_format.channels = st->format.channels;
  pcm_format.bits = st->format.bits_per_sample;
  pcm_format.rate = st->format.samples_per_second;
  const platform::AudioStream buffer = platform::CreateAudioStream(pcm_format, kRingBytes);
  if (buffer == platform::kNoAudioStream) return fail();
  st->buffer.store(buffer, std::memory_order_relaxed);
  platform::AudioStreamLock lock;
  if (!platform::LockAudioStream(buffer, 0, kRingBytes, &lock)) {
    st->current.reset();
    return fail();
  }
  if (offset > 0) st->current->Seek(offset);
  const int32_t want = std::min<int32_t>(static_cast<int32_t>(lock.first_count), std::max(st->remaining, 0));
  const int32_t got = want > 0 ? std::max(0, st->current->Read(lock.first, want)) : 0;
  st->remaining -= got;
  int32_t written = got;
  if (st->remaining <= 0 || got == 0) {
    st->data_ended.store(1, std::memory_order_relaxed);
    st->drain = got;
    if (!loop) {
      // A one-shot: silence after its end. A loop goes on with its first
      // byte at the next pass instead of a ring of silence.
      std::memset(lock.first + got, st->Silence(), lock.first_count - static_cast<uint32_t>(got));
      written = static_cast<int32_t>(lock.first_count);
    }
  }
  platform::UnlockAudioStream(buffer, lock, static_cast<uint32_t>(written));
  st->write_position = written % kRingBytes;
  ReleaseBusy();

  if (m_threaded && !st->timer.IsRunning() && !StartRefillTimer(st->timer, &CMusicStream::TimerProc, st)) {
    // Without the timer the stream refills at every Service instead.
    m_threaded = false;
    std::fprintf(stderr, "Music stream: the refill timer could not start; refilling on the main thread\n");
  }
  ApplyVolume();
  platform::PlayAudioStream(buffer);
  st->playing.store(1, std::memory_order_release);
  return true;
}

bool CMusicStream::SwitchToNext() {
  if (!m_state) return false;
  TakeBusy();
  CSoundSource* next = m_state->next.exchange(nullptr, std::memory_order_acq_rel);
  if (next) {
    next->GetFormat(&m_state->format);
    m_state->current.reset(next);
  }
  ReleaseBusy();
  return true;
}

bool CMusicStream::QueueNext(const char* name, float level, bool from_start) {
  SwitchToNext();
  if (!m_state || !name || !*name) return false;
  m_state->mix_level.store(level, std::memory_order_relaxed);
  std::unique_ptr<CSoundSource> next = OpenTrack(name);
  if (!next) return false;
  SoundFormat f;
  next->GetFormat(&f);
  if (!IsPlaying()) return false;
  TakeBusy();
  const bool same = m_state->current && f.SameStream(m_state->format);
  if (same) {
    next->ReserveScratch();
    m_state->next_from_start = from_start ? 1 : 0;
    m_state->next_started = 0;
    m_state->next.store(next.release(), std::memory_order_release);
  }
  ReleaseBusy();
  return same;
}
