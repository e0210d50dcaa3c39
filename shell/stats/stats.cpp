#include "shell/stats/stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/application/game_base.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/round_set.h"
#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "game/glimmerbox_display.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/object_file_io.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/texts/text_properties.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/outside_files.h"
#include "platform/filesystem/own_files.h"
#include "platform/host/background_work.h"
#include "shell/shell_context.h"
#include "shell/shell_texts.h"
#include "shell/stats/high_score_ranking.h"
#include "shell/stats/stats_text.h"
#include "ui/root_window/screen_window.h"

namespace {

// How long the scoreboard shows that the statistics were not saved.
constexpr float kNotSavedSeconds = 4.0f;

constexpr char kDefaultShipArt[] = "Default Player Ship";

// The array descriptor a class registered under `name`.
CArrayProperty& ArrayDescriptor(CClassInfo* info, const char* name) {
  return *static_cast<CArrayProperty*>(info->FindProperty(name));
}

int32_t Larger(int32_t a, int32_t b) { return a >= b ? a : b; }

// A sum of counts stops at the largest int32_t instead of wrapping.
int32_t AddCounts(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

int32_t AtLeastZero(int32_t value) { return value < 0 ? 0 : value; }

// A count of the game in play as the file holds it: one past the largest
// int32_t would read back negative, so it stops at the largest.
int32_t CountFromPlay(uint32_t count) {
  return count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                             : static_cast<int32_t>(count);
}
int32_t RoundIndexInRange(int32_t value) { return value < 0 ? 0 : (value > kMaxRoundIndex ? kMaxRoundIndex : value); }
int32_t DifficultyInRange(int32_t level) { return level >= 0 && level <= 3 ? level : 1; }

// The statistics of the current shell context.
CShellContext::Statistics& Shared() { return CShellContext::Current().m_Statistics; }

// " (reason)" for the error output, or nothing without one.
std::string InBrackets(const std::string& reason) { return reason.empty() ? reason : " (" + reason + ")"; }

constexpr uint32_t kStatsFlags = FILE_DISK_ONLY | FILE_COMPRESSED;

// The disk path of the statistics file, as the keeper of the player's own
// files takes it.
std::string StatsDiskPath(const char* fileName) { return GetDiskPath(fileName, kStatsFlags).GetText(); }

// A statistics file that does not read, or an entry at its name that is no
// file to read, is moved aside as it is (a link as the link) by the keeper
// of the player's own files, and the saves land at the name. When it cannot
// be moved it is remembered (damagedNotKept): no save replaces it, each
// save tries to move it again, and the game keeps the statistics it holds
// meanwhile. The player is told once which.
void MoveAsideUnreadStats(const char* fileName, const CString& reason) {
  const platform::KeptAside aside = platform::MoveOwnEntryAside(StatsDiskPath(fileName));
  CString& notice = Shared().damagedNotice;
  if (!aside.name.empty()) {
    std::fprintf(stderr,
                 "%s: the statistics are not read: %s; it is kept as \"%s\" and the game starts with new ones\n",
                 fileName, reason.GetText(), aside.name.c_str());
    notice = GetShellText(ShellText::kStatsMovedAside);
    notice.ReplaceAll("%r", reason);
    notice.ReplaceAll("%s", CString(GetFileNamePart(aside.name.c_str())));
    return;
  }
  std::fprintf(stderr,
               "%s: the statistics are not read: %s, and it could not be moved aside (%s); the game starts with new "
               "ones, leaves the file as it is and keeps the statistics while it runs\n",
               fileName, reason.GetText(), aside.failure.c_str());
  notice = GetShellText(ShellText::kStatsNotAFile);
  notice.ReplaceAll("%r", reason);
  notice.ReplaceAll("%w", CString(aside.failure.c_str()));
  Shared().damagedNotKept = fileName;
}

}  // namespace

std::string DescribeStatsFileProblem(const std::string& path) {
  // The class line every statistics file starts with.
  const std::string className = "CStats";
  constexpr size_t kHeadBytes = 4096;
  platform::ClearLastFileError();
  platform::File disk = platform::OpenFile(path, platform::OpenMode::Read);
  if (!disk.IsOpen()) return platform::UnreadableReason(platform::LastFileError());
  auto head = std::make_unique<uint8_t[]>(kHeadBytes);
  const size_t got = disk.Read(head.get(), kHeadBytes);
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(head.release(), static_cast<uint32_t>(got), true), FILE_READ);
  uint32_t size = 0;
  uint32_t unpacked = 0;
  CompressedBlockResult result = CompressedBlockResult::Ok;
  const std::unique_ptr<uint8_t[]> text =
      ReadCompressedBlockHead(file, static_cast<uint32_t>(className.size() + 64), &size, &unpacked, &result);
  std::string start;
  if (result == CompressedBlockResult::Ok && text) {
    start.assign(reinterpret_cast<const char*>(text.get()), size);
  } else if (result == CompressedBlockResult::NotABlock) {
    file.Seek(0);
    start.resize(std::min<size_t>(got, className.size() + 64));
    start.resize(file.Read(start.data(), static_cast<uint32_t>(start.size())));
  } else {
    return platform::PackedContentsDamagedReason();
  }
  size_t at = start.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < start.size() && std::strchr(" \t\r\n", start[at]) != nullptr) ++at;
  const size_t end = at + className.size();
  if (start.compare(at, className.size(), className) == 0 &&
      (end == start.size() || std::strchr(" \t\r\n", start[end]) != nullptr))
    return std::string();
  return platform::DoesNotReadReason();
}

namespace {

// The message box over the application's windows; nothing without an
// application or its root window.
void ShowBoxOverWindows(const CString& title, const CString& text) {
  CGameBase* application = GetApplication();
  CScreenWindow* root = application ? application->GetScreenWindow() : nullptr;
  if (root) root->ShowMessageBox(title.GetText(), text.GetText());
}

// Notes the result of a save of the one CStats; a failure is named on the
// error output and, while the game runs, shown on the scoreboard's message
// display and, when asked, in a message box.
bool TellSaveResult(bool saved, const std::string& reason, bool whileRunning, SaveFailureNotice notice) {
  CShellContext::Statistics& shared = Shared();
  shared.lastSaveFailed = !saved;
  shared.lastSaveReason = saved ? CString() : CString(reason.c_str());
  if (saved) return true;
  std::fprintf(stderr, "%s: the statistics could not be saved%s; the file keeps what it held\n", kStatsFileName,
               InBrackets(reason).c_str());
  if (!whileRunning) return false;
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay())
    display->ShowText(GetShellText(ShellText::kStatsNotSaved), 1, kNotSavedSeconds, false);
  if (notice == SaveFailureNotice::kMessageBox)
    ShowBoxOverWindows(GetShellText(ShellText::kStatsNotSaved), GetStatsNotSavedText());
  return false;
}

