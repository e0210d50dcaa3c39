// Damaged simple-brick data: N Hit Side styles and bricks, brick infos and
// floating-brick records cut short, with bytes changed and with values
// pushed to the ends of their ranges either fail to read or read into
// objects whose hits, homing test and conversion run without a fault.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bricks/brick_info.h"
#include "bricks/floating_brick.h"
#include "bricks/simple/brick_n_hit_side.h"
#include "graphics/standalone_frame.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// Stands in for the sequence loader: whichever names it is passed, it adds one fresh empty frame
// and reports success, so the styles' sequence names need no picture files.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

// Lets the hit loop vary the damage between hits while reusing one hitter.
class CDamageHitter : public CTestHitter {
 public:
  float GetDamage() override { return damage; }
  float damage = 1.0f;
};

// Covers both ways of writing a list: an array block with its item count, and the same key
// repeated on plain lines, as for Variation A.
const std::vector<std::string> kSheet = {"CBrickStyleSheetNHitSide",
                                         "{",
                                         "\tPrimary Sequence=Glow",
                                         "\tHit Image=Array",
                                         "\t{",
                                         "\t\tItem Count=2",
                                         "\t\tHit Image=Dent1",
                                         "\t\tHit Image=Dent2",
                                         "\t}",
                                         "\tHit Image Variation A=Dent2",
                                         "\tHit Image Variation A=Dent1",
                                         "\tHit Image Variation B=Array",
                                         "\t{",
                                         "\t\tItem Count=2",
                                         "\t\tHit Image Variation B=Dent1",
                                         "\t\tHit Image Variation B=Glow",
                                         "\t}",
                                         "\tTop=Nearly Indestructible Edge",
                                         "\tBottom=Normal Edge",
                                         "\tDamaged Sound=Pop Brick.wav",
                                         "\tScore=5",
                                         "}"};
const std::vector<std::string> kBrick = {"CBrickNHitSide",
                                         "{",
                                         "\tDebug/Style Sheet=Target",
                                         "\tHit Count=1",
                                         "\tPartial Hit Accumulation=0.5",
                                         "\tIndestructible Hit Count=3",
                                         "}"};
const std::vector<std::string> kInfo = {
    "CBrickInfo", "{", "\tBrick Type=3 Hit Top", "\tSequence 2=Dent1", "\tSequence 3=Dent2", "\tScore Value=7", "}"};
const std::vector<std::string> kFloating = {
    "CFloatingBrick", "{", "\tPosition X=3", "\tPosition Y=4", "\tSpeed=30", "\tDirection=2", "\tPalette Index=9", "}"};
// Any of these can land on any key, so a number may get a name or nothing at all, and a name may
// get "nan". 1e38 fits a float but is far beyond a 32-bit integer.
const char* const kExtremes[] = {"2147483647", "-2147483648", "nan", "1e38", "-1", "", "Dent1", "inf"};

// One damaged text: a value pushed to an extreme, a few bytes changed, or
// the text cut short, by round.
std::string Damaged(const std::vector<std::string>& lines, std::mt19937& rng, int round) {
  std::string text;
  // Drawn in every round, though only every third uses it. If it picks a line without '=', such as
  // a brace, that round's text stays undamaged.
  const size_t pushed = rng() % lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    const size_t equals = line.find('=');
    if (i == pushed && equals != std::string::npos && round % 3 == 0)
      line = line.substr(0, equals + 1) + kExtremes[rng() % std::size(kExtremes)];
    text += line + "\r\n";
  }
  if (round % 3 == 1) {
    // Changes one to four bytes; a position can come up twice, and a new byte may be zero.
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) text[rng() % text.size()] = static_cast<char>(rng());
  }
  // The remainder is below the full size, so at least one character goes, and the text may end up
  // empty.
  if (round % 3 == 2) text.resize(rng() % text.size());
  return text;
}

