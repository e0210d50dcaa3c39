/*
 * Two plug-ins whose whole work is to report done: one counts a time down, the other asks the
 * playfield on each tick whether a brick is still found. The timed wait depends on Start to load
 * its countdown, while the brick wait keeps no state between ticks.
 */
#include "bricks/plugins/brick_plug_in_waits.h"

#include "game/playfield/playfield.h"
#include "objects/classes/class_info.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The waits count the fixed tick, whatever step the record carries.
constexpr float kTick = 1.0f / 60.0f;

}  // namespace

// ---------------------------------------------------------------------------
// CBrickPlugInWaitXSeconds

IMPLEMENT_CLASS_INFO(CBrickPlugInWaitXSeconds, CBrickPlugIn, 1.0f)
void CBrickPlugInWaitXSeconds::DeclareProperties(CClassInfo& info) {
  info.AddOldName("CBrickPlugInWait");
  info.AddProperty(new CFloatProperty("Time To Wait", "Seconds", PROPERTY_FIELD(CBrickPlugInWaitXSeconds, m_TimeToWait),
                                      EDIT_EDITABLE, 2.0f, nullptr, 0.0f, 9999999.0f, 0.1f));
}

void CBrickPlugInWaitXSeconds::Start(void*) { m_TimeLeft = m_TimeToWait; }

void CBrickPlugInWaitXSeconds::Update(CBrickPlugInUpdateInfo& info) {
  // The tick comes off before the test, so 2 seconds take about 120 updates, give or take float
  // rounding. Without a Start the time left is still 0 and the first update is already done.
  m_TimeLeft -= kTick;
  if (m_TimeLeft <= 0.0f) info.done = true;
}

CString& CBrickPlugInWaitXSeconds::GetDescription(CString& out, const char*) const {
  out = CString("Wait X Seconds");
  if (m_TimeToWait != 0.0f) {
    CString time;
    time.AppendFloat(m_TimeToWait);
    out.ReplaceFirst("X", time);
  }
  return out;
}

// ---------------------------------------------------------------------------
// CBrickPlugInWaitForBrickToBeDestroyed

IMPLEMENT_CLASS_INFO(CBrickPlugInWaitForBrickToBeDestroyed, CBrickPlugIn, 1.0f)
void CBrickPlugInWaitForBrickToBeDestroyed::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CEmbeddedObjectProperty("Trigger Brick",
                                               PROPERTY_FIELD(CBrickPlugInWaitForBrickToBeDestroyed, m_TriggerBrick),
                                               CScriptReferenceToTarget::SGetClassInfo(), EDIT_EDITABLE));
}

void CBrickPlugInWaitForBrickToBeDestroyed::Update(CBrickPlugInUpdateInfo& info) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  // A missing playfield ends the wait too, so a sequence is not held up by it. A brick that never
  // existed counts as gone.
  if (!playfield || !playfield->FindReferencedBrick(m_TriggerBrick)) info.done = true;
}

void CBrickPlugInWaitForBrickToBeDestroyed::ReadCustomProperties(const CString& key, const CString& value,
                                                                 CObjectFile* file) {
  // A result of 0 means the texts match, whatever their letter case. The early return keeps the
  // former key from reaching the base class.
  if (key.CompareNoCaseText("Trigger Brick Name") == 0) {
    m_TriggerBrick.m_Name = value;
    return;
  }
  CObject::ReadCustomProperties(key, value, file);
}
