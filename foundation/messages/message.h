// Message types and CMessage: the broadcast messages between subsystems.
//
// Model
// - A message type is a small integer interned from a type name at run
//   time, so any part of the program can define a type by name without a
//   central list. Names are compared with letter case ignored (first match,
//   the CVirtualArray find); ids are 0, 1, 2, ... in the order in which names
//   are first used. Ids are valid within one run only and are never stored.
// - Users intern a type id once (a static, or on first use) and build their
//   messages from the id.
// - CMessage is the base of every message class: its type id and a handled
//   flag that a receiver sets when it takes the message. Message classes add
//   their fields after these.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/lists/name_value_list.h"

// The interned type names; the position of a name is its type id. Built
// empty on first use, destroyed at exit.
CNameValueList& MessageTypeNames();

// The id of the named type; a name not seen before is appended and gets the
// next id. Null counts as the empty name.
int32_t MessageTypeFromName(const char* name);

class CMessage {
 public:
  explicit CMessage(const char* typeName) : m_Type(MessageTypeFromName(typeName)) {}
  explicit CMessage(int32_t type) : m_Type(type) {}
  virtual ~CMessage() = default;

  int32_t m_Type;
  bool m_Handled = false;
};