template <class T>
std::unique_ptr<T> Read(const std::string& text) {
  // The size is passed along because damaged text can hold zero bytes. An object of another class,
  // possible once the class line is damaged, is deleted here and counts as not read.
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  if (!dynamic_cast<T*>(object.get())) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

class SimpleBricksDamageTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    // Set before the styles are read, and taken back in TearDown so that the stub does not outlive
    // the test.
    SetSequenceLoadRoute(&OneFrameSequence);
    for (const char* name : {"!None", "Glow", "Dent1", "Dent2"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    std::string sheet;
    for (const std::string& line : kSheet) sheet += line + "\r\n";
    SetUpStyles({{"Target", sheet}});
  }
  void TearDown() override {
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }
};

TEST_F(SimpleBricksDamageTest, DamagedRecordsReadCleanlyAndTheirBricksTakeHits) {
  auto* target = dynamic_cast<CBrickStyleSheetNHitSide*>(GetBrickStyleSheetList().GetItem(0));
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(target->m_HitSequenceVariationAIndexes.GetCount(), 2u) << "the undamaged style reads whole";
  std::unique_ptr<CBrickStyleSheetNHitSide> original(static_cast<CBrickStyleSheetNHitSide*>(target->Clone()));

  // The fixed seed repeats the same damage on every run. All texts draw from this one generator,
  // so adding a line or a draw changes the damage that follows.
  std::mt19937 rng(20261212);
  int bricksRead = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Starts each round from the whole style, so damage does not pile up; if the damaged sheet
    // fails to read, the brick meets the undamaged one.
    target->CopyFrom(*original);
    if (auto sheet = Read<CBrickStyleSheetNHitSide>(Damaged(kSheet, rng, round))) target->CopyFrom(*sheet);

    if (auto brick = Read<CBrickNHitSide>(Damaged(kBrick, rng, round))) {
      ++bricksRead;
      CBrickNHitSide* placed = brick.release();
      AddToPlayfield(placed, {200, 200}, 0);
      CDamageHitter hitter;
      // The limit of 40 ends the loop for a brick whose damaged values keep it from being
      // destroyed.
      for (int hit = 0; hit < 40 && !placed->IsDestroyed(); ++hit) {
        hitter.damage = hit % 3 == 0 ? 0.5f : 1.0f;
        const Vector2F normal{0.0f, hit % 2 == 0 ? -1.0f : 1.0f};
        // Hits 4, 9, 14 and so on come without a hitter; as the normal flips on each hit, these
        // reach both sides too.
        placed->OnHit(hit % 5 == 4 ? nullptr : &hitter, normal);
        // The points run down from y 0 to at most 780, passing the brick placed at y 200. This
        // also runs right after the hit that destroys it.
        placed->CanBeTargeted(Vector2F{234.0f, static_cast<float>(hit * 20)});
      }
      m_Playfield->m_BrickList.UpdateAll();
    }

    if (auto info = Read<CBrickInfo>(Damaged(kInfo, rng, round))) {
      std::unique_ptr<CBrickStyleSheet> made(MakeStyleSheetFromBrickInfo(*info));
      // Getting no style from a damaged info is accepted; one that is made must name its brick
      // class.
      if (made) {
        EXPECT_NE(made->GetBrickClass(), nullptr);
      }
    }
    if (auto floating = Read<CFloatingBrick>(Damaged(kFloating, rng, round))) {
      uint32_t size = 0;
      std::unique_ptr<uint8_t[]> saved = floating->WriteTextToMemory(&size);
      // Whatever values survived the damage, the text written from them must read back as the same
      // class.
      EXPECT_NE(Read<CFloatingBrick>(std::string(reinterpret_cast<const char*>(saved.get()), size)), nullptr);
    }
  }
  // Without this the test would pass even if every damaged brick failed to read and no hit was
  // ever played.
  EXPECT_GT(bricksRead, 20) << "enough damaged bricks read to be played";
}

}  // namespace
}  // namespace bricktest
