// The polygon property kind: defaults, copies, the text and binary forms and
// damaged binary values.
#include "game/collision/polygon2d_property.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/files/streams/file_stream.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "tests/game/game_engine.h"

// Two polygon fields: "Outline" without a default, "Shape" with a triangle.
class CPolygonSample : public CObject {
  DECLARE_CLASS_INFO(CPolygonSample)
 public:
  Polygon2D m_Outline;
  Polygon2D m_Shape;
};

namespace {

using Point = Polygon2D::Point;

// Closed by Close() instead of by repeating the first point as Box() does, so the default value of
// "Shape" goes through the other way of closing an outline.
Polygon2D Triangle() {
  Polygon2D p;
  p.InsertPoint(0, 0);
  p.InsertPoint(4, 0);
  p.InsertPoint(0, 3);
  p.Close();
  return p;
}

// Five points for four corners: the last repeats the first, which is what closes the outline. The
// expected texts, the 5 * 8 point bytes and the four edges checked below all depend on that fifth
// point.
Polygon2D Box() {
  Polygon2D p;
  for (const Point& q : {Point{0, 0}, Point{16, 0}, Point{16, 8}, Point{0, 8}, Point{0, 0}}) p.InsertPoint(q.x, q.y);
  return p;
}

// Copying into a vector lets one comparison check the count and every coordinate. An empty polygon
// gives an empty range.
std::vector<Point> PointsOf(const Polygon2D& polygon) {
  return std::vector<Point>(polygon.GetPoints(), polygon.GetPoints() + polygon.GetCount());
}

}  // namespace

IMPLEMENT_CLASS_INFO(CPolygonSample, CObject, 1.0f)
void CPolygonSample::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CPolygon2DProperty("Outline", PROPERTY_FIELD(CPolygonSample, m_Outline), EDIT_EDITABLE));
  const Polygon2D triangle = Triangle();
  // The local triangle dies when this function returns, so the property must hold its own copy of
  // the default and not the pointer.
  info.AddProperty(new CPolygon2DProperty("Shape", PROPERTY_FIELD(CPolygonSample, m_Shape), EDIT_EDITABLE, &triangle));
}

namespace {

class PolygonProperty : public ::testing::Test {
 protected:
  testsupport::GameplayWorld m_World;  // made first, dropped last
  void SetUp() override {
    RegisterObjectsClasses();
    RegisterClassInfo(&CPolygonSample::SGetClassInfo);
    // The member was constructed before SetUp ran, so its defaults can only be applied here, after
    // the class is registered.
    sample.ResetToDefaults();
  }

  // The cast is unchecked, so the name must be that of a polygon property declared above.
  // EXPECT_NE records a failure but does not stop the test.
  CPolygon2DProperty* P(const char* name) {
    auto* property = static_cast<CPolygon2DProperty*>(CPolygonSample::SGetClassInfo()->FindProperty(name));
    EXPECT_NE(property, nullptr) << name;
    return property;
  }

  // Builds a binary object file over a memory stream that already holds the bytes. The optional
  // raw stream pointer lets a caller look at what was written; the stream is handed to the file,
  // so use that pointer only while the file lives.
  static std::unique_ptr<CObjectFile> MemoryFile(const std::string& bytes, CMemoryStream** memory = nullptr) {
    auto stream = std::make_unique<CMemoryStream>();
    if (!bytes.empty()) {
      stream->Write(bytes.data(), bytes.size());
      // Writing leaves the position at the end; without going back to 0 the reader would start
      // behind the data.
      stream->Seek(0);
    }
    // Has to be taken before the move below, which leaves the local pointer null.
    if (memory) *memory = stream.get();
    auto file = std::make_unique<CObjectFile>();
    file->OpenMemory(std::move(stream), FILE_READ | FILE_WRITE);
    file->SetBinary();
    return file;
  }

