#include "foundation/files/read_ahead.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/foundation_context.h"
#include "platform/host/background_work.h"

// One file of a batch: what the main thread resolved, then what the batch's
// thread found.
struct FileReadAhead {
  std::string path;
  std::string asGiven;
  DiskPathRead found;
};

struct ReadAheadBatch {
  std::vector<FileReadAhead> files;
  int64_t budgetLeft = 0;
  platform::BackgroundWork work;  // last: joined before the rest goes
};

struct FilesReadAheadState {
  std::set<std::string> asked;    // every disk path asked, so that none is asked twice
  std::set<std::string> pending;  // of them, those whose batch is not taken yet
  std::unique_ptr<ReadAheadBatch> reading;
  std::vector<std::unique_ptr<ReadAheadBatch>> waiting;
  struct Held {
    std::unique_ptr<CFileStream> stream;
    bool players = false;
  };
  std::map<std::string, Held> held;  // by disk path
};

namespace {

FilesReadAheadState& State() {
  std::shared_ptr<FilesReadAheadState>& state = CFoundationContext::Current().m_Files.readAhead;
  if (!state) state = std::make_shared<FilesReadAheadState>();
  return *state;
}

FilesReadAheadState* StateIfAny() { return CFoundationContext::Current().m_Files.readAhead.get(); }

// The disk path an open of the name with these flags tries first.
std::string DiskPathOf(const char* name, uint32_t flags) {
  if (IsAbsoluteFileName(name)) flags |= FILE_DISK_ONLY;
  return GetDiskPath(name, flags).GetText();
}

// The batch's work, on its own thread: the disk and nothing else.
void ReadBatch(ReadAheadBatch& batch) {
  for (FileReadAhead& file : batch.files)
    file.found = ReadDiskPathOnAnyThread(file.path.c_str(), file.asGiven.c_str(),
                                         std::min(batch.budgetLeft, kReadAheadMostBytes), kReadAheadMostBytes);
}

void Launch(FilesReadAheadState& state, std::unique_ptr<ReadAheadBatch> batch) {
  batch->budgetLeft = PlayersFolderStartBudgetLeft();
  ReadAheadBatch* raw = batch.get();
  if (!batch->work.Start([raw] {
        ReadBatch(*raw);
        return platform::WorkAnswer{true, {}};
      })) {
    // No thread could be made: the files are left to their opens.
    for (const FileReadAhead& file : batch->files) state.pending.erase(file.path);
    return;
  }
  state.reading = std::move(batch);
}

// Holds what the batch read whole; the rest is left to its opens.
void Take(FilesReadAheadState& state, ReadAheadBatch& batch) {
  for (FileReadAhead& file : batch.files) {
    state.pending.erase(file.path);
    DiskPathRead& found = file.found;
    if (!found.stream || !found.refusal.empty() || !found.stream->IsMemory()) continue;
    FilesReadAheadState::Held& held = state.held[found.path];
    held.stream = std::move(found.stream);
    held.players = found.players;
  }
}

void TakeBatches(bool wait) {
  FilesReadAheadState* state = StateIfAny();
  if (!state) return;
  while (state->reading) {
    if (!state->reading->work.TakeAnswer(wait)) return;
    std::unique_ptr<ReadAheadBatch> done = std::move(state->reading);
    Take(*state, *done);
    if (!state->waiting.empty()) {
      std::unique_ptr<ReadAheadBatch> next = std::move(state->waiting.front());
      state->waiting.erase(state->waiting.begin());
      Launch(*state, std::move(next));
    }
  }
}

}  // namespace

void ReadFilesAhead(const std::vector<CString>& names) {
  FilesReadAheadState& state = State();
  auto batch = std::make_unique<ReadAheadBatch>();
  for (const CString& name : names) {
    const char* text = name.GetText();
    if (name.IsEmpty()) continue;
    FileReadAhead file;
    file.path = DiskPathOf(text, 0);
    if (!state.asked.insert(file.path).second) continue;
    if (!IsAbsoluteFileName(text) && !IsBaseTheCurrentFolder()) file.asGiven = text;
    state.pending.insert(file.path);
    batch->files.push_back(std::move(file));
  }
  if (batch->files.empty()) return;
  if (state.reading) {
    state.waiting.push_back(std::move(batch));
    return;
  }
  Launch(state, std::move(batch));
}

void TakeFilesReadAhead() { TakeBatches(false); }

void FinishReadingAhead() { TakeBatches(true); }

bool IsReadAheadPending(const char* name, uint32_t flags) {
  FilesReadAheadState* state = StateIfAny();
  if (!state || state->pending.empty() || name == nullptr || *name == 0) return false;
  return state->pending.count(DiskPathOf(name, flags)) != 0;
}

bool AreFilesReadAhead() {
  FilesReadAheadState* state = StateIfAny();
  return state && !state->held.empty();
}

std::unique_ptr<CFileStream> TakeFileReadAhead(const char* diskPath) {
  FilesReadAheadState* state = StateIfAny();
  if (!state || diskPath == nullptr) return nullptr;
  auto at = state->held.find(diskPath);
  if (at == state->held.end()) return nullptr;
  FilesReadAheadState::Held held = std::move(at->second);
  state->held.erase(at);
  if (held.players) {
    NotePlayersFileRead(diskPath);
    CountPlayersFolderRead(held.stream->GetFullSize());
  }
  return std::move(held.stream);
}
