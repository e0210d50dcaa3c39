// A round set file in the player's "Rounds" folder as the round-set lists
// show it (the new-game options' and the editor's): the catalog lists it
// unread, as a start past its budget does (an empty file, which costs the
// budget nothing, is read there), and its row is asked for. The
// loader is the oracle, reading the same bytes from another folder: a set
// the list leaves out (moved aside, in no row) is one the loader refuses;
// one the list read whole (it fits in the head) and showed is one the
// loader reads; and a row that counts the rounds of a set the loader reads
// counts what the loader finds.
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/round_set.h"
#include "bricks/rounds/round_set_listing.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "shell/shell_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"
#include "tests/support/text_forms.h"
#include "ui/ui_context.h"

FUZZ_TARGET_CONTEXTS(CShellContext)
FUZZ_PLAYER_FILE_TARGET()

namespace {

namespace fs = std::filesystem;

constexpr char kEntry[] = "./Rounds/Fuzz Set";
constexpr char kFile[] = "Rounds/Fuzz Set.VantorelKV";
constexpr char kOracleFile[] = "Oracle/Fuzz Set.VantorelKV";

using testsupport::Packed;
using testsupport::SixteenBit;

// What the bytes hold as text: a packed block's size from its header, else
// the bytes' own; -1 for a block whose header is cut short.
int64_t TextSize(const uint8_t* data, size_t size, uint32_t flags) {
  if ((flags & FILE_COMPRESSED) == 0 || size == 0 || data[0] != kCompressedBlockMarker)
    return static_cast<int64_t>(size);
  if (size < 9) return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(data[5]) | static_cast<uint32_t>(data[6]) << 8 |
                              static_cast<uint32_t>(data[7]) << 16 | static_cast<uint32_t>(data[8]) << 24);
}

// The copies the game keeps of a set it moved aside or wrote over go before
// the next input, so no name runs out.
void RemoveKeptCopies() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fuzzsupport::GameFile("Rounds"), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Fuzz Set.VantorelKV ", 0) == 0) fs::remove(entry.path(), ec);
  }
}

}  // namespace

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  std::filesystem::create_directories(fuzzsupport::GameFile("Rounds"));
  std::filesystem::create_directories(fuzzsupport::GameFile("Oracle"));
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  RemoveKeptCopies();
  fuzzsupport::WriteScratchFile(kFile, data, size);
  const std::string oracle = fuzzsupport::WriteScratchFile(kOracleFile, data, size);

  // Listed unread, as a start lists a set past what it reads of them.
  CRoundSetCatalog& sets = GetRoundSetList();
  CGameplayContext::Current().m_UnreadableRoundSets.bytesChecked = kRoundSetCheckBudget;
  sets.Setup(nullptr, "Resources", 0);
  sets.EnsureEnumerated();
  const int32_t index = sets.VirtualArray_Find(kEntry);
  const auto flags = static_cast<uint32_t>(sets.GetOpenFlags());
  // A file that costs the spent budget nothing (an empty one) is read by
  // the enumeration itself, and one that does not read is left out there.
  const RoundSetListing row = index < 0 ? RoundSetListing{} : ListRoundSet(sets, static_cast<uint32_t>(index));
  TakeUnreadableRoundSetReports();

  const CString problem = DescribeRoundSetFileProblem(oracle.c_str(), flags | FILE_DISK_ONLY);
  if (index < 0 && problem.IsEmpty())
    fuzzsupport::Fail("round_set_list: the catalog does not list a set the loader reads");
  if (!row.shown) {
    if (problem.IsEmpty()) fuzzsupport::Fail("round_set_list: the list moved aside a set the loader reads");
    return;
  }
  const int64_t text = TextSize(data, size, flags);
  const bool whole = text >= 0 && text <= int64_t{kRoundSetHeadBytes};
  if (whole && !problem.IsEmpty())
    fuzzsupport::Fail(std::string("round_set_list: the list read whole and showed a set the loader refuses: ") +
                      problem.GetText());
  if (!problem.IsEmpty() || row.rounds < 0) return;
  const OutsideObjectReading loaded = ReadOutsideObjectFile(
      oracle.c_str(), flags | FILE_DISK_ONLY, OutsideFileKind::kRoundSet, CRoundSet::SGetClassInfo(), false);
  if (!loaded.object) fuzzsupport::Fail("round_set_list: the loader read the set once but not twice");
  const auto rounds = static_cast<CRoundSet*>(loaded.object.get())->GetRoundCount();
  if (row.rounds != static_cast<int64_t>(rounds))
    fuzzsupport::Fail("round_set_list: the row shows " + std::to_string(row.rounds) + " rounds, the set holds " +
                      std::to_string(rounds));
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  CRoundSetUserMade set;
  set.ResetToDefaults();
  set.m_DisplayName = "Seed Set";
  set.InsertRound(0);
  set.InsertRound(0);
  uint32_t textSize = 0;
  const std::unique_ptr<uint8_t[]> written = set.WriteTextToMemory(&textSize);
  const std::string text(reinterpret_cast<const char*>(written.get()), textSize);
  seeds.Add("set-text", text);
  seeds.Add("set-packed", Packed(text));
  // What the loader reads and the lists once moved aside: 16-bit text, and
  // a class line after more blank lines than the lists' head holds.
  seeds.Add("set-sixteen-bit", SixteenBit(text));
  seeds.Add("set-sixteen-bit-packed", Packed(SixteenBit(text)));
  std::string blanks;
  while (blanks.size() <= kRoundSetHeadBytes) blanks += "\r\n \t\r\n";
  seeds.Add("set-after-blank-lines", blanks + text);
  // What the lists once showed as read whole and the loader refuses: a
  // packed block whole in the head whose check value is wrong, its packed
  // bytes ending a few bytes into a new 4 KB piece of the head's reader
  // (letters that do not pack in its name), so all its text comes out
  // before the check value is read.
  uint32_t state = 12345;
  std::string letters;
  std::string damaged;
  while (letters.size() < kRoundSetHeadBytes - text.size()) {
    state = state * 1103515245u + 12345u;
    letters += static_cast<char>('a' + (state >> 16) % 26);
    if (letters.size() < 12000) continue;
    std::string named = text;
    named.replace(named.find("Seed Set"), 8, "Seed Set " + letters);
    damaged = Packed(named);
    if ((damaged.size() - 9) % 4096 - 1 < 4) break;
  }
  damaged.back() = static_cast<char>(damaged.back() ^ 0x5A);
  seeds.Add("set-packed-check-damaged", damaged);
  // A set longer than the head whose rounds' count line claims more rounds
  // than it holds.
  std::string claims = text;
  const size_t count = claims.find("Item Count=");
  if (count != std::string::npos) claims.replace(count, claims.find("\r\n", count) - count, "Item Count=999999999");
  seeds.Add("set-count-claims-too-many", claims + std::string(2 * kRoundSetHeadBytes, '\n'));
  seeds.Add("set-longer-than-head", text + std::string(2 * kRoundSetHeadBytes, '\n'));
}
