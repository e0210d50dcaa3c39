// Display-unit converters and class converters, two small helpers of the
// property window.
//
// Unit converters
// - A CUnitConverter<T> sits between a number as a class stores it and the
//   number the property window shows and accepts: ToDisplay on the way out,
//   FromDisplay on the way in. The numeric kinds hold one each (the identity
//   converter of their type until the properties function attaches another)
//   and the properties function changes the units text to match.
// - The shared converters below are static objects that live for the whole
//   program: radians shown as degrees, ratios as percent, a zero-based index
//   counted from 1, and a few spare ones.
//
// Class converters
// - A CClassConverter turns an object held by an object-pointer field into an
//   object of another class; the field's editor lists the converters that
//   apply under ".Convert to...". Converters are static objects that link
//   themselves at the head of one global list when constructed; the list is
//   never emptied.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

class CObject;
class CClassInfo;

// ---------------------------------------------------------------------------
// Unit converters

template <class T>
class CUnitConverter {
 public:
  virtual ~CUnitConverter() = default;
  virtual T ToDisplay(T stored) const { return stored; }
  virtual T FromDisplay(T shown) const { return shown; }
};

using CIntUnitConverter = CUnitConverter<int32_t>;
using CFloatUnitConverter = CUnitConverter<float>;
using CInt64UnitConverter = CUnitConverter<int64_t>;

// stored x factor shown; shown / factor stored.
class CScaleUnitConverter : public CFloatUnitConverter {
 public:
  explicit CScaleUnitConverter(float factor) : m_Factor(factor) {}
  float ToDisplay(float stored) const override { return stored * m_Factor; }
  float FromDisplay(float shown) const override { return shown / m_Factor; }
  float GetFactor() const { return m_Factor; }

 private:
  float m_Factor;
};

// stored + offset shown; shown - offset stored.
class COffsetUnitConverter : public CIntUnitConverter {
 public:
  explicit COffsetUnitConverter(int32_t offset) : m_Offset(offset) {}
  int32_t ToDisplay(int32_t stored) const override { return stored + m_Offset; }
  int32_t FromDisplay(int32_t shown) const override { return shown - m_Offset; }

 private:
  int32_t m_Offset;
};

// 1 / x both ways (0 gives infinity).
class CReciprocalUnitConverter : public CFloatUnitConverter {
 public:
  float ToDisplay(float stored) const override { return 1.0f / stored; }
  float FromDisplay(float shown) const override { return 1.0f / shown; }
};

// x * x shown; the square root of the shown value stored.
class CSquareUnitConverter : public CFloatUnitConverter {
 public:
  float ToDisplay(float stored) const override;
  float FromDisplay(float shown) const override;
};

// Another converter with its two directions swapped.
class CReversedUnitConverter : public CFloatUnitConverter {
 public:
  explicit CReversedUnitConverter(const CFloatUnitConverter& inner) : m_Inner(inner) {}
  float ToDisplay(float stored) const override { return m_Inner.FromDisplay(stored); }
  float FromDisplay(float shown) const override { return m_Inner.ToDisplay(shown); }

 private:
  const CFloatUnitConverter& m_Inner;
};

// The identity converters the numeric kinds start with.
const CIntUnitConverter& IdentityIntConverter();
const CFloatUnitConverter& IdentityFloatConverter();
const CInt64UnitConverter& IdentityInt64Converter();

// The shared converters.
const CFloatUnitConverter& DegreesConverter();     // x 57.29578: radians shown as degrees
const CFloatUnitConverter& PercentConverter();     // x 100: a ratio shown as percent
const CFloatUnitConverter& ThousandConverter();    // x 1000
const CIntUnitConverter& OneBasedConverter();      // + 1: a zero-based index counted from 1
const CFloatUnitConverter& ReciprocalConverter();  // 1 / x
const CFloatUnitConverter& SquareConverter();      // x * x
const CFloatUnitConverter& SquareRootConverter();  // the square converter reversed

// ---------------------------------------------------------------------------
// Class converters

class CObjectsContext;

class CClassConverter {
 public:
  // Links the converter at the head of the current objects context's list;
  // it leaves that list when destroyed.
  CClassConverter();
  // Unlinks the converter, so the list never holds a dead one.
  virtual ~CClassConverter();
  CClassConverter(const CClassConverter&) = delete;
  CClassConverter& operator=(const CClassConverter&) = delete;

  // When the converter can convert the object: the entry text for the
  // ".Convert to..." list (texts share one buffer; each call may overwrite
  // the previous one) and, in `target`, the class of the object Convert
  // would make. Otherwise null.
  virtual const char* Describe(CObject* object, CClassInfo** target) = 0;
  // The replacement object, which takes over the given one.
  virtual CObject* Convert(CObject* object) = 0;

  CClassConverter* GetNext() const { return m_Next; }

 private:
  friend void AdoptClassConverter(std::unique_ptr<CClassConverter> converter);

  CObjectsContext* m_Owner;
  CClassConverter* m_Next;
};

// The most recently constructed converter, null when there is none.
CClassConverter* GetFirstClassConverter();
// Hands the converter (linked into the current objects context when it was
// made) to that context, which destroys it when it is dropped.
void AdoptClassConverter(std::unique_ptr<CClassConverter> converter);
