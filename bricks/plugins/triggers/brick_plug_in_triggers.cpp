/*
 * Runs a CAction in answer to a brick's destruction, a hit or a timer. The two message-driven
 * triggers compare the message's type and pass their action to RunAction, which accepts a missing
 * one. The hit trigger then sets a countdown that its own Update takes down, so it fires again
 * only if its updates keep coming. The timer begins with its finished byte set, so Start has to
 * run before Update measures a wait.
 */
#include "bricks/plugins/triggers/brick_plug_in_triggers.h"

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "foundation/math/fast_math.h"
#include "objects/classes/class_info.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The triggers count the fixed tick, whatever step the record carries.
constexpr float kTick = 1.0f / 60.0f;

// The action gets a result byte that starts false, and what it writes there is dropped: no trigger
// here depends on it.
void RunAction(CAction* action) {
  if (!action) return;
  bool result = false;
  action->Execute(&result);
}

void DrawActionInEditor(CAction* action, BrickEditorDrawContext& context) {
  if (action) action->DrawInEditor(context);
}

CObjectPointerProperty* ActionProperty(int32_t offset, int32_t size) {
  return new CObjectPointerProperty("Action", offset, size, CAction::SGetClassInfo(), EDIT_EDITABLE);
}

// Seconds as whole ticks, rounded; a count that would not fit (or a
// negative time from damaged data) is kept within 0..INT32_MAX.
int32_t SecondsToTicks(float seconds) {
  const float ticks = seconds * 60.0f;
  // Written as a negated comparison so that a NaN, which compares false with everything, also ends
  // as 0.
  if (!(ticks > 0.0f)) return 0;
  // 2147483520 is the largest float below 2^31. INT32_MAX itself has no float form and would round
  // up to 2^31, so the limit is tested against this value.
  if (ticks >= 2147483520.0f) return INT32_MAX;
  return RoundToInt(ticks);
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickPlugInTriggerActionWhenDestroyed

IMPLEMENT_CLASS_INFO(CBrickPlugInTriggerActionWhenDestroyed, CBrickPlugIn, 1.0f)
void CBrickPlugInTriggerActionWhenDestroyed::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Trigger Action");
  info.AddProperty(ActionProperty(PROPERTY_FIELD(CBrickPlugInTriggerActionWhenDestroyed, m_Action)));
}

void CBrickPlugInTriggerActionWhenDestroyed::OnMessage(CMessage& message) {
  if (message.m_Type == GetBrickDestroyedMessageType()) RunAction(m_Action.Get());
}

void CBrickPlugInTriggerActionWhenDestroyed::DrawInEditor(BrickEditorDrawContext& context) {
  DrawActionInEditor(m_Action.Get(), context);
}

// ---------------------------------------------------------------------------
// CBrickPlugInTriggerActionWhenHit

IMPLEMENT_CLASS_INFO(CBrickPlugInTriggerActionWhenHit, CBrickPlugIn, 1.0f)
void CBrickPlugInTriggerActionWhenHit::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Trigger Action");
  info.AddProperty(ActionProperty(PROPERTY_FIELD(CBrickPlugInTriggerActionWhenHit, m_Action)));
  info.AddProperty(new CFloatProperty("Retrigger Disallow Time", "Seconds",
                                      PROPERTY_FIELD(CBrickPlugInTriggerActionWhenHit, m_RetriggerDisallowTime),
                                      EDIT_EDITABLE, 0.5f, nullptr, 0.0f, 1000000000.0f, 0.1f));
}

void CBrickPlugInTriggerActionWhenHit::OnMessage(CMessage& message) {
  if (message.m_Type != GetBrickHitByBallOrShotMessageType()) return;
  if (!m_Action || m_RetriggerCountdown != 0) return;
  RunAction(m_Action.Get());
  // The countdown is running before "Triggered" goes out, so a hit caused by a plug-in's answer to
  // that message is ignored. A time of 0.5 s gives 30 ticks; a time of 0 lets the next hit fire at
  // once.
  m_RetriggerCountdown = SecondsToTicks(m_RetriggerDisallowTime);
  if (m_Owner) {
    CMessage triggered(GetTriggeredMessageType());
    m_Owner->SendMessageToPlugIns(triggered);
  }
}

