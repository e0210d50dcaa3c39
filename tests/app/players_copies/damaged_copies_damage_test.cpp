// A damaged copy of one installed file laid over the game in the player's
// folder, loaded through the catalogs' own loads (sequences, frames,
// sounds, fonts): the thing it belongs to is loaded whole from the installed
// files (the same frames, samples or glyphs as a load over an empty player's
// folder), the player's other files of the same thing are kept where they
// read, and only the damaged file is named. Each file of the table (a
// sequence's "Properties.txt", one of its pictures, a stand-alone TGA, a WAV,
// an Ogg, a font's TrueType face and its ".FONT.TXT") is cut to one byte, cut
// to half, emptied, given its first 64 bytes inverted, replaced by a text that
// is not its format, given sizes that lie and given extreme numbers.
// A good copy that keeps an older time than the installed caches is judged
// by what those caches were made from: one that differs is what is loaded,
// an identical one leaves the installed cache in use. One damaged file of a
// thing made of several, beside the player's good copies of the others, is
// the only file named, and the good copies are what the thing is built from.
// The player is told of his file by its own path.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/sound/mixing/mixer_sound.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "blit/blit_context.h"
#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/files/outside_file.h"
#include "foundation/foundation_context.h"
#include "foundation/system/loading_messages.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/sequences/sequence.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"
#include "platform/platform_context.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/support/context_chain.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

enum class Target { kProperties, kSequencePicture, kPicture, kWave, kOgg, kFontFace, kFontText };
enum class Damage { kOneByte, kHalf, kEmpty, kInverted64, kNotItsFormat, kLyingSizes, kExtremeNumbers };

struct Row {
  Target target;
  Damage damage;
};

const char* TargetName(Target target) {
  switch (target) {
    case Target::kProperties: return "Properties";
    case Target::kSequencePicture: return "SequencePicture";
    case Target::kPicture: return "Picture";
    case Target::kWave: return "Wave";
    case Target::kOgg: return "Ogg";
    case Target::kFontFace: return "FontFace";
    case Target::kFontText: return "FontText";
  }
  return "";
}

const char* DamageName(Damage damage) {
  switch (damage) {
    case Damage::kOneByte: return "OneByte";
    case Damage::kHalf: return "Half";
    case Damage::kEmpty: return "Empty";
    case Damage::kInverted64: return "Inverted64";
    case Damage::kNotItsFormat: return "NotItsFormat";
    case Damage::kLyingSizes: return "LyingSizes";
    case Damage::kExtremeNumbers: return "ExtremeNumbers";
  }
  return "";
}

// The installed files, below "Data/".
constexpr char kProperties[] = "Resources/-Spin/Properties.txt";
constexpr char kSecondPicture[] = "Resources/-Spin/Frame01.TGA";
constexpr char kFirstPicture[] = "Resources/-Spin/Frame00.TGA";
constexpr char kPicture[] = "Resources/Ball.tga";
constexpr char kWave[] = "Sounds/Bounce.wav";
constexpr char kOgg[] = "Sounds/Tune.ogg";
constexpr char kFontFace[] = "Resources/!default.ttf";
constexpr char kFontText[] = "Resources/Fonts/Label.FONT.TXT";

// A font of the face at a size of its own, its glyphs in a colour that is
// not the default's.
constexpr char kFontTextText[] =
    "CFont\r\n{\r\n\tFont Family=Resources/!default.ttf\r\n\tBlit Type=Transparent Mask\r\n"
    "\tGenerated Color=255,200,90,255\r\n\tPoint Size=13\r\n\tGenerate All Caps=0\r\n}\r\n";
