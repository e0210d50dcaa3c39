// Classes with array and object-pointer fields for the tests of those kinds.
#pragma once

#include <cstdint>
#include <string>

#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "tests/objects/support/test_classes.h"

// Shapes: Width (the second descriptor, after "Dynamic Properties") 10.
class CTestShape : public CObject {
  DECLARE_CLASS_INFO(CTestShape)
 public:
  int32_t m_Width = 0;
};

// Radius 1.
class CTestCircle : public CTestShape {
  DECLARE_CLASS_INFO(CTestCircle)
 public:
  int32_t m_Radius = 0;
};

// Side 2.
class CTestSquare : public CTestShape {
  DECLARE_CLASS_INFO(CTestSquare)
 public:
  int32_t m_Side = 0;
};

// A shape that cannot be created.
class CTestAbstractShape : public CTestShape {
  DECLARE_CLASS_INFO(CTestAbstractShape)
};

// Every container kind, in this order:
//   Shape    pointer to a CTestShape, no default
//   Frame    pointer to a CTestShape, default CTestCircle
//   Numbers  ints ("Number", default 3) with a capacity field
//   Pieces   owned shape pointers ("Piece") with a capacity field
//   Labels   strings ("Label"), short form: no capacity field
//   Circles  CTestCircle objects by value, with a capacity field
//   Small    ints ("Small", default 0) in small-block storage
class CTestDrawing : public CObject {
  DECLARE_CLASS_INFO(CTestDrawing)
 public:
  COwnedObject<CTestShape> m_Shape;
  COwnedObject<CTestShape> m_Frame;
  CPropertyArray<int32_t> m_Numbers;
  CPropertyArray<COwnedObject<CTestShape>> m_Pieces;
  CPropertyArray<CString> m_Labels;
  CObjectArray<CTestCircle> m_Circles;
  CPropertyArray<int32_t, EArrayStorage::SmallBlock> m_Small;
};

// Registers the shapes and the drawing (and the common test classes).
void RegisterContainerTestClasses();

// Descriptors of CTestDrawing by name.
CObjectPointerProperty* DrawingPointer(const char* name);
CArrayProperty* DrawingArray(const char* name);
CObjectArrayProperty* DrawingCircles();

// The text form of an object with its class line.
std::string ObjectText(CObject& object);
// Reads `text` (a block, class line optional) into the reset object.
bool ReadInto(CObject& object, const std::string& text);
