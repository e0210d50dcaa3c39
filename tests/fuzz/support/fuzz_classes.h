// The classes the object readers are fuzzed with.
//
// CFuzzRecord has one field of every property kind the object files know
// (numbers, named values, texts, points, a blob, arrays of values, of owned
// objects and of objects by value, an embedded object, item references with
// and without a default, the dynamic comment), so one record reaches every
// reader of the text and binary forms. CFuzzLink nests: its Next is another
// link. The shapes and the drawing of the object model tests come along.
#pragma once

#include <cstdint>
#include <string>

#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"
#include "tests/objects/support/container_classes.h"

class CFuzzRecord : public CObject {
  DECLARE_CLASS_INFO(CFuzzRecord)
 public:
  ~CFuzzRecord() override;

  int32_t m_Count = 0;
  int32_t m_Mode = 0;
  int64_t m_Big = 0;
  float m_Rate = 0.0f;
  char* m_Module = nullptr;
  CString m_Name;
  CString m_Notes;
  SIntPoint m_Offset{0, 0};
  SFloatPoint m_Position{0.0f, 0.0f};
  uint8_t* m_Blob = nullptr;
  int32_t m_BlobSize = 0;
  CPropertyArray<int32_t> m_Numbers;
  CPropertyArray<CString> m_Labels;
  COwnedObject<CTestShape> m_Shape;
  CObjectArray<CTestCircle> m_Circles;
  CTestSquare m_Part;
  int32_t m_Colour = 0;
  int32_t m_Backdrop = 0;
};

class CFuzzLink : public CObject {
  DECLARE_CLASS_INFO(CFuzzLink)
 public:
  int32_t m_Value = 0;
  COwnedObject<CFuzzLink> m_Next;
};

// Registers the object model's classes, the test shapes and drawing, and the
// two classes above.
void RegisterFuzzClasses();

// A record with every field away from its default; `variant` changes the
// values, the element counts and whether 16-bit text appears.
void FillFuzzRecord(CFuzzRecord& record, int variant);
// A chain of `depth` links after the first.
void FillFuzzLinks(CFuzzLink& head, int depth);
// A drawing using every container kind.
void FillFuzzDrawing(CTestDrawing& drawing);

// The text form (class line and block) and the binary form of an object.
std::string TextForm(CObject& object);
std::string BinaryForm(CObject& object);