// Writes `stats` to the file, compressed; the system's reason for a failure
// in LastFileError.
bool WriteStatsFile(CStats& stats, const char* fileName) {
  return stats.SaveToFile(fileName, FILE_DISK_ONLY | FILE_COMPRESSED);
}

// A file read that holds what no save writes back (a line without "=", a
// key of a dynamic properties' block the game does not know) is kept as it
// was beside it before the first save over it, by the one record of such
// copies (save_hooks.h), and the player told once where. False, with why in
// `why`, when it could not be kept: no save lands over it then.
bool KeepStatsFileAsItWas(const char* fileName, std::string* why) {
  const KeptAsItWas kept = KeepNotedFileAsItWas(fileName, kStatsFlags);
  if (kept.outcome == KeptAsItWas::Outcome::kNotKept) {
    std::fprintf(stderr,
                 "%s: not saved: it holds something this game does not write back (%s), and the file as it was could "
                 "not be kept beside it (%s)\n",
                 fileName, kept.what.GetText(), kept.failure.c_str());
    if (why) *why = "the file as it was could not be kept beside it: " + kept.failure;
    return false;
  }
  if (kept.outcome == KeptAsItWas::Outcome::kNothing) return true;
  std::fprintf(stderr,
               "%s: it holds something this game does not write back (%s); the file as it was is kept as \"%s\"\n",
               fileName, kept.what.GetText(), kept.copy.c_str());
  CString notice = GetShellText(ShellText::kStatsKeptAsItWas);
  notice.ReplaceAll("%r", kept.what);
  notice.ReplaceAll("%s", CString(GetFileNamePart(kept.copy.c_str())));
  ShowBoxOverWindows(GetShellText(ShellText::kStatsStatisticsTitle), notice);
  return true;
}

// Whether a save may write the file, as far as the game's own memory
// says: an entry that did not read and could not be moved aside is moved
// now, else no save lands over it; a file read that holds what no save
// writes back is kept as it was. What stands at the name is judged where
// the save is written (JudgeStatsEntry). False with the reason in `why`.
bool PrepareStatsFileForSave(const char* fileName, std::string* why = nullptr) {
  const std::string path = StatsDiskPath(fileName);
  CString& notKept = Shared().damagedNotKept;
  if (!notKept.IsEmpty() && notKept.CompareNoCaseText(fileName) == 0) {
    if (platform::JudgeOwnEntry(OutsideFileKind::kStatistics, path).there) {
      const platform::KeptAside aside = platform::MoveOwnEntryAside(path);
      if (aside.name.empty()) {
        std::fprintf(stderr,
                     "%s: not saved: the file there did not read and still cannot be moved aside (%s); the game keeps "
                     "the statistics while it runs\n",
                     fileName, aside.failure.c_str());
        if (why) *why = aside.failure;
        return false;
      }
      std::fprintf(stderr, "%s: the file that did not read is kept as \"%s\"\n", fileName, aside.name.c_str());
    }
    notKept.Empty();
  }
  return KeepStatsFileAsItWas(fileName, why);
}

// The keeper's judging of what stands at the name, on the thread that
// writes the save (the writer's, for a game over's): an entry it refuses,
// or one that is not the file this run read or last saved and does not
// read as statistics, is moved aside; one that reads is kept as it was
// beside it. The read-only attribute of a plain file is cleared then.
// Touches nothing of the game; the main thread tells what it did
// (TellStatsEntryJudged). False with the reason in `why`.
bool JudgeStatsEntry(const std::string& path, platform::OwnSaveWay* way, std::string* why) {
  *way = platform::ClearWayForOwnSave(OutsideFileKind::kStatistics, path);
  if (!way->clear) {
    *why = way->asItWas.failure.empty() ? way->aside.failure : way->asItWas.failure;
    return false;
  }
  if (platform::IsReadOnly(path)) platform::SetReadOnly(path, false);
  return true;
}

// Tells, once, what the judging of the entry did: where what stood there
// went, or why it could not go (no save lands over it then, and the next
// save tries again).
void TellStatsEntryJudged(const char* fileName, const platform::OwnSaveWay& way) {
  CString notice;
  if (!way.asItWas.name.empty()) {
    std::fprintf(stderr,
                 "%s: it changed since the game read or saved it; the file as it was is kept as \"%s\" and the "
                 "statistics are saved over it\n",
                 fileName, way.asItWas.name.c_str());
    notice = GetShellText(ShellText::kStatsChangedKeptAsItWas);
    notice.ReplaceAll("%s", CString(GetFileNamePart(way.asItWas.name.c_str())));
  } else if (!way.asItWas.failure.empty()) {
    std::fprintf(stderr,
                 "%s: not saved: it changed since the game read or saved it, and the file as it was could not be "
                 "kept beside it (%s); the game keeps the statistics while it runs\n",
                 fileName, way.asItWas.failure.c_str());
    return;
  } else if (way.refusal.empty()) {
    return;
  } else if (way.clear) {
    std::fprintf(stderr, "%s: %s; it is kept as \"%s\" and the statistics are saved anew\n", fileName,
                 way.refusal.c_str(), way.aside.name.c_str());
    // A link to a read-only file: nothing was wrong with what it leads to.
    notice = GetShellText(way.aside.read_only ? ShellText::kStatsReadOnlyKeptAside : ShellText::kStatsMovedAside);
    notice.ReplaceAll("%r", CString(way.refusal.c_str()));
    notice.ReplaceAll("%s", CString(GetFileNamePart(way.aside.name.c_str())));
  } else {
    std::fprintf(stderr,
                 "%s: not saved: %s, and it could not be moved aside (%s); the game keeps the statistics "
                 "while it runs\n",
                 fileName, way.refusal.c_str(), way.aside.failure.c_str());
    notice = GetShellText(ShellText::kStatsNotAFile);
    notice.ReplaceAll("%r", CString(way.refusal.c_str()));
    notice.ReplaceAll("%w", CString(way.aside.failure.c_str()));
    Shared().damagedNotKept = fileName;
  }
  ShowBoxOverWindows(GetShellText(ShellText::kStatsStatisticsTitle), notice);
}

bool SaveSharedStatsNow(bool whileRunning, SaveFailureNotice notice);