// What a font draws, compared glyph by glyph.
constexpr char kFontSample[] = "Ag@1";
// DejaVu Sans, the face the game's data set installs as "!default.ttf".
constexpr char kHostFontFace[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Offsets and a centre hot spot off: a sequence built with the defaults
// instead has other frames.
constexpr char kPropertiesText[] =
    "CSequence\r\n{\r\n\tX Offset=2\r\n\tY Offset=-3\r\n\tCenter Hot Spot=0\r\n\tCrop Clor 0=0\r\n}\r\n";

const char* FileOf(Target target) {
  switch (target) {
    case Target::kProperties: return kProperties;
    case Target::kSequencePicture: return kSecondPicture;
    case Target::kPicture: return kPicture;
    case Target::kWave: return kWave;
    case Target::kOgg: return kOgg;
    case Target::kFontFace: return kFontFace;
    case Target::kFontText: return kFontText;
  }
  return "";
}

std::string ReadHostFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

uint32_t Get32BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// The damaged copy of the installed file `good`.
std::string Damaged(Target target, Damage damage, const std::string& good) {
  switch (damage) {
    case Damage::kOneByte: return good.substr(0, 1);
    case Damage::kHalf: return good.substr(0, good.size() / 2);
    case Damage::kEmpty: return std::string();
    case Damage::kInverted64: {
      std::string bytes = good;
      for (size_t i = 0; i < 64 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(~bytes[i]);
      return bytes;
    }
    case Damage::kNotItsFormat: return "This is no file of its kind at all.\r\n";
    case Damage::kLyingSizes:
    case Damage::kExtremeNumbers: break;
  }
  const bool lying = damage == Damage::kLyingSizes;
  std::string bytes = good;
  switch (target) {
    case Target::kProperties:
      // A text file has no sizes: an offset at each end of the int range.
      return lying ? "CSequence\r\n{\r\n\tX Offset=2147483647\r\n\tY Offset=-2147483648\r\n}\r\n"
                   : "CSequence\r\n{\r\n\tX Offset=-2147483648\r\n\tY Offset=2147483647\r\n\tCenter Hot Spot=0\r\n}\r\n";
    case Target::kSequencePicture:
    case Target::kPicture:
      if (lying) {
        // Width and height 65535 over a few pixels.
        bytes[12] = bytes[13] = bytes[14] = bytes[15] = static_cast<char>(0xFF);
      } else {
        // 255 bits a pixel and an image identification of 255 bytes.
        bytes[16] = static_cast<char>(0xFF);
        bytes[0] = static_cast<char>(0xFF);
      }
      return bytes;
    case Target::kWave:
      if (lying) {
        // "RIFF" and "data" sizes far past the end.
        Put32(bytes, 4, 0x7FFFFFF0u);
        Put32(bytes, 40, 0x7FFFFFF0u);
      } else {
        // 65535 channels at 4294967295 samples a second of 65535 bits.
        bytes[22] = bytes[23] = static_cast<char>(0xFF);
        Put32(bytes, 24, 0xFFFFFFFFu);
        bytes[34] = bytes[35] = static_cast<char>(0xFF);
      }
      return bytes;
    case Target::kOgg: {
      const std::vector<size_t> pages = soundfix::OggPageOffsets(good);
      const size_t last = pages.back();
      if (lying) {
        // The last page's first lacing value says 255 bytes more.
        bytes[last + 27] = static_cast<char>(0xFF);
      } else {
        // The last page's sample position at the int64 limit.
        for (int i = 0; i < 8; ++i) bytes[last + 6 + static_cast<size_t>(i)] = static_cast<char>(i == 7 ? 0x7F : 0xFF);
      }
      return bytes;
    }
    case Target::kFontFace: {
      // The table directory: a 12-byte header, then 16 bytes a table (tag,
      // checksum, offset, length), all big-endian.
      if (lying) {
        // Every table as long as the int range, from where it starts.
        const uint32_t tables = Get32BigEndian(bytes, 4) >> 16;
        for (uint32_t t = 0; t < tables; ++t) {
          const size_t at = 12 + 16 * static_cast<size_t>(t) + 12;
          for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(i == 0 ? 0x7F : 0xF0);
        }
      } else {
        // 65535 tables in the directory.
        bytes[4] = bytes[5] = static_cast<char>(0xFF);
      }
      return bytes;
    }
    case Target::kFontText: break;  // no such rows (AllRows)
  }
  return bytes;
}

// What a load made of each thing, as bytes to compare.
struct Loaded {
  std::string sequence;
  std::string picture;
  std::string wave;
  std::string ogg;
  std::string font;
};

std::string FrameBytes(CFrame* frame) {
  if (frame == nullptr) return "<none>";
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(), FILE_WRITE);
  if (!WriteFrameBody(*frame, file)) return "<unwritable>";
  const int32_t size = file.Tell();
  std::unique_ptr<uint8_t[]> bytes = file.DetachBuffer();
  return std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(size));
}