  std::string WriteBinary(const char* name, const CPolygonSample& from) {
    CMemoryStream* memory = nullptr;
    auto file = MemoryFile("", &memory);
    P(name)->WriteBin(&from, *file);
    // The explicit size keeps the zero bytes inside the value, and the copy is made while the
    // local file still holds the stream.
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetSize());
  }

  // Reports only whether the value was accepted. Bytes left over behind it are not noticed here.
  bool ReadBinary(const char* name, CPolygonSample& into, const std::string& bytes) {
    auto file = MemoryFile(bytes);
    return P(name)->ReadBin(&into, *file);
  }

  std::string Text(const char* name, const CPolygonSample& from) {
    CString text;
    P(name)->ToString(&from, text);
    return text.GetText();
  }

  void ReadText(const char* name, CPolygonSample& into, const char* text) {
    P(name)->FromString(&into, CString(text), nullptr);
  }

  CPolygonSample sample;
};

TEST_F(PolygonProperty, DefaultsCopiesAndEquality) {
  EXPECT_EQ(sample.m_Outline.GetCount(), 0u);
  EXPECT_EQ(PointsOf(sample.m_Shape), PointsOf(Triangle()));

  sample.m_Outline = Box();
  std::unique_ptr<CObject> clone(sample.Clone());
  auto* copy = static_cast<CPolygonSample*>(clone.get());
  EXPECT_EQ(PointsOf(copy->m_Outline), PointsOf(Box()));
  EXPECT_EQ(copy->m_Outline.GetBounds(), (Rect{0, 0, 16, 8}));
  EXPECT_TRUE(copy->IsEqual(sample));
  // One changed vertex is enough to break equality, so IsEqual has to compare the points and not
  // just their count.
  copy->m_Outline.MovePoint(2, 0, 1);
  EXPECT_FALSE(copy->IsEqual(sample));
  EXPECT_EQ(sample.m_Outline.GetPoint(2), (Point{16, 8}));  // the copy was deep

  sample.ResetToDefaults();
  EXPECT_EQ(sample.m_Outline.GetCount(), 0u);

  // A class may replace the default of a polygon property.
  CPolygon2DProperty replaced("Shape", 0, sizeof(Polygon2D), EDIT_EDITABLE);
  EXPECT_FALSE(replaced.HasDefault());
  const Polygon2D box = Box();
  replaced.SetDefault(&box);
  Polygon2D value = Triangle();
  replaced.ResetToDefault(&value);
  EXPECT_EQ(PointsOf(value), PointsOf(box));
  // A null default removes the stored box, and a reset then empties the value instead of leaving
  // it as it was.
  replaced.SetDefault(nullptr);
  replaced.ResetToDefault(&value);
  EXPECT_EQ(value.GetCount(), 0u);
}

