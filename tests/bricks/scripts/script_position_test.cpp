// Script positions and references: where each kind of point lies, how a
// named point waits for its brick, how names match, the playfield's brick
// look-ups and their cache, and files written with former class and key
// names.
#include "bricks/scripts/script_position.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bricks/scripts/named_object_table.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/scripts/script_fixtures.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace {

using playfieldtest::PlayfieldTest;
using scripttest::AddNamedBrick;
using scripttest::CNamedBrick;

// Checks how script positions and references turn into points and bricks on a playfield. The tests
// append named bricks to m_BrickList, then ask a position for its point or the playfield for the
// matching bricks. Single look-ups by name go through the named object table, which remembers hits
// and misses alike until a new brick empties it, so the order of adding and asking matters. The
// last test reaches the same position classes from text and writes one back.
class ScriptPositionTest : public PlayfieldTest {};

// The caller owns the object, and the tests keep only a cast raw pointer beside it, so the
// returned pointer has to stay in scope while that one is used. A cast that gives null covers both
// a failed read and an object of the wrong class.
std::unique_ptr<CObject> Load(const std::string& text) {
  return std::unique_ptr<CObject>(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
}

TEST_F(ScriptPositionTest, EachKindAnswersItsPointAndOnlyARelativePointMoves) {
  CNamedBrick* brick = AddNamedBrick(m_Playfield, "Mover", Vector2F{134.0f, 123.0f});

  CScriptPositionPointRelativeToBrickStartingPosition relative(10.0f, -5.0f);
  // The point is the brick's starting centre plus the stored offset: 134 + 10 = 144 and 123 - 5 =
  // 118. Offset then adds to what is stored, making it 11,-3 and the point 145,120.
  EXPECT_EQ(relative.GetPosition(brick), (Vector2F{144.0f, 118.0f}));
  relative.Offset(1.0f, 2.0f);
  EXPECT_EQ(relative.GetPosition(brick), (Vector2F{145.0f, 120.0f}));
  brick->GetSprite()->SetPosition(Vector2F{400.0f, 400.0f});
  EXPECT_EQ(relative.GetPosition(brick), (Vector2F{145.0f, 120.0f})) << "relative to the start, not the sprite";

  CScriptPositionAbsolutePoint absolute;
  absolute.m_Position = Vector2F{7.0f, 8.0f};
  absolute.Offset(50.0f, 50.0f);
  EXPECT_EQ(absolute.GetPosition(brick), (Vector2F{7.0f, 8.0f}));
  // An absolute point never needs the brick, so null is accepted here.
  EXPECT_EQ(absolute.GetPosition(nullptr), (Vector2F{7.0f, 8.0f}));

  CString name;
  EXPECT_STREQ(CScriptPositionPointRelativeToBrickStartingPosition::SGetClassInfo()->GetDisplayName(name).GetText(),
               "Relative Point");
}

TEST_F(ScriptPositionTest, ANamedPositionIsUnknownUntilItsBrickExistsAndKeepsItsLastPoint) {
  CScriptPositionNamedObject named;
  named.m_Target.m_Name = CString("gate");
  // Offset must leave a named position alone: if it counted, the gate at 200,150 would be answered
  // as 205,155 further down.
  named.Offset(5.0f, 5.0f);
  EXPECT_EQ(named.GetPosition(nullptr), (Vector2F{-1.0f, -1.0f}));
  EXPECT_EQ(named.GetPosition(nullptr), (Vector2F{-1.0f, -1.0f})) << "the cached miss stays a miss";

  CNamedBrick* gate = AddNamedBrick(m_Playfield, "Gate", Vector2F{200.0f, 150.0f});
  EXPECT_EQ(named.GetPosition(nullptr), (Vector2F{200.0f, 150.0f})) << "a new brick empties the cache";
  gate->GetSprite()->SetPosition(Vector2F{210.0f, 160.0f});
  EXPECT_EQ(named.GetPosition(nullptr), (Vector2F{210.0f, 160.0f})) << "follows the sprite";

  // With the brick gone the name finds nothing, and the answer is the point remembered from the
  // previous call. The -1,-1 is only for a name that has not been found yet.
  m_Playfield.m_BrickList.DeleteAll();
  EXPECT_EQ(named.GetPosition(nullptr), (Vector2F{210.0f, 160.0f})) << "a vanished brick leaves its last point";
}

TEST_F(ScriptPositionTest, TheLookUpsMatchNamesWithoutLetterCaseInListOrder) {
  CNamedBrick* first = AddNamedBrick(m_Playfield, "Gate", Vector2F{10.0f, 10.0f});
  AddNamedBrick(m_Playfield, "Wall", Vector2F{20.0f, 20.0f});
  CNamedBrick* third = AddNamedBrick(m_Playfield, "GATE", Vector2F{30.0f, 30.0f});
  // The searches walk every sprite of the list, so they have to pass over one without a brick.
  auto* plain = new CSprite();  // a sprite that carries no brick
  m_Playfield.m_BrickList.Add(plain);

  std::vector<CBrickBase*> found;
  // The result is true only for the empty name. It does not tell whether bricks were found: here
  // it is false with two matches.
  EXPECT_FALSE(m_Playfield.FindBricksByName(CString("gate"), found));
  EXPECT_EQ(found, (std::vector<CBrickBase*>{first, third}));
  found.clear();
  EXPECT_TRUE(m_Playfield.FindBricksByName(CString(""), found)) << "an empty name reports itself";
  EXPECT_TRUE(found.empty());

  CScriptReferenceToTarget reference(CString("gAtE"));
  EXPECT_TRUE(reference.Matches(first));
  EXPECT_FALSE(reference.Matches(nullptr));
  m_Playfield.FindBricksMatchingReference(reference, found);
  EXPECT_EQ(found, (std::vector<CBrickBase*>{first, third}));
  found.clear();
  m_Playfield.FindBricksMatchingReference(CScriptReferenceToTarget(), found);
  EXPECT_TRUE(found.empty());

  // Two bricks match, "Gate" and "GATE", and the single look-up gives the one that comes first in
  // the list.
  EXPECT_EQ(m_Playfield.FindReferencedBrick(reference), first);
  EXPECT_EQ(m_Playfield.FindReferencedBrick(CScriptReferenceToTarget()), nullptr);
  EXPECT_EQ(GetNamedObjectTable().GetCount(), 1u) << "an empty name is not looked up, so not cached";
  EXPECT_EQ(m_Playfield.FindReferencedBrick(CScriptReferenceToTarget(CString("Nobody"))), nullptr);
  EXPECT_EQ(GetNamedObjectTable().GetCount(), 2u) << "misses are cached too";
}

TEST_F(ScriptPositionTest, FilesWithFormerClassAndKeyNamesLoad) {
  // The texts below name their classes, so the script classes are registered before the first one
  // is read.
  RegisterScriptClasses();
  auto relative = Load("CScriptedPosition\r\n{\r\n\tPosition=12.5,-3\r\n}\r\n");
  auto* point = dynamic_cast<CScriptPositionPointRelativeToBrickStartingPosition*>(relative.get());
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->m_Position, (Vector2F{12.5f, -3.0f}));

  // The doubled "m" belongs to the former class name, and correcting it would lose the case. This
  // form gives the name directly under "Position Name", and loading moves it into m_Target.
  auto older = Load("CScriptPositionNammedObject\r\n{\r\n\tPosition Name=Gate\r\n}\r\n");
  auto* named = dynamic_cast<CScriptPositionNamedObject*>(older.get());
  ASSERT_NE(named, nullptr);
  EXPECT_STREQ(named->m_Target.m_Name.GetText(), "Gate");

  auto current = Load(
      "CScriptPositionNamedObject\r\n{\r\n\tPosition=CScriptReferenceToTarget\r\n\t{\r\n\t\tName=Exit\r\n\t}\r\n}\r\n");
  named = dynamic_cast<CScriptPositionNamedObject*>(current.get());
  ASSERT_NE(named, nullptr);
  EXPECT_STREQ(named->m_Target.m_Name.GetText(), "Exit");
  // The text gives no last point, so a loaded position starts at -1,-1, the same answer as for a
  // brick not yet found.
  EXPECT_EQ(named->m_LastPosition, (Vector2F{-1.0f, -1.0f}));

  // Written back, the reference is a nested block under the current names.
  uint32_t size = 0;
  auto bytes = named->WriteTextToMemory(&size);
  // The string is built from the reported size, so it does not rely on a terminating zero in the
  // buffer.
  const std::string text(reinterpret_cast<const char*>(bytes.get()), size);
  EXPECT_NE(text.find("CScriptPositionNamedObject"), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Exit"), std::string::npos) << text;
}

}  // namespace
