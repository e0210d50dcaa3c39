#include "shell/stats/stats_text.h"

#include <cstring>
#include <utility>

#include "foundation/files/file_flags.h"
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

}  // namespace

// A player's block and the copy of the player it was made from.
struct CStatsTextPieces::Kept {
  const CObject* player = nullptr;  // the player it is kept for
  std::unique_ptr<CObject> copy;    // null when the class cannot be copied: made again each time
  uint32_t depth = 0;               // the indentation it was written at
  // The block up to its last line end, and what follows it: the
  // indentation of the line after it, which the text after the player may
  // take back.
  std::shared_ptr<const std::string> body;
  std::string tail;
  uint64_t plan = 0;  // the last plan that used it
};

CStatsTextPieces::CStatsTextPieces() = default;
CStatsTextPieces::~CStatsTextPieces() = default;

std::shared_ptr<const StatsTextPlan> CStatsTextPieces::Plan(CStats& stats, bool onlyNoted) {
  ++m_Plan;
  // The last plan written over when no save holds it any more (the only
  // other holders are saves, whose writer's thread is joined before the
  // next save plans); otherwise a new one.
  std::shared_ptr<StatsTextPlan> plan;
  if (m_Last && m_Last.use_count() == 1) {
    plan = std::move(m_Last);
  } else {
    plan = std::make_shared<StatsTextPlan>();
  }
  m_Last.reset();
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
  file.SetBlockWriter([&](CObject& object, CObjectFile& out) {
    if (object.GetClassInfo() != playerClass) return false;
    const bool compare = !onlyNoted || stats.MayHaveChanged(static_cast<const CPlayerStats&>(object));
    const uint32_t depth = out.GetIndentDepth();
    // Where it stood in the last plan, unchanged: its kept block without
    // a look-up; otherwise found (or made) by the player.
    Kept* const there = written < m_Order.size() ? m_Order[written] : nullptr;
    Kept* kept = there;
    if (!there || there->player != &object || there->depth != depth || !there->copy || compare)
      kept = &KeptBlockOf(object, depth, compare);
    const auto at = static_cast<uint32_t>(out.Tell());
    // A block left in place from the plan written over is replaced only
    // when it changed: a kept block that stays is not touched.
    if (written < blocks.size()) {
      StatsTextPlan::Block& block = blocks[written];
      block.at = at;
      if (block.text != kept->body) block.text = kept->body;
    } else {
      blocks.push_back(StatsTextPlan::Block{at, kept->body});
    }
    if (written < m_Order.size()) {
      m_Order[written] = kept;
    } else {
      m_Order.push_back(kept);
    }
    ++written;
    out.WriteText(kept->tail.c_str());
    return true;
  });
  stats.WriteText(file, true);
  stats.ClearChangeNotes();
  blocks.resize(written);
  m_Order.resize(written);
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
      if (it->second->plan != m_Plan) {
        it = m_Kept.erase(it);
      } else {
        ++it;
      }
    }
  }
  m_Last = plan;
  return plan;
}

CStatsTextPieces::Kept& CStatsTextPieces::KeptBlockOf(CObject& player, uint32_t depth, bool compare) {
  std::unique_ptr<Kept>& slot = m_Kept[&player];
  if (slot && slot->copy && slot->depth == depth && slot->copy->GetClassInfo() == player.GetClassInfo() &&
      (!compare || slot->copy->IsEqual(player))) {
    slot->plan = m_Plan;
    return *slot;
  }
  // Made again in the same Kept: the last plan's order may still point at
  // it.
  if (!slot) slot = std::make_unique<Kept>();
  Kept* const kept = slot.get();
  kept->player = &player;
  kept->copy.reset(player.Clone());
  kept->depth = depth;
  kept->plan = m_Plan;
  // Written where it stands in the whole text: after "Player=" on a line
  // of that indentation.
  CObjectFile file;
  OpenInMemory(file);
  for (uint32_t i = 0; i < depth; ++i) file.Indent();
  player.WriteText(file, true);
  std::string block = WrittenBytes(file, depth);
  const size_t lineEnd = block.rfind('\n');
  const size_t bodyEnd = lineEnd == std::string::npos ? 0 : lineEnd + 1;
  kept->tail = block.substr(bodyEnd);
  block.resize(bodyEnd);
  kept->body = std::make_shared<const std::string>(std::move(block));
  ++m_BlocksMade;
  return *kept;
}

std::unique_ptr<uint8_t[]> StatsTextPlan::Join(uint32_t* size) const {
  size_t total = around.size();
  for (const Block& block : blocks) total += block.text->size();
  // Not cleared first: every byte is written below.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[total == 0 ? 1 : total]);
  uint8_t* out = bytes.get();
  size_t from = 0;
  for (const Block& block : blocks) {
    std::memcpy(out, around.data() + from, block.at - from);
    out += block.at - from;
    from = block.at;
    std::memcpy(out, block.text->data(), block.text->size());
    out += block.text->size();
  }
  std::memcpy(out, around.data() + from, around.size() - from);
  if (size) *size = static_cast<uint32_t>(total);
  return bytes;
}