std::string SoundBytes(CSoundList& list, const char* name) {
  const int32_t index = list.SoundReFinding(name);
  if (index < 0) return "<not listed>";
  list.LoadItem(static_cast<uint32_t>(index));
  auto* sound = dynamic_cast<CMixerSound*>(list.GetSound(static_cast<uint32_t>(index)));
  if (sound == nullptr || !sound->GetPcm()) return "<silent>";
  const std::vector<uint8_t>& pcm = sound->GetPcm()->bytes;
  return std::string(pcm.begin(), pcm.end());
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

int32_t NoPrinting(const char*, bool, int32_t) { return 0; }

// Loads each thing of the game folder through its catalog, in contexts of
// their own, as a start of the game does (with the game's compressed
// caches when asked).
Loaded LoadThroughTheCatalogs(const std::string& data, bool compression = false) {
  testsupport::ContextsUpTo<CAppContext> contexts;
  RegisterGraphicsClasses();
  for (const char* name : kRegisteredBlitTypeNames) GetBlitTypeList().Add(name, nullptr);
  SetScreenBitDepth(16);
  SetFrameCompression(compression);
  CLoadingMessages::SetPrinter(&NoPrinting);
  SetBaseFolder(data.c_str());
  Loaded loaded;

  CSequenceCatalog& sequences = GetSequenceList();
  sequences.Setup("Sequences", "Resources", 0);
  const int32_t spin = sequences.VirtualArray_Find("Spin");
  const CSequence* sequence = spin < 0 ? nullptr : sequences.GetItem(static_cast<uint32_t>(spin));
  if (sequence == nullptr) {
    loaded.sequence = "<none>";
  } else {
    loaded.sequence = "frames " + std::to_string(sequence->GetFrameCount()) + ":";
    for (uint32_t i = 0; i < sequence->GetFrameCount(); ++i) loaded.sequence += FrameBytes(sequence->GetFrame(i));
  }

  CFrameCatalog& frames = GetFrameList();
  frames.Setup("Frames", "Resources", 0);
  const int32_t ball = frames.VirtualArray_Find("Ball");
  loaded.picture = FrameBytes(ball < 0 ? nullptr : frames.GetItem(static_cast<uint32_t>(ball)));

  EnumerateFontFiles();
  CFontCatalog& fonts = GetFontList();
  fonts.Setup("Fonts", "Resources|Fonts", 0);
  const int32_t label = fonts.VirtualArray_Find("Label");
  CFont* font = label < 0 ? nullptr : fonts.GetItem(static_cast<uint32_t>(label));
  if (font == nullptr) {
    loaded.font = "<none>";
  } else {
    loaded.font = "height " + std::to_string(font->GetHeight()) + ":";
    for (const char* c = kFontSample; *c; ++c) loaded.font += FrameBytes(font->GetGlyph(static_cast<uint8_t>(*c)));
  }

  CSoundDevice* device = GetSoundDevice();
  if (device->Init()) {
    CSoundList sounds;
    sounds.Load("Sounds", "Sounds", ".wav", ".ogg");
    loaded.wave = SoundBytes(sounds, "Bounce.wav");
    loaded.ogg = SoundBytes(sounds, "Tune.ogg");
  } else {
    loaded.wave = loaded.ogg = "<no sound device>";
  }
  CLoadingMessages::SetPrinter(nullptr);
  return loaded;
}

void WritePicture(const std::string& path, int32_t width, int32_t height, int seed) {
  CFrame image;
  image.Create(width, height, 32);
  for (int32_t p = 0; p < width * height * 4; ++p)
    image.GetPixels()[p] = static_cast<uint8_t>(p % 4 == 3 ? 255 : 30 + seed * 50 + p * 7);
  CTGAFileIO writer;
  ASSERT_TRUE(writer.Save(image, path.c_str(), 0)) << path;
}

// The installed things of a game folder, below its "Data/".
void WriteInstalledGame(const testsupport::TempDir& game) {
  const std::string data = game / "Data";
  CreateFolderPath((data + "/Resources/-Spin").c_str());
  CreateFolderPath((data + "/Sounds").c_str());
  WritePicture(data + "/" + kFirstPicture, 3, 4, 0);
  WritePicture(data + "/" + kSecondPicture, 5, 2, 1);
  WritePicture(data + "/" + kPicture, 6, 5, 2);
  game.WriteFile(std::string("Data/") + kProperties, kPropertiesText);
  game.WriteFile(std::string("Data/") + kWave,
                 soundfix::PcmWave(1, 22050, 16, soundfix::Bytes16(soundfix::Tone(3000, 1, 22050, 440))));
  game.WriteFile(std::string("Data/") + kOgg, soundfix::OggVorbis(soundfix::Tone(6000, 1, 22050, 300), 1, 22050));
  const std::string face = ReadHostFile(kHostFontFace);
  ASSERT_GT(face.size(), 1000u) << kHostFontFace << " is missing: install fonts-dejavu-core";
  game.WriteFile(std::string("Data/") + kFontFace, face);
  game.WriteFile(std::string("Data/") + kFontText, kFontTextText);
}

class PlayersCopies : public testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    WriteInstalledGame(game);
  }
  void TearDown() override { platform::ClearWriteOverlay(); }

  testsupport::TempDir game;
  testsupport::TempDir player;
};