// The answer of the save being written in the background, told as any
// save's result is (a failure in a box over the windows: whatever opened
// with the save is open by now). Waits for it when `wait`; false while it
// is still being written.
bool TakeWriterAnswer(bool wait, bool whileRunning) {
  CShellContext::Statistics& shared = Shared();
  if (!shared.writer.IsStarted()) return true;
  const std::optional<platform::WorkAnswer> answer = shared.writer.TakeAnswer(wait);
  if (!answer) return false;
  if (shared.writerWay) TellStatsEntryJudged(kStatsFileName, *shared.writerWay);
  shared.writerWay.reset();
  TellSaveResult(answer->worked, answer->reason, whileRunning, SaveFailureNotice::kMessageBox);
  return true;
}

// What a save of the one CStats writes: the plan of the file's text as a
// save by SaveToFile makes it (its object text, before compression; the
// players' blocks kept between saves, stats_text.h) and the disk file to
// replace. Made on the main thread; it holds nothing the game changes
// after.
struct StatsSnapshot {
  std::shared_ptr<const StatsTextPlan> text;  // null when refused
  std::string path;
  // A file the save may not write (a damaged file not kept), and the
  // reason: the save answers so, as SaveToFile would fail.
  bool refused = false;
  std::string refusal;
  // What the keeper did with the entry at the name, judged by the writing
  // (the main thread tells it once the answer is taken).
  std::shared_ptr<platform::OwnSaveWay> way = std::make_shared<platform::OwnSaveWay>();
};

// The pieces of the one CStats's text, made with the context's statistics.
CStatsTextPieces& TextPieces() {
  std::shared_ptr<CStatsTextPieces>& pieces = Shared().textPieces;
  if (!pieces) pieces = std::make_shared<CStatsTextPieces>();
  return *pieces;
}

// The snapshot of the one CStats a save writes now; refused when the file
// may not be replaced (PrepareStatsFileForSave) or written. `onlyNoted`: only the players that may have changed are
// compared with the text kept of them (stats_text.h).
std::shared_ptr<StatsSnapshot> TakeStatsSnapshot(bool onlyNoted) {
  CShellContext::Statistics& shared = Shared();
  platform::ClearLastFileError();
  auto snapshot = std::make_shared<StatsSnapshot>();
  constexpr uint32_t kFlags = FILE_DISK_ONLY | FILE_COMPRESSED;
  // A file the save may not replace answers as a write refused does, when
  // the save's answer is taken.
  std::string prepared;
  if (!PrepareStatsFileForSave(kStatsFileName, &prepared)) {
    snapshot->refused = true;
    snapshot->refusal = prepared;
  } else {
    snapshot->text = TextPieces().Plan(*shared.stats, onlyNoted);
    snapshot->path = GetDiskPath(kStatsFileName, kFlags).GetText();
  }
  return snapshot;
}

// A save's writing: the text put together, compressed as a FILE_COMPRESSED
// file is and saved whole over the file (a new file beside it, renamed over
// it when every byte arrived). Touches nothing of the game: it runs on the
// writer's thread too.
platform::WorkAnswer WriteStatsSnapshot(const StatsSnapshot& snapshot) {
  if (snapshot.refused) return platform::WorkAnswer{false, snapshot.refusal};
  std::string judged;
  if (!JudgeStatsEntry(snapshot.path, snapshot.way.get(), &judged)) return platform::WorkAnswer{false, judged};
  // A file the save may not replace (as SaveToFile finds it, once the
  // entry is judged) answers as a write refused does.
  platform::ClearLastFileError();
  if (!IsWritableOnDisk(snapshot.path.c_str())) return platform::WorkAnswer{false, platform::LastFileError()};
  uint32_t textSize = 0;
  const std::unique_ptr<uint8_t[]> text = snapshot.text->Join(&textSize);
  if (!text) return platform::WorkAnswer{false, "the text kept of a player did not unpack"};
  CFile packed;
  packed.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  if (!WriteCompressedBlock(packed, text.get(), textSize, kCompressedFileLevel))
    return platform::WorkAnswer{false, platform::LastFileError()};
  const int32_t size = packed.Tell();
  const std::unique_ptr<uint8_t[]> bytes = packed.DetachBuffer();
  const bool saved =
      size > 0 && bytes && platform::ReplaceFileContents(snapshot.path, bytes.get(), static_cast<size_t>(size));
  return platform::WorkAnswer{saved, saved ? std::string() : platform::LastFileError()};
}

// Saves the one CStats here and now, after the save being written in the
// background, if any (so that its file never lands over this newer one).
bool SaveSharedStatsNow(bool whileRunning, SaveFailureNotice notice) {
  CShellContext::Statistics& shared = Shared();
  TakeWriterAnswer(true, whileRunning);
  shared.saveWanted = false;
  const std::shared_ptr<StatsSnapshot> snapshot = TakeStatsSnapshot(false);
  const platform::WorkAnswer answer = WriteStatsSnapshot(*snapshot);
  TellStatsEntryJudged(kStatsFileName, *snapshot->way);
  return TellSaveResult(answer.worked, answer.reason, whileRunning, notice);
}

// Starts the save of the one CStats on the writer's thread, from a snapshot
// taken now; written here when no thread can be made. False when the save
// failed at once (told with `notice`).
bool StartStatsWriter(SaveFailureNotice notice) {
  CShellContext::Statistics& shared = Shared();
  shared.stats->StoreGameInProgress();
  // The game over's save: its cost follows what the game changed.
  const std::shared_ptr<StatsSnapshot> snapshot = TakeStatsSnapshot(true);
  if (!shared.writeInBackground) {
    // The same save, written here and now.
    const platform::WorkAnswer answer = WriteStatsSnapshot(*snapshot);
    TellStatsEntryJudged(kStatsFileName, *snapshot->way);
    return TellSaveResult(answer.worked, answer.reason, true, notice);
  }
  shared.writerWay = snapshot->way;
  const bool started = shared.writer.Start([snapshot] { return WriteStatsSnapshot(*snapshot); });
  if (!started) shared.writerWay.reset();
  return started || SaveSharedStatsNow(true, notice);
}

// At exit the statistics of the context current then are saved: the
// program's own, which the process ends without dropping.
void SaveAndDestroyStatsAtExit() {
  CShellContext* context = CShellContext::CurrentIfAny();
  if (!context || !context->m_Statistics.stats) return;
  context->m_Statistics.stats->StoreGameInProgress();
  // The application and its display are gone by now.
  SaveSharedStatsNow(false, SaveFailureNotice::kCallerTells);
  context->m_Statistics.stats.reset();
}

}  // namespace

// ---- CGameStats ----