TEST_F(PolygonProperty, TextFormOfAClosedBox) {
  sample.m_Outline = Box();
  EXPECT_EQ(Text("Outline", sample), "0, 0, 16, 0, 16, 8, 0, 8, 0, 0");
  sample.m_Outline.SetPoint(1, 16.25f, -0.5f);
  EXPECT_EQ(Text("Outline", sample), "0, 0, 16.25, -0.5, 16, 8, 0, 8, 0, 0");
  sample.m_Outline.Clear();
  EXPECT_EQ(Text("Outline", sample), "");

  CPolygonSample read;
  read.ResetToDefaults();
  ReadText("Outline", read, "0, 0, 16, 0, 16, 8, 0, 8, 0, 0");
  EXPECT_EQ(PointsOf(read.m_Outline), PointsOf(Box()));
  EXPECT_TRUE(read.m_Outline.IsClosed());
  EXPECT_EQ(read.m_Outline.GetBounds(), (Rect{0, 0, 16, 8}));
  // Edge i runs from point i to point i + 1, and its normal is (dy, -dx) scaled to length 1. Edge
  // 0 goes (16, 0), giving (0, -1); edge 1 goes (0, 8), giving (1, 0). They point out of the box,
  // and the text holds none of them, so reading must derive them.
  const Point normals[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(read.m_Outline.GetEdge(i).normal, normals[i]) << i;
}

struct TextCase {
  const char* text;
  std::vector<Point> points;
};

TEST_F(PolygonProperty, TextReadingStopsAtTheFirstPairThatDoesNotParse) {
  // After each pair the reader moves past the second comma counted from the pair's start. In "1,
  // 2; 3, 4, 5, 6" those commas follow the 1 and the 3, so the next pair is 4, 5 and the lone 6
  // ends the read. The dropped repeat directly follows its twin; the closing point of Box(), equal
  // only to the first point, is kept.
  const TextCase cases[] = {
      {"1,2,3,4", {{1, 2}, {3, 4}}},
      {" 1.5 ,2", {}},                        // the comma must follow the number
      {"1, 2, 3", {{1, 2}}},                  // half a pair
      {"1, 2; 3, 4, 5, 6", {{1, 2}, {4, 5}}},  // on past the second comma from the pair's start
      {"1, 2, 1, 2, 3, 4", {{1, 2}, {3, 4}}},  // a repeat is dropped
      {"x, 1", {}},
      {"", {}},
      {"1, 2", {{1, 2}}},
      {"1e1, 2", {}},  // one pair and an "e": empty
      {"1E1, 2", {{10, 2}}},
      {"1, 2, nan, 3, 4, 5", {{1, 2}}},  // non-finite numbers end the read
      {"1, inf", {}},
  };
  for (const TextCase& c : cases) {
    // A new object for each case, since "Outline" would otherwise collect the points of earlier
    // cases.
    CPolygonSample read;
    read.ResetToDefaults();
    ReadText("Outline", read, c.text);
    EXPECT_EQ(PointsOf(read.m_Outline), c.points) << c.text;
  }

  // Without a default the points are appended to what the field holds; with
  // one the value is emptied first.
  CPolygonSample read;
  read.ResetToDefaults();
  ReadText("Outline", read, "1, 1");
  ReadText("Outline", read, "2, 2");
  EXPECT_EQ(PointsOf(read.m_Outline), (std::vector<Point>{{1, 1}, {2, 2}}));
  ReadText("Shape", read, "7, 7, 8, 8");
  EXPECT_EQ(PointsOf(read.m_Shape), (std::vector<Point>{{7, 7}, {8, 8}}));

  // No more than 300 points.
  std::string many;
  // Each x differs, so no point is lost as a repeat and only the limit can shorten the result.
  // Surplus text is ignored, whereas the binary form refuses a count above the limit.
  for (int i = 0; i < 305; ++i) many += std::to_string(i) + ", 0, ";
  read.ResetToDefaults();
  ReadText("Outline", read, many.c_str());
  EXPECT_EQ(read.m_Outline.GetCount(), Polygon2D::kMaxPoints);
}

TEST_F(PolygonProperty, BinaryFormRoundTrip) {
  sample.m_Outline = Box();
  sample.m_Outline.SetPoint(2, 16.5f, -8.25f);
  const std::string bytes = WriteBinary("Outline", sample);
  // Twelve header bytes (six letters, a zero, the byte 7 and a 32-bit count), then two 4-byte
  // floats for each point: 12 + 40 = 52.
  ASSERT_EQ(bytes.size(), 12u + 5 * 8);
  EXPECT_EQ(bytes.substr(0, 12), std::string("POLY2D\0\x07\x05\0\0\0", 12));
  // Point 2 starts at 12 + 2 * 8 = 28. 16.5 is 0x41840000 and -8.25 is 0xC1040000, stored lowest
  // byte first.
  EXPECT_EQ(bytes.substr(28, 8), std::string("\0\0\x84\x41\0\0\x04\xc1", 8));  // 16.5, -8.25

  CPolygonSample read;
  read.ResetToDefaults();
  ASSERT_TRUE(ReadBinary("Outline", read, bytes));
  EXPECT_EQ(PointsOf(read.m_Outline), PointsOf(sample.m_Outline));
  // Bounds and flags have no place in the 52 bytes, so equality here shows that reading works them
  // out again from the points.
  EXPECT_EQ(read.m_Outline.GetBounds(), sample.m_Outline.GetBounds());
  EXPECT_EQ(read.m_Outline.GetFlags(), sample.m_Outline.GetFlags());

  // The empty polygon and the default replaced by a read.
  sample.m_Outline.Clear();
  // Bytes written from "Outline" read into "Shape" because the value carries no property name. The
  // triangle already there must give way to a count of 0.
  ASSERT_TRUE(ReadBinary("Shape", read, WriteBinary("Outline", sample)));
  EXPECT_EQ(read.m_Shape.GetCount(), 0u);

  // A whole object through the binary object form.
  sample.ResetToDefaults();
  sample.m_Outline = Box();
  CMemoryStream* memory = nullptr;
  auto out = MemoryFile("", &memory);
  sample.WriteBin(*out);
  auto in = MemoryFile(std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetSize()));
  CPolygonSample whole;
  whole.ResetToDefaults();
  ASSERT_TRUE(CObject_ReadBin(&whole, *in));
  EXPECT_TRUE(whole.IsEqual(sample));
}

