// The text of "Stats.dat" made from the players' blocks kept between saves.
//
// Model
// - A save writes CStats's object text (CObject::WriteText), one block per
//   player in it ("CPlayerStats" ... "}", after "Player="). Most saves
//   change one player, or none: CStatsTextPieces keeps each player's block
//   (and no copy of the player: the block is the only memory a player costs
//   beside its records), and a player it compares is written again and
//   compared by its text: a block that reads the same stays the kept one,
//   shared with the plans that hold it; only the others are made again.
//   Blocks of players no longer in the statistics are dropped.
// - A plan for the game over's save (onlyNoted) compares only the players
//   that may have changed since the last plan: the current one and those
//   CStats noted (CStats::NotePlayerChanged: a player made current or
//   added, a record made for one, a player's tutorial record reset); every
//   other player's kept block is taken as it is. So its cost follows what
//   the game changed, not the players stored. Every other save compares
//   every player, and so writes whatever a missed note left out.
// - The text comes in two steps. Plan (the thread that owns the statistics)
//   writes the text around the players' blocks and notes where each block
//   goes; StatsTextPlan::Join makes the whole text, byte for byte what
//   WriteText would have made, on any thread: a plan holds only its own
//   bytes and kept blocks, which are never changed once made (the pieces
//   share them with the plans that hold them). So the thread that owns the
//   statistics touches a few kilobytes per save, however many players, and
//   the megabytes of a large file are put together elsewhere.
// - A plan's memory is kept for the next: once no save holds the last plan
//   any more (the writer's thread that joined it has ended), the next plan
//   is written over it in place, its blocks replaced only where a player's
//   block changed, so that a save takes no fresh memory (no page faults)
//   and touches no kept block of a player it did not change. A plan still
//   held is left as it is; the next plan is then a new one.
// - The players in the order of the last plan are taken by position while
//   they stand where they stood, without looking them up.
//
// Threads: CStatsTextPieces belongs to the thread that owns the statistics;
// a StatsTextPlan may be handed to another thread whole and joined there.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CDictionaryPacker;
class CObject;
class CObjectFile;
class CStats;

// The text of one save, in pieces.
struct StatsTextPlan {
  // The text around the players' blocks.
  std::string around;
  // A kept block, the offset in `around` it goes in before, and its size
  // once unpacked (kept blocks are held packed against the dictionary,
  // foundation/files/streams/dictionary_packer.h).
  // The packed bytes are one block with their count in front (4 bytes, in
  // the machine's order).
  struct Block {
    uint32_t at = 0;
    uint32_t size = 0;
    std::shared_ptr<const char[]> packed;
  };
  static uint32_t PackedCount(const char* packed) {
    uint32_t count = 0;
    std::memcpy(&count, packed, sizeof count);
    return count;
  }
  static const char* PackedBytes(const char* packed) { return packed + sizeof(uint32_t); }
  std::vector<Block> blocks;  // by offset
  std::shared_ptr<const std::string> dictionary;

  // The whole text in a new block, the kept blocks unpacked into it;
  // `size` gets its length. Null (size 0) when a block does not unpack to
  // its size.
  std::unique_ptr<uint8_t[]> Join(uint32_t* size) const;
};

class CStatsTextPieces {
 public:
  CStatsTextPieces();
  ~CStatsTextPieces();
  CStatsTextPieces(const CStatsTextPieces&) = delete;
  CStatsTextPieces& operator=(const CStatsTextPieces&) = delete;

  // The plan of `stats`'s text, the blocks of changed or new players made
  // now and kept; with `onlyNoted`, only the players `stats` says may have
  // changed are compared with their kept blocks. The notes are cleared. The
  // plan stays the pieces' too (its memory is taken again by a later plan
  // once the caller and whoever it handed the plan to have let it go).
  std::shared_ptr<const StatsTextPlan> Plan(CStats& stats, bool onlyNoted = false);
  // Blocks made again by the plans so far (each player's first included).
  uint64_t GetBlocksMade() const { return m_BlocksMade; }

 private:
  struct Kept;
  // The block of `player` at the file's indentation, kept or made now.
  // Unless `compare`, a kept block of that indentation is taken unchecked.
  Kept& KeptBlockOf(CObject& player, uint32_t depth, bool compare);
  // The players' elements written as the last plan wrote them, and its
  // blocks taken with them, the players `stats` noted (and the current
  // one) compared and their blocks put in: only when the same players
  // stand in the same places and what lies between the blocks is the same.
  // False, with nothing written, otherwise.
  bool TakeLastRun(CStats& stats, const StatsTextPlan& previous, std::vector<StatsTextPlan::Block>& blocks,
                   CObjectFile& out);

  // By player; an entry stays where it is while it lives (the order points
  // at it).
  std::unordered_map<const CObject*, Kept> m_Kept;
  uint64_t m_Plan = 0;  // the plans made, to drop blocks a plan did not use
  uint64_t m_BlocksMade = 0;
  size_t m_AroundSize = 0;  // of the last plan's text around the blocks
  // The last plan, written over by the next when no one else holds it.
  std::shared_ptr<StatsTextPlan> m_Last;
  // The players' kept blocks in the last plan's order.
  std::vector<Kept*> m_Order;
  // Where the players' elements ran in the last plan's text around the
  // blocks, at which indentation, and whether the next plan may take them.
  uint32_t m_RunStart = 0;
  uint32_t m_RunEnd = 0;
  uint32_t m_RunDepth = 0;
  bool m_RunKnown = false;
  // The block the plans' text is written into, and its capacity.
  std::unique_ptr<uint8_t[]> m_Scratch;
  // The text the blocks are packed against (the first block made), and
  // its packer.
  std::shared_ptr<const std::string> m_Dictionary;
  std::unique_ptr<CDictionaryPacker> m_Packer;
  uint32_t m_ScratchCapacity = 0;
};
