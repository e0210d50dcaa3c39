// Sample reflective classes holding one field of every value kind, and
// helpers that send one field through the text, binary and stream forms.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/messages/message_stream.h"
#include "objects/classes/class_info.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/blob_property.h"
#include "objects/properties/texts/text_properties.h"

class CNumberSample : public CObject {
  DECLARE_CLASS_INFO(CNumberSample)
 public:
  // Stores like a plain field (so copies and clones stay equal) and counts
  // its calls, so tests can tell which roads go through the setter.
  void SetSpeed(int32_t speed) {
    ++m_SetterCalls;
    m_Speed = speed;
  }

  int32_t m_Plain = 0;
  int32_t m_Bounded = 0;
  int32_t m_Speed = 0;
  int32_t m_Lives = 0;
  int32_t m_Count = 0;
  int32_t m_Frames = 0;
  int64_t m_Big = 0;
  uint8_t m_Visible = 0;
  int32_t m_Flags = 0;
  float m_Rate = 0.0f;
  float m_Turn = 0.0f;
  float m_Scale = 0.0f;
  int m_SetterCalls = 0;
};

class CTextSample : public CObject {
  DECLARE_CLASS_INFO(CTextSample)
 public:
  ~CTextSample() override { std::free(m_Module); }

  char* m_Module = nullptr;
  CString m_Name;
  CStringPair m_Title;
};

class CPointSample : public CObject {
  DECLARE_CLASS_INFO(CPointSample)
 public:
  SIntPoint m_Offset{0, 0};
  SFloatPoint m_Position{0.0f, 0.0f};
};

class CBlobSample : public CObject {
  DECLARE_CLASS_INFO(CBlobSample)
 public:
  ~CBlobSample() override { std::free(m_Data); }

  uint8_t* m_Data = nullptr;
  int32_t m_Size = 0;
};

void RegisterKindSamples();

// The descriptor of the class by name (fails the test when missing).
CProperty* PropertyOf(const CObject& object, const char* name);

// "Name=value" as the text writer writes the field (WriteName, then
// WriteTextValue), "\r\n" line ends included.
std::string WriteFieldText(CProperty* property, const void* record);
// Reads text that WriteFieldText made: the value of its first line goes to
// FromString with a file positioned on the next line.
void ReadFieldText(CProperty* property, void* record, const std::string& text);

// The field's binary form, and a read of such bytes (its result).
std::string WriteFieldBinary(CProperty* property, const void* record);
bool ReadFieldBinary(CProperty* property, void* record, const std::string& bytes);

// The field through a message stream: written, then read into `record`.
// The stream's length in bytes is returned.
uint32_t SendFieldThroughStream(CProperty* property, const void* from, void* to);
