// Every file of an installed game folder, damaged, in a new player's data
// folder: the game folder assembled by the data build, copied with
// "Installed.txt" (so the start lays the player's data folder over it, as
// over an installed game), and a fresh player's data folder
// ($XDG_DATA_HOME/Caskwel Tessaline) holding at once a damaged copy of every
// file the installed folder holds, at the same place. One damage per mode,
// each mode a test suite of its own (one CTest entry each, so that no entry
// runs more than three games):
//   - Half: each copy cut to half its length;
//   - RandomBytes: each filled with random bytes of its length (a fixed
//     seed mixed with the file's path, so a failure replays);
//   - BraceOrNothing: each a stray "{" or no bytes at all (chosen by the
//     path's hash, so both kinds fall on every kind of file);
//   - OneByte: each cut to its first byte;
//   - Inverted64: each with its first 64 bytes inverted (every bit).
// Each run is a process of its own (a copy of the test program, forked
// before anything starts), so that its end is the game's own: the real
// start-up on the null back-end (the probe that lays the overlay, the
// application with its windows), then a walk as a player makes it:
//   1. the main menu (boxes the start put in front of it are named in the
//      log and closed with their OK), and the count of every catalog's
//      items;
//   2. "Play Game", the current player, check point 1: round 1 of the
//      standard set; what its playfield draws as it starts (per list of
//      sprites: the sprites and the layers that have a picture), then a
//      few seconds of play with clicks until it scores;
//   3. the level editor (F6) on that round, its "Image Browser" (the
//      sequence catalog's thumbnails loading: how many have a picture) and
//      its "List Browser";
//   4. Escape back to the main menu, and "Exit".
// Afterwards: the process ended with code 0 through the menu's Exit, the
// error output holds no fatal report and no sanitizer report, every
// catalog holds as many items as in a run over an empty player's folder
// (made once, first), the playfield and the thumbnails draw what they draw
// over that empty folder, no file below "Data/Cache" (the game's own
// caches) is named to the player, every file of the player's folder is
// still there with the same bytes, the same inode and the same write time
// (nothing was written over it) but the game's caches, which it may remove
// or make again, and the installed folder is as it was. Then the player
// removes the damaged files (the caches the game left stay) and starts
// again, without the minute of play: the same picture and thumbnails, and
// nothing named.
// For hunting the file behind a failure, two extended regular expressions
// narrow the damaged copies: DAMAGED_FILES_MATCHING keeps only the paths it
// matches, DAMAGED_FILES_EXCEPT leaves out those it matches.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/input/mouse.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "bricks/rounds/round_set.h"
#include "editor/browsers/catalog_browsers/list_browser.h"
#include "editor/browsers/image_browser.h"
#include "editor/browsers/object_browser.h"
#include "editor/level_editor/level_editor.h"
#include "foundation/text/localization.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "platform/clock/time.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "shell/menu/main_menu_window.h"
#include "shell/players/new_game_window.h"
#include "shell/players/player_windows.h"
#include "shell/stats/stats.h"
#include "tests/editor/support/installed_game_walk.h"
#include "tests/shell/game_data_copy.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGameFolder = CASKWEL_GAME_FOLDER;
// How long one run may go without moving before it counts as hung (no
// output and no processor time; a step of a sanitizer build on a loaded
// machine moves within seconds). A run that keeps moving has the walk's
// outer limit.
constexpr auto kStallLimit = std::chrono::seconds(120);
constexpr uint64_t kSeed = 0x5EED0133u;

enum class Damage { kHalf, kRandomBytes, kBraceOrNothing, kOneByte, kInverted64 };

const char* DamageName(Damage damage) {
  switch (damage) {
    case Damage::kHalf:
      return "Half";
    case Damage::kRandomBytes:
      return "RandomBytes";
    case Damage::kBraceOrNothing:
      return "BraceOrNothing";
    case Damage::kOneByte:
      return "OneByte";
    case Damage::kInverted64:
      return "Inverted64";
  }
  return "";
}