IMPLEMENT_CLASS_INFO(CGameStats, CObject, 1.0f)
void CGameStats::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CNamedIntProperty("Starting Round Number", PROPERTY_FIELD(CGameStats, m_StartingRoundNumber), EDIT_EDITABLE));
  info.AddProperty(
      new CNamedIntProperty("Ending Round Number", PROPERTY_FIELD(CGameStats, m_EndingRoundNumber), EDIT_EDITABLE));
  info.AddProperty(
      new CNamedIntProperty("Bricks Destroyed", PROPERTY_FIELD(CGameStats, m_BricksDestroyed), EDIT_EDITABLE));
  info.AddProperty(
      new CNamedIntProperty("Coins Collected", PROPERTY_FIELD(CGameStats, m_CoinsCollected), EDIT_EDITABLE));
  info.AddProperty(new CNamedIntProperty("Balls Lost", PROPERTY_FIELD(CGameStats, m_BallsLost), EDIT_EDITABLE));
  info.AddProperty(new CNamedIntProperty("Points Scored", PROPERTY_FIELD(CGameStats, m_PointsScored), EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Seconds Played", PROPERTY_FIELD(CGameStats, m_SecondsPlayed), EDIT_EDITABLE));
  info.AddProperty(new CInt64Property("Start Time", PROPERTY_FIELD(CGameStats, m_StartTime), EDIT_EDITABLE));
  info.AddProperty(new CInt64Property("End Time", PROPERTY_FIELD(CGameStats, m_EndTime), EDIT_EDITABLE));
  info.AddProperty(
      new CNamedIntProperty("Level Of Difficulty", PROPERTY_FIELD(CGameStats, m_LevelOfDifficulty), EDIT_EDITABLE));
  info.AddProperty(new CByteProperty("Used Cheat", PROPERTY_FIELD(CGameStats, m_UsedCheat), EDIT_EDITABLE));
  info.AddProperty(new CNamedIntProperty("Games Finished", PROPERTY_FIELD(CGameStats, m_GamesFinished), EDIT_EDITABLE));
}

CString CGameStats::GetStartingRoundText() const { return GetRoundNumberText(m_StartingRoundNumber); }
CString CGameStats::GetEndingRoundText() const { return GetRoundNumberText(m_EndingRoundNumber); }

void CGameStats::AddToTotals(const CGameStats& game) {
  m_StartingRoundNumber = 0;
  m_EndingRoundNumber = Larger(m_EndingRoundNumber, game.m_EndingRoundNumber);
  m_BricksDestroyed = AddCounts(m_BricksDestroyed, game.m_BricksDestroyed);
  m_CoinsCollected = AddCounts(m_CoinsCollected, game.m_CoinsCollected);
  m_BallsLost = AddCounts(m_BallsLost, game.m_BallsLost);
  m_PointsScored = AddCounts(m_PointsScored, game.m_PointsScored);
  m_GamesFinished = AddCounts(m_GamesFinished, game.m_GamesFinished);
  // The time played stops at the largest float rather than becoming an
  // infinity, which the next load would take for damage and clear.
  m_SecondsPlayed = std::min(m_SecondsPlayed + game.m_SecondsPlayed, std::numeric_limits<float>::max());
  m_LevelOfDifficulty = 0;
  m_UsedCheat = (m_UsedCheat || game.m_UsedCheat) ? 1 : 0;
}

void CGameStats::TakeBestOf(const CGameStats& other) {
  m_StartingRoundNumber = 0;
  m_EndingRoundNumber = Larger(m_EndingRoundNumber, other.m_EndingRoundNumber);
  m_BricksDestroyed = Larger(m_BricksDestroyed, other.m_BricksDestroyed);
  m_CoinsCollected = Larger(m_CoinsCollected, other.m_CoinsCollected);
  m_BallsLost = Larger(m_BallsLost, other.m_BallsLost);
  m_PointsScored = Larger(m_PointsScored, other.m_PointsScored);
  m_LevelOfDifficulty = Larger(m_LevelOfDifficulty, other.m_LevelOfDifficulty);
  if (other.m_SecondsPlayed > m_SecondsPlayed) m_SecondsPlayed = other.m_SecondsPlayed;
  m_UsedCheat = (m_UsedCheat || other.m_UsedCheat) ? 1 : 0;
  m_GamesFinished = AddCounts(m_GamesFinished, other.m_GamesFinished);
}

void CGameStats::KeepInRange() {
  m_StartingRoundNumber = RoundIndexInRange(m_StartingRoundNumber);
  m_EndingRoundNumber = RoundIndexInRange(m_EndingRoundNumber);
  m_BricksDestroyed = AtLeastZero(m_BricksDestroyed);
  m_CoinsCollected = AtLeastZero(m_CoinsCollected);
  m_BallsLost = AtLeastZero(m_BallsLost);
  m_PointsScored = AtLeastZero(m_PointsScored);
  if (!std::isfinite(m_SecondsPlayed) || m_SecondsPlayed < 0.0f) m_SecondsPlayed = 0.0f;
  m_LevelOfDifficulty = DifficultyInRange(m_LevelOfDifficulty);
  m_UsedCheat = m_UsedCheat ? 1 : 0;
  m_GamesFinished = AtLeastZero(m_GamesFinished);
}

// ---- CSuspendedGameStats ----

IMPLEMENT_CLASS_INFO(CSuspendedGameStats, CGameStats, 1.0f)
void CSuspendedGameStats::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CNamedIntProperty("Balls Left", PROPERTY_FIELD(CSuspendedGameStats, m_BallsLeft), EDIT_EDITABLE));
}

// ---- CPlayerStatsForRoundSet ----

