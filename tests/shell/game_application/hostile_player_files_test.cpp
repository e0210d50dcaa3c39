// Hostile files at every place the game reads from a player's folders,
// through the real start-up on the null back-end: each kind of file (a
// class of the wrong kind, an unknown class, a stray brace, cut short, no
// bytes, a byte-order mark, a folder, a link to nothing, a link to
// /dev/zero, a pipe, a sparse file past its kind's size limit, a 3 GB
// sparse file, a link to /proc/self/pagemap, which says it is empty and
// never ends) as "Stats.dat", as a set in "Rounds/", as the settings file,
// as the editor's ini file, as "Demo.Demo" (played with "@"), as a
// commercial (played with "#"), and in the player's data laid over the
// game: over the menu's round, a picture, a sequence's properties, a font,
// a sound, "Local.txt", "Credits.txt", a frame body cache (its time that of
// the installed one), a catalog item new to the player, and the archives
// mounted at the start ("Data/Music.zip", another "Data/**/*.zip",
// "Data.ZIP", an add-on "*.QMD"). For each: the game reaches its main menu
// within a bound and without the fatal report, the file is kept as it was,
// and when the file is refused the error output names it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/sound/sound_list.h"
#include "bricks/brick_catalogs.h"
#include "foundation/files/read_ahead.h"
#include "foundation/text/localization.h"
#include "platform/filesystem/fs.h"
#include "shell/demo_recorder.h"
#include "shell/shell_catalogs.h"
#include "tests/shell/game_application/application_fixture.h"
#include "tests/shell/game_application/own_round_sets_fixture.h"
#include "tests/support/bytes_read.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

namespace fs = std::filesystem;

enum class Place {
  kStats,
  kRoundSet,
  kSettings,
  kEditorIni,
  kDemo,
  kCommercial,
  kLaidOver,
  kMusicArchive,
  kPicture,
  kSequence,
  kFont,
  kSound,
  kLocalText,
  kCredits,
  kFrameCache,
  kNewItem,
  kDataArchive,
  kMainArchive,
  kAddOnArchive,
};
enum class Kind {
  kWrongClass,
  kUnknownClass,
  kStrayBrace,
  kCut,
  kZeroBytes,
  kByteOrderMark,
  kFolder,
  kLinkToNothing,
  kLinkToDevZero,
  kPipe,
  kSparsePastLimit,
  kSparse3GB,
  kLinkToPagemap,
};

const char* PlaceName(Place place) {
  switch (place) {
    case Place::kStats: return "Stats";
    case Place::kRoundSet: return "RoundSet";
    case Place::kSettings: return "Settings";
    case Place::kEditorIni: return "EditorIni";
    case Place::kDemo: return "Demo";
    case Place::kCommercial: return "Commercial";
    case Place::kLaidOver: return "LaidOverData";
    case Place::kMusicArchive: return "MusicArchive";
    case Place::kPicture:
      return "Picture";
    case Place::kSequence:
      return "Sequence";
    case Place::kFont:
      return "Font";
    case Place::kSound:
      return "Sound";
    case Place::kLocalText:
      return "LocalText";
    case Place::kCredits:
      return "Credits";
    case Place::kFrameCache:
      return "FrameCache";
    case Place::kNewItem:
      return "NewItem";
    case Place::kDataArchive:
      return "DataArchive";
    case Place::kMainArchive:
      return "MainArchive";
    case Place::kAddOnArchive:
      return "AddOnArchive";
  }
  return "";
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kWrongClass: return "WrongClass";
    case Kind::kUnknownClass: return "UnknownClass";
    case Kind::kStrayBrace: return "StrayBrace";
    case Kind::kCut: return "Cut";
    case Kind::kZeroBytes: return "ZeroBytes";
    case Kind::kByteOrderMark: return "ByteOrderMark";
    case Kind::kFolder: return "Folder";
    case Kind::kLinkToNothing: return "LinkToNothing";
    case Kind::kLinkToDevZero: return "LinkToDevZero";
    case Kind::kPipe: return "Pipe";
    case Kind::kSparsePastLimit: return "SparsePastLimit";
    case Kind::kSparse3GB:
      return "Sparse3GB";
    case Kind::kLinkToPagemap:
      return "LinkToPagemap";
  }
  return "";
}

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr int64_t kMB = 1024 * 1024;

