#include "shell/stats/stats_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/files/file_flags.h"
#include "foundation/files/streams/dictionary_packer.h"
#include "foundation/files/streams/file_stream.h"
#include "objects/object_files/object_file.h"
#include "shell/stats/stats.h"

namespace {

// A new object file writing into memory.
void OpenInMemory(CObjectFile& file) { file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE); }

// The bytes written to `file` from `from` on.
std::string WrittenBytes(CObjectFile& file, uint32_t from) {
  const int32_t end = file.Tell();
  const std::unique_ptr<uint8_t[]> bytes = file.DetachBuffer();
  if (!bytes || end <= static_cast<int32_t>(from)) return std::string();
  return std::string(reinterpret_cast<const char*>(bytes.get()) + from, static_cast<size_t>(end) - from);
}

// The zlib level of a kept block: the fastest, as every player's block is
// packed with the load.
constexpr int kKeptBlockLevel = 1;

}  // namespace

// A player's block, as it was last written.
struct CStatsTextPieces::Kept {
  const CObject* player = nullptr;  // the player it is kept for
  uint32_t depth = 0;               // the indentation it was written at
  // The block up to its last line end, packed, and its size unpacked; and
  // what follows it: the indentation of the line after it, which the text
  // after the player may take back.
  std::shared_ptr<const char[]> body;
  uint32_t size = 0;
  std::string tail;
  uint64_t plan = 0;    // the last plan that used it
  uint32_t index = 0;  // its place in the last plan's order
};

CStatsTextPieces::CStatsTextPieces() = default;
CStatsTextPieces::~CStatsTextPieces() = default;

std::shared_ptr<const StatsTextPlan> CStatsTextPieces::Plan(CStats& stats, bool onlyNoted) {
  ++m_Plan;
  // The last plan written over when no save holds it any more (the only
  // other holders are saves, whose writer's thread is joined before the
  // next save plans); otherwise a new one.
  const bool reuse = m_Last && m_Last.use_count() == 1;
  const std::shared_ptr<StatsTextPlan> previous = std::move(m_Last);
  const std::shared_ptr<StatsTextPlan> plan = reuse ? previous : std::make_shared<StatsTextPlan>();
  CObjectFile file;
  // Room at once for a text as long as the last plan's: in the block kept
  // from the last plan, else grown step by step, each step taking fresh
  // memory and copying what it held.
  auto stream = m_Scratch ? std::make_unique<CMemoryStream>(m_Scratch.release(), m_ScratchCapacity, true)
                          : std::make_unique<CMemoryStream>();
  stream->Empty();
  stream->Reserve(static_cast<uint32_t>(m_AroundSize + m_AroundSize / 8 + 256));
  CMemoryStream* const scratch = stream.get();
  file.OpenMemory(std::move(stream), FILE_WRITE);
  std::vector<StatsTextPlan::Block>& blocks = plan->blocks;
  blocks.reserve(m_Kept.size() + 16);
  CClassInfo* const playerClass = CPlayerStats::SGetClassInfo();
  size_t written = 0;  // the players' blocks so far, their position in the order
  const CProperty* const playersArray = CStats::SGetClassInfo()->FindProperty("Players");
  bool runSeen = false;
  file.SetElementsWriter([&](const CProperty& array, const void* record, CObjectFile& out) {
    if (&array != playersArray || record != &stats || runSeen) return false;
    runSeen = true;
    if (onlyNoted && previous && TakeLastRun(stats, *previous, blocks, out)) {
      written = m_Order.size();
      return true;
    }
    m_RunStart = static_cast<uint32_t>(out.Tell());
    m_RunEnd = m_RunStart;
    m_RunDepth = out.GetIndentDepth();
    return false;
  });
  file.SetBlockWriter([&](CObject& object, CObjectFile& out) {
    if (object.GetClassInfo() != playerClass) return false;
    const bool compare = !onlyNoted || stats.MayHaveChanged(static_cast<const CPlayerStats&>(object));
    const uint32_t depth = out.GetIndentDepth();
    // Where it stood in the last plan, unchanged: its kept block without
    // a look-up; otherwise found (or made) by the player.
    Kept* const there = written < m_Order.size() ? m_Order[written] : nullptr;
    Kept* kept = there;
    if (!there || there->player != &object || there->depth != depth || compare)
      kept = &KeptBlockOf(object, depth, compare);
    const auto at = static_cast<uint32_t>(out.Tell());
    // A block left in place from the plan written over is replaced only
    // when it changed: a kept block that stays is not touched.
    if (written < blocks.size()) {
      StatsTextPlan::Block& block = blocks[written];
      block.at = at;
      block.size = kept->size;
      if (block.packed != kept->body) block.packed = kept->body;
    } else {
      blocks.push_back(StatsTextPlan::Block{at, kept->size, kept->body});
    }
    if (written < m_Order.size()) {
      m_Order[written] = kept;
    } else {
      m_Order.push_back(kept);
    }
    kept->index = static_cast<uint32_t>(written);
    ++written;
    out.WriteText(kept->tail.c_str());
    m_RunEnd = static_cast<uint32_t>(out.Tell());
    return true;
  });
  stats.WriteText(file, true);
  stats.ClearChangeNotes();
  blocks.resize(written);
  m_Order.resize(written);
  // The run of the players' elements is taken whole by the next plan only
  // when every player in it has its block in it.
  m_RunKnown = runSeen && written > 0 && written == static_cast<size_t>(stats.GetPlayerCount());
  const int32_t end = file.Tell();
  const uint32_t capacity = scratch->GetCapacity();
  std::unique_ptr<uint8_t[]> bytes = file.DetachBuffer();
  if (bytes && end > 0) {
    plan->around.assign(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(end));
  } else {
    plan->around.clear();
  }
  m_Scratch = std::move(bytes);
  m_ScratchCapacity = m_Scratch ? capacity : 0;
  m_AroundSize = plan->around.size();
  // Blocks of players no longer written are dropped. When every kept block
  // was written there are none (one block per player).
  if (m_Kept.size() != written) {
    for (Kept* used : m_Order) used->plan = m_Plan;
    for (auto it = m_Kept.begin(); it != m_Kept.end();) {
      if (it->second.plan != m_Plan) {
        it = m_Kept.erase(it);
      } else {
        ++it;
      }
    }
  }
  plan->dictionary = m_Dictionary;
  m_Last = plan;
  return plan;
}

