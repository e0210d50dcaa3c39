/*
 * Checks that engine messages carry the type id interned for their class name, and that a
 * broadcast reaches the live observers and combines their answers. Listener records what it gets
 * and returns a fixed answer, so a test can see both delivery and result. Constructing a Listener
 * is enough to be reached by BroadcastMessage, so the scope and order of the listeners decide who
 * receives what.
 */
#include "foundation/messages/engine_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/lists/virtual_array_observer.h"

namespace {

// Records the messages it receives and gives a fixed answer.
class Listener : public CVirtualArrayObserver {
 public:
  explicit Listener(bool answer) : answer_(answer) {}
  bool ReceiveMessage(CMessage& message) override {
    types.push_back(message.m_Type);
    // The type id must be compared before the static_cast, which does no check of its own. The
    // text is copied, so the record does not depend on the message staying alive.
    if (message.m_Type == CPlaySoundMessage::TypeId())
      sounds.push_back(static_cast<CPlaySoundMessage&>(message).m_SoundName.GetText());
    if (message.m_Type == CCharacterTypedMessage::TypeId())
      characters.push_back(static_cast<CCharacterTypedMessage&>(message).m_Character);
    return answer_;
  }

  std::vector<int32_t> types;
  std::vector<std::string> sounds;
  std::vector<int> characters;

 private:
  bool answer_;
};

TEST(EngineMessages, EachTypeStampsTheIdOfItsName) {
  InternEngineMessageTypes();
  EXPECT_EQ(CChangedGammaMessage(1.5f).m_Type, MessageTypeFromName("CChangedGammaMessage"));
  EXPECT_EQ(CChangedAntiAliasingMessage().m_Type, MessageTypeFromName("CChangedAntiAliasingMessage"));
  EXPECT_EQ(CCharacterTypedMessage(7).m_Type, MessageTypeFromName("CCharacterTypedMessage"));
  EXPECT_EQ(CPlaySoundMessage(CString("x")).m_Type, MessageTypeFromName("CPlaySoundMessage"));
  // Four distinct types, interned once (earlier tests may have interned
  // other names between them): a second interning changes none.
  const std::set<int32_t> types = {MessageTypeFromName("CChangedGammaMessage"),
                                   MessageTypeFromName("CChangedAntiAliasingMessage"),
                                   MessageTypeFromName("CCharacterTypedMessage"),
                                   MessageTypeFromName("CPlaySoundMessage")};
  // A set drops duplicates, so a size of 4 proves that no two names share an id.
  EXPECT_EQ(types.size(), 4u);
  InternEngineMessageTypes();
  EXPECT_EQ(CPlaySoundMessage(CString("x")).m_Type, MessageTypeFromName("CPlaySoundMessage"));
  EXPECT_EQ(std::set<int32_t>({MessageTypeFromName("CChangedGammaMessage"),
                               MessageTypeFromName("CChangedAntiAliasingMessage"),
                               MessageTypeFromName("CCharacterTypedMessage"),
                               MessageTypeFromName("CPlaySoundMessage")}),
            types);
  EXPECT_FLOAT_EQ(CChangedGammaMessage(1.5f).m_Brightness, 1.5f);
  EXPECT_FALSE(CCharacterTypedMessage(7).m_Handled);
}

TEST(EngineMessages, BroadcastAnswersTheOrOfItsReceivers) {
  // Sent before a listener of this test exists, so the answer is false and the message appears in
  // no record below.
  CPlaySoundMessage nobody(CString("UI/Button Action.wav"));
  EXPECT_FALSE(BroadcastMessage(nobody));

  Listener first(false), second(false);
  CCharacterTypedMessage typed('p');
  EXPECT_FALSE(BroadcastMessage(typed));
  {
    Listener taker(true);
    Listener last(false);
    CPlaySoundMessage sound(CString("Player Error.wav"));
    // One true answer is enough: taker says true, while first, second and last say false.
    EXPECT_TRUE(BroadcastMessage(sound));
    // Every observer receives it, also after one has taken it.
    EXPECT_EQ(last.sounds, std::vector<std::string>{"Player Error.wav"});
    EXPECT_EQ(taker.sounds, std::vector<std::string>{"Player Error.wav"});
  }
  CChangedAntiAliasingMessage changed;
  EXPECT_FALSE(BroadcastMessage(changed));
  // Just the typed character is here, though first also received the sound and the anti-aliasing
  // message.
  EXPECT_EQ(first.characters, std::vector<int>{'p'});
  // Types are recorded in the order of the broadcasts. The last one was sent after taker and last
  // were destroyed, so they must have left the observer list by then.
  EXPECT_EQ(second.types, (std::vector<int32_t>{CCharacterTypedMessage::TypeId(), CPlaySoundMessage::TypeId(),
                                                CChangedAntiAliasingMessage::TypeId()}));
}

}  // namespace
