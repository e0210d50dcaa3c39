// Particle generators and particle types: their saved form and defaults, and
// the round trip of a generator file through the "Particle Generators"
// catalog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "game/game_catalogs.h"
#include "game/game_classes.h"
#include "game/particles/particle_generator.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/standalone_frame.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/numeric_properties.h"
#include "platform/host/process.h"
#include "tests/game/game_engine.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/game_folder.h"

namespace {

// Each case gets its own game folder on disk. The sequence load route is shared state outside the
// fixture, so TearDown clears it and a stub set by one case does not reach the next.
class ParticleGeneratorTest : public testing::Test {
 protected:
  testsupport::GameplayWorld m_World;  // made first, dropped last
  void SetUp() override {
    testsupport::SetUpGameEngine();
  }
  void TearDown() override { SetSequenceLoadRoute(nullptr); }
  testsupport::GameFolder m_Game;
  testsupport::FatalExitGuard m_Guard;
};

TEST_F(ParticleGeneratorTest, PropertiesInFileOrderWithTheirDefaults) {
  CClassInfo* generatorClass = CParticleGeneratorInfo::SGetClassInfo();
  // Inherited properties come first in the class's list, so the class's own are addressed from
  // this offset. A property added to a base class then leaves these checks valid.
  const uint32_t generatorBase = generatorClass->GetInheritedCount();
  ASSERT_EQ(generatorClass->GetCount(), generatorBase + 4);
  const char* const generatorNames[] = {"Particles", "Velocity", "Cone Angle", "Particle Types"};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(generatorClass->GetProperty(generatorBase + i)->GetName(), generatorNames[i]);
  }

  CClassInfo* typeClass = CParticleType::SGetClassInfo();
  const uint32_t typeBase = typeClass->GetInheritedCount();
  ASSERT_EQ(typeClass->GetCount(), typeBase + 3);
  EXPECT_STREQ(typeClass->GetProperty(typeBase)->GetName(), "Particle Type");
  EXPECT_STREQ(typeClass->GetProperty(typeBase + 1)->GetName(), "Weight");
  EXPECT_STREQ(typeClass->GetProperty(typeBase + 2)->GetName(), "");
  EXPECT_EQ(typeClass->GetProperty(typeBase + 2)->GetEditorMode(), 0);

  // Construction leaves the fields empty; the defaults come with a reset.
  CParticleGeneratorInfo generator;
  EXPECT_EQ(generator.m_ParticleTypes.GetCount(), 0u);
  // A generator without types has a total weight of 0, a value that code dividing by the total has
  // to expect.
  EXPECT_EQ(generator.GetTotalWeight(), 0);
  generator.ResetToDefaults();
  EXPECT_EQ(generator.m_Particles, 4);
  EXPECT_EQ(generator.m_Velocity, 30.0f);
  // This is two pi as a float, the full circle, and it shows as 360 degrees below.
  EXPECT_EQ(generator.m_ConeAngle, 6.2831855f);

  CParticleType type;
  type.ResetToDefaults();
  EXPECT_EQ(type.m_Sequence, 0);
  EXPECT_EQ(type.m_Weight, 10);
  EXPECT_EQ(type.m_Unused, 0);

  // The cone is stored in radians and edited in degrees.
  auto* cone = static_cast<CFloatProperty*>(generatorClass->FindProperty("Cone Angle"));
  ASSERT_NE(cone, nullptr);
  EXPECT_STREQ(cone->GetUnits().GetText(), "Deg");
  EXPECT_STREQ(cone->GetHelpText().GetText(), "Rad");
  // The conversion works on floats, so the result is compared with a small tolerance: 6.2831855 *
  // 180 / pi comes to 360 only after rounding.
  EXPECT_NEAR(cone->GetConverter().ToDisplay(generator.m_ConeAngle), 360.0f, 1e-3f);
  EXPECT_STREQ(generatorClass->FindProperty("Velocity")->GetHelpText().GetText(), "Pixels/Sec");
}

// Every sequence folder becomes a one-frame sequence.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

