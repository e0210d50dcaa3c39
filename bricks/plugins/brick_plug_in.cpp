#include "bricks/plugins/brick_plug_in.h"

#include "objects/classes/class_info.h"

// ---- Brick messages ----

int32_t GetBrickDestroyedMessageType() {
  static const int32_t s_Type = MessageTypeFromName("BrickDestroyed");
  return s_Type;
}

int32_t GetBrickHitByBallOrShotMessageType() {
  static const int32_t s_Type = MessageTypeFromName("CBrickHitByBallOrShotMessage");
  return s_Type;
}

int32_t GetTriggeredMessageType() {
  static const int32_t s_Type = MessageTypeFromName("Triggered");
  return s_Type;
}

int32_t GetAdvanceToNextItemInSequenceMessageType() {
  static const int32_t s_Type = MessageTypeFromName("AdvanceToNextItemInSequence");
  return s_Type;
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
