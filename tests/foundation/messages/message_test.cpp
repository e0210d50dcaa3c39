/*
 * Checks that message type names map to consecutive ids in a shared list, matched without regard
 * to case, and that a message starts unhandled whether it is built from a name or from an id.
 * Names added by one test stay in the list for the next, so ids are compared with the list's count
 * at the start and not with fixed numbers.
 */
#include "foundation/messages/message.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Type ids are process-wide (message classes keep theirs), so each run of
// this test uses names no earlier run has used.
TEST(MessageTypes, IdsInFirstUseOrderAndCaseIgnored) {
  static int s_Run = 0;
  const std::string tag = "MessageTest " + std::to_string(++s_Run) + " ";
  auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  CNameValueList& names = MessageTypeNames();
  // A new name takes the current count as its id: with 5 names listed, the three new ones get 5, 6
  // and 7 and the count ends at 8.
  const int32_t first = static_cast<int32_t>(names.GetCount());
  EXPECT_EQ(MessageTypeFromName((tag + "BrickDestroyed").c_str()), first);
  EXPECT_EQ(MessageTypeFromName((tag + "Triggered").c_str()), first + 1);
  EXPECT_EQ(MessageTypeFromName(upper(tag + "BrickDestroyed").c_str()), first);
  EXPECT_EQ(MessageTypeFromName(lower(tag + "Triggered").c_str()), first + 1);
  EXPECT_EQ(MessageTypeFromName((tag + "Remove Button Border").c_str()), first + 2);
  EXPECT_EQ(names.GetCount(), static_cast<uint32_t>(first + 3));
  EXPECT_EQ(names.GetItemName(static_cast<uint32_t>(first)), tag + "BrickDestroyed");  // first spelling kept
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