// The count is signed so that negative values can be made. It is copied as it lies in memory,
// which matches the stored form on a little-endian machine.
std::string Header(int32_t count) {
  std::string bytes("POLY2D\0\x07", 8);
  bytes.append(reinterpret_cast<const char*>(&count), 4);
  return bytes;
}

std::string Floats(std::initializer_list<float> values) {
  std::string bytes;
  for (float v : values) {
    // Going through the bit pattern lets NaN and infinity be stored like ordinary numbers.
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    bytes.append(reinterpret_cast<const char*>(&bits), 4);
  }
  return bytes;
}

TEST_F(PolygonProperty, DamagedBinaryValuesFailCleanly) {
  // Each case is meant to fail for one reason. The 301-point value brings all its bytes, so only
  // the limit can refuse it; the count of 3 brings 16 of the 24 bytes it needs. At 8 bytes a
  // point, 0x7FFFFFFF points overflow a 32-bit size, so the count must be checked before it is
  // multiplied.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short header", std::string("POLY2D", 6)},
      {"wrong name", std::string("POLY3D\0\x07", 8) + std::string(4, '\0')},
      {"wrong version byte", std::string("POLY2D\0\x08", 8) + std::string(4, '\0')},
      {"no count", std::string("POLY2D\0\x07", 8)},
      {"negative count", Header(-1)},
      {"beyond the point limit", Header(301) + std::string(301 * 8, '\0')},
      {"huge count", Header(0x7FFFFFFF) + Floats({1, 2})},
      {"count beyond the bytes left", Header(3) + Floats({1, 2, 3, 4})},
      {"half a point", Header(1) + Floats({1})},
      {"not a number", Header(2) + Floats({1, 2, std::bit_cast<float>(0x7FC00000u), 4})},
      {"infinite", Header(1) + Floats({std::bit_cast<float>(0xFF800000u), 0})},
  };
  for (const auto& c : cases) {
    CPolygonSample read;
    read.ResetToDefaults();
    EXPECT_FALSE(ReadBinary("Shape", read, c.bytes)) << c.what;
    // "Shape" starts as the triangle, so a count of 0 shows that a failed read empties the field
    // and does not leave the default or a partial outline.
    EXPECT_EQ(read.m_Shape.GetCount(), 0u) << c.what;
  }
  // Exactly 300 points is fine.
  CPolygonSample read;
  std::string full = Header(300);
  for (int i = 0; i < 300; ++i) full += Floats({static_cast<float>(i), 0});
  EXPECT_TRUE(ReadBinary("Outline", read, full));
  EXPECT_EQ(read.m_Outline.GetCount(), 300u);
}

