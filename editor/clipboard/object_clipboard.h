// The object clipboard: data objects carried between editors, and between
// running copies of the program, through the system clipboard.
//
// Model
// - An object travels as its object text form (its class line and block)
//   under the clipboard format "CObject". On Linux no private format
//   reaches other programs: the platform layer publishes it as text behind
//   its marker line, which only another copy of the program reads back as
//   an object; other programs' text is never taken for one. Under X11 the
//   clipboard empties when the program that copied ends.
// - A plain text travels as ordinary clipboard text; on this side it is
//   wrapped in a CStringWrappedInAnObject, so every editor can treat it as
//   an object. Copying such a wrapper puts its text on the clipboard as
//   text ("UnicodeText" for a 16-bit string, else "Text").
// - Object text from the clipboard is data from outside: an unknown or
//   abstract class, a stray brace, a cut-off block or anything else a data
//   file would end the program with answers null here, and the program goes
//   on. While it is read, the reader's file name (the referrer its messages
//   name) is "Your Clipboard!!!!!!". Why the last read failed is kept, in
//   the reader's words, for the editors to tell the designer.
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "foundation/text/string.h"
#include "objects/classes/object.h"

class CClassInfo;

// A text made an object: the one saved property "String" holds it.
class CStringWrappedInAnObject : public CObject {
  DECLARE_CLASS_INFO(CStringWrappedInAnObject)
 public:
  CStringWrappedInAnObject() = default;
  explicit CStringWrappedInAnObject(const CString& text) : m_String(text) {}

  const CString& GetString() const { return m_String; }
  void SetString(const CString& text) { m_String = text; }

  // The wrapped text itself.
  CString& GetDescription(CString& out, const char* word = nullptr) const override;

 private:
  CString m_String;
};

class CObjectClipboard {
 public:
  // The reader's file name while clipboard text is read.
  static constexpr const char* kReaderFileName = "Your Clipboard!!!!!!";

  // The one instance, built on first use.
  static CObjectClipboard& GetInstance();

  // Puts the object on the clipboard: a wrapped string as text, any other
  // object as its text form under "CObject". Null does nothing.
  void Copy(CObject* object);
  // A new object from the clipboard (the caller owns it): the "CObject"
  // data read as an object; otherwise, with acceptText, the clipboard's
  // text wrapped; otherwise (and for object text that does not read) null.
  CObject* Paste(bool acceptText);
  // The class of the object on the clipboard; null when there is none or
  // its text does not read.
  CClassInfo* GetContentClass();
  // Whether the clipboard's object is of the class or derives from it;
  // false without one.
  bool HoldsClass(const CClassInfo* info);
  // Why the object text of the last Paste or GetContentClass did not read;
  // empty when it read or the clipboard held none.
  const CString& GetReadFailure() const { return m_ReadFailure; }

 private:
  // Made and dropped by the editor context (GetInstance).
  friend struct std::default_delete<CObjectClipboard>;
  CObjectClipboard() = default;

  CString m_ReadFailure;
};