class DamagedCopies : public PlayersCopies, public testing::WithParamInterface<Row> {};

TEST_P(DamagedCopies, TheInstalledThingIsLoadedWholeAndOnlyTheDamagedFileIsNamed) {
  const Row row = GetParam();
  const std::string data = game / "Data";
  // Over an empty player's folder; the installed caches are made here.
  const Loaded installed = LoadThroughTheCatalogs(data);
  ASSERT_NE(installed.sequence.find("frames 2:"), std::string::npos);
  ASSERT_NE(installed.picture, "<none>");
  ASSERT_GT(installed.wave.size(), 1000u);
  ASSERT_GT(installed.ogg.size(), 1000u);
  ASSERT_GT(installed.font.size(), 1000u) << installed.font.substr(0, 40);

  // The damaged copy, and beside it a good copy of another file of the
  // same thing, which is kept.
  const std::string file = FileOf(row.target);
  const std::string damaged = Damaged(row.target, row.damage, game.ReadFile("Data/" + file));
  player.WriteFile("Data/" + file, damaged);
  if (row.target == Target::kProperties) player.WriteFile(std::string("Data/") + kFirstPicture,
                                                          game.ReadFile(std::string("Data/") + kFirstPicture));
  if (row.target == Target::kSequencePicture) player.WriteFile(std::string("Data/") + kProperties, kPropertiesText);
  if (row.target == Target::kFontFace) player.WriteFile(std::string("Data/") + kFontText, kFontTextText);
  ASSERT_TRUE(platform::SetWriteOverlay(game.path(), player.path()));

  Loaded laidOver;
  testing::internal::CaptureStderr();
  const testsupport::FatalReport report = testsupport::CaptureFatal([&] { laidOver = LoadThroughTheCatalogs(data); });
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(report.exited) << report.caption << ": " << report.text;

  EXPECT_TRUE(laidOver.sequence == installed.sequence) << "the sequence is not the installed one";
  EXPECT_TRUE(laidOver.picture == installed.picture) << "the picture is not the installed one";
  EXPECT_TRUE(laidOver.wave == installed.wave) << "the WAV's samples are not the installed ones ("
                                               << laidOver.wave.size() << " bytes)";
  EXPECT_TRUE(laidOver.ogg == installed.ogg) << "the Ogg's samples are not the installed ones (" << laidOver.ogg.size()
                                             << " bytes)";
  EXPECT_TRUE(laidOver.font == installed.font) << "the font's glyphs are not the installed ones ("
                                               << laidOver.font.substr(0, 12) << ")";

  // Named once, as the damaged file; no other file of the player's. Names
  // are found with letter case ignored ("Ball.tga" is read as "Ball.TGA").
  // Named by the player's own path, never the installed one.
  const std::string named =
      Lower(player / ("Data/" + file) + ": " + platform::DoesNotReadReason() + "; the installed file is used instead");
  const std::string toldLower = Lower(told);
  EXPECT_NE(toldLower.find(named), std::string::npos) << told;
  EXPECT_EQ(toldLower.find(Lower(player / "Data/")), toldLower.rfind(Lower(player / "Data/")))
      << "only the damaged file is named:\n"
      << told;
  EXPECT_EQ(told.find(game.path()), std::string::npos) << "an installed path is named:\n" << told;
  // The player's files stay as they were.
  EXPECT_EQ(player.ReadFile("Data/" + file), damaged);
}

