#include "shell/demo_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/messages/callback.h"
#include "foundation/system/system.h"
#include "game/ship/lightning.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "platform/filesystem/fs.h"
#include "shell/shell_context.h"

namespace {

// How much of its start a file shares with every recording to read as one.
constexpr size_t kRecordingStartBytes = 16;

void ReadReInit(CMessageStream&) { CDemoRecorder::GetInstance().GetStream().ResetDictionaries(); }
void ReadEndOfFrame(CMessageStream&) { CDemoRecorder::GetInstance().MarkEndOfFrame(); }

// The recorder's own handlers, made (and so registered) with the recorder,
// before its stream selects the handlers; the shell context keeps them.
CStreamHandler& ReInitHandler() {
  std::unique_ptr<CStreamHandler>& handler = CShellContext::Current().m_Demo.reInitHandler;
  if (!handler) handler = std::make_unique<CFunctionStreamHandler>("!CDemoRecorder::ReInitFromStream", 3, &ReadReInit);
  return *handler;
}
CStreamHandler& EndOfFrameHandler() {
  std::unique_ptr<CStreamHandler>& handler = CShellContext::Current().m_Demo.endOfFrameHandler;
  if (!handler) handler = std::make_unique<CFunctionStreamHandler>("!EndOfFrameBlockReader", 3, &ReadEndOfFrame);
  return *handler;
}

// The whole file; false when it does not open.
// The recording's bytes, through the gate for files from outside; false,
// with why in `refusal` (empty when it is simply not there), when it does
// not come through.
bool ReadWholeFile(const char* name, uint32_t flags, std::vector<uint8_t>& out, CString& refusal) {
  refusal.Empty();
  if (!name) return false;
  CFile file;
  if (OpenOutsideFile(file, name, flags, OutsideFileKind::kDemo, &refusal) != OutsideFileOpen::kOpened) return false;
  const int32_t size = file.GetSize();
  if (size <= 0) {
    refusal = "it is empty";
    return false;
  }
  out.assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
  if (!out.empty()) out.resize(file.Read(out.data(), out.size()));
  file.Close();
  return true;
}

}  // namespace

CDemoRecorder& CDemoRecorder::GetInstance() {
  std::unique_ptr<CDemoRecorder>& recorder = CShellContext::Current().m_Demo.recorder;
  if (!recorder) recorder.reset(new CDemoRecorder());
  return *recorder;
}

CDemoRecorder::CDemoRecorder() {
  ReInitHandler();
  EndOfFrameHandler();
  m_Stream.SelectHandlers(0);
  // A stop is damage the recorder names itself, with the file.
  m_Stream.SetSaysWhenStopped(false);
  // The dictionaries watch the catalogs through the program-wide observer
  // list: made here, that list is built before the recorder is complete
  // and so outlives it at exit.
  m_Stream.ResetDictionaries();
  // A file at the demo's name reads as a recording when it starts as every
  // recording does (with the re-initialisation message): the game's own
  // demo, which a new one replaces. Anything else is the player's to keep.
  platform::SetOwnKindReadCheck(OutsideFileKind::kDemo, [this](const std::string& path) -> std::string {
    const size_t prefix = std::min<size_t>(m_Stream.GetLength(), kRecordingStartBytes);
    platform::File old = platform::OpenFile(path, platform::OpenMode::Read);
    std::vector<uint8_t> start(prefix);
    if (prefix == 0 || !old.IsOpen() || old.Read(start.data(), prefix) != prefix ||
        std::memcmp(start.data(), m_Stream.GetData(), prefix) != 0)
      return "it is not a recording";
    return std::string();
  });
}

CDemoRecorder::~CDemoRecorder() {
  ApplyState(kIdle);
  platform::SetOwnKindReadCheck(OutsideFileKind::kDemo, platform::OwnFileReadCheck());
}

void CDemoRecorder::ApplyState(State state) {
  m_State = state;
  SetDrawStreamRecording(state == kRecording ? &m_Stream : nullptr);
  SetDrawStreamPlaybackFrame(state == kPlaying ? m_Target : nullptr);
}

void CDemoRecorder::RunEndCallback() {
  if (m_EndCallback) m_EndCallback->Invoke();
}

// ---- Recording ----

void CDemoRecorder::StartRecording() {
  if (m_State != kIdle) return;
  m_Stream.Clear();
  m_Stream.ResetDictionaries();
  m_Stream.BeginMessage(&ReInitHandler(), 4);
  m_Stream.ResetDictionaries();
  // Arcs are drawn with random bends: recording and playback both start
  // the arcs' generator afresh, so a replay bends them the same way.
  ResetLightningGenerator();
  ApplyState(kRecording);
}

void CDemoRecorder::StopRecording() {
  if (m_State == kRecording) ApplyState(kIdle);
}

