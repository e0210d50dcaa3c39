// One playfield scene drawn from the assembled art data set with the game's
// sprites: the "Yellow" theme's back image and midground, creatures behind
// the field, shadows, a wall of bricks in their states, the ship with its
// shield and guns, balls with plug-in overlays, shots, a missile, a falling
// power-up, bursts and particles, and the theme's foreground frame, onto an
// 800 x 600 16-bit frame. The picture is compared with a golden file: the
// frame shrunk to 200 x 150 (4 x 4 box average), stored as a binary PPM in
// tests/tools/art/playfield_scene.ppm.
//
// Updating the golden file after a deliberate change of the art or of the
// drawing: run this test with CASKWEL_UPDATE_GOLDEN=1 in the environment;
// it rewrites the file in the source tree (and passes). Every run leaves the
// full-size scene as playfield_scene.ppm in the test's working folder, for
// looking at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "game/sprites/sprite.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone_frame.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "platform/filesystem/fs.h"
#include "tests/support/game_folder.h"
#include "tests/support/temp_dir.h"


namespace {

constexpr int32_t kWidth = 800, kHeight = 600, kShrink = 4;

// The items the scene draws: sequences by folder, frames by file (with
// their side files).
const char* const kSequences[] = {
    "Backgrounds/Yellow/-Middle", "Creatures/-Fish Right", "Creatures/-Fish Left", "Creatures/-Boid",
    "Creatures/-Seaweed", "Creatures/-Plankton", "Bricks/-Red", "Bricks/-Orange", "Bricks/-Yellow", "Bricks/-Green",
    "Bricks/-Blue", "Bricks/-Purple", "Bricks/-Three Hit", "Bricks/-Three Hit Hit A", "Bricks/-Indestructible",
    "Bricks/-Coin", "Bricks/-Teleporter Entrance", "Bricks/-Teleporter Exit", "Bricks/-Switch On",
    "Bricks/-Magnet Attracting", "Bricks/-Power-Up", "Bricks/-Exploder", "Bricks/-Rail", "Bricks/-Splitter",
    "-Starfish1", "-Default Player Ship", "-RS Normal Shield", "Player Parts/-Left Gun", "Player Parts/-Right Gun",
    "-Ball", "Balls/-Fire Ball", "Balls/-Fire Overlay", "Balls/-Acid Ball", "Balls/-Acid Overlay", "Shots/-Gun Shot",
    "Shots/-Stinger Missile", "Power-Ups/-Expand Ship", "-Small Gore", "Particles/-Spark", "-UnderwaterBlueParticle",
    "Bricks/-Blue Destroyed"};
const char* const kFrames[] = {"Backgrounds/Yellow/Back", "Backgrounds/Yellow/Front"};

void CopyFile(const std::string& from, const testsupport::TempDir& game, const std::string& relative) {
  platform::File in = platform::OpenFile(from, platform::OpenMode::Read);
  ASSERT_TRUE(in.IsOpen()) << from << ": missing from the assembled game folder (build the target game-folder)";
  std::string bytes(static_cast<size_t>(in.Size()), '\0');
  ASSERT_EQ(in.Read(bytes.data(), bytes.size()), bytes.size()) << from;
  game.WriteFile(relative, bytes);
}

struct Rgb8 {
  uint8_t r, g, b;
};

// The frame's 5-6-5 pixels as 8-bit colour.
std::vector<Rgb8> Pixels(CFrame& frame) {
  std::vector<Rgb8> out;
  out.reserve(static_cast<size_t>(kWidth) * kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    const uint16_t* row = reinterpret_cast<const uint16_t*>(frame.GetPixels()) + static_cast<size_t>(y) * frame.GetPitch();
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint16_t p = row[x];
      const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
      out.push_back({static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
                     static_cast<uint8_t>(b << 3 | b >> 2)});
    }
  }
  return out;
}

std::string Ppm(const std::vector<Rgb8>& pixels, int32_t w, int32_t h) {
  std::string out = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (const Rgb8& p : pixels) out.append({static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)});
  return out;
}