std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (Target target : {Target::kProperties, Target::kSequencePicture, Target::kPicture, Target::kWave, Target::kOgg,
                        Target::kFontFace, Target::kFontText})
    for (Damage damage : {Damage::kOneByte, Damage::kHalf, Damage::kEmpty, Damage::kInverted64, Damage::kNotItsFormat,
                          Damage::kLyingSizes, Damage::kExtremeNumbers})
      // A font's text holds no size and no number that is not held in its
      // range (its point size is).
      if (target != Target::kFontText || (damage != Damage::kLyingSizes && damage != Damage::kExtremeNumbers))
        rows.push_back(Row{target, damage});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedCopies, testing::ValuesIn(AllRows()),
                         [](const testing::TestParamInfo<Row>& info) {
                           return std::string(TargetName(info.param.target)) + DamageName(info.param.damage);
                         });

}  // namespace

namespace {

// A player's copy of an installed file that keeps an older time than the
// installed caches (copied with its time kept, or unpacked from an
// archive): the caches made from the installed file are judged by their
// records, not by the times. A copy that differs is what is loaded, built
// from the player's files; an identical one leaves the installed cache in
// use, and nothing is made in the player's folder.
TEST_F(PlayersCopies, ACopyWithAnOlderTimeIsJudgedByWhatTheCacheWasMadeFrom) {
  const std::string data = game / "Data";
  // The installed caches and their records are made here; the second load
  // makes again the frame's, which the first wrote before its side file.
  LoadThroughTheCatalogs(data);
  const Loaded installed = LoadThroughTheCatalogs(data);
  ASSERT_NE(installed.sequence.find("frames 2:"), std::string::npos);
  ASSERT_TRUE(game.Exists("Data/Cache")) << "no installed cache was made";

  struct Case {
    Target target;
    bool differs;
  };
  const std::string otherProperties =
      "CSequence\r\n{\r\n\tX Offset=5\r\n\tY Offset=7\r\n\tCenter Hot Spot=0\r\n\tCrop Clor 0=0\r\n}\r\n";
  for (const Case& c :
       {Case{Target::kProperties, true}, Case{Target::kSequencePicture, true}, Case{Target::kPicture, true},
        Case{Target::kProperties, false}, Case{Target::kSequencePicture, false}, Case{Target::kPicture, false}}) {
    const std::string file = std::string("Data/") + FileOf(c.target);
    SCOPED_TRACE(file + (c.differs ? ", a copy that differs" : ", an identical copy"));
    std::filesystem::remove_all(player.path());
    std::filesystem::create_directories(player.path());

    // What the player's copy loads as, built in a game folder of its own
    // where it is the installed file.
    testsupport::TempDir reference;
    WriteInstalledGame(reference);
    if (c.target == Target::kProperties) {
      reference.WriteFile(file, c.differs ? otherProperties : kPropertiesText);
    } else if (c.differs) {
      WritePicture(reference / file, c.target == Target::kPicture ? 6 : 5, c.target == Target::kPicture ? 5 : 2, 3);
    }
    const Loaded expected = LoadThroughTheCatalogs(reference / "Data");
    const std::string Loaded::*thing = c.target == Target::kPicture ? &Loaded::picture : &Loaded::sequence;
    ASSERT_EQ(expected.*thing != installed.*thing, c.differs) << "the copy does not load as another thing";

    // The copy, an hour older than the installed file it lies over.
    const std::string copy = reference.ReadFile(file);
    player.WriteFile(file, copy);
    const auto installedTime = std::filesystem::last_write_time(game / file);
    std::filesystem::last_write_time(player / file, installedTime - std::chrono::hours(1));
    ASSERT_TRUE(platform::SetWriteOverlay(game.path(), player.path()));

    testing::internal::CaptureStderr();
    const Loaded laidOver = LoadThroughTheCatalogs(data);
    const std::string told = testing::internal::GetCapturedStderr();
    platform::ClearWriteOverlay();
    EXPECT_TRUE(laidOver.*thing == expected.*thing)
        << (c.differs ? "the installed cache is used over the copy" : "the installed thing is not what is loaded");
    EXPECT_EQ(told.find(player.path()), std::string::npos) << "a good copy is named:\n" << told;
    EXPECT_EQ(told.find(game.path()), std::string::npos) << "a good copy is named:\n" << told;
    EXPECT_EQ(player.ReadFile(file), copy);
    // An identical copy costs no build: nothing is made in the player's
    // folder.
    if (!c.differs && player.Exists("Data/Cache")) {
      std::string made;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(player / "Data/Cache"))
        made += " " + entry.path().filename().string();
      ADD_FAILURE() << "a cache was made of an identical copy:" << made;
    }
  }
}

}  // namespace