// A whole, good file of the place (the byte-order mark's row and the cut
// row start from it).
std::string GoodText(Place place, const std::string& shipped) {
  switch (place) {
    case Place::kStats:
      return "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n"
             "\t\t\tName=Alice\r\n\t\t}\r\n\t}\r\n\tCurrent Player=0\r\n}\r\n";
    case Place::kRoundSet:
      return OwnRoundSet(3);
    case Place::kSettings:
    case Place::kEditorIni:
      return "[Options]\r\nSound Volume=80\r\n[Brick Tool Palette]\r\nX=10\r\n";
    case Place::kDemo:
      return "not a recording at all, just text\r\n";
    case Place::kCommercial:
      return "CCommercial\r\n{\r\n\tDemo Clips=Array\r\n\t{\r\n\t\tItem Count=0\r\n\t}\r\n}\r\n";
    case Place::kLaidOver:
      return shipped;
    case Place::kMusicArchive:
    case Place::kDataArchive:
    case Place::kMainArchive:
    case Place::kAddOnArchive:
      return "PK\x05\x06 no more of an archive than that";
    default:
      // The installed file of the name, or the menu's round for a new item.
      return shipped;
  }
  return "";
}

// A player's data laid over the game's folder.
bool IsLaidOver(Place place) { return place >= Place::kLaidOver; }

// The object file's class line for a place's top-level object.
std::string TopClass(Place place) {
  switch (place) {
    case Place::kStats: return "CStats";
    case Place::kRoundSet: return "CRoundSetUserMade";
    case Place::kCommercial: return "CCommercial";
    case Place::kLaidOver:
    case Place::kNewItem:
      return "CBrickLayout";
    default: return "CStats";
  }
}

// The bytes of a regular file of that kind at that place.
std::string Bytes(Place place, Kind kind, const std::string& shipped) {
  const std::string top = TopClass(place);
  switch (kind) {
    case Kind::kWrongClass:
      // Nested where the file holds objects of one kind, else on top.
      if (place == Place::kStats)
        return "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=CGameStats\r\n\t\t{\r\n"
               "\t\t}\r\n\t}\r\n}\r\n";
      if (place == Place::kRoundSet)
        return "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tRound=CGameStats\r\n\t\t{\r\n\t\t}\r\n"
               "\t}\r\n}\r\n";
      return "CGameStats\r\n{\r\n}\r\n";
    case Kind::kUnknownClass:
      if (place == Place::kStats)
        return "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=CNoSuchClass\r\n\t\t{\r\n"
               "\t\t}\r\n\t}\r\n}\r\n";
      if (place == Place::kRoundSet)
        return "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tRound=CNoSuchClass\r\n\t\t{\r\n\t\t}\r\n"
               "\t}\r\n}\r\n";
      return "CNoSuchClass\r\n{\r\n}\r\n";
    case Kind::kStrayBrace:
      return top + "\r\n{\r\n\t{\r\n\t}\r\n}\r\n";
    case Kind::kCut: {
      const std::string good = GoodText(place, shipped);
      return good.substr(0, good.size() / 2);
    }
    case Kind::kZeroBytes:
      return "";
    case Kind::kByteOrderMark:
      return kBom + GoodText(place, shipped);
    default:
      return "";
  }
}

int64_t SizeLimit(Place place) {
  switch (place) {
    case Place::kSettings:
    case Place::kEditorIni:
      return 1 * kMB;
    case Place::kMusicArchive:
    case Place::kDataArchive:
    case Place::kMainArchive:
    case Place::kAddOnArchive:
      return 1024 * kMB;
    default:
      return IsLaidOver(place) ? 256 * kMB : 64 * kMB;
  }
}

