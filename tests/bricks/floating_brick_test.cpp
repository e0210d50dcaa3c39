// Floating-brick records: read with their defaults and written back as
// they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bricks/floating_brick.h"
#include "game_folder.h"
#include "objects/object_files/object_file.h"

namespace {

class FloatingBrickTest : public GameFolderTest {};

// The length comes from the size the writer reports, so the text needs no terminating zero. The
// buffer is owned by the unique_ptr and freed on return, after the string has copied it.
std::string Saved(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(text.get()), size);
}

TEST_F(FloatingBrickTest, ARecordWithOnlyItsPositionReadsTheDefaultsAndSavesBackUnchanged) {
  const std::string text = "CFloatingBrick\r\n{\r\n\tPosition X=12.5\r\n\tPosition Y=-3\r\n}\r\n";
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  // Gives null if the class name in the text made an object of another type.
  auto* brick = dynamic_cast<CFloatingBrick*>(object.get());
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->m_PositionX, 12.5f);
  EXPECT_EQ(brick->m_PositionY, -3.0f);
  EXPECT_EQ(brick->m_ForcePowerUp, 0);
  EXPECT_EQ(brick->m_Speed, 20.0f);
  EXPECT_EQ(brick->m_Range1, 0.0f);
  EXPECT_EQ(brick->m_Range2, 0.0f);
  EXPECT_EQ(brick->m_Direction, 0.0f);
  EXPECT_EQ(brick->m_CanMoveThroughOtherBricks, 1);
  EXPECT_EQ(brick->m_PaletteIndex, 0);
  EXPECT_EQ(brick->m_BrickToChangeFrom, 0);
  EXPECT_EQ(brick->m_BrickToChangeTo, 0);
  EXPECT_EQ(brick->m_BrickToLookLike, 0);
  // Values equal to their defaults are left out when saving, so only the two position lines come
  // back.
  EXPECT_EQ(Saved(*brick), text);

  // Setting the defaults directly must give the same object as reading a record that leaves them
  // out.
  CFloatingBrick fresh;
  fresh.ResetToDefaults();
  fresh.m_PositionX = 12.5f;
  fresh.m_PositionY = -3.0f;
  EXPECT_TRUE(fresh.IsEqual(*brick));
}

TEST_F(FloatingBrickTest, MovementValuesSurviveAndTheSpeedKeepsItsBounds) {
  const std::string text =
      "CFloatingBrick\r\n{\r\n\tSpeed=-5\r\n\tRange 1=-40\r\n\tDirection=1.5\r\n"
      "\tCan Move Through Other Bricks=0\r\n\tPalette Index=7\r\n}\r\n";
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  auto* brick = dynamic_cast<CFloatingBrick*>(object.get());
  ASSERT_NE(brick, nullptr);
  // The read value of -5 is raised to 0, while the negative range below is kept.
  EXPECT_EQ(brick->m_Speed, 0.0f) << "below its minimum";
  EXPECT_EQ(brick->m_Range1, -40.0f) << "unbounded";
  EXPECT_EQ(brick->m_Direction, 1.5f) << "stored as saved; the editor shows degrees";
  EXPECT_EQ(brick->m_CanMoveThroughOtherBricks, 0);
  EXPECT_EQ(brick->m_PaletteIndex, 7);

  // The objects are compared, not the texts, because the speed was changed on reading and the
  // saved text can't match the first one.
  const std::string saved = Saved(*brick);
  std::unique_ptr<CObject> again(CreateObjectFromText(saved.data(), static_cast<uint32_t>(saved.size())));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsEqual(*brick)) << saved;
}

}  // namespace