IMPLEMENT_CLASS_INFO(CPlayerStatsForRoundSet, CObject, 1.0f)
void CPlayerStatsForRoundSet::DeclareProperties(CClassInfo& info) {
  using Self = CPlayerStatsForRoundSet;
  info.AddProperty(new CStringProperty("Round Set Name", PROPERTY_FIELD(Self, m_RoundSetName), EDIT_EDITABLE));
  info.AddProperty(new CNamedIntProperty("Last Selected Check Point", PROPERTY_FIELD(Self, m_LastSelectedCheckPoint),
                                         EDIT_EDITABLE));
  info.AddProperty(new CNamedIntProperty("Consecutive Game Overs On Same Check Point",
                                         PROPERTY_FIELD(Self, m_ConsecutiveGameOversOnSameCheckPoint), EDIT_EDITABLE));
  info.AddProperty(new CNamedIntProperty("Last Selected Starting Round",
                                         PROPERTY_FIELD(Self, m_LastSelectedStartingRound), EDIT_EDITABLE));
  info.AddProperty(new CObjectPointerProperty("Suspended Game", PROPERTY_FIELD(Self, m_SuspendedGame),
                                              CSuspendedGameStats::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CEmbeddedObjectProperty("Career Totals", PROPERTY_FIELD(Self, m_CareerTotals),
                                               CGameStats::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CEmbeddedObjectProperty("Career Best", PROPERTY_FIELD(Self, m_CareerBest),
                                               CGameStats::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CArrayProperty(
      "All Games Played", PROPERTY_ARRAY_FIELDS(Self, m_AllGamesPlayed), PROPERTY_FIELD(Self, m_AllGamesPlayed),
      "m_AllGamesPlayed", false,
      new CObjectPointerProperty("Game Stats", 0, sizeof(COwnedObjectBase), CGameStats::SGetClassInfo(), EDIT_EDITABLE,
                                 CGameStats::SGetClassInfo()),
      EDIT_EDITABLE));
  info.AddProperty(
      new CNamedIntProperty("Highest Round Completed", PROPERTY_FIELD(Self, m_HighestRoundCompleted), EDIT_EDITABLE));
  info.AddProperty(
      new CArrayProperty("Most Rings Found Each Round", PROPERTY_ARRAY_FIELDS(Self, m_MostRingFoundPerRound),
                         PROPERTY_FIELD(Self, m_MostRingFoundPerRound), "m_MostRingFoundPerRound", false,
                         new CIntProperty("Most Rings Found", 0, sizeof(int32_t), EDIT_EDITABLE), EDIT_EDITABLE));
}

bool CPlayerStatsForRoundSet::HasCompletedRound(int32_t round) const {
  return static_cast<uint32_t>(m_HighestRoundCompleted) >= static_cast<uint32_t>(round);
}

void CPlayerStatsForRoundSet::RaiseHighestRoundCompleted(int32_t round) {
  if (round > m_HighestRoundCompleted) m_HighestRoundCompleted = round;
}

void CPlayerStatsForRoundSet::RecordRingsFound(int32_t round, int32_t count) {
  if (round < 0) return;
  const auto index = static_cast<uint32_t>(round);
  if (index >= m_MostRingFoundPerRound.GetCount()) {
    // New entries start at zero (the element's default).
    ArrayDescriptor(SGetClassInfo(), "Most Rings Found Each Round").SetCount(this, index + 1);
  }
  if (count > m_MostRingFoundPerRound[index]) m_MostRingFoundPerRound[index] = count;
}

int32_t CPlayerStatsForRoundSet::GetRingsFound(int32_t round) const {
  if (round < 0 || static_cast<uint32_t>(round) >= m_MostRingFoundPerRound.GetCount()) return 0;
  return m_MostRingFoundPerRound[static_cast<uint32_t>(round)];
}

bool CPlayerStatsForRoundSet::AllRingsFound(int32_t round) const { return GetRingsFound(round) >= kRingsPerRound; }

int32_t CPlayerStatsForRoundSet::GetTotalRingsFound() const {
  // Wide: a file may list more rounds than any set has.
  int64_t total = 0;
  for (uint32_t i = 0; i < m_MostRingFoundPerRound.GetCount(); ++i) {
    const int32_t rings = m_MostRingFoundPerRound[i];
    total += rings < kRingsPerRound ? rings : kRingsPerRound;
  }
  return total > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(total);
}

void CPlayerStatsForRoundSet::SetLastSelectedCheckPoint(int32_t checkPoint) {
  if (checkPoint == m_LastSelectedCheckPoint) return;
  m_LastSelectedCheckPoint = checkPoint;
  // The game-over run counts inside one check point only.
  m_ConsecutiveGameOversOnSameCheckPoint = 0;
}

uint32_t CPlayerStatsForRoundSet::CountBetterGames(int32_t points, int32_t difficulty) const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_AllGamesPlayed.GetCount(); ++i) {
    const CGameStats* game = m_AllGamesPlayed[i].Get();
    if (game && game->m_PointsScored > points && game->m_LevelOfDifficulty == difficulty) ++count;
  }
  return count;
}

// Removes the entries of an owned-object array that hold no object.
template <class T>
void RemoveEmptyEntries(CObject* record, CPropertyArray<COwnedObject<T>>& entries, const char* name) {
  for (uint32_t i = entries.GetCount(); i-- > 0;) {
    if (!entries[i].Get())
      ArrayDescriptor(record->GetClassInfo(), name).SetCount(record, entries.GetCount() - 1, static_cast<int32_t>(i));
  }
}

void CPlayerStatsForRoundSet::KeepInRange() {
  m_LastSelectedStartingRound = RoundIndexInRange(m_LastSelectedStartingRound);
  // A check point numbers a run of ten rounds.
  const int32_t lastCheckPoint = kMaxRoundIndex / kRoundsPerCheckPoint;
  if (m_LastSelectedCheckPoint < 0 || m_LastSelectedCheckPoint > lastCheckPoint) m_LastSelectedCheckPoint = 0;
  m_ConsecutiveGameOversOnSameCheckPoint = AtLeastZero(m_ConsecutiveGameOversOnSameCheckPoint);
  RemoveEmptyEntries(this, m_AllGamesPlayed, "All Games Played");
  for (uint32_t i = 0; i < m_AllGamesPlayed.GetCount(); ++i) m_AllGamesPlayed[i]->KeepInRange();
  m_CareerTotals.KeepInRange();
  m_CareerBest.KeepInRange();
  // The suspended game keeps the values read: one that play could not have
  // left is refused whole when the player is chosen (suspended_game_check.h),
  // never resumed with values brought into range.
  for (uint32_t i = 0; i < m_MostRingFoundPerRound.GetCount(); ++i)
    m_MostRingFoundPerRound[i] = AtLeastZero(m_MostRingFoundPerRound[i]);
  m_HighestRoundCompleted = RoundIndexInRange(m_HighestRoundCompleted);
}

// ---- CPlayerStats ----

IMPLEMENT_CLASS_INFO(CPlayerStats, CObject, 1.0f)
void CPlayerStats::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CStringProperty("Name", PROPERTY_FIELD(CPlayerStats, m_Name), EDIT_EDITABLE));
  auto* ship = new CItemReferenceProperty("Ship Art", PROPERTY_FIELD(CPlayerStats, m_ShipArt), GetSequenceList,
                                          EDIT_EDITABLE, kDefaultShipArt);
  ship->SetUseDefaultWhenMissing(true);
  info.AddProperty(ship);
  info.AddProperty(new CNamedIntProperty("Last Selected Difficulty",
                                         PROPERTY_FIELD(CPlayerStats, m_LastSelectedDifficulty), EDIT_EDITABLE, 1));
  info.AddProperty(new CArrayProperty(
      "Stats For Round Sets", PROPERTY_ARRAY_FIELDS(CPlayerStats, m_RoundSets),
      PROPERTY_FIELD(CPlayerStats, m_RoundSets), "m_RoundSets", false,
      new CObjectPointerProperty("Round Set", 0, sizeof(COwnedObjectBase), CPlayerStatsForRoundSet::SGetClassInfo(),
                                 EDIT_EDITABLE, CPlayerStatsForRoundSet::SGetClassInfo()),
      EDIT_EDITABLE));
}