// Whether the game must refuse the file and name it: a file that reads (a
// byte-order mark before good text; a settings file is lines, any of which
// may be left unread) needs no word.
bool MustBeNamed(Place place, Kind kind) {
  const bool text = kind <= Kind::kByteOrderMark;
  // Files of the player's data that the start does not read, or reads as
  // they are whatever their bytes (a sound, the credits, a new item), are
  // named when read; refused at the open they are named at once.
  if (IsLaidOver(place) && place != Place::kLaidOver && place != Place::kMusicArchive) {
    const bool archive = place == Place::kDataArchive || place == Place::kMainArchive || place == Place::kAddOnArchive;
    // "Data.ZIP" is opened by its name; the others are found by listings.
    if (place == Place::kMainArchive) return true;
    if (archive) return !(kind == Kind::kFolder || kind == Kind::kLinkToNothing);
    return false;
  }
  // A folder or a link to nothing under a commercial's or an archive's name
  // is not listed (the listings take files only): nothing reads it. The
  // round sets' lists meet whatever stands at a set's name.
  if ((place == Place::kCommercial || place == Place::kMusicArchive) &&
      (kind == Kind::kFolder || kind == Kind::kLinkToNothing))
    return false;
  // The editor's ini is read by the editor, not by the game's start.
  if (place == Place::kEditorIni) return false;
  if (place == Place::kSettings) return !text;
  if (place == Place::kDemo || place == Place::kMusicArchive) return true;
  return kind != Kind::kByteOrderMark;
}

// What stands at a path, as a comparable description: the bytes of a
// regular file (the size alone of a sparse one), "folder", "link to ...",
// "pipe".
std::string Snapshot(const fs::path& path, Kind kind) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error) return "nothing";
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
  if (fs::is_directory(status)) return "folder";
  if (fs::is_fifo(status)) return "pipe";
  if (kind == Kind::kSparsePastLimit || kind == Kind::kSparse3GB)
    return "sparse file of " + std::to_string(fs::file_size(path)) + " bytes";
  std::string bytes;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
    std::fclose(in);
  }
  return "file: " + bytes;
}

// A started game with a player's data folder and settings folder of its own;
// the settings folder in the environment is put back afterwards.
class PlayerFoldersTest : public GameApplicationTest {
 protected:
  PlayerFoldersTest() { m_DelayStart = true; }

  void TearDown() override {
    GameApplicationTest::TearDown();
    platform::ClearWriteOverlay();
    if (m_SavedConfigHome) {
      if (m_SavedConfigHome->empty())
        unsetenv("XDG_CONFIG_HOME");
      else
        setenv("XDG_CONFIG_HOME", m_SavedConfigHome->c_str(), 1);
    }
    testsupport::DropGameplayWorld();
  }

  testsupport::TempDir m_Player;
  testsupport::TempDir m_Config;
  std::optional<std::string> m_SavedConfigHome;
};

using Row = std::tuple<Place, Kind>;

class HostilePlayerFilesTest : public PlayerFoldersTest, public testing::WithParamInterface<Row> {
 protected:
  // The name of a laid-over place's file in the game's folder.
  static std::string InstalledName(Place place) {
    switch (place) {
      case Place::kPicture:
        return "Data/Resources/Splash.TGA";
      case Place::kSequence:
        return "Data/Resources/-MouseCursor/Properties.txt";
      case Place::kFont:
        return "Data/Resources/Fonts/!default.ttf";
      case Place::kSound:
        return "Data/Sounds/Bounce.wav";
      case Place::kLocalText:
        return "Local.txt";
      case Place::kCredits:
        return "Data/Credits.txt";
      case Place::kFrameCache:
        return "Data/Cache/Resources/-Splash.frm16";
      case Place::kNewItem:
        return "Data/Resources/Zz New To The Player.Vantorel";
      case Place::kDataArchive:
        return "Data/Resources/Extra.zip";
      case Place::kMainArchive:
        return "Data.ZIP";
      case Place::kAddOnArchive:
        return "Extra.QMD";
      default:
        return "Data/Resources/Main Menu Start.Vantorel";
    }
  }

  // Where the place's file lies, and what the game calls it.
  fs::path FileOf(Place place) {
    const fs::path game(m_Game.path());
    switch (place) {
      case Place::kStats: return game / "Stats.dat";
      case Place::kRoundSet: return game / "Rounds/Hostile.VantorelKV";
      case Place::kSettings: {
        CString title;
        GetProductTitle(title);
        return game / (std::string(title.GetText()) + ".CFG");
      }
      case Place::kEditorIni: return game / "Caskwel Editor.ini";
      case Place::kDemo: return game / "Demo.Demo";
      case Place::kCommercial: return game / "Data/Resources/Zz Hostile.Commercial";
      case Place::kLaidOver: return fs::path(m_Player.path()) / "Data/Resources/Main Menu Start.Vantorel";
      case Place::kMusicArchive: return fs::path(m_Player.path()) / "Data/Music.zip";
      default:
        return fs::path(m_Player.path()) / InstalledName(place);
    }
    return {};
  }