bool CStatsTextPieces::TakeLastRun(CStats& stats, const StatsTextPlan& previous,
                                   std::vector<StatsTextPlan::Block>& blocks, CObjectFile& out) {
  const size_t count = m_Order.size();
  if (!m_RunKnown || stats.IsEveryPlayerNoted() || out.GetIndentDepth() != m_RunDepth ||
      count != static_cast<size_t>(stats.GetPlayerCount()) || previous.blocks.size() != count ||
      m_RunEnd > previous.around.size() || m_RunStart > m_RunEnd)
    return false;
  // The same players in the same places.
  for (size_t i = 0; i < count; ++i) {
    if (m_Order[i]->player != stats.GetPlayer(static_cast<int32_t>(i))) return false;
  }
  // The players that may have changed, their blocks compared (and made
  // again when they differ); the text between the blocks stays only while
  // what follows each block does.
  std::vector<Kept*> changed;
  const auto compare = [&](const CPlayerStats* player) {
    if (!player) return true;
    const auto found = m_Kept.find(player);
    if (found == m_Kept.end() || found->second.index >= count || m_Order[found->second.index] != &found->second)
      return false;
    Kept* const kept = &found->second;
    if (std::find(changed.begin(), changed.end(), kept) != changed.end()) return true;
    const std::string tail = kept->tail;
    if (&KeptBlockOf(const_cast<CPlayerStats&>(*player), m_RunDepth, true) != kept || kept->tail != tail) return false;
    changed.push_back(kept);
    return true;
  };
  if (!compare(stats.GetCurrentPlayer())) return false;
  for (const CPlayerStats* player : stats.GetNotedPlayers()) {
    if (!compare(player)) return false;
  }
  // The run written as it stood, its blocks moved with it.
  const auto start = static_cast<uint32_t>(out.Tell());
  out.Write(previous.around.data() + m_RunStart, m_RunEnd - m_RunStart);
  if (&blocks != &previous.blocks) blocks = previous.blocks;
  const int64_t shift = static_cast<int64_t>(start) - static_cast<int64_t>(m_RunStart);
  if (shift != 0) {
    for (StatsTextPlan::Block& block : blocks) block.at = static_cast<uint32_t>(block.at + shift);
  }
  for (Kept* kept : changed) {
    StatsTextPlan::Block& block = blocks[kept->index];
    block.size = kept->size;
    if (block.packed != kept->body) block.packed = kept->body;
  }
  m_RunEnd = static_cast<uint32_t>(start + (m_RunEnd - m_RunStart));
  m_RunStart = start;
  return true;
}