void CPlayerStats::KeepInRange() {
  m_LastSelectedDifficulty = DifficultyInRange(m_LastSelectedDifficulty);
  RemoveEmptyEntries(this, m_RoundSets, "Stats For Round Sets");
  for (uint32_t i = 0; i < m_RoundSets.GetCount(); ++i) m_RoundSets[i]->KeepInRange();
}

namespace {

// The key of a round set's records: the file-name part of its catalog item
// name, so that a round set moved to another folder keeps its player's
// progress.
CString RoundSetKey(int32_t roundSetIndex) {
  if (roundSetIndex == -1) roundSetIndex = GetStats().GetRoundSet();
  CString itemName;
  GetRoundSetList().GetItemNameString(itemName, static_cast<uint32_t>(roundSetIndex));
  return CString(GetFileNamePart(itemName.GetText()));
}

template <class Records>
auto FindRecord(Records& records, const CString& key) -> decltype(records[0].Get()) {
  for (uint32_t i = 0; i < records.GetCount(); ++i) {
    auto* record = records[i].Get();
    if (record && record->m_RoundSetName.CompareNoCase(key) == 0) return record;
  }
  return nullptr;
}

}  // namespace

const CPlayerStatsForRoundSet* CPlayerStats::FindRoundSetStats(int32_t roundSetIndex) const {
  return FindRecord(m_RoundSets, RoundSetKey(roundSetIndex));
}

CPlayerStatsForRoundSet* CPlayerStats::GetRoundSetStats(int32_t roundSetIndex) {
  const CString key = RoundSetKey(roundSetIndex);
  if (CPlayerStatsForRoundSet* record = FindRecord(m_RoundSets, key)) return record;
  auto* record = new CPlayerStatsForRoundSet;
  record->ResetToDefaults();
  record->m_RoundSetName = key;
  auto* slot = static_cast<COwnedObject<CPlayerStatsForRoundSet>*>(
      ArrayDescriptor(SGetClassInfo(), "Stats For Round Sets").Append(this));
  slot->Reset(record);
  // The player's text changed: the shared statistics note it (a player of
  // other statistics has none to tell).
  CShellContext* context = CShellContext::CurrentIfAny();
  if (context && context->m_Statistics.stats) context->m_Statistics.stats->NotePlayerChanged(this);
  return record;
}

// ---- CStats ----

IMPLEMENT_CLASS_INFO(CStats, CObject, 1.0f)
void CStats::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CArrayProperty(
      "Players", PROPERTY_ARRAY_FIELDS(CStats, m_Players), PROPERTY_FIELD(CStats, m_Players), "m_Players", false,
      new CObjectPointerProperty("Player", 0, sizeof(COwnedObjectBase), CPlayerStats::SGetClassInfo(), EDIT_EDITABLE,
                                 CPlayerStats::SGetClassInfo()),
      EDIT_EDITABLE));
  info.AddProperty(new CNamedIntProperty("Current Player", PROPERTY_FIELD(CStats, m_CurrentPlayer), EDIT_EDITABLE));
  info.AddProperty(new CNamedIntProperty("Program Launches Since Version Check",
                                         PROPERTY_FIELD(CStats, m_ProgramLaunchesSinceVersionCheck), EDIT_EDITABLE, 3));
  auto* roundSet = new CItemReferenceProperty("Round Set", PROPERTY_FIELD(CStats, m_RoundSet), GetRoundSetList,
                                              EDIT_EDITABLE, kStandardRoundSetName);
  roundSet->SetUseDefaultWhenMissing(true);
  info.AddProperty(roundSet);
  info.AddProperty(new CEmbeddedObjectProperty("All Players Totals", PROPERTY_FIELD(CStats, m_AllPlayersTotals),
                                               CGameStats::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CEmbeddedObjectProperty("All Players Best", PROPERTY_FIELD(CStats, m_AllPlayersBest),
                                               CGameStats::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CEmbeddedObjectProperty("Current Game", PROPERTY_FIELD(CStats, m_CurrentGame),
                                               CGameStats::SGetClassInfo(), EDIT_EDITABLE));
}

void CStats::SetCurrentPlayer(int32_t index) {
  NotePlayerChanged(GetCurrentPlayer());
  m_CurrentPlayer = index;
  NotePlayerChanged(GetCurrentPlayer());
}

void CStats::NotePlayerChanged(const CPlayerStats* player) {
  if (!player || m_EveryPlayerNoted) return;
  if (std::find(m_NotedPlayers.begin(), m_NotedPlayers.end(), player) != m_NotedPlayers.end()) return;
  // Past a few players a plan might as well compare them all.
  if (m_NotedPlayers.size() >= 64) {
    m_EveryPlayerNoted = true;
    m_NotedPlayers.clear();
    return;
  }
  m_NotedPlayers.push_back(player);
}

bool CStats::MayHaveChanged(const CPlayerStats& player) const {
  return m_EveryPlayerNoted || &player == GetCurrentPlayer() ||
         std::find(m_NotedPlayers.begin(), m_NotedPlayers.end(), &player) != m_NotedPlayers.end();
}

void CStats::ClearChangeNotes() {
  m_NotedPlayers.clear();
  m_EveryPlayerNoted = false;
}

CPlayerStats* CStats::GetPlayer(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= m_Players.GetCount()) return nullptr;
  return m_Players[static_cast<uint32_t>(index)].Get();
}

void CStats::AddPlayer(CPlayerStats* player) {
  const uint32_t count = m_Players.GetCount();
  NotePlayerChanged(GetCurrentPlayer());
  NotePlayerChanged(player);
  // Before the last entry, so that the guest made with the list stays last.
  const uint32_t position = count == 0 ? 0 : count - 1;
  ArrayDescriptor(SGetClassInfo(), "Players").SetCount(this, count + 1, static_cast<int32_t>(position));
  m_Players[position].Reset(player);
  m_CurrentPlayer = static_cast<int32_t>(position);
  ForgetRanking();
}

void CStats::DeletePlayer(int32_t index) {
  const uint32_t count = m_Players.GetCount();
  if (index >= 0 && static_cast<uint32_t>(index) < count) {
    m_Players[static_cast<uint32_t>(index)].Reset();
    ArrayDescriptor(SGetClassInfo(), "Players").SetCount(this, count - 1, index);
    ForgetRanking();
  }
  if (m_CurrentPlayer == index) {
    m_CurrentPlayer = 0;
  } else if (m_CurrentPlayer > index) {
    --m_CurrentPlayer;
  }
}