  void Put(const fs::path& file, Place place, Kind kind, const std::string& shipped) {
    fs::create_directories(file.parent_path());
    switch (kind) {
      case Kind::kFolder:
        fs::create_directories(file);
        fs::create_directories(file / "inside");
        return;
      case Kind::kLinkToNothing:
        fs::create_symlink(file.parent_path() / "nowhere at all", file);
        return;
      case Kind::kLinkToDevZero:
        fs::create_symlink("/dev/zero", file);
        return;
      case Kind::kPipe:
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        return;
      case Kind::kSparsePastLimit:
      case Kind::kSparse3GB: {
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fclose(out);
        fs::resize_file(file, kind == Kind::kSparse3GB ? (3ull << 30) : static_cast<uintmax_t>(SizeLimit(place) + kMB));
        return;
      }
      case Kind::kLinkToPagemap:
        fs::create_symlink("/proc/self/pagemap", file);
        return;
      default: {
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string bytes = Bytes(place, kind, shipped);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        // A cache the game wrote itself: its time is the installed one's,
        // so the game takes it for current.
        const fs::path installed = fs::path(m_Game.path()) / InstalledName(place);
        if (place == Place::kFrameCache && fs::exists(installed))
          fs::last_write_time(file, fs::last_write_time(installed));
      }
    }
  }
};

TEST_P(HostilePlayerFilesTest, TheGameGoesOnKeepsTheFileAndNamesIt) {
  const auto [place, kind] = GetParam();
  testsupport::RenewGameplayWorld();
  const fs::path game(m_Game.path());
  std::string shipped;
  if (IsLaidOver(place)) {
    // Archives and a new item have no installed file of their name.
    const bool installed = place < Place::kNewItem && place != Place::kMusicArchive;
    shipped = m_Game.ReadFile(installed ? InstalledName(place) : "Data/Resources/Main Menu Start.Vantorel");
    if (place != Place::kLocalText) {
      ASSERT_FALSE(shipped.empty()) << InstalledName(place);
    }
    // The player's data laid over the game folder, as over an installed
    // game; the settings then go to a folder of the test's own.
    const char* home = std::getenv("XDG_CONFIG_HOME");
    m_SavedConfigHome = home ? home : "";
    setenv("XDG_CONFIG_HOME", m_Config.path().c_str(), 1);
    ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), m_Player.path()));
  }
  if (place == Place::kCommercial) m_Game.WriteFile("Data/Resources/Clips/Zz Hostile.Demo", "placeholder");
  const fs::path file = FileOf(place);
  Put(file, place, kind, shipped);
  if (HasFatalFailure()) return;
  const std::string before = Snapshot(file, kind);

  std::string told;
  testsupport::FatalReport report;
  {
    testsupport::HangGuard guard(
        std::chrono::seconds(120),
        std::string("the start over a hostile file: ") + PlaceName(place) + " " + KindName(kind));
    testing::internal::CaptureStderr();
    report = testsupport::CaptureFatal([&] {
      StartWithWindows();
      Step(10);
      DrawFrame();
      if (place == Place::kDemo || place == Place::kCommercial) {
        Key(place == Place::kDemo ? '@' : '#');
        for (int i = 0; i < 200 && CDemoRecorder::GetInstance().GetState() == CDemoRecorder::kPlaying; ++i) {
          Step();
          DrawFrame();
        }
        Step(5);
        DrawFrame();
      }
      // A sound is read when it is first played.
      if (place == Place::kSound) GetSoundList().PlayByName("Bounce.wav");
      // A new item is read when it is asked for.
      if (place == Place::kNewItem) {
        CVirtualArrayOf<CBrickLayout>& rounds = GetBrickLayoutList();
        const int32_t index = rounds.VirtualArray_Find("Zz New To The Player");
        if (index >= 0) rounds.GetItem(index);
      }
    });
    told = testing::internal::GetCapturedStderr();
  }

  ASSERT_FALSE(report.exited) << "the fatal report ended the game: " << report.caption << ": " << report.text
                              << "\n" << told;
  ASSERT_NE(m_App, nullptr);
  // Where the hostile commercial is not listed, "#" plays the shipped one.
  const bool shippedCommercialPlays =
      place == Place::kCommercial && (kind == Kind::kFolder || kind == Kind::kLinkToNothing);
  if (!shippedCommercialPlays) {
    EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  }
  if (place == Place::kSettings && kind == Kind::kByteOrderMark) {
    // The first section is read, and the game's writes keep one of it.
    const std::string after = Snapshot(file, kind);
    EXPECT_EQ(after.rfind(std::string("file: ") + kBom, 0), 0u) << after;
    EXPECT_EQ(after.find("[Options]"), after.rfind("[Options]")) << after;
  } else if (place == Place::kSettings && kind < Kind::kFolder) {
    // Text in the settings file is the game's to write its settings into.
  } else if (place == Place::kLocalText &&
             (kind == Kind::kZeroBytes || kind == Kind::kCut || kind == Kind::kByteOrderMark)) {
    // A "Local.txt" that reads is the game's to append its missing entries
    // to.
  } else if (place == Place::kFrameCache && kind <= Kind::kByteOrderMark) {
    // A cache the game does not take for current is the game's to make
    // anew.
  } else if (place == Place::kCommercial && kind == Kind::kByteOrderMark) {
    // A commercial that reads is written back in the object writer's form,
    // as every catalog item of the game's data folder is.
  } else if (place == Place::kStats && kind != Kind::kByteOrderMark) {
    // Whatever does not read at the statistics' name is moved aside as it
    // is, and the saves land at the name.
    EXPECT_EQ(Snapshot(file.string() + " damaged 00", kind), before) << "the entry is kept aside as it was";
  } else if (place == Place::kRoundSet && kind != Kind::kByteOrderMark) {
    // A set that does not read, whatever stands at its name, is moved aside
    // as it is when the lists meet it.
    EXPECT_EQ(Snapshot(file.string() + " damaged 00", kind), before) << "the entry is kept aside as it was";
    EXPECT_EQ(Snapshot(file, kind), "nothing") << "the set's name is free for a save";
  } else if (place == Place::kSettings) {
    // A settings file that does not read is moved aside as it is at the
    // first save to it, which the start makes.
    EXPECT_EQ(Snapshot(file.string() + " damaged 00", kind), before) << "the entry is kept aside as it was";
  } else {
    EXPECT_EQ(Snapshot(file, kind), before) << "the file is kept as it was";
  }
  if (MustBeNamed(place, kind)) {
    EXPECT_NE(told.find(file.filename().string()), std::string::npos) << told;
  }
}