uint64_t Fnv1a(const std::string& bytes, uint64_t hash = 14695981039346656037ull) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The damaged copy of an installed file of `size` bytes at `relative`.
std::string DamagedBytes(Damage damage, const std::string& relative, const fs::path& installed, uintmax_t size) {
  switch (damage) {
    case Damage::kHalf:
      return ReadBytes(installed).substr(0, size / 2);
    case Damage::kRandomBytes: {
      std::mt19937_64 random(kSeed ^ Fnv1a(relative));
      std::string bytes(size, '\0');
      for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
      return bytes;
    }
    case Damage::kBraceOrNothing:
      return (Fnv1a(relative) & 1) ? "{" : "";
    case Damage::kOneByte:
      return ReadBytes(installed).substr(0, 1);
    case Damage::kInverted64: {
      std::string bytes = ReadBytes(installed);
      for (size_t i = 0; i < bytes.size() && i < 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
      return bytes;
    }
  }
  return "";
}

// What a file is, to tell whether it was written over: its bytes (by
// hash), its size, its inode and its write time.
struct Mark {
  uint64_t hash = 0;
  uintmax_t size = 0;
  ino_t inode = 0;
  int64_t writeNs = 0;
  bool operator==(const Mark&) const = default;
};

// Every regular file below `folder` by its path relative to it; with
// `bytes` unset the hash is left out (a cheap look at a large folder).
std::map<std::string, Mark> Marks(const fs::path& folder, bool bytes) {
  std::map<std::string, Mark> marks;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    Mark mark;
    mark.size = static_cast<uintmax_t>(info.st_size);
    mark.inode = info.st_ino;
    mark.writeNs = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    if (bytes) mark.hash = Fnv1a(ReadBytes(entry.path()));
    marks[fs::relative(entry.path(), folder).string()] = mark;
  }
  return marks;
}

// The files of `before` that are gone or not as they were in `after`.
std::vector<std::string> Changes(const std::map<std::string, Mark>& before, const std::map<std::string, Mark>& after) {
  std::vector<std::string> changed;
  for (const auto& [relative, mark] : before) {
    const auto found = after.find(relative);
    if (found == after.end())
      changed.push_back(relative + " (gone)");
    else if (!(found->second == mark))
      changed.push_back(relative + (found->second.hash != mark.hash ? " (other bytes)" : " (written over)"));
  }
  return changed;
}

// The lines, counted by the kind of file (what follows the last dot of the
// name), then three of each kind.
std::string Listed(const std::vector<std::string>& lines) {
  std::map<std::string, int> kinds;
  for (const std::string& line : lines) {
    const std::string name = line.substr(0, line.rfind(" ("));
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    ++kinds[dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "(none)" : name.substr(dot)];
  }
  std::string list = "  by kind:";
  for (const auto& [kind, count] : kinds) list += " " + kind + " " + std::to_string(count);
  list += "\n";
  std::map<std::string, int> shown;
  for (const std::string& line : lines) {
    const std::string name = line.substr(0, line.rfind(" ("));
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    const std::string kind =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "(none)" : name.substr(dot);
    if (++shown[kind] <= 3) list += "  " + line + "\n";
  }
  return list;
}

// ---- The walk, in the run's own process ----------------------------------

// Exit codes of a walk that lost its way, past the start (the game's own
// ends give 0, 1 and 255).
constexpr int kNoGame = 83;
constexpr int kNotTheStandardRound = 84;
constexpr int kNoScore = 85;
constexpr int kNoEditor = 86;
constexpr int kNoBrowser = 87;
constexpr int kNoMenuAfterEditor = 88;
constexpr int kExitDidNotEnd = 89;

using GameRun = editortest::InstalledGameWalk::Run;

