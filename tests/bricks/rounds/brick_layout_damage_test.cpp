// Damaged round files: cut short, with bytes changed and with values pushed
// to the ends of their ranges, a round either fails to read (cleanly or with
// the fatal report) or reads into a layout whose repairs, checksum, names,
// weights and laying all run without a fault.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bricks/layers/brick_layer.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/rounds/round_fixtures.h"
#include "tests/support/fatal_capture.h"

namespace bricktest {
namespace {

// An undamaged round in text form, one entry per line without its line end, so a test can damage
// or drop single lines and count them. The brick numbers sit at the top of the signed 32-bit
// range: the last ID is 2147483646 and a name ends in 2147483647, so code that counts on from them
// meets the limit.
const std::vector<std::string> kRound = {"CBrickLayout",
                                         "{",
                                         "\tDisplay Name=Damaged",
                                         "\tNote 1=No Rings",
                                         "\tBackground Type=Themes/Open",
                                         "\tLast Brick ID Assigned=2147483646",
                                         "\tDisallow All Level Breakers=1",
                                         "\tAdditional Chance Of Getting Conditional Extra Life=5",
                                         "\tBricks=Array",
                                         "\t{",
                                         "\t\tBrick=CBaseTestBrick",
                                         "\t\t{",
                                         "\t\t\tName=Brick#2147483647",
                                         "\t\t\tBrick Position=100.5,200.25",
                                         "\t\t\tStyle Sheet=B Test",
                                         "\t\t}",
                                         "\t\tBrick=CBrickNormal",
                                         "\t\t{",
                                         "\t\t\tSpawned by Brick Layer=0",
                                         "\t\t\tBrick Position=700,650",
                                         "\t\t\tStyle Sheet=B Test",
                                         "\t\t}",
                                         "\t\tBrick=CBaseTestBrick",
                                         "\t\t{",
                                         "\t\t\tBrick Position=-300,-40",
                                         "\t\t\tStyle Sheet=C Normal",
                                         "\t\t}",
                                         "\t}",
                                         "\tCapture Center=318,240",
                                         "\tCapture Width=615",
                                         "\tThumbnail Quality=80",
                                         "}"};
// Text put in place of a value whatever type the field has, so a number may receive a coordinate
// pair and a class name may receive a number.
const char* const kExtremes[] = {"2147483647", "-2147483648", "nan,nan", "1e38,-1e38", "-1", "", "inf,5", "A Zero"};

// The round number picks the damage by its remainder: 0 replaces a value, 1 overwrites bytes, 2
// cuts the end off. 150 rounds therefore give 50 of each kind.
std::string Damaged(std::mt19937& rng, int round) {
  std::string text;
  const size_t pushed = rng() % kRound.size();
  for (size_t i = 0; i < kRound.size(); ++i) {
    std::string line = kRound[i];
    const size_t equals = line.find('=');
    // The "=" stays and what follows it goes: "Capture Width=615" can become "Capture Width=-1".
    // If the chosen line has no "=", such as a brace, the round stays undamaged.
    if (i == pushed && equals != std::string::npos && round % 3 == 0)
      line = line.substr(0, equals + 1) + kExtremes[rng() % std::size(kExtremes)];
    text += line + "\r\n";
  }
  // One to four writes of any byte value, zero included; two of them may hit the same place.
  if (round % 3 == 1)
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) text[rng() % text.size()] = static_cast<char>(rng());
  // The new length runs from 0 to one less than the old, so at least the last byte is lost and the
  // text may end up empty.
  if (round % 3 == 2) text.resize(rng() % text.size());
  return text;
}

using RoundDamageTest = RoundTest;

TEST_F(RoundDamageTest, DamagedRoundsReadCleanlyAndCanBeLaid) {
  SetUpRounds({});
  // The fixed seed repeats the same damage on every run, so a round number from the trace is
  // enough to reproduce a failure.
  std::mt19937 rng(20261212);
  int read = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string text = Damaged(rng, round);
    std::unique_ptr<CBrickLayout> layout;
    const auto report = testsupport::CaptureFatal([&] {
      // The size is passed along because an overwritten byte may be zero, which would end a C
      // string early.
      std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
      // Ownership moves to the layout only when the object is one. Anything else, for instance
      // after damage to the class line, is deleted with the local pointer.
      if (auto* typed = dynamic_cast<CBrickLayout*>(object.get())) {
        object.release();
        layout.reset(typed);
      }
    });
    // A quiet failure and a fatal report both end here and both are accepted, so the report itself
    // is not checked.
    if (!layout) continue;
    ++read;
    // The results from here on are ignored: the test is that each call returns on damaged values.
    // These calls run outside the capture above, which covers only the reading.
    layout->RepairBricks();
    layout->ComputeLayoutCrc();
    layout->GetCaptureRect();
    layout->MakeUniqueBrickName(CString("Brick"));
    layout->ComputePowerUpWeights();
    layout->GetPowerUpWeightTotal();

    CBrickLayerKelvorPloter layer;
    layer.Start(*m_Playfield, layout.get());
    // The limit of 3000 updates keeps a layout that never finishes from hanging the test;
    // FinishNow must then end the laying either way.
    for (int t = 0; t < 3000 && layer.IsPlacingBricks(); ++t) layer.Update();
    layer.FinishNow();
    EXPECT_FALSE(layer.IsPlacingBricks());
    // The playfield is shared by all rounds, so the laid bricks must go before the next one
    // starts.
    m_Playfield->DeleteAllSprites();
    (void)report;
  }
  // Without this floor the test would pass even if no round could be read and nothing after the
  // reading ever ran.
  EXPECT_GT(read, 30) << "most damaged rounds still read";
}