bool CDemoRecorder::SaveRecording(const char* name, uint32_t flags, platform::OwnSaveWay* way) {
  if (m_State != kIdle || !name) return false;
  const platform::OwnSaveWay cleared =
      platform::ClearWayForOwnSave(OutsideFileKind::kDemo, GetDiskPath(name, flags).GetText());
  if (way) *way = cleared;
  if (!cleared.clear) return false;
  CFile file;
  if (!file.Open(name, flags | FILE_CREATE | FILE_WRITE)) return false;
  const size_t length = m_Stream.GetLength();
  if (file.Write(m_Stream.GetData(), length) != length) {
    file.Discard();
    return false;
  }
  return file.Close();
}

void CDemoRecorder::EndFrame() {
  if (m_State == kRecording) m_Stream.BeginMessage(&EndOfFrameHandler(), 4);
}

// ---- Playing ----

bool CDemoRecorder::PlayFile(CFrameInterface* frame, const char* name, uint32_t flags) {
  std::vector<uint8_t> bytes;
  CString refusal;
  if (!ReadWholeFile(name, flags, bytes, refusal)) {
    if (!refusal.IsEmpty()) NoteRefusedFile(name, refusal);
    return false;
  }
  m_Stream.ResetDictionaries();
  m_Stream.Clear();
  m_Target = frame;
  m_Files.clear();
  m_Problem.Empty();
  NoteFile(name);
  m_Stream.AppendBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ResetLightningGenerator();
  ApplyState(kPlaying);
  return true;
}

bool CDemoRecorder::AppendClip(const char* name, uint32_t flags) {
  std::vector<uint8_t> bytes;
  CString refusal;
  if (!ReadWholeFile(name, flags, bytes, refusal)) {
    if (!refusal.IsEmpty()) NoteRefusedFile(name, refusal);
    return false;
  }
  // A reader in the middle of a stream expects no second handler count.
  const bool midStream = m_Stream.GetLength() != m_Stream.GetReadPosition();
  const size_t skip = midStream ? std::min<size_t>(4, bytes.size()) : 0;
  NoteFile(name);
  m_Stream.AppendBytes(bytes.data() + skip, static_cast<uint32_t>(bytes.size() - skip));
  return true;
}

void CDemoRecorder::PlayFrame() {
  if (m_State != kPlaying) return;
  m_EndOfFrame = false;
  bool damaged = false;
  uint32_t start = m_Stream.GetReadPosition();
  try {
    // A recording comes from outside: nothing in it may end the game.
    const CRefuseFatalDataErrors refuse;
    while (m_Stream.HasBytes(1) && !m_EndOfFrame) {
      start = m_Stream.GetReadPosition();
      const bool read = m_Stream.DispatchNext();
      if (m_Stream.HasReadPastTheEnd()) {
        CString what;
        what.Format("it ends inside a message of type \"%s\" that begins at byte %u of %u: the file is cut short",
                    HandlerName(), start, m_Stream.GetLength());
        NoteDamage(what, start);
        damaged = true;
        break;
      }
      if (!read) break;
    }
  } catch (const CRefusedData& refused) {
    CString what;
    what.Format("byte %u of %u does not read (%s)", m_Stream.GetReadPosition(), m_Stream.GetLength(),
                refused.title.GetText());
    std::fprintf(stderr, "%s\n", refused.text.GetText());
    NoteDamage(what, m_Stream.GetReadPosition());
    damaged = true;
  }
  if (!damaged && m_Stream.IsStopped()) {
    NoteDamage(m_Stream.GetStopReason(), start);
    damaged = true;
  }
  if (!damaged && m_Stream.HasBytes(1)) return;
  ApplyState(kIdle);
  RunEndCallback();
}

const char* CDemoRecorder::HandlerName() const {
  const CStreamHandler* handler = m_Stream.GetCurrentHandler();
  return handler ? handler->GetName() : "(none)";
}

void CDemoRecorder::NoteFile(const char* name) { m_Files.push_back({m_Stream.GetLength(), CString(name ? name : "")}); }

const CString& CDemoRecorder::FileAt(uint32_t at) const {
  static const CString s_None;
  const PlayedFile* found = nullptr;
  for (const PlayedFile& file : m_Files)
    if (!found || file.start <= at) found = &file;
  return found ? found->name : s_None;
}

void CDemoRecorder::NoteRefusedFile(const char* name, const CString& refusal) {
  m_Problem = name;
  m_Problem.AppendText(": ");
  m_Problem.Append(refusal);
  std::fprintf(stderr, "%s\n  The recording is not played.\n", m_Problem.GetText());
  std::fflush(stderr);
}

void CDemoRecorder::NoteDamage(const CString& what, uint32_t at) {
  m_Problem = FileAt(at);
  m_Problem.AppendText(": ");
  m_Problem.Append(what);
  std::fprintf(stderr, "%s\n  The recording is not played further.\n", m_Problem.GetText());
  std::fflush(stderr);
}

CString CDemoRecorder::TakePlaybackProblem() {
  CString problem = m_Problem;
  m_Problem.Empty();
  return problem;
}

void CDemoRecorder::StopPlaying() {
  ApplyState(kIdle);
  RunEndCallback();
}

void CDemoRecorder::SetEndCallback(CCallback* callback) { m_EndCallback.reset(callback); }
