/*
 * Looks up the four brick message types by name, keeping each id in the current gameplay context,
 * and gives plug-ins their empty defaults. Code that sends or receives a brick message compares
 * m_Type with these getters, so both sides must run under the same context. A subclass overrides
 * just the operations it needs.
 */
#include "bricks/plugins/brick_plug_in.h"

#include "game/gameplay_context.h"
#include "objects/classes/class_info.h"

// ---- Brick messages ----

int32_t GetBrickDestroyedMessageType() {
  // The reference is bound to the context's own slot, so the assignment below stores the id there;
  // a plain copy would repeat the lookup on every call.
  int32_t& type = CGameplayContext::Current().m_MessageTypes.brickDestroyed;
  if (type == CGameplayContext::kNoMessageType) type = MessageTypeFromName("BrickDestroyed");
  return type;
}

int32_t GetBrickHitByBallOrShotMessageType() {
  int32_t& type = CGameplayContext::Current().m_MessageTypes.brickHit;
  if (type == CGameplayContext::kNoMessageType) type = MessageTypeFromName("CBrickHitByBallOrShotMessage");
  return type;
}

int32_t GetTriggeredMessageType() {
  int32_t& type = CGameplayContext::Current().m_MessageTypes.triggered;
  if (type == CGameplayContext::kNoMessageType) type = MessageTypeFromName("Triggered");
  return type;
}

int32_t GetAdvanceToNextItemInSequenceMessageType() {
  int32_t& type = CGameplayContext::Current().m_MessageTypes.advanceInSequence;
  if (type == CGameplayContext::kNoMessageType) type = MessageTypeFromName("AdvanceToNextItemInSequence");
  return type;
}

// ---- CBrickPlugIn ----

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickPlugIn, CObject, 1.0f)
void CBrickPlugIn::DeclareProperties(CClassInfo&) {}

void CBrickPlugIn::OnMessage(CMessage&) {}
void CBrickPlugIn::SetOwner(CBrickBase* owner) { m_Owner = owner; }
void CBrickPlugIn::Update(CBrickPlugInUpdateInfo&) {}
void CBrickPlugIn::Start(void*) {}
void CBrickPlugIn::AfterUpdate(bool*) {}
void CBrickPlugIn::DrawInEditor(BrickEditorDrawContext&) {}
void CBrickPlugIn::Draw(CFrameInterface&) {}