TEST_F(PolygonProperty, SeededDamageOfAValidValueNeverCrashes) {
  sample.m_Outline = Box();
  const std::string valid = WriteBinary("Outline", sample);
  // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(51);
  // Every truncation.
  for (size_t length = 0; length < valid.size(); ++length) {
    CPolygonSample read;
    EXPECT_FALSE(ReadBinary("Outline", read, valid.substr(0, length))) << length;
  }
  // Single-byte changes and noise: whatever is accepted writes back the same.
  for (int round = 0; round < 400; ++round) {
    std::string bytes = valid;
    if (round < 300) {
      bytes[random() % bytes.size()] = static_cast<char>(random());
    } else {
      bytes.resize(random() % 64);
      for (char& b : bytes) b = static_cast<char>(random());
      // Odd rounds get the valid first eight bytes, cut to the length of the noise, so that some
      // noise reaches the count and point checks instead of failing on the name.
      if (round % 2) bytes.replace(0, std::min<size_t>(8, bytes.size()), std::string("POLY2D\0\x07", 8), 0,
                                   std::min<size_t>(8, bytes.size()));
    }
    CPolygonSample read;
    if (!ReadBinary("Outline", read, bytes)) {
      EXPECT_EQ(read.m_Outline.GetCount(), 0u);
      continue;
    }
    EXPECT_LE(read.m_Outline.GetCount(), Polygon2D::kMaxPoints);
    const std::string again = WriteBinary("Outline", read);
    // Only the front part is compared because a smaller count is valid: with 5 changed to 3, the
    // value written back is 12 + 24 = 36 bytes and the last two points stay unread.
    EXPECT_EQ(again, bytes.substr(0, again.size()));
  }
}

TEST_F(PolygonProperty, NoiseTextsReadToSomePolygonOrNone) {
  std::mt19937 random(25);
  // The letters can spell "inf", "nan" and exponents, and the doubled comma makes pairs more
  // likely.
  const char alphabet[] = "0123456789.,, -+eEinfa\t;x";
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 80, ' ');
    // The minus one leaves out the terminating zero, which would end the text early.
    for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
    CPolygonSample read;
    read.ResetToDefaults();
    ReadText("Shape", read, text.c_str());
    ASSERT_LE(read.m_Shape.GetCount(), Polygon2D::kMaxPoints) << text;
    for (uint32_t i = 0; i < read.m_Shape.GetCount(); ++i) {
      ASSERT_TRUE(std::isfinite(read.m_Shape.GetPoint(i).x) && std::isfinite(read.m_Shape.GetPoint(i).y)) << text;
    }
  }
}

TEST_F(PolygonProperty, FieldsAndArraysOutsideObjects) {
  // A dynamic value: a block from the kind that is its own record.
  CPolygon2DProperty dynamic("Dynamic", 0, sizeof(Polygon2D), EDIT_EDITABLE);
  void* block = dynamic.AllocateValue();
  // The block must be constructed before it is used as a polygon, and is destructed before its
  // memory is freed, in the reverse order of these two steps.
  dynamic.ConstructField(block);
  dynamic.FromString(block, CString("1, 2, 3, 4"), nullptr);
  EXPECT_EQ(dynamic.Value(block).GetCount(), 2u);
  dynamic.DestructField(block);
  dynamic.FreeValue(block);

  CPolygon2DProperty* outline = P("Outline");

  auto* array = static_cast<Polygon2D*>(outline->AllocateArray(3));
  const Polygon2D box = Box();
  // Unlike the single block, array elements are ready for use straight from AllocateArray, with no
  // construct step.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(array[i].GetCount(), 0u);
  array[1] = box;
  array[2] = box;
  // Two elements hold points at this moment and are handed over without being cleared first. A
  // null array is accepted as well.
  outline->FreeArray(array);
  outline->FreeArray(nullptr);
}

}  // namespace
