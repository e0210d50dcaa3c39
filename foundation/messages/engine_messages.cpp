/*
 * Gives each engine message class its type id, interned from the class name on the first TypeId
 * call and then kept in a function static, and hands broadcasts to the virtual array observers.
 */
#include "foundation/messages/engine_messages.h"

#include "foundation/lists/virtual_array_observer.h"

int32_t CChangedGammaMessage::TypeId() {
  static const int32_t s_Type = MessageTypeFromName("CChangedGammaMessage");
  return s_Type;
}

int32_t CChangedAntiAliasingMessage::TypeId() {
  static const int32_t s_Type = MessageTypeFromName("CChangedAntiAliasingMessage");
  return s_Type;
}

int32_t CCharacterTypedMessage::TypeId() {
  static const int32_t s_Type = MessageTypeFromName("CCharacterTypedMessage");
  return s_Type;
}

int32_t CPlaySoundMessage::TypeId() {
  static const int32_t s_Type = MessageTypeFromName("CPlaySoundMessage");
  return s_Type;
}

// The call order sets the relative ids of names not interned before.
void InternEngineMessageTypes() {
  CChangedGammaMessage::TypeId();
  CChangedAntiAliasingMessage::TypeId();
  CCharacterTypedMessage::TypeId();
  CPlaySoundMessage::TypeId();
}

bool BroadcastMessage(CMessage& message) { return NotifyVirtualArrayObservers(message); }