CStatsTextPieces::Kept& CStatsTextPieces::KeptBlockOf(CObject& player, uint32_t depth, bool compare) {
  // A new entry has no player yet.
  Kept& slot = m_Kept[&player];
  if (slot.player == &player && slot.depth == depth && !compare) {
    slot.plan = m_Plan;
    return slot;
  }
  // Written where it stands in the whole text: after "Player=" on a line
  // of that indentation.
  CObjectFile file;
  OpenInMemory(file);
  for (uint32_t i = 0; i < depth; ++i) file.Indent();
  player.WriteText(file, true);
  std::string block = WrittenBytes(file, depth);
  const size_t lineEnd = block.rfind('\n');
  const size_t bodyEnd = lineEnd == std::string::npos ? 0 : lineEnd + 1;
  std::string tail = block.substr(bodyEnd);
  block.resize(bodyEnd);
  // The player compared by its text, the file's own bytes, packed (the
  // same text packs to the same bytes, another text to others): a block
  // that reads the same is kept, and the plans that hold it go on sharing
  // it.
  // The first block made is the dictionary every block is packed against:
  // a player's text, whose lines the others' repeat.
  if (!m_Packer) {
    m_Dictionary = std::make_shared<const std::string>(block);
    m_Packer = std::make_unique<CDictionaryPacker>(block, kKeptBlockLevel);
  }
  std::string packed;
  m_Packer->Pack(block.data(), block.size(), packed);
  if (slot.player == &player && slot.depth == depth && slot.body && slot.size == bodyEnd &&
      StatsTextPlan::PackedCount(slot.body.get()) == packed.size() &&
      std::memcmp(StatsTextPlan::PackedBytes(slot.body.get()), packed.data(), packed.size()) == 0 && tail == slot.tail) {
    slot.plan = m_Plan;
    return slot;
  }
  // Made again in the same Kept: the last plan's order may still point at
  // it.
  Kept* const kept = &slot;
  kept->player = &player;
  kept->depth = depth;
  kept->plan = m_Plan;
  kept->tail = std::move(tail);
  kept->size = static_cast<uint32_t>(bodyEnd);
  std::shared_ptr<char[]> body = std::make_shared<char[]>(sizeof(uint32_t) + packed.size());
  const auto count = static_cast<uint32_t>(packed.size());
  std::memcpy(body.get(), &count, sizeof count);
  std::memcpy(body.get() + sizeof count, packed.data(), packed.size());
  kept->body = std::move(body);
  ++m_BlocksMade;
  return *kept;
}

std::unique_ptr<uint8_t[]> StatsTextPlan::Join(uint32_t* size) const {
  if (size) *size = 0;
  size_t total = around.size();
  for (const Block& block : blocks) total += block.size;
  // Not cleared first: every byte is written below.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[total == 0 ? 1 : total]);
  uint8_t* out = bytes.get();
  size_t from = 0;
  for (const Block& block : blocks) {
    std::memcpy(out, around.data() + from, block.at - from);
    out += block.at - from;
    from = block.at;
    if (block.size == 0) continue;
    // A kept block unpacks to its size or the text is not made.
    if (!dictionary || !block.packed ||
        !UnpackWithDictionary(PackedBytes(block.packed.get()), PackedCount(block.packed.get()), *dictionary, out,
                              block.size))
      return nullptr;
    out += block.size;
  }
  std::memcpy(out, around.data() + from, around.size() - from);
  if (size) *size = static_cast<uint32_t>(total);
  return bytes;
}