namespace {

// One file of a thing made of several files is damaged, and the player's
// good copies of its other files lie beside it: identical to the installed
// ones, or changed (other offsets, other pixels, another colour, another
// face). The copies keep an older time than the installed caches, as a
// backup or an unpacked archive gives them: the caches are judged by their
// records, which read every source again. Only the damaged file is named;
// the thing is built from the player's good copies and the installed file
// under the damaged one.
struct SeveralFilesRow {
  Target damaged;
  Damage damage;
  bool changed;
};

// The player's good copies beside the damaged file, below "Data/".
std::vector<std::pair<std::string, std::string>> GoodCopies(const testsupport::TempDir& game, Target damaged,
                                                            bool changed) {
  std::vector<std::pair<std::string, std::string>> copies;
  auto installed = [&](const char* file) { return game.ReadFile(std::string("Data/") + file); };
  auto picture = [&](const char* file, int32_t width, int32_t height, int seed) {
    if (!changed) return installed(file);
    testsupport::TempDir scratch;
    WritePicture(scratch / "Changed.tga", width, height, seed);
    return scratch.ReadFile("Changed.tga");
  };
  const std::string properties =
      changed ? "CSequence\r\n{\r\n\tX Offset=5\r\n\tY Offset=7\r\n\tCenter Hot Spot=0\r\n\tCrop Clor 0=0\r\n}\r\n"
              : kPropertiesText;
  switch (damaged) {
    case Target::kProperties:
      copies.emplace_back(kFirstPicture, picture(kFirstPicture, 3, 4, 3));
      copies.emplace_back(kSecondPicture, picture(kSecondPicture, 5, 2, 4));
      break;
    case Target::kSequencePicture:
      copies.emplace_back(kProperties, properties);
      copies.emplace_back(kFirstPicture, picture(kFirstPicture, 3, 4, 3));
      break;
    case Target::kFontFace: {
      std::string text = kFontTextText;
      if (changed) text.replace(text.find("255,200,90"), 10, "90,200,255");
      copies.emplace_back(kFontText, text);
      break;
    }
    case Target::kFontText:
      copies.emplace_back(
          kFontFace, changed ? ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf") : installed(kFontFace));
      break;
    default:
      break;
  }
  return copies;
}

class DamagedBesideGoodCopies : public PlayersCopies, public testing::WithParamInterface<SeveralFilesRow> {};

TEST_P(DamagedBesideGoodCopies, OnlyTheDamagedFileIsNamedAndTheGoodCopiesAreUsed) {
  const SeveralFilesRow row = GetParam();
  const std::string data = game / "Data";
  // The installed caches and their records are made here; the second load
  // makes again the frame's, which the first wrote before its side file.
  LoadThroughTheCatalogs(data, true);
  const Loaded installed = LoadThroughTheCatalogs(data, true);
  ASSERT_NE(installed.sequence.find("frames 2:"), std::string::npos);

  const std::string file = FileOf(row.damaged);
  const std::string damaged = Damaged(row.damaged, row.damage, game.ReadFile("Data/" + file));
  const auto copies = GoodCopies(game, row.damaged, row.changed);
  ASSERT_FALSE(copies.empty());

  // What the thing loads as: the good copies as installed files, the
  // installed file under the damaged one.
  testsupport::TempDir reference;
  WriteInstalledGame(reference);
  for (const auto& [copy, bytes] : copies) reference.WriteFile("Data/" + copy, bytes);
  const Loaded expected = LoadThroughTheCatalogs(reference / "Data", true);
  const bool font = row.damaged == Target::kFontFace || row.damaged == Target::kFontText;
  const std::string Loaded::*thing = font ? &Loaded::font : &Loaded::sequence;
  ASSERT_EQ(expected.*thing != installed.*thing, row.changed) << "the good copies do not load as another thing";

  // The player's folder: the damaged file and the good copies, an hour
  // older than the installed files.
  player.WriteFile("Data/" + file, damaged);
  for (const auto& [copy, bytes] : copies) player.WriteFile("Data/" + copy, bytes);
  for (const std::string& name : {file, copies.front().first, copies.back().first})
    std::filesystem::last_write_time(player / ("Data/" + name),
                                     std::filesystem::last_write_time(game / ("Data/" + name)) - std::chrono::hours(1));
  ASSERT_TRUE(platform::SetWriteOverlay(game.path(), player.path()));

  Loaded laidOver;
  testing::internal::CaptureStderr();
  const testsupport::FatalReport report =
      testsupport::CaptureFatal([&] { laidOver = LoadThroughTheCatalogs(data, true); });
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(report.exited) << report.caption << ": " << report.text;
  EXPECT_TRUE(laidOver.*thing == expected.*thing)
      << (laidOver.*thing == installed.*thing ? "the installed files are used over the good copies"
                                              : "the thing is not built from the good copies");

  // Named once, as the damaged file; no good copy is named.
  const std::string toldLower = Lower(told);
  const std::string named = Lower(player / ("Data/" + file) + ": " + platform::DoesNotReadReason());
  EXPECT_NE(toldLower.find(named), std::string::npos) << told;
  EXPECT_EQ(toldLower.find(Lower(player / "Data/")), toldLower.rfind(Lower(player / "Data/")))
      << "only the damaged file is named:\n"
      << told;
  EXPECT_EQ(told.find(game.path()), std::string::npos) << "an installed path is named:\n" << told;
  // The player's files stay as they were.
  EXPECT_EQ(player.ReadFile("Data/" + file), damaged);
  for (const auto& [copy, bytes] : copies) EXPECT_EQ(player.ReadFile("Data/" + copy), bytes) << copy;
}

std::vector<SeveralFilesRow> SeveralFilesRows() {
  std::vector<SeveralFilesRow> rows;
  for (Target target : {Target::kProperties, Target::kSequencePicture, Target::kFontFace, Target::kFontText})
    for (Damage damage : {Damage::kOneByte, Damage::kHalf, Damage::kInverted64})
      for (bool changed : {false, true}) rows.push_back(SeveralFilesRow{target, damage, changed});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(OneOfSeveral, DamagedBesideGoodCopies, testing::ValuesIn(SeveralFilesRows()),
                         [](const testing::TestParamInfo<SeveralFilesRow>& info) {
                           return std::string(TargetName(info.param.damaged)) + DamageName(info.param.damage) +
                                  (info.param.changed ? "BesideChangedCopies" : "BesideIdenticalCopies");
                         });

}  // namespace