std::vector<Rgb8> Shrunk(const std::vector<Rgb8>& pixels) {
  std::vector<Rgb8> out;
  for (int32_t y = 0; y < kHeight / kShrink; ++y)
    for (int32_t x = 0; x < kWidth / kShrink; ++x) {
      int r = 0, g = 0, b = 0;
      for (int32_t j = 0; j < kShrink; ++j)
        for (int32_t i = 0; i < kShrink; ++i) {
          const Rgb8& p = pixels[static_cast<size_t>(y * kShrink + j) * kWidth + x * kShrink + i];
          r += p.r, g += p.g, b += p.b;
        }
      const int n = kShrink * kShrink;
      out.push_back({static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
                     static_cast<uint8_t>((b + n / 2) / n)});
    }
  return out;
}

std::string ReadWhole(const std::string& path) {
  platform::File f = platform::OpenFile(path, platform::OpenMode::Read);
  if (!f.IsOpen()) return {};
  std::string bytes(static_cast<size_t>(f.Size()), '\0');
  bytes.resize(f.Read(bytes.data(), bytes.size()));
  return bytes;
}

class PlayfieldScene : public testing::Test {
 protected:
  void SetUp() override {
    const std::string data = std::string(CASKWEL_GAME_FOLDER) + "/Data/Resources/";
    for (const char* folder : kSequences) {
      const std::vector<platform::FolderEntry> files = platform::FindFiles(data + folder + "/*");
      ASSERT_FALSE(files.empty()) << data << folder << ": no files (build the target game-folder)";
      for (const platform::FolderEntry& file : files)
        if (!file.info.is_folder) CopyFile(data + folder + "/" + file.name, m_Game, std::string("Data/Resources/") + folder + "/" + file.name);
    }
    for (const char* frame : kFrames)
      for (const char* ext : {".TGA", ".txt"})
        CopyFile(data + frame + ext, m_Game, std::string("Data/Resources/") + frame + ext);
    if (HasFatalFailure()) return;

    RegisterObjectsClasses();
    RegisterGraphicsClasses();
    CClassRegistry::GetInstance().Sort();
    SetUpBlitTypes();
    m_Game.Mount();
    // The colour and blending tables, as the game builds them at start-up
    // (the shadows blend through them).
    InitColorTables("Palettes", "GamePalette");
    SetScreenBitDepth(16);
    SetFrameCacheMode(16, false);
    GetFrameList().Setup("Frames", "Resources", 0);
    GetSequenceList().Setup("Sequences", "Resources", 0);
    CVirtualArrayRegistry::GetInstance().EnumerateAll();
  }
  void TearDown() override {
    m_Sprites.clear();
  }

  CSequence* Sequence(const char* name) {
    const int32_t index = GetSequenceList().FindIndex(CString(name));
    EXPECT_GE(index, 0) << "no sequence \"" << name << "\"";
    CSequence* sequence = index >= 0 ? GetSequenceList().GetItem(index) : nullptr;
    EXPECT_TRUE(sequence && sequence->GetFrameCount() > 0) << "\"" << name << "\" does not load";
    return sequence;
  }
  CFrame* Frame(const char* name) {
    const int32_t index = GetFrameList().FindIndex(CString(name));
    EXPECT_GE(index, 0) << "no frame \"" << name << "\"";
    return index >= 0 ? GetFrameList().GetItem(index) : nullptr;
  }
  // A sprite showing image `frame` of the sequence at (x, y).
  CSprite& Add(const char* sequence, float x, float y, int32_t frame = 0) {
    auto sprite = std::make_unique<CSprite>();
    sprite->SetSequence(Sequence(sequence));
    sprite->m_FrameIndex = frame;
    sprite->SetPosition(Vector2F{x, y});
    m_Sprites.push_back(std::move(sprite));
    return *m_Sprites.back();
  }

  testsupport::GameFolder m_Game;
  std::vector<std::unique_ptr<CSprite>> m_Sprites;
};