class DamagedPlayerCopiesTest : public editortest::InstalledGameWalk, public testing::WithParamInterface<Damage> {
 protected:
  // What round 1's playfield draws as it starts: per list that a round
  // lays (backgrounds, bricks, balls, the ship), its sprites and the layers
  // of theirs that have a picture. An empty field has the sprites but no
  // pictures.
  void SayDrawn() {
    CPlayfield& playfield = m_App->GetPlayfield();
    for (uint32_t code : {CPlayfield::kBackgroundSpriteList, CPlayfield::kBrickList, CPlayfield::kFreeBallList,
                          CPlayfield::kShipList, CPlayfield::kBallList}) {
      const CSpriteList* list = playfield.GetList(code);
      int sprites = 0;
      int pictures = 0;
      for (CSprite* sprite = list ? list->GetHead() : nullptr; sprite != nullptr; sprite = sprite->m_Next) {
        ++sprites;
        for (uint32_t layer = 0; layer < sprite->GetLayerCount(); ++layer) {
          const CFrame* frame = sprite->GetLayerFrame(layer);
          if (frame != nullptr && frame->GetPixels() != nullptr && frame->GetWidth() > 0 && frame->GetHeight() > 0)
            ++pictures;
        }
      }
      Say("drawn: list " + std::to_string(code) + ": " + std::to_string(sprites) + " sprites, " +
          std::to_string(pictures) + " layers with a picture");
    }
  }
  // The Image Browser's thumbnails: its item cells, and those whose
  // sequence has a frame with a picture.
  void SayThumbnails(CObjectBrowser& browser) {
    CImageBrowser* grid = browser.GetGrid();
    int items = 0;
    int pictures = 0;
    for (int i = 0; grid != nullptr && i < grid->GetCellCount(); ++i) {
      const CImageBrowserCell* cell = grid->GetCell(i);
      if (cell == nullptr || cell->GetItemIndex() < 0) continue;
      ++items;
      const CSequence* sequence = cell->IsNotLoaded() ? nullptr : GetSequenceList().GetItem(cell->GetItemIndex());
      bool picture = false;
      for (uint32_t f = 0; sequence != nullptr && f < sequence->GetFrameCount() && !picture; ++f) {
        const CFrame* frame = sequence->GetFrame(f);
        picture = frame != nullptr && frame->GetPixels() != nullptr && frame->GetWidth() > 0;
      }
      if (picture) ++pictures;
    }
    Say("thumbnails: " + std::to_string(items) + " items, " + std::to_string(pictures) + " with a picture");
  }
  void ClickInPlay() {
    platform::AdvanceFakeClock(500);
    GetMouse().PressButtons(CMouse::kLeft);
    Tick();
    GetMouse().ReleaseButtons(CMouse::kLeft);
    Tick();
  }

