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
#include "foundation/files/disk.h"
#include "foundation/files/file_hook.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "platform/host/background_work.h"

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

// One open asked of the stream: what the main thread asked and resolved,
// then what the open's thread found.
struct CMusicStream::TrackOpen {
  // ---- Asked (main thread) ----
  CString name;
  int32_t offset = 0;
  bool loop = false;
  bool next = false;
  bool from_start = false;
  bool dropped = false;  // a later ask made it useless: taken and thrown away
  int give_ways = 0;     // player's files passed over for it so far
  bool member_tried = false;
  SoundFormat playing;  // a next track's: the current track's format when asked
  CString path;
  CString as_given;
  int64_t budget_left = 0;
  std::unique_ptr<CFile> member;  // a member of the mounted archives, opened on the main thread

  // ---- Found (the open's thread, until its answer is taken) ----
  DiskPathRead found;
  bool on_disk = false;
  int64_t players_bytes = 0;
  std::unique_ptr<CSoundSource> source;
  std::vector<uint8_t> first;  // the first ring's PCM from the offset
  bool prefetched = false;

  platform::BackgroundWork work;  // last: joined before the rest goes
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

// ---- The open of a track ------------------------------------------------------------

// The open's work, on its own thread: nothing of a context, nothing of
// the ring. A next track of the current format is not decoded ahead: the
// pass seeks it to the current position when it first mixes it.
void CMusicStream::OpenOffTheMainThread(TrackOpen& open) {
  std::unique_ptr<CFile> file = std::move(open.member);
  if (!file) {
    open.found = ReadDiskPathOnAnyThread(open.path.GetText(), open.as_given.GetText(), open.budget_left);
    if (!open.found.stream) return;
    open.on_disk = true;
    if (open.found.players) open.players_bytes = open.found.stream->GetFullSize();
    file = std::make_unique<CFile>();
    file->Attach(std::move(open.found.stream), CMusicStream::kOpenFlags | FILE_READ);
  }
  open.source = OpenSoundSourceOf(std::move(file));
  if (!open.source) return;
  open.source->ReserveScratch();
  SoundFormat format;
  open.source->GetFormat(&format);
  if (open.next && format.SameStream(open.playing)) return;
  const int32_t offset = open.next ? 0 : std::max(open.offset, 0);
  const int32_t remaining = open.source->GetDecodedSize() - offset;
  if (offset > 0) open.source->Seek(offset);
  open.first.resize(static_cast<size_t>(std::clamp<int32_t>(remaining, 0, CMusicStream::kRingBytes)));
  const int32_t got =
      open.first.empty() ? 0 : open.source->Read(open.first.data(), static_cast<int32_t>(open.first.size()));
  open.first.resize(static_cast<size_t>(std::max(got, 0)));
  open.prefetched = true;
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

bool CMusicStream::IsRingPlaying() const { return m_state && m_state->playing.load(std::memory_order_acquire); }

bool CMusicStream::IsStartAsked() const {
  auto start = [](const std::unique_ptr<TrackOpen>& open) { return open && !open->next && !open->dropped; };
  return start(m_opening) || std::any_of(m_waiting.begin(), m_waiting.end(), start);
}

bool CMusicStream::IsPlaying() const { return m_state && (IsRingPlaying() || IsStartAsked()); }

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

void CMusicStream::ServiceRing() {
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

void CMusicStream::StopRing() {
  if (!IsRingPlaying()) return;
  RaiseStop();
  while (IsRingPlaying()) ServiceRing();
}

void CMusicStream::Service() {
  if (!m_state) return;
  ServiceRing();
  TakeOpens(false);
}

void CMusicStream::Stop() {
  if (!m_state) return;
  DropOpens(true);
  StopRing();
}

void CMusicStream::Close() {
  if (!m_state) return;
  Stop();
  // An open under way ends first: its thread holds the request.
  m_opening.reset();
  m_waiting.clear();
  ForgetRefillTimer(m_state->timer);
  platform::DestroyAudioStream(m_state->buffer.exchange(platform::kNoAudioStream));
  DropSources();
  m_state.reset();
}

bool CMusicStream::TakeStartFailure() {
  const bool failed = m_startFailed;
  m_startFailed = false;
  return failed;
}

bool CMusicStream::TakeCutOver() {
  const bool cut = m_cutOver;
  m_cutOver = false;
  return cut;
}

bool CMusicStream::FinishOpening() {
  if (!m_state) return false;
  TakeOpens(true);
  return IsPlaying();
}

// ---- Asking for a track ------------------------------------------------------------

void CMusicStream::DropOpens(bool starts_too) {
  auto drop = [&](TrackOpen& open) {
    if (starts_too || open.next) open.dropped = true;
  };
  if (m_opening) drop(*m_opening);
  for (auto& open : m_waiting) drop(*open);
  m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                 [](const std::unique_ptr<TrackOpen>& open) { return open->dropped; }),
                  m_waiting.end());
}

void CMusicStream::Ask(std::unique_ptr<TrackOpen> open) {
  if (m_opening) {
    m_waiting.push_back(std::move(open));
    return;
  }
  Launch(std::move(open));
}

void CMusicStream::Launch(std::unique_ptr<TrackOpen> open) {
  // Resolved here, where the base folder and the start's budget live: the
  // open's thread reads the disk and nothing else.
  const char* name = open->name.GetText();
  open->path = GetDiskPath(name, IsAbsoluteFileName(name) ? kOpenFlags | FILE_DISK_ONLY : kOpenFlags);
  if (!IsAbsoluteFileName(name) && !IsBaseTheCurrentFolder()) open->as_given = open->name;
  open->budget_left = PlayersFolderStartBudgetLeft();
  if (open->next) open->playing = m_state->format;
  TrackOpen* raw = open.get();
  if (!open->work.Start([raw] {
        OpenOffTheMainThread(*raw);
        return platform::WorkAnswer{true, {}};
      })) {
    // No thread could be made: the open is done here.
    OpenOffTheMainThread(*raw);
  }
  m_opening = std::move(open);
}

void CMusicStream::TakeOpens(bool wait) {
  while (m_opening) {
    if (m_opening->work.IsStarted() && !m_opening->work.TakeAnswer(wait)) return;
    Finish(std::move(m_opening));
    if (!m_opening && !m_waiting.empty()) {
      std::unique_ptr<TrackOpen> open = std::move(m_waiting.front());
      m_waiting.erase(m_waiting.begin());
      Launch(std::move(open));
    }
  }
}

void CMusicStream::Retry(std::unique_ptr<TrackOpen> open) {
  // A player's file passed over leaves the installed one or nothing; a
  // member of a player's archive at most once more.
  if (++open->give_ways > 3) return Failed(*open);
  open->found = DiskPathRead{};
  open->on_disk = false;
  open->players_bytes = 0;
  open->source.reset();
  open->first.clear();
  open->prefetched = false;
  Launch(std::move(open));
}

void CMusicStream::Finish(std::unique_ptr<TrackOpen> open) {
  if (open->dropped) return;
  const DiskPathRead& found = open->found;
  if (!found.refusal.empty()) {
    // The player's file was not read: said, kept, and the installed one is
    // opened instead.
    if (found.pastBudget)
      LeavePlayersFileOutThisStart(found.path.c_str(), found.refusal);
    else
      RefusePlayersFile(found.path.c_str(), found.refusal);
    return Retry(std::move(open));
  }
  if (open->players_bytes > 0) CountPlayersFolderRead(open->players_bytes);
  if (!open->on_disk && !open->source && !open->member_tried && ExistsInZipArchives(open->name.GetText(), kOpenFlags)) {
    // A member of an archive already open: found here, decoded there.
    open->member_tried = true;
    auto member = std::make_unique<CFile>();
    CFileHookPause pause("Stream sound");
    if (member->Open(open->name.GetText(), kOpenFlags | FILE_READ | FILE_ARCHIVES_ONLY)) {
      open->member = std::move(member);
      return Retry(std::move(open));
    }
  }
  if (open->source && (open->source->IsWhole() || !found.players)) {
    open->next ? InstallNext(*open) : StartWith(*open);
    return;
  }
  if (found.players && PlayersFileDoesNotRead(open->name.GetText(), kOpenFlags)) return Retry(std::move(open));
  if (open->source) {
    open->next ? InstallNext(*open) : StartWith(*open);
    return;
  }
  Failed(*open);
}

void CMusicStream::Failed(const TrackOpen& open) {
  // A next track that does not open cuts the music as one of another
  // format would, to nothing.
  if (open.next) StopRing();
  m_startFailed = true;
}

bool CMusicStream::Start(const char* name, int32_t offset, bool loop) {
  if (!m_state || !name || !*name) return false;
  DropOpens(true);
  m_startFailed = false;
  m_cutOver = false;
  StopRing();
  if (!platform::IsAudioOutputOpen()) {
    m_startFailed = true;
    return false;
  }
  auto open = std::make_unique<TrackOpen>();
  open->name = CString(name);
  open->offset = offset;
  open->loop = loop;
  Ask(std::move(open));
  return true;
}

bool CMusicStream::QueueNext(const char* name, float level, bool from_start) {
  SwitchToNext();
  if (!m_state || !name || !*name) return false;
  m_state->mix_level.store(level, std::memory_order_relaxed);
  if (!IsRingPlaying()) return false;
  DropOpens(false);
  auto open = std::make_unique<TrackOpen>();
  open->name = CString(name);
  open->next = true;
  open->from_start = from_start;
  open->loop = m_state->loop != 0;
  Ask(std::move(open));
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
  if (!next) {
    // The next track still opening: it plays alone once it comes, as it
    // would have after the switch.
    auto pending = [](const std::unique_ptr<TrackOpen>& open) { return open && open->next && !open->dropped; };
    if (pending(m_opening) || std::any_of(m_waiting.begin(), m_waiting.end(), pending))
      m_state->mix_level.store(0.0f, std::memory_order_relaxed);
  }
  return true;
}

// ---- Taking an opened track --------------------------------------------------------

void CMusicStream::InstallNext(TrackOpen& open) {
  if (!IsRingPlaying()) return;
  SoundFormat f;
  open.source->GetFormat(&f);
  TakeBusy();
  const bool same = m_state->current && f.SameStream(m_state->format);
  if (same) {
    m_state->next_from_start = open.from_start ? 1 : 0;
    m_state->next_started = 0;
    delete m_state->next.exchange(open.source.release(), std::memory_order_acq_rel);
  }
  ReleaseBusy();
  if (!same) {
    // Another format: a hard cut to it, from its beginning.
    m_cutOver = true;
    StartWith(open);
  }
}

void CMusicStream::StartWith(TrackOpen& open) {
  State* st = m_state.get();
  StopRing();
  // No pass runs from here to the timer's start, or passes find the stream
  // stopped; busy is held anyway while the decoders and the ring change.
  st->timer.Kill();
  TakeBusy();
  st->stop_requested.store(0, std::memory_order_release);
  auto fail = [&] {
    RaiseStop();
    ReleaseBusy();
    m_startFailed = true;
  };
  if (!platform::IsAudioOutputOpen()) return fail();
  DropSources();
  const int32_t offset = open.next ? 0 : std::max(open.offset, 0);
  if (!open.prefetched) {
    // Taken for a next track of the current format and swapped in since:
    // decoded here, once.
    open.first.resize(static_cast<size_t>(kRingBytes));
    if (offset > 0) open.source->Seek(offset);
    open.first.resize(static_cast<size_t>(std::max(0, open.source->Read(open.first.data(), kRingBytes))));
  }
  st->current = std::move(open.source);
  m_trackName = open.name;
  st->current->GetFormat(&st->format);
  st->total = st->current->GetDecodedSize();
  st->remaining = st->total - offset;
  st->loop = open.loop ? 1 : 0;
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
  const int32_t want = std::min<int32_t>(static_cast<int32_t>(lock.first_count), std::max(st->remaining, 0));
  const int32_t got = std::min<int32_t>(want, static_cast<int32_t>(open.first.size()));
  if (got > 0) std::memcpy(lock.first, open.first.data(), static_cast<size_t>(got));
  // The decoder stands where the ring's bytes end.
  if (got < static_cast<int32_t>(open.first.size())) st->current->Seek(offset + got);
  st->remaining -= got;
  int32_t written = got;
  if (st->remaining <= 0 || got == 0) {
    st->data_ended.store(1, std::memory_order_relaxed);
    st->drain = got;
    if (!st->loop) {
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
}