// Each missile image faces the heading the missile picks it for: image i of
// n points at 2 pi i / n, from +x turning clockwise on screen. The flame sits
// behind the body, so the way from the flame's centre to the centre of the
// whole picture is the way the missile faces.
TEST_F(PlayfieldScene, EachMissileImageFacesItsHeadingFromPlusXClockwise) {
  if (HasFatalFailure()) return;
  CSequence* missile = Sequence("Shots/Stinger Missile");
  ASSERT_NE(missile, nullptr);
  const uint32_t count = missile->GetFrameCount();
  ASSERT_EQ(count, 16u);
  for (uint32_t i = 0; i < count; ++i) {
    CFrame canvas;
    canvas.Create(48, 48, 16);
    Color black(0, 0, 0, 255);
    canvas.Fill(&black);
    Add("Shots/Stinger Missile", 24.0f, 24.0f, static_cast<int32_t>(i)).Draw(canvas);
    double lit[3] = {0, 0, 0}, flame[3] = {0, 0, 0};
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 48; ++x) {
        const uint32_t p = canvas.GetPixelValue(x, y);
        if (p == 0) continue;
        const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        lit[0] += x, lit[1] += y, lit[2] += 1;
        // Orange to pale yellow: the flame (the body is white or grey, the
        // fins and nose red).
        if (r >= 24 && g >= 24 && b < 20) flame[0] += x, flame[1] += y, flame[2] += 1;
      }
    ASSERT_GT(flame[2], 3.0) << "image " << i << " shows no flame";
    const double fx = lit[0] / lit[2] - flame[0] / flame[2], fy = lit[1] / lit[2] - flame[1] / flame[2];
    const double want = 2.0 * 3.14159265358979 * i / count;
    double off = std::atan2(fy, fx) - want;
    off = std::remainder(off, 2.0 * 3.14159265358979);
    EXPECT_LT(std::fabs(off), 0.2) << "image " << i << " faces " << std::atan2(fy, fx);
  }
}