CPlayerStatsForRoundSet* CStats::GetCurrentRoundSetStats() {
  CPlayerStats* player = GetCurrentPlayer();
  return player ? player->GetRoundSetStats(m_RoundSet) : nullptr;
}

void CStats::EnsurePlayers() {
  ForgetRanking();
  NoteEveryPlayerChanged();
  // An entry without a player ("Player=" in a file) is no player: the
  // current index would point at nothing.
  for (uint32_t i = m_Players.GetCount(); i-- > 0;) {
    if (m_Players[i].Get()) continue;
    ArrayDescriptor(SGetClassInfo(), "Players").SetCount(this, m_Players.GetCount() - 1, static_cast<int32_t>(i));
    if (m_CurrentPlayer > static_cast<int32_t>(i)) --m_CurrentPlayer;
  }
  if (m_Players.GetCount() == 0) {
    auto* guest = new CPlayerStats;
    guest->ResetToDefaults();
    guest->m_Name = GetShellText(ShellText::kStatsAnonymousGuest);
    auto* slot = static_cast<COwnedObject<CPlayerStats>*>(ArrayDescriptor(SGetClassInfo(), "Players").Append(this));
    slot->Reset(guest);
  }
  if (static_cast<uint32_t>(m_CurrentPlayer) >= m_Players.GetCount())
    m_CurrentPlayer = static_cast<int32_t>(m_Players.GetCount()) - 1;
}

void CStats::KeepLoadedValuesInRange() {
  m_ProgramLaunchesSinceVersionCheck = AtLeastZero(m_ProgramLaunchesSinceVersionCheck);
  for (uint32_t i = 0; i < m_Players.GetCount(); ++i) {
    if (CPlayerStats* player = m_Players[i].Get()) player->KeepInRange();
  }
  m_AllPlayersTotals.KeepInRange();
  m_AllPlayersBest.KeepInRange();
  m_CurrentGame.KeepInRange();
}

void CStats::ResetCurrentGame() {
  m_CurrentGame.ResetToDefaults();
  m_GameInProgress = GameInProgressStats();
}

void CStats::StoreGameInProgress() {
  const GameInProgressStats& play = m_GameInProgress;
  CGameStats& game = m_CurrentGame;
  game.m_StartingRoundNumber = play.startingRoundNumber;
  game.m_EndingRoundNumber = play.endingRoundNumber;
  game.m_BricksDestroyed = CountFromPlay(play.bricksDestroyed);
  game.m_CoinsCollected = CountFromPlay(play.coinsCollected);
  game.m_BallsLost = CountFromPlay(play.ballsLost);
  game.m_PointsScored = play.pointsScored < 0 ? 0 : play.pointsScored;
  game.m_SecondsPlayed = play.secondsPlayed;
  game.m_StartTime = play.startTime;
  game.m_EndTime = play.endTime;
  game.m_LevelOfDifficulty = static_cast<int32_t>(play.levelOfDifficulty);
  game.m_UsedCheat = play.usedCheat ? 1 : 0;
}

void CStats::TakeUpGameInProgress() {
  GameInProgressStats& play = m_GameInProgress;
  const CGameStats& game = m_CurrentGame;
  play.startingRoundNumber = game.m_StartingRoundNumber;
  play.endingRoundNumber = game.m_EndingRoundNumber;
  play.bricksDestroyed = static_cast<uint32_t>(game.m_BricksDestroyed);
  play.coinsCollected = static_cast<uint32_t>(game.m_CoinsCollected);
  play.ballsLost = static_cast<uint32_t>(game.m_BallsLost);
  play.pointsScored = game.m_PointsScored < 0 ? 0 : game.m_PointsScored;
  play.secondsPlayed = game.m_SecondsPlayed;
  play.startTime = game.m_StartTime;
  play.endTime = game.m_EndTime;
  play.levelOfDifficulty = static_cast<uint32_t>(game.m_LevelOfDifficulty);
  play.usedCheat = game.m_UsedCheat != 0;
}

void CStats::FoldInFinishedGame() {
  m_CurrentGame.m_GamesFinished = 1;
  if (CPlayerStatsForRoundSet* record = GetCurrentRoundSetStats()) {
    record->m_CareerTotals.AddToTotals(m_CurrentGame);
    record->m_CareerBest.TakeBestOf(m_CurrentGame);
  }
  m_AllPlayersTotals.AddToTotals(m_CurrentGame);
  m_AllPlayersBest.TakeBestOf(m_CurrentGame);
}

CHighScoreRanking& CStats::GetRanking() {
  if (!m_Ranking || m_Ranking->GetRoundSet() != m_RoundSet) {
    if (!m_Ranking) m_Ranking = std::make_shared<CHighScoreRanking>();
    m_Ranking->Build(*this, m_RoundSet);
  }
  return *m_Ranking;
}

uint32_t CStats::CountBetterGamesOfAllPlayers(int32_t points, int32_t difficulty) {
  CHighScoreRanking& ranking = GetRanking();
  // Every player has a record of the round set once its games are ranked
  // (the statistics window shows one for each); made here for those
  // without, as a count over every record would make them. They list no
  // games, so the ranking stands; GetRoundSetStats notes each player it
  // gives a record, so the save's plan compares those and no others.
  if (ranking.GetPlayersWithoutRecord() > 0) {
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i) {
      if (CPlayerStats* player = m_Players[i].Get()) player->GetRoundSetStats(m_RoundSet);
    }
    ranking.SetPlayersWithoutRecord(0);
  }
  return ranking.CountBetter(points, difficulty);
}

CGameStats* CStats::AddCurrentGameToHistory() {
  CPlayerStatsForRoundSet* record = GetCurrentRoundSetStats();
  if (!record) return nullptr;
  auto* copy = static_cast<CGameStats*>(m_CurrentGame.Clone());
  auto* slot = static_cast<COwnedObject<CGameStats>*>(
      ArrayDescriptor(CPlayerStatsForRoundSet::SGetClassInfo(), "All Games Played").Append(record));
  slot->Reset(copy);
  // Followed in place when kept; otherwise built with the game in it when
  // next asked for.
  if (m_Ranking && m_Ranking->GetRoundSet() == m_RoundSet)
    m_Ranking->Add(m_CurrentPlayer, GetCurrentPlayer()->m_Name, *copy);
  return copy;
}

// ---- The statistics file ----