TEST_F(ParticleGeneratorTest, AGeneratorFileLoadsAndSavesThroughTheCatalog) {
  // The route has to be in place before anything asks for a sequence, or the real loader would
  // look for frames in these bare folders.
  SetSequenceLoadRoute(&OneFrameSequence);
  // A folder whose name starts with a dash is a sequence, listed without the dash. The empty
  // properties file is there to make the folder exist.
  m_Game.WriteFile("Resources/-Bubble/Properties.txt", "");
  m_Game.WriteFile("Resources/-Spark/Properties.txt", "");
  // The path below Resources, without its extension, becomes the item's name "Sparks/Wall". The
  // first type leaves out its weight, to show that a value absent from the file keeps its default.
  m_Game.WriteFile("Resources/Sparks/Wall.PGen",
                   "CParticleGeneratorInfo\r\n"
                   "{\r\n"
                   "\tParticles=6\r\n"
                   "\tVelocity=120\r\n"
                   "\tCone Angle=1.5\r\n"
                   "\tParticle Types=Array\r\n"
                   "\t{\r\n"
                   "\t\tArray Count=2\r\n"
                   "\t\tArray Item=CParticleType\r\n"
                   "\t\t{\r\n"
                   "\t\t\tParticle Type=Spark\r\n"
                   "\t\t\t=3\r\n"
                   "\t\t}\r\n"
                   "\t\tArray Item=CParticleType\r\n"
                   "\t\t{\r\n"
                   "\t\t\tParticle Type=Bubble\r\n"
                   "\t\t\tWeight=30\r\n"
                   "\t\t}\r\n"
                   "\t}\r\n"
                   "}\r\n");
  // Sequences are set up before generators because a particle type names its sequence in the file
  // but holds an index into this list in memory.
  GetSequenceList().Setup("Sequences", "Resources", 0);
  auto& catalog = GetParticleGeneratorList();
  catalog.Setup("Particle Generators", "Resources", 0);

  const int32_t index = catalog.FindOrFail("Sparks/Wall");
  CParticleGeneratorInfo* generator = catalog.GetItem(index);
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->m_Particles, 6);
  EXPECT_EQ(generator->m_Velocity, 120.0f);
  EXPECT_EQ(generator->m_ConeAngle, 1.5f);
  ASSERT_EQ(generator->m_ParticleTypes.GetCount(), 2u);
  // Sorted sequences: 0 "Bubble", 1 "Spark".
  EXPECT_EQ(generator->m_ParticleTypes[0].m_Sequence, 1);
  EXPECT_EQ(generator->m_ParticleTypes[0].m_Weight, 10);  // the default
  EXPECT_EQ(generator->m_ParticleTypes[1].m_Sequence, 0);
  EXPECT_EQ(generator->m_ParticleTypes[1].m_Weight, 30);
  // The default 10 of the first type and the 30 read for the second.
  EXPECT_EQ(generator->GetTotalWeight(), 40);
  // The unnamed value of older files is read; nothing uses it.
  EXPECT_EQ(generator->m_ParticleTypes[0].m_Unused, 3);

  // Changed, saved to its file, unloaded and read again.
  generator->m_Particles = 9;
  generator->m_ParticleTypes[1].m_Weight = 5;
  CString fileName;
  catalog.GetItemFilePath(static_cast<uint32_t>(index), fileName);
  ASSERT_TRUE(generator->SaveToFile(fileName.GetText(), 0));

  // Without unloading, GetItem could hand back the object still in memory and the saved file would
  // not be tested. The generator pointer must not be used from here on, but the index stays valid.
  catalog.UnloadItem(static_cast<uint32_t>(index));

  CParticleGeneratorInfo* again = catalog.GetItem(index);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_Particles, 9);
  EXPECT_EQ(again->m_Velocity, 120.0f);
  EXPECT_EQ(again->m_ConeAngle, 1.5f);
  ASSERT_EQ(again->m_ParticleTypes.GetCount(), 2u);
  EXPECT_EQ(again->m_ParticleTypes[0].m_Sequence, 1);
  EXPECT_EQ(again->m_ParticleTypes[1].m_Sequence, 0);
  EXPECT_EQ(again->m_ParticleTypes[1].m_Weight, 5);
  // The untouched default 10 and the changed 5, so the weight missing from the first file also
  // comes through saving and reading.
  EXPECT_EQ(again->GetTotalWeight(), 15);
}

TEST_F(ParticleGeneratorTest, TotalWeightSumsTheTypesWithoutOverflow) {
  auto* types =
      static_cast<CObjectArrayProperty*>(CParticleGeneratorInfo::SGetClassInfo()->FindProperty("Particle Types"));
  ASSERT_NE(types, nullptr);
  CParticleGeneratorInfo generator;
  generator.ResetToDefaults();
  // Elements made by SetCount already have their defaults, unlike a generator built by its
  // constructor alone, so each weighs 10 without a reset here.
  types->SetCount(&generator, 3);
  EXPECT_EQ(generator.GetTotalWeight(), 30);  // three default weights
  generator.m_ParticleTypes[0].m_Weight = 2000000000;
  generator.m_ParticleTypes[1].m_Weight = 2000000000;
  // The true sum is 4000000010, beyond the 2147483647 an int32_t can hold. The total stops at that
  // maximum instead of wrapping to a wrong or negative weight.
  EXPECT_EQ(generator.GetTotalWeight(), INT32_MAX);
}

}  // namespace