std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (int p = 0; p <= static_cast<int>(Place::kAddOnArchive); ++p)
    for (int k = 0; k <= static_cast<int>(Kind::kLinkToPagemap); ++k)
      rows.emplace_back(static_cast<Place>(p), static_cast<Kind>(k));
  return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryPlaceEveryKind, HostilePlayerFilesTest, testing::ValuesIn(AllRows()),
                         [](const testing::TestParamInfo<Row>& info) {
                           return std::string(PlaceName(std::get<0>(info.param))) + "_" +
                                  KindName(std::get<1>(info.param));
                         });

// Folders and links to nothing named like a round set, a commercial or an
// archive are not listed: no set, commercial or archive of theirs is
// offered or mounted, nothing is said of them, and they stay as they were.
class NotFilesAreNotListedTest : public PlayerFoldersTest {};

TEST_F(NotFilesAreNotListedTest, FoldersAndLinksToNothingAreNeitherListedNorNamed) {
  testsupport::RenewGameplayWorld();
  const char* home = std::getenv("XDG_CONFIG_HOME");
  m_SavedConfigHome = home ? home : "";
  setenv("XDG_CONFIG_HOME", m_Config.path().c_str(), 1);
  ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), m_Player.path()));
  const fs::path game(m_Game.path());
  const fs::path player(m_Player.path());
  m_Game.WriteFile("Rounds/Good.VantorelKV", OwnRoundSet(3));
  fs::create_directories(game / "Rounds/Folder Set.VantorelKV/inside");
  fs::create_symlink(game / "Rounds/nowhere", game / "Rounds/Gone Set.VantorelKV");
  fs::create_directories(game / "Data/Resources/Zz Folder.Commercial/inside");
  fs::create_symlink(game / "Data/Resources/nowhere", game / "Data/Resources/Zz Gone.Commercial");
  fs::create_directories(player / "Data/Folder Music.zip/inside");
  fs::create_symlink(player / "Data/nowhere", player / "Data/Gone Music.zip");

  testing::internal::CaptureStderr();
  const testsupport::FatalReport report = testsupport::CaptureFatal([&] {
    StartWithWindows();
    Step(10);
    DrawFrame();
  });
  const std::string told = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(report.exited) << report.caption << ": " << report.text;
  ASSERT_NE(m_App, nullptr);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);

  auto names = [](CVirtualArray& list) {
    std::string all;
    for (uint32_t i = 0; i < list.GetCount(); ++i) all += std::string(list.GetItemName(i)) + "|";
    return all;
  };
  const std::string sets = names(GetRoundSetList());
  EXPECT_NE(sets.find("./Rounds/Good|"), std::string::npos) << sets;
  EXPECT_EQ(sets.find("Folder Set"), std::string::npos) << sets;
  EXPECT_EQ(sets.find("Gone Set"), std::string::npos) << sets;
  const std::string commercials = names(GetCommercialList());
  EXPECT_EQ(commercials.find("Zz Folder"), std::string::npos) << commercials;
  EXPECT_EQ(commercials.find("Zz Gone"), std::string::npos) << commercials;
  for (const char* name : {"Folder Set", "Gone Set", "Zz Folder", "Zz Gone", "Folder Music", "Gone Music"})
    EXPECT_EQ(told.find(name), std::string::npos) << name << " is named:\n" << told;

  EXPECT_TRUE(fs::is_directory(game / "Rounds/Folder Set.VantorelKV/inside"));
  EXPECT_TRUE(fs::is_symlink(game / "Rounds/Gone Set.VantorelKV"));
  EXPECT_TRUE(fs::is_directory(game / "Data/Resources/Zz Folder.Commercial/inside"));
  EXPECT_TRUE(fs::is_symlink(game / "Data/Resources/Zz Gone.Commercial"));
  EXPECT_TRUE(fs::is_directory(player / "Data/Folder Music.zip/inside"));
  EXPECT_TRUE(fs::is_symlink(player / "Data/Gone Music.zip"));
}