  // The walk after the start, which leaves the main menu with the boxes in
  // front of it closed. `play`: the minute of play and the List Browser; a
  // second start goes without them.
  void Walk(bool play) {
    Say("1. the main menu");
    // What every catalog holds, to be compared with a start over an empty
    // player's folder.
    CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
    for (uint32_t i = 0; i < registry.GetCount(); ++i)
      if (const CVirtualArrayRegistry::Entry* entry = registry.GetEntry(i); entry && entry->list)
        Say("catalog \"" + std::string(entry->listName.GetText()) + "\": " + std::to_string(entry->list->GetCount()) +
            " items");

    // ---- Round 1 of the standard set ----
    Click(GetMainMenu()->GetPlayGameButton(), "Play Game");
    CloseMessageBoxes();
    auto* selection = Find<CSelectPlayerWindow>();
    if (selection == nullptr) Lost(kNoGame, "no player selection after Play Game");
    Click(selection->GetPlayerButton(GetStats().GetCurrentPlayerIndex()), "the current player");
    CloseMessageBoxes();
    auto* options = Find<CNewGameOptionsWindow>();
    if (options == nullptr) Lost(kNoGame, "no new game's options after the player");
    Click(options->GetCheckPointButton(0), "check point 1");
    Tick(5);
    if (m_App->GetState() != CGameApplication::kPlaying) Lost(kNoGame, "check point 1 started no game");
    if (!IsStandardRoundSet()) Lost(kNotTheStandardRound, "the round set played is not the standard set");
    CRoundSet* set = GetCurrentRoundSet();
    CBrickLayout* round = GetCurrentRoundLayout(m_App->GetPlayfield());
    if (CurrentRoundName() != "round 1 of the set" || set == nullptr || set->GetRoundCount() < 2 || round == nullptr ||
        round->GetBrickCount() == 0)
      Lost(kNotTheStandardRound, "not round 1 of the standard set: " + CurrentRoundName());
    Say("2. round 1 of the standard set, " + std::to_string(round->GetBrickCount()) + " bricks, of " +
        std::to_string(set->GetRoundCount()) + " rounds");
    SayDrawn();
    if (play) {
      // A few seconds of play: clicks launch the ball and close the
      // tutorial pages the first bricks open, until the round scores. The
      // screen is drawn every tenth step: the steps are what plays.
      bool scored = false;
      for (int i = 0; i < 3600 && !scored; i += 10) {
        if (i % 60 == 0) ClickInPlay();
        Tick(10);
        scored = GetGameShell().GetCurrentGame().pointsScored > 0 && i >= 300;
      }
      if (!scored) Lost(kNoScore, "round 1 scored nothing in a minute of play");
      Say("2. round 1 played: " + std::to_string(GetGameShell().GetCurrentGame().pointsScored) + " points");
    }

    // ---- The level editor and its catalog browsers ----
    CloseTutorialPages();
    Key(windowkeys::kF6);
    Tick(5);
    // The game in progress has points: the game asks first, and "Edit"
    // ends it.
    if (CJMessageBox* ask = Find<CJMessageBox>()) {
      CJWindow* edit = nullptr;
      for (CJWindow* w = ask->GetFirstChild(); w != nullptr; w = w->GetNextSibling())
        if (dynamic_cast<CJButton*>(w) != nullptr && std::string(w->GetText()).find("Edit") != std::string::npos)
          edit = w;
      Click(edit, "the confirmation's Edit");
      Tick(5);
    }
    if (!CLevelEditor::IsEditorActive()) Lost(kNoEditor, "F6 opened no level editor");
    CloseTutorialPages();
    Say("3. the level editor on " + CurrentRoundName());
    Choose("Edit", "Image Browser");
    Tick(5);
    auto* images = Find<CObjectBrowser>();
    if (images == nullptr) Lost(kNoBrowser, "no Image Browser");
    // The thumbnails load one at a time, paced by the clock.
    Tick(300);
    Say("3. the Image Browser");
    SayThumbnails(*images);
    images->Close();
    Tick(5);
    if (play) {
      Choose("Edit", "List Browser");
      Tick(5);
      auto* list = Find<CListBrowser>();
      if (list == nullptr) Lost(kNoBrowser, "no List Browser");
      Tick(60);
      Say("3. the List Browser");
      list->OnKey(windowkeys::kEscape);
      Tick(5);
    }
    CloseTutorialPages();
    CLevelEditor::GetInstance()->OnKey(windowkeys::kEscape);
    Tick(10);
    CloseMessageBoxes();
    if (CLevelEditor::IsEditorActive() || GetMainMenu() == nullptr)
      Lost(kNoMenuAfterEditor, "Escape left no main menu");
    Say("4. the main menu again");

    // ---- Exit ----
    ExitByTheMenu("4. Exit", kExitDidNotEnd);
  }

  // The walk in a copy of this process, as a player with the folders below
  // `home` starts the installed game; the overlay must be the player's
  // folder of that home.
  GameRun RunWalk(const fs::path& installed, const fs::path& home, bool play = true) {
    m_Overlay = PlayersFolder(home);
    return RunGame(installed, home, [this, play] { Walk(play); }, kStallLimit);
  }
};

// The lines of a run's error output that start with `prefix`.
std::string LinesStartingWith(const std::string& told, const char* prefix) {
  std::string found;
  std::istringstream lines(told);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) found += line + "\n";
  return found;
}

// The "walk: catalog" lines of a run's error output.
std::string CatalogLines(const std::string& told) { return LinesStartingWith(told, "walk: catalog "); }

// What the run drew: the playfield as round 1 starts, and the thumbnails.
std::string DrawnLines(const std::string& told) {
  return LinesStartingWith(told, "walk: drawn: ") + LinesStartingWith(told, "walk: thumbnails: ");
}

// The lines of a run's error output that name a file below "Data/Cache/"
// (the game's own caches, never the player's to mend).
std::vector<std::string> CachesNamed(const std::string& told) {
  std::vector<std::string> named;
  std::istringstream lines(told);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("walk: ", 0) != 0 && line.find("Data/Cache/") != std::string::npos) named.push_back(line);
  return named;
}

