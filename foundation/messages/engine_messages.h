// The engine's own broadcast messages: between the window toolkit, the fonts
// and sequences, and the application object.
//
// Model
// - Each type's id is interned from its type name once (at start-up by
//   InternEngineMessageTypes, else by the first TypeId call) and every
//   constructor stamps it. Each adds at most one payload field after CMessage's.
// - "CChangedGammaMessage" (the new screen brightness) goes straight to the
//   application object. The other three are broadcast to every observer
//   (BroadcastMessage), and the sender learns whether any observer took it:
//     "CChangedAntiAliasingMessage": rendered text or sequence offsets
//       changed; whoever caches drawings redraws.
//     "CCharacterTypedMessage": a typed character no window took.
//     "CPlaySoundMessage": a sound of the sound list to play, by name.
// - They live here, beside CMessage, because layers below the application
//   shell send them too.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/messages/message.h"
#include "foundation/text/string.h"

class CChangedGammaMessage : public CMessage {
 public:
  explicit CChangedGammaMessage(float brightness) : CMessage(TypeId()), m_Brightness(brightness) {}
  static int32_t TypeId();

  float m_Brightness;
};

class CChangedAntiAliasingMessage : public CMessage {
 public:
  CChangedAntiAliasingMessage() : CMessage(TypeId()) {}
  static int32_t TypeId();
};

class CCharacterTypedMessage : public CMessage {
 public:
  explicit CCharacterTypedMessage(int character) : CMessage(TypeId()), m_Character(character) {}
  static int32_t TypeId();

  int m_Character;
};

class CPlaySoundMessage : public CMessage {
 public:
  explicit CPlaySoundMessage(const CString& soundName) : CMessage(TypeId()), m_SoundName(soundName) {}
  static int32_t TypeId();

  CString m_SoundName;
};

// Interns the four type names, in the order above.
void InternEngineMessageTypes();

// Every observer of the global observer list receives the message; true when
// any of them answered true.
bool BroadcastMessage(CMessage& message);