void CBrickPlugInTriggerActionWhenHit::Update(CBrickPlugInUpdateInfo&) {
  if (m_RetriggerCountdown > 0) --m_RetriggerCountdown;
}

void CBrickPlugInTriggerActionWhenHit::DrawInEditor(BrickEditorDrawContext& context) {
  DrawActionInEditor(m_Action.Get(), context);
}

// ---------------------------------------------------------------------------
// CBrickPlugInTriggerActionEveryXSeconds

IMPLEMENT_CLASS_INFO(CBrickPlugInTriggerActionEveryXSeconds, CBrickPlugIn, 1.0f)
void CBrickPlugInTriggerActionEveryXSeconds::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Trigger Action");
  info.AddProperty(new CFloatProperty("Time To Wait", "Seconds",
                                      PROPERTY_FIELD(CBrickPlugInTriggerActionEveryXSeconds, m_TimeToWait),
                                      EDIT_EDITABLE, 2.0f, nullptr, 0.0f, 9999999.0f, 0.1f));
  info.AddProperty(ActionProperty(PROPERTY_FIELD(CBrickPlugInTriggerActionEveryXSeconds, m_Action)));
  auto* limit =
      new CNamedIntProperty("Repeat Limit", PROPERTY_FIELD(CBrickPlugInTriggerActionEveryXSeconds, m_RepeatLimit),
                            EDIT_EDITABLE, 1, nullptr, 1, 9999999);
  limit->AddNamedValue(0, "Unlimited");
  limit->SetHelpText(
      "This is how many times to trigger the action before signaling done (to a sequence/simultaneous block)This "
      "repeat limit will also cause it to stop triggering if it is a root plug-in for a brickIf this value is 0, it "
      "will never stop/signal done");
  info.AddProperty(limit);
}

void CBrickPlugInTriggerActionEveryXSeconds::Start(void*) {
  // Resets the whole working state, so a finished or half-run timer can be started again from the
  // beginning.
  m_Finished = 0;
  m_TimeLeft = m_TimeToWait;
  m_RepeatsLeft = m_RepeatLimit;
}

void CBrickPlugInTriggerActionEveryXSeconds::Update(CBrickPlugInUpdateInfo& info) {
  if (!m_Finished) {
    // The overshoot of a wait is not carried into the next one, so the period is a whole number of
    // ticks: 0.02 s fires on every second tick.
    m_TimeLeft -= kTick;
    if (m_TimeLeft <= 0.0f) {
      RunAction(m_Action.Get());
      // Compared unsigned: a negative count from damaged data is large and
      // simply counts down.
      if (static_cast<uint32_t>(m_RepeatsLeft) <= 1u && m_RepeatLimit != 0) {
        // With a limit of 3 the count stands at 3, 2 and 1 at the three firings, and the third one
        // ends the timer.
        m_Finished = 1;
      } else {
        m_TimeLeft = m_TimeToWait;
        // An unlimited timer starts from 0 and wraps to -1 and on down; going through unsigned
        // keeps that wrap defined.
        m_RepeatsLeft = static_cast<int32_t>(static_cast<uint32_t>(m_RepeatsLeft) - 1u);
      }
    }
  }
  // Tested outside the block above so that the tick of the last firing already reports done.
  if (m_Finished) info.done = true;
}

void CBrickPlugInTriggerActionEveryXSeconds::DrawInEditor(BrickEditorDrawContext& context) {
  DrawActionInEditor(m_Action.Get(), context);
}

CString& CBrickPlugInTriggerActionEveryXSeconds::GetDescription(CString& out, const char*) const {
  CString number;
  if (m_TimeToWait == 0.0f) {
    out = CString("Trigger Action X Times.");
    number.AppendInt(m_RepeatLimit);
  } else {
    out = CString("Trigger Action Every X Sec.");
    number.AppendFloat(m_TimeToWait);
  }
  // The first capital X in either sentence is the placeholder; a limit of 3 gives "Trigger Action
  // 3 Times."
  out.ReplaceFirst("X", number);
  return out;
}