// What was wrong with a run's end, each with the mode and the start.
std::vector<std::string> WrongEnd(const std::string& what, const GameRun& run) {
  std::vector<std::string> wrong;
  if (run.hung)
    wrong.push_back(what + ": the run was killed after " + std::to_string(run.seconds) + " s: " + run.hungHow);
  if (WIFSIGNALED(run.status)) wrong.push_back(what + ": the run was ended by signal " + std::to_string(WTERMSIG(run.status)));
  if (WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0)
    wrong.push_back(what + ": the run ended with code " + std::to_string(WEXITSTATUS(run.status)));
  if (run.told.find("walk: 4. Exit\n") == std::string::npos)
    wrong.push_back(what + ": the game did not end by the menu's Exit");
  for (const char* report :
       {"ZuruZezez Explanation", "box (error)", "AddressSanitizer", "LeakSanitizer", "runtime error", "FATAL"})
    if (run.told.find(report) != std::string::npos)
      wrong.push_back(what + ": \"" + report + "\" in the error output");
  return wrong;
}

TEST_P(DamagedPlayerCopiesTest, TheGamePlaysOnItsOwnDataAndKeepsEveryCopy) {
  const Damage damage = GetParam();
  const std::string mode = DamageName(damage);
  static const editortest::InstalledCopy s_Installed;
  const fs::path installed = s_Installed.Path();
  ASSERT_TRUE(fs::is_directory(installed / "Data/Resources")) << "no assembled game folder (build game-folder)";
  testsupport::TempDir home;
  const fs::path player = PlayersFolder(home.path());

  // What the catalogs hold and what the game draws when it starts over an
  // empty player's folder: one run for every mode of the process.
  static std::string s_Catalogs;
  static std::string s_Drawn;
  if (s_Catalogs.empty()) {
    testsupport::TempDir clean;
    const GameRun reference = RunWalk(installed, clean.path());
    std::printf("the run over an empty player's folder took %lld s\n", reference.seconds);
    ASSERT_TRUE(WrongEnd("over an empty player's folder", reference).empty())
        << "the game does not end well over an empty player's folder:\n"
        << reference.told;
    s_Catalogs = CatalogLines(reference.told);
    s_Drawn = DrawnLines(reference.told);
    ASSERT_FALSE(s_Catalogs.empty()) << reference.told;
    ASSERT_NE(s_Drawn.find("walk: thumbnails: "), std::string::npos) << reference.told;
  }

  // The damaged copies.
  std::regex only, except;
  const char* matching = std::getenv("DAMAGED_FILES_MATCHING");
  if (matching != nullptr) only = std::regex(matching, std::regex::extended);
  const char* leftOut = std::getenv("DAMAGED_FILES_EXCEPT");
  if (leftOut != nullptr) except = std::regex(leftOut, std::regex::extended);
  const std::map<std::string, Mark> shipped = Marks(installed, false);
  size_t laid = 0;
  for (const auto& [relative, mark] : shipped) {
    if (matching != nullptr && !std::regex_search(relative, only)) continue;
    if (leftOut != nullptr && std::regex_search(relative, except)) continue;
    WriteBytes(player / relative, DamagedBytes(damage, relative, installed / relative, mark.size));
    ++laid;
  }
  ASSERT_GT(laid, 0u) << "no file laid (DAMAGED_FILES_MATCHING=" << (matching ? matching : "") << ")";
  const std::map<std::string, Mark> before = Marks(player, true);
  std::printf("%s: %zu damaged copies of the %zu installed files in %s\n", mode.c_str(), laid, shipped.size(),
              player.c_str());
  const GameRun run = RunWalk(installed, home.path());
  const std::string& told = run.told;
  std::printf("%s: the run took %lld s\n", mode.c_str(), run.seconds);

  // The run's error output once, then what was wrong with it.
  const std::vector<std::string> wrong = WrongEnd(mode, run);
  const bool drewAsOverAnEmptyFolder = DrawnLines(told) == s_Drawn;
  if (!wrong.empty() || !drewAsOverAnEmptyFolder) {
    std::printf("---- the run's error output ----\n%s---- end ----\n", told.c_str());
  } else {
    std::printf("%s", LinesStartingWith(told, "walk: ").c_str());
  }
  for (const std::string& what : wrong) ADD_FAILURE() << what;
  // The game's own data: every catalog as full as over an empty folder,
  // and what it draws is what it draws there.
  if (told.find("walk: 1. the main menu\n") != std::string::npos) {
    EXPECT_EQ(CatalogLines(told), s_Catalogs) << mode << ": the catalogs differ from a start over an "
                                              << "empty player's folder";
  }
  if (told.find("walk: 3. the Image Browser\n") != std::string::npos) {
    EXPECT_EQ(DrawnLines(told), s_Drawn) << mode << ": round 1 or the thumbnails draw otherwise than over an empty "
                                         << "player's folder";
  }
  const std::vector<std::string> cachesNamed = CachesNamed(told);
  EXPECT_TRUE(cachesNamed.empty()) << mode << ": the game's caches were named to the player, "
                                   << cachesNamed.size() << " lines:\n"
                                   << Listed(cachesNamed);

  // Every player's file as it was, and the installed folder too. The
  // game's caches ("Data/Cache/") are its own to make again when they do
  // not read or are out of date: one may be removed or made again (saved
  // whole as every file is; an inode number says nothing of that, as the
  // file system hands a freed number to the next new file).
  const std::map<std::string, Mark> after = Marks(player, true);
  std::vector<std::string> changed;
  for (const std::string& line : Changes(before, after))
    if (line.rfind("Data/Cache/", 0) != 0) changed.push_back(line);
  EXPECT_TRUE(changed.empty()) << changed.size() << " of the player's files changed:\n" << Listed(changed);
  const std::vector<std::string> installedChanged = Changes(shipped, Marks(installed, false));
  EXPECT_TRUE(installedChanged.empty()) << "the installed folder was written:\n" << Listed(installedChanged);
  if (!wrong.empty()) return;

  // The player removes the damaged files; what the game left in its
  // caches stays. The second start draws as over an empty folder, and has
  // nothing to name.
  for (const auto& [relative, mark] : before)
    if (relative.rfind("Data/Cache/", 0) != 0) fs::remove(player / relative);
  const GameRun second = RunWalk(installed, home.path(), false);
  std::printf("%s: the second start took %lld s\n", mode.c_str(), second.seconds);
  const std::vector<std::string> secondWrong = WrongEnd(mode + ", the second start", second);
  const std::string secondDrawn = DrawnLines(second.told);
  std::vector<std::string> named;
  {
    std::istringstream lines(second.told);
    for (std::string line; std::getline(lines, line);)
      if (line.find("Your file is kept") != std::string::npos || line.rfind("walk: a box in front", 0) == 0)
        named.push_back(line);
  }
  if (!secondWrong.empty() || secondDrawn != s_Drawn || !named.empty())
    std::printf("---- the second start's error output ----\n%s---- end ----\n", second.told.c_str());
  for (const std::string& what : secondWrong) ADD_FAILURE() << what;
  EXPECT_EQ(secondDrawn, s_Drawn) << mode << ": after the damaged files went, round 1 or the thumbnails draw "
                                  << "otherwise than over an empty player's folder";
  EXPECT_TRUE(named.empty()) << mode << ": the second start named files:\n" << Listed(named);
}