bool LoadStatsFile(CStats& stats, const char* fileName) {
  // The file is the player's: it comes through the gate, and nothing in it
  // (a class of the wrong kind, an unknown class, a stray brace) ends the
  // game; it is refused as a damaged file is.
  // What this run holds of the file is what this load reads: the keeper
  // compares the entry at the next save with it.
  platform::ForgetOwnEntryRead(StatsDiskPath(fileName));
  CObjectFile file;
  CString reason;
  const OutsideFileOpen opened =
      OpenOutsideFile(file, fileName, FILE_DISK_ONLY | FILE_COMPRESSED, OutsideFileKind::kStatistics, &reason);
  bool loaded = false;
  if (opened == OutsideFileOpen::kOpened) {
    CString report;
    loaded = ReadRefusingFatalErrors(
        [&] {
          const CReferrerScope referrer(fileName);
          SkipTextByteOrderMark(file);
          return stats.ReadText(file);
        },
        &report);
    if (!loaded) reason = report;
  }
  // What the read met that no save writes back: the file is kept as it
  // was before the first save over it.
  if (loaded) NoteFileToKeepAsItWas(fileName, kStatsFlags, file.GetTextNotWrittenBack());
  file.Close();
  stats.ForgetRanking();
  // A file that stops part way holds only some of the players and records:
  // none of it is kept (the file itself is kept aside below).
  if (loaded) {
    stats.KeepLoadedValuesInRange();
  } else {
    stats.ResetToDefaults();
  }
  stats.EnsurePlayers();
  if (loaded || opened == OutsideFileOpen::kMissing) return loaded;
  // Whatever stands at the name and is not read (a damaged file, a link to
  // a file of another kind, a folder, a pipe, a link to nothing or to a
  // device, a file past the size limit) goes aside as it is.
  if (reason.IsEmpty()) reason = platform::DoesNotReadReason().c_str();
  MoveAsideUnreadStats(fileName, reason);
  return false;
}

bool SaveStatsFile(CStats& stats, const char* fileName) {
  if (!PrepareStatsFileForSave(fileName)) return false;
  platform::OwnSaveWay way;
  std::string why;
  const bool clear = JudgeStatsEntry(StatsDiskPath(fileName), &way, &why);
  TellStatsEntryJudged(fileName, way);
  return clear && WriteStatsFile(stats, fileName);
}

CStats& GetStats() {
  std::unique_ptr<CStats>& stats = Shared().stats;
  if (!stats) {
    stats = std::make_unique<CStats>();
    stats->ResetToDefaults();
    // One handler for the process, whichever context built statistics first.
    static const bool s_ExitHandler = std::atexit(&SaveAndDestroyStatsAtExit) == 0;
    (void)s_ExitHandler;
    LoadStatsFile(*stats, kStatsFileName);
    // Every player's block of the file's text made now, with the load: a
    // save afterwards makes only the blocks of the players it changed.
    TextPieces().Plan(*stats);
    // And the high-score lists put in order, which a game over then
    // follows game by game.
    stats->GetRanking();
  }
  return *stats;
}

bool SaveStats(SaveFailureNotice notice) {
  GetStats().StoreGameInProgress();
  return SaveSharedStatsNow(true, notice);
}

bool SaveStatsInBackground(SaveFailureNotice notice) {
  CShellContext::Statistics& shared = Shared();
  GetStats().StoreGameInProgress();
  if (shared.writer.IsStarted() && !TakeWriterAnswer(false, true)) {
    // Written when the one being written ends, from the memory as it is then.
    shared.saveWanted = true;
    return true;
  }
  shared.saveWanted = false;
  return StartStatsWriter(notice);
}

void PollStatsSaves() {
  CShellContext* context = CShellContext::CurrentIfAny();
  if (!context || !context->m_Statistics.stats) return;
  if (!TakeWriterAnswer(false, true) || !context->m_Statistics.saveWanted) return;
  context->m_Statistics.saveWanted = false;
  StartStatsWriter(SaveFailureNotice::kMessageBox);
}

void FinishStatsSaves() {
  CShellContext* context = CShellContext::CurrentIfAny();
  if (!context || !context->m_Statistics.stats) return;
  TakeWriterAnswer(true, true);
  if (!context->m_Statistics.saveWanted) return;
  context->m_Statistics.stats->StoreGameInProgress();
  SaveSharedStatsNow(true, SaveFailureNotice::kMessageBox);
}

bool RecordFinishedGame(SaveFailureNotice notice) {
  GetStats().FoldInFinishedGame();
  return SaveStats(notice);
}

bool DidLastStatsSaveFail() { return Shared().lastSaveFailed; }

const CString& GetStatsNotSavedTitle() { return GetShellText(ShellText::kStatsNotSaved); }
CString GetStatsNotSavedText() {
  // No later save lands while a file that did not read stays at the name.
  if (!Shared().damagedNotKept.IsEmpty()) return GetShellText(ShellText::kStatsNotSavedWhileKeptText);
  const CString& reason = Shared().lastSaveReason;
  if (reason.IsEmpty()) return GetShellText(ShellText::kStatsNotSavedText);
  CString text = GetShellText(ShellText::kStatsNotSavedBecauseText);
  text.ReplaceAll("%r", reason);
  return text;
}

CString TakeDamagedStatsNotice() {
  CString notice = Shared().damagedNotice;
  Shared().damagedNotice.Empty();
  return notice;
}

void ShowDamagedStatsNotice() {
  const CString notice = TakeDamagedStatsNotice();
  if (!notice.IsEmpty()) ShowBoxOverWindows(GetShellText(ShellText::kStatsStatisticsTitle), notice);
}

CString GetRoundNumberText(int32_t round) {
  CString text;
  text.AppendInt(round + 1);
  return text;
}

// ---- Difficulty names ----

const CString& GetDifficultyName(int32_t level) {
  switch (level) {
    case 0:
      return GetShellText(ShellText::kStatsEasy);
    case 2:
      return GetShellText(ShellText::kStatsHard);
    case 3:
      return GetShellText(ShellText::kStatsInsane);
    default:
      return GetShellText(ShellText::kStatsNormal);
  }
}

int32_t GetDifficultyFromName(const CString& name) {
  const CString* names[] = {&GetShellText(ShellText::kStatsEasy), &GetShellText(ShellText::kStatsNormal),
                            &GetShellText(ShellText::kStatsHard), &GetShellText(ShellText::kStatsInsane)};
  for (int32_t level = 0; level < 4; ++level) {
    if (name.Compare(*names[level]) == 0) return level;
  }
  return 1;
}

void RegisterStatsClasses() {
  RegisterClassInfo(&CGameStats::SGetClassInfo);
  RegisterClassInfo(&CSuspendedGameStats::SGetClassInfo);
  RegisterClassInfo(&CPlayerStatsForRoundSet::SGetClassInfo);
  RegisterClassInfo(&CPlayerStats::SGetClassInfo);
  RegisterClassInfo(&CStats::SGetClassInfo);
}