// A round file that does not read is never played as an empty round (which
// the game would score as won): asking the round catalog for it is the
// fatal report naming the round, the file and the line, and the file stays
// as it was.
TEST_F(RoundDamageTest, ARoundFileThatDoesNotReadIsRefusedWithItsFileAndLine) {
  std::string whole;
  for (const std::string& line : kRound) whole += line + "\r\n";
  // Cut after "Style Sheet=B Test" of the first brick, line 15.
  const std::string cut = whole.substr(0, whole.find("\t\t}"));
  const std::string noBrace = "CBrickLayout\r\n\tDisplay Name=Open\r\n}\r\n";
  SetUpRounds({{"Cut", cut}, {"No Brace", noBrace}, {"Whole", whole}});
  // The uncut text has to load first, which ties the refusals below to the damage and not to the
  // base round.
  ASSERT_NE(Round("Whole"), nullptr);

  struct Case {
    const char* round;
    const char* problem;
  };
  for (const Case& c : {Case{"Cut",
                             "Resources/Rounds/Cut.Vantorel: line 15: the file ends inside the block of "
                             "CBrickLayout: a closing \"}\" is missing"},
                        Case{"No Brace",
                             "Resources/Rounds/No Brace.Vantorel: line 2: the class line \"CBrickLayout\" "
                             "is not followed by a line \"{\""}}) {
    const int32_t index = GetBrickLayoutList().VirtualArray_Find(c.round);
    ASSERT_GE(index, 0) << c.round;
    CBrickLayout* layout = nullptr;
    const auto report = testsupport::CaptureFatal([&] { layout = GetBrickLayoutList().GetItem(index); });
    EXPECT_TRUE(report.exited) << c.round;
    EXPECT_EQ(report.code, -1);
    EXPECT_EQ(report.text,
              std::string("\"Rounds/") + c.round + "\" of the \"Rounds\" list cannot be used: " + c.problem);
    EXPECT_EQ(layout, nullptr);
  }
  EXPECT_EQ(m_Game.ReadFile(std::string("Data/Resources/Rounds/Cut.Vantorel")), cut) << "the file is left alone";
}

}  // namespace
}  // namespace bricktest