// One suite per mode: one CTest entry each.
INSTANTIATE_TEST_SUITE_P(EveryFileHalf, DamagedPlayerCopiesTest, testing::Values(Damage::kHalf),
                         [](const testing::TestParamInfo<Damage>& info) { return DamageName(info.param); });
INSTANTIATE_TEST_SUITE_P(EveryFileRandomBytes, DamagedPlayerCopiesTest, testing::Values(Damage::kRandomBytes),
                         [](const testing::TestParamInfo<Damage>& info) { return DamageName(info.param); });
INSTANTIATE_TEST_SUITE_P(EveryFileBraceOrNothing, DamagedPlayerCopiesTest, testing::Values(Damage::kBraceOrNothing),
                         [](const testing::TestParamInfo<Damage>& info) { return DamageName(info.param); });
INSTANTIATE_TEST_SUITE_P(EveryFileOneByte, DamagedPlayerCopiesTest, testing::Values(Damage::kOneByte),
                         [](const testing::TestParamInfo<Damage>& info) { return DamageName(info.param); });
INSTANTIATE_TEST_SUITE_P(EveryFileInverted64, DamagedPlayerCopiesTest, testing::Values(Damage::kInverted64),
                         [](const testing::TestParamInfo<Damage>& info) { return DamageName(info.param); });

}  // namespace