// Large and endless files in the player's folder of an installed game: the
// start reads no more of them than its budgets, measured by the bytes the
// process read (never by time).
class LargePlayerFilesAtStartTest : public PlayerFoldersTest {
 protected:
  void SetUp() override {
    PlayerFoldersTest::SetUp();
    testsupport::RenewGameplayWorld();
    const char* home = std::getenv("XDG_CONFIG_HOME");
    m_SavedConfigHome = home ? home : "";
    setenv("XDG_CONFIG_HOME", m_Config.path().c_str(), 1);
    ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), m_Player.path()));
  }

  // The bytes the start (to the main menu, and a few steps of it) read;
  // what it said on the error output in `told`.
  int64_t StartReading(std::string* told) {
    const testsupport::HangGuard guard(std::chrono::seconds(300), "the start over large player's files");
    testing::internal::CaptureStderr();
    const int64_t before = testsupport::BytesReadByProcess();
    StartWithWindows();
    Step(2);
    const int64_t read = testsupport::BytesReadByProcess() - before;
    *told = testing::internal::GetCapturedStderr();
    return read;
  }

  // A sparse file of that size: no bytes on the disk, zeros to a read.
  static void PutSparse(const fs::path& file, uintmax_t size) {
    fs::create_directories(file.parent_path());
    std::fclose(std::fopen(file.c_str(), "wb"));
    fs::resize_file(file, size);
  }
};

// What a plain start reads at most (the game folder's files, some twice,
// the caches it makes), with room to spare; far below what a single large
// file of the player's would add.
constexpr int64_t kPlainStartReadsAtMost = 48 * kMB;