TEST_F(PlayfieldScene, MatchesTheGoldenPicture) {
  if (HasFatalFailure()) return;
  CFrame screen;
  screen.Create(kWidth, kHeight, 16);
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);

  // Behind the field: the back image, creatures, the midground.
  CFrame* back = Frame("Backgrounds/Yellow/Back");
  ASSERT_NE(back, nullptr);
  screen.BlitAt(*back, 0, 0, normal);
  std::vector<CSprite*> behind;
  behind.push_back(&Add("Creatures/Fish Right", 120.0f, 430.0f, 2));
  behind.push_back(&Add("Creatures/Fish Left", 470.0f, 380.0f, 4));
  for (int k = 0; k < 6; ++k) behind.push_back(&Add("Creatures/Boid", 300.0f + 18.0f * static_cast<float>(k % 3), 300.0f + 14.0f * static_cast<float>(k / 3), 1 + k % 2));
  for (int k = 0; k < 6; ++k) behind.push_back(&Add("Creatures/Seaweed", 560.0f + 3.0f * static_cast<float>(k), 585.0f - 16.0f * static_cast<float>(k), 5 + k % 3));
  behind.push_back(&Add("Creatures/Plankton", 210.0f, 250.0f, 1));
  for (CSprite* s : behind) s->Draw(screen);
  CSequence* middle = Sequence("Backgrounds/Yellow/Middle");
  ASSERT_NE(middle, nullptr);
  screen.BlitAt(*middle->GetFrame(1), 0, 0, middle->GetBlitType());

  // The field: a wall of bricks, the ship and its parts, balls, shots.
  std::vector<CSprite*> field;
  const char* rows[] = {"Bricks/Red", "Bricks/Orange", "Bricks/Yellow", "Bricks/Green", "Bricks/Blue", "Bricks/Purple"};
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 13; ++col)
      if ((row + col) % 7 != 3) field.push_back(&Add(rows[row], 60.0f + 42.0f * static_cast<float>(col), 70.0f + 26.0f * static_cast<float>(row)));
  const struct {
    const char* name;
    float x, y;
    int32_t frame;
  } featured[] = {{"Bricks/Three Hit", 102, 250, 0},        {"Bricks/Three Hit Hit A", 144, 250, 0},
                  {"Bricks/Indestructible", 186, 250, 0},   {"Bricks/Coin", 240, 252, 3},
                  {"Bricks/Teleporter Entrance", 300, 250, 2}, {"Bricks/Teleporter Exit", 480, 250, 5},
                  {"Bricks/Switch On", 342, 250, 0},        {"Bricks/Magnet Attracting", 384, 250, 2},
                  {"Bricks/Power-Up", 426, 250, 1},          {"Bricks/Exploder", 522, 250, 0},
                  {"Bricks/Rail", 564, 276, 0},              {"Bricks/Splitter", 60, 276, 0},
                  {"Starfish1", 186, 276, 3}};
  for (const auto& s : featured) field.push_back(&Add(s.name, s.x, s.y, s.frame));
  field.push_back(&Add("Default Player Ship", 320.0f, 560.0f, 3));
  field.push_back(&Add("RS Normal Shield", 320.0f, 560.0f, 2));
  field.push_back(&Add("Player Parts/Left Gun", 320.0f, 560.0f, 3));
  field.push_back(&Add("Player Parts/Right Gun", 320.0f, 560.0f, 3));
  field.push_back(&Add("Ball", 250.0f, 420.0f, 2));
  field.push_back(&Add("Balls/Fire Ball", 420.0f, 360.0f, 5));
  field.push_back(&Add("Balls/Acid Ball", 150.0f, 330.0f, 1));
  field.push_back(&Add("Power-Ups/Expand Ship", 520.0f, 470.0f, 2));
  field.push_back(&Add("Shots/Stinger Missile", 360.0f, 400.0f, 2));
  for (CSprite* s : field) s->DrawShadow(screen);
  for (CSprite* s : field) s->Draw(screen);

  // Over the field: overlays, shots, bursts, particles, the foreground.
  Add("Balls/Fire Overlay", 420.0f, 360.0f, 2).Draw(screen);
  Add("Balls/Acid Overlay", 150.0f, 330.0f, 3).Draw(screen);
  Add("Shots/Gun Shot", 296.0f, 500.0f, 0).Draw(screen);
  Add("Shots/Gun Shot", 344.0f, 470.0f, 1).Draw(screen);
  Add("Bricks/Blue Destroyed", 228.0f, 174.0f, 2).Draw(screen);
  Add("Small Gore", 480.0f, 200.0f, 3).Draw(screen);
  for (int k = 0; k < 8; ++k) Add("Particles/Spark", 236.0f + 9.0f * static_cast<float>(k % 4), 190.0f + 7.0f * static_cast<float>(k / 4), k % 6).Draw(screen);
  for (int k = 0; k < 5; ++k) Add("UnderwaterBlueParticle", 90.0f + 30.0f * static_cast<float>(k), 520.0f - 40.0f * static_cast<float>(k), k).Draw(screen);
  CFrame* front = Frame("Backgrounds/Yellow/Front");
  ASSERT_NE(front, nullptr);
  screen.BlitAt(*front, 0, 0, static_cast<CStandAloneFrame*>(front)->GetBlitType());

  const std::vector<Rgb8> pixels = Pixels(screen);
  platform::ReplaceFileContents(m_Game.saved_folder() + "/playfield_scene.ppm", Ppm(pixels, kWidth, kHeight).data(),
                                Ppm(pixels, kWidth, kHeight).size());
  const std::string shrunk = Ppm(Shrunk(pixels), kWidth / kShrink, kHeight / kShrink);
  const std::string golden = std::string(CASKWEL_SOURCE_DIR) + "/tests/tools/art/playfield_scene.ppm";
  const char* update = std::getenv("CASKWEL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(platform::ReplaceFileContents(golden, shrunk.data(), shrunk.size())) << golden;
    return;
  }
  const std::string want = ReadWhole(golden);
  ASSERT_EQ(want.size(), shrunk.size()) << golden << ": missing or of another size (CASKWEL_UPDATE_GOLDEN=1 writes it)";
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != shrunk[i] && differing++ == 0) first = i;
  if (differing) {
    platform::ReplaceFileContents(m_Game.saved_folder() + "/playfield_scene.shrunk.ppm", shrunk.data(), shrunk.size());
    ADD_FAILURE() << differing << " bytes differ from " << golden << ", the first at byte " << first
                  << "; the scene is in playfield_scene.ppm and playfield_scene.shrunk.ppm of the test's folder";
  }
}

}  // namespace
