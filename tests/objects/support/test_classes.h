// Small reflective classes and a plain int property kind for the object
// model tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/files/streams/file_stream.h"
#include "foundation/messages/message_stream.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"

// A 32-bit integer field with a default.
class CTestIntProperty : public CProperty {
 public:
  CTestIntProperty(const char* path, int32_t offset, int32_t size, int32_t mode, int32_t value)
      : CProperty(path, nullptr, offset, size, mode), m_Default(value) {}

  CProperty* Clone() const override { return new CTestIntProperty(*this); }
  bool IsSimpleValue() const override { return true; }
  void CopyValue(void* to, const void* from, const CProperty* fromProperty) override {
    Field<int32_t>(to) = fromProperty->Field<int32_t>(from);
  }
  bool IsEqual(const void* a, const void* b, const CProperty* other) override {
    return Field<int32_t>(a) == other->Field<int32_t>(b);
  }
  void ResetToDefault(void* record) override { Field<int32_t>(record) = m_Default; }
  bool IsDefault(const void* record) override { return Field<int32_t>(record) == m_Default; }
  void ToString(const void* record, CString& out) override { out.SetInt(Field<int32_t>(record)); }
  void FromString(void* record, const CString& text, CObjectFile*) override { Field<int32_t>(record) = text.ToInt(); }
  void WriteBin(const void* record, CObjectFile& file) override { file.WriteInt32(Field<int32_t>(record)); }
  bool ReadBin(void* record, CObjectFile& file) override {
    file.ReadInt32(&Field<int32_t>(record));
    return true;
  }
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void*) override {
    stream.WriteInt32(Field<int32_t>(record));
  }
  void ReadFromMessageStream(void* record, CMessageStream& stream) override {
    stream.ReadInt32(Field<int32_t>(record));
  }

 private:
  int32_t m_Default;
};

// Version 1, two own fields: signature 1 + 14 + 3 * 7 = 36.
class CTestBase : public CObject {
  DECLARE_CLASS_INFO(CTestBase)
 public:
  int32_t m_Count = 0;
  int32_t m_Size = 0;
};

// Two siblings over CTestBase.
class CTestLeft : public CTestBase {
  DECLARE_CLASS_INFO(CTestLeft)
 public:
  int32_t m_Left = 0;
};

class CTestRight : public CTestBase {
  DECLARE_CLASS_INFO(CTestRight)
 public:
  int32_t m_Right = 0;
  int32_t m_Extra = 0;
};

// Version 2, no own fields: signature 2 + 3 * 7 = 23.
class CTestEmpty : public CObject {
  DECLARE_CLASS_INFO(CTestEmpty)
};

// Registers the test classes in the program's registry (with the object
// model's own classes).
void RegisterTestClasses();

// An object file over text held in memory, positioned at its start.
std::unique_ptr<CObjectFile> OpenTextFile(const std::string& text);

// The dynamic int property "Test Note" (old name "Note"), added once to
// CObject's record.
CProperty* TestNoteProperty();