TEST_F(LargePlayerFilesAtStartTest, LargeSetsInTheInstalledGamesPlayerFolderAreListedWithoutBeingOpened) {
  ASSERT_GE(testsupport::BytesReadByProcess(), 0) << "the system does not count the bytes a process reads";
  // Twenty links to one set of 63 MB: each under the round sets' limit.
  const fs::path large = fs::path(m_Player.path()) / "large set";
  PutSparse(large, 63 * kMB);
  const fs::path rounds = fs::path(m_Player.path()) / "Rounds";
  fs::create_directories(rounds);
  for (int i = 0; i < 20; ++i) fs::create_symlink(large, rounds / ("Large " + std::to_string(i) + ".VantorelKV"));

  std::string told;
  const int64_t read = StartReading(&told);
  EXPECT_LE(read, kPlainStartReadsAtMost + 16 * kMB) << "bytes read by the start";
  ASSERT_NE(m_App, nullptr);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  CRoundSetCatalog& sets = GetRoundSetList();
  for (int i = 0; i < 20; ++i) {
    const std::string name = "./Rounds/Large " + std::to_string(i);
    EXPECT_GE(sets.VirtualArray_Find(name.c_str()), 0) << name << " listed";
    const std::string line = name + ".VantorelKV: not read yet: it is 63 MB, past what the game reads of round sets";
    EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_EQ(told.find(line), told.rfind(line)) << "once";
  }
  EXPECT_TRUE(fs::is_symlink(rounds / "Large 0.VantorelKV"));
}

TEST_F(LargePlayerFilesAtStartTest, LargeAndEndlessSoundsCostTheStartNothingAndAreNamedWhenPlayed) {
  ASSERT_GE(testsupport::BytesReadByProcess(), 0) << "the system does not count the bytes a process reads";
  const fs::path player(m_Player.path());
  // Eight sounds of 255 MB (under the 256 MB a laid-over file may be), four
  // over installed sounds and four new; twenty links to a file that says it
  // is empty and never ends, among the sounds and as new catalog items.
  std::vector<std::string> named;
  for (const char* sound : {"Bounce.wav", "Pop Brick.wav", "Thrust.wav", "Score.WAV"}) {
    PutSparse(player / "Data/Sounds" / sound, 255 * kMB);
    named.push_back(std::string("Data/Sounds/") + sound);
  }
  for (int i = 0; i < 4; ++i) {
    const std::string sound = "Data/Sounds/Zz Large " + std::to_string(i) + ".wav";
    PutSparse(player / sound, 255 * kMB);
    named.push_back(sound);
  }
  for (int i = 0; i < 10; ++i) {
    const std::string sound = "Data/Sounds/Zz Endless " + std::to_string(i) + ".wav";
    const std::string item = "Data/Resources/Zz Endless " + std::to_string(i) + ".Vantorel";
    fs::create_directories((player / item).parent_path());
    fs::create_symlink("/proc/self/pagemap", player / sound);
    fs::create_symlink("/proc/self/pagemap", player / item);
    named.push_back(sound);
  }

  // The start reads no sound: none of them costs it a byte or is named.
  std::string told;
  const int64_t read = StartReading(&told);
  EXPECT_LE(read, kPlainStartReadsAtMost) << "bytes read by the start";
  ASSERT_NE(m_App, nullptr);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  for (const std::string& file : named) EXPECT_EQ(told.find(file), std::string::npos) << file << " in:\n" << told;

  // A sound that does not read is refused when it is first played, named
  // once with why; playing it again says nothing more. (Plays made while
  // the sounds' files are still read ahead, as they are from the menu on,
  // wait for them: the update after they are read plays them.)
  const std::vector<std::string> endless(named.begin() + 8, named.end());
  testing::internal::CaptureStderr();
  for (int again = 0; again < 2; ++again)
    for (const std::string& file : endless)
      GetSoundList().PlayByName(file.substr(std::string("Data/Sounds/").size()).c_str());
  FinishReadingAhead();
  Step(2);
  told = testing::internal::GetCapturedStderr();
  for (const std::string& file : endless) {
    const std::string line = file + ": it holds more than the 0 bytes its size says; it is left out";
    EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_EQ(told.find(line), told.rfind(line)) << file << " once";
  }
  for (const std::string& file : named) EXPECT_TRUE(fs::is_symlink(player / file) || fs::file_size(player / file) > 0);
}

