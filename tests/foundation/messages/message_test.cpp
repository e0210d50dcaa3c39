#include "foundation/messages/message.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTypes, IdsInFirstUseOrderAndCaseIgnored) {
  CNameValueList& names = MessageTypeNames();
  const int32_t first = static_cast<int32_t>(names.GetCount());
  EXPECT_EQ(MessageTypeFromName("MessageTest BrickDestroyed"), first);
  EXPECT_EQ(MessageTypeFromName("MessageTest Triggered"), first + 1);
  EXPECT_EQ(MessageTypeFromName("MESSAGETEST BRICKDESTROYED"), first);
  EXPECT_EQ(MessageTypeFromName("messagetest triggered"), first + 1);
  EXPECT_EQ(MessageTypeFromName("MessageTest Remove Button Border"), first + 2);
  EXPECT_EQ(names.GetCount(), static_cast<uint32_t>(first + 3));
  EXPECT_STREQ(names.GetItemName(static_cast<uint32_t>(first)), "MessageTest BrickDestroyed");  // first spelling kept
}

TEST(MessageTypes, MessagesStartUnhandled) {
  struct CCountMessage : CMessage {
    CCountMessage() : CMessage("MessageTest Count") {}
    int count = 7;
  };
  CCountMessage byName;
  EXPECT_EQ(byName.m_Type, MessageTypeFromName("messagetest count"));
  EXPECT_FALSE(byName.m_Handled);
  CMessage byId(byName.m_Type);
  EXPECT_EQ(byId.m_Type, byName.m_Type);
  EXPECT_FALSE(byId.m_Handled);
  CMessage* base = new CCountMessage;  // deleted through the base
  base->m_Handled = true;
  delete base;
}

}  // namespace