// The start's budget and the boxes that tell the player, end to end, over
// files the start reads before its menu opens (pictures, the menu's
// objects, fonts; sounds are read when first played): five of 255 MB laid
// over installed ones (each under the 256 MB such a file may be, each past
// the 128 MB the start reads of the player's files) and three links to a
// file that says it is empty and never ends, each over a file of another
// item.
TEST_F(LargePlayerFilesAtStartTest, LargeAndEndlessFilesTheStartReadsAreNamedInBoxesOfTheirOwn) {
  ASSERT_GE(testsupport::BytesReadByProcess(), 0) << "the system does not count the bytes a process reads";
  const fs::path player(m_Player.path());
  const std::vector<std::string> large = {
      "Data/Resources/CompanyLogo.TGA",
      "Data/Resources/UI Layout.Object.txt",
      "Data/Resources/Main Menu Options.Object.txt",
      "Data/Resources/Fonts/!default.ttf",
      "Data/Resources/Fonts/DejaVuSansMono-Bold.ttf",
  };
  const std::vector<std::string> endless = {
      "Data/Resources/Splash.TGA",
      "Data/Resources/Loading Feedback Display Options.Object.txt",
      "Data/Resources/-MouseCursor/MouseCursor 00.TGA",
  };
  for (const std::string& file : large) {
    ASSERT_TRUE(fs::exists(fs::path(m_Game.path()) / file)) << file;
    PutSparse(player / file, 255 * kMB);
  }
  for (const std::string& file : endless) {
    ASSERT_TRUE(fs::exists(fs::path(m_Game.path()) / file)) << file;
    fs::create_directories((player / file).parent_path());
    fs::create_symlink("/proc/self/pagemap", player / file);
  }
  std::vector<std::string> named = large;
  named.insert(named.end(), endless.begin(), endless.end());

  std::string told;
  const int64_t read = StartReading(&told);
  EXPECT_LE(read, kPlainStartReadsAtMost) << "bytes read by the start";
  ASSERT_NE(m_App, nullptr);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  // Each is named once, with why; the installed file is used instead.
  for (const std::string& file : named) {
    const size_t at = told.find(file + ": it ");
    EXPECT_NE(at, std::string::npos) << file << " named in:\n" << told;
    EXPECT_EQ(at, told.rfind(file + ": it ")) << file << " once";
  }
  EXPECT_NE(told.find(large[0] + ": it is 255 MB, more than the 128 MB the game reads of your files while it starts; "
                                 "it is left out this start, and the installed file is used instead"),
            std::string::npos)
      << told;
  EXPECT_NE(
      told.find(endless[0] + ": it holds more than the 0 bytes its size says; the installed file is used instead"),
      std::string::npos)
      << told;

  // The boxes that name them lie on the 800 x 600 screen, each with the
  // first entries, then how many more: the files that do not read in one,
  // the good ones the start's budget left out in another, told as left out
  // this start.
  DrawFrame();
  const Rect& screen = m_App->GetScreenWindow()->GetRect();
  ASSERT_EQ(screen.Height(), 600);
  auto checkBox = [&](const std::string& title, const std::vector<std::string>& files) {
    SCOPED_TRACE(title);
    CJMessageBox* box = nullptr;
    for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w && !box; w = w->GetNextSibling()) {
      auto* found = dynamic_cast<CJMessageBox*>(w);
      if (found && std::string(found->GetText()) == title) box = found;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->GetAbsoluteRect().top, screen.top);
    EXPECT_LE(box->GetOkButton()->GetAbsoluteRect().bottom, screen.bottom);
    const std::string text = Unwrapped(box->GetLabel()->GetText());
    size_t listed = 0;
    for (const std::string& file : named) {
      const bool here = std::find(files.begin(), files.end(), file) != files.end();
      const bool shown = text.find(file + ":") != std::string::npos;
      EXPECT_FALSE(shown && !here) << file << " in the wrong box:\n" << text;
      listed += shown && here ? 1 : 0;
    }
    EXPECT_GE(listed, 3u) << text;
    if (listed < files.size()) {
      const std::regex more("\\.\\.\\. and ([0-9]+) more, named on the error output\\.");
      std::smatch match;
      ASSERT_TRUE(std::regex_search(text, match, more)) << text;
      EXPECT_GE(std::stoul(match[1]) + listed, files.size()) << text;
    }
  };
  checkBox("File Not Read", endless);
  checkBox("Files Left Out This Start", large);
  for (const std::string& file : named) EXPECT_TRUE(fs::is_symlink(player / file) || fs::file_size(player / file) > 0);
}

}  // namespace
}  // namespace gameapp
