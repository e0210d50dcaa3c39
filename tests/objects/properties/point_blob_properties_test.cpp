#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/files/streams/file_stream.h"
#include "objects/object_files/object_file.h"
#include "tests/objects/support/kind_samples.h"
#include "tests/support/fatal_capture.h"

namespace {

class PointKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKindSamples();
    sample.ResetToDefaults();
  }
  CProperty* P(const char* name) { return PropertyOf(sample, name); }

  CPointSample sample;
};

struct PointTextCase {
  const char* in;
  SFloatPoint expected;  // from x = 9, y = 9 before the read
};

TEST_F(PointKinds, TextFormsAndPartialScans) {
  EXPECT_EQ(WriteFieldText(P("Offset"), &sample), "Offset=3,-7\r\n");
  EXPECT_EQ(WriteFieldText(P("Position"), &sample), "Position=0.500000,0.000000\r\n");
  sample.m_Position = {1.5f, 2.0f};
  EXPECT_EQ(WriteFieldText(P("Position"), &sample), "Position=1.500000,2.000000\r\n");

  // What the scan does not match keeps its value.
  const PointTextCase cases[] = {
      {"4,5", {4, 5}},     {" -4, 6", {-4, 6}}, {"12", {12, 9}},  {"12 ,3", {12, 9}},
      {"x,3", {9, 9}},     {"", {9, 9}},        {"7,y", {7, 9}},  {"4294967297,0", {1, 0}},
  };
  for (const PointTextCase& c : cases) {
    sample.m_Offset = {9, 9};
    P("Offset")->FromString(&sample, c.in, nullptr);
    EXPECT_EQ(sample.m_Offset.x, static_cast<int32_t>(c.expected.x)) << c.in;
    EXPECT_EQ(sample.m_Offset.y, static_cast<int32_t>(c.expected.y)) << c.in;
  }
  sample.m_Position = {9, 9};
  P("Position")->FromString(&sample, "0.25,-1e3", nullptr);
  EXPECT_EQ(sample.m_Position.x, 0.25f);
  EXPECT_EQ(sample.m_Position.y, -1000.0f);
}

TEST_F(PointKinds, ObjectsDifferingOnlyInAPointAreNotEqual) {
  CPointSample other;
  other.ResetToDefaults();
  EXPECT_TRUE(other.IsEqual(sample));
  const struct {
    SIntPoint offset;
    SFloatPoint position;
  } changes[] = {{{4, -7}, {0.5f, 0}}, {{3, -6}, {0.5f, 0}}, {{3, -7}, {0.75f, 0}}, {{3, -7}, {0.5f, 1}}};
  for (const auto& c : changes) {
    other.m_Offset = c.offset;
    other.m_Position = c.position;
    EXPECT_FALSE(other.IsEqual(sample));
    EXPECT_FALSE(other.IsAtDefaults());
  }
}

TEST_F(PointKinds, EveryFormCarriesBothCoordinates) {
  sample.m_Offset = {-2147483647 - 1, 65536};
  sample.m_Position = {-0.125f, 3.0e8f};

  CPointSample fromText, fromBinary;
  for (const char* name : {"Offset", "Position"}) {
    ReadFieldText(P(name), &fromText, WriteFieldText(P(name), &sample));
    ASSERT_TRUE(ReadFieldBinary(P(name), &fromBinary, WriteFieldBinary(P(name), &sample)));
  }
  EXPECT_TRUE(fromText.IsEqual(sample));
  EXPECT_TRUE(fromBinary.IsEqual(sample));
  EXPECT_EQ(WriteFieldBinary(P("Offset"), &sample), std::string("\x00\x00\x00\x80\x00\x00\x01\x00", 8));

  // The receiver holds the reference values; only the changed point travels.
  CPointSample reference, received;
  reference.ResetToDefaults();
  received.ResetToDefaults();
  CMessageStream stream;
  sample.WriteToMessageStream(stream, &reference);
  received.ReadFromMessageStream(stream);
  EXPECT_TRUE(received.IsEqual(sample));
  EXPECT_EQ(received.m_Offset.x, sample.m_Offset.x);
  EXPECT_EQ(received.m_Position.y, sample.m_Position.y);
}

TEST_F(PointKinds, CopiesGoThroughTheSetterWithThePair) {
  static SIntPoint s_Seen;
  static int s_Calls;
  s_Calls = 0;
  CPointProperty withSetter("Offset", PROPERTY_FIELD(CPointSample, m_Offset), EDIT_EDITABLE, nullptr,
                            [](CObject*, const SIntPoint* point) {
                              s_Seen = *point;
                              ++s_Calls;
                            });
  sample.m_Offset = {0, 0};
  EXPECT_TRUE(withSetter.IsDefault(&sample)) << "a null default pair is 0,0";
  CPointSample source;
  source.m_Offset = {5, 6};
  withSetter.CopyValue(&sample, &source, &withSetter);
  EXPECT_EQ(s_Calls, 1);
  EXPECT_EQ(s_Seen.x, 5);
  EXPECT_EQ(s_Seen.y, 6);
  EXPECT_EQ(sample.m_Offset.x, 0) << "the setter stores, not the descriptor";
  withSetter.FromString(&sample, "1,2", nullptr);  // text reads store directly
  EXPECT_EQ(s_Calls, 1);
  EXPECT_EQ(sample.m_Offset.y, 2);
}

// ---------------------------------------------------------------------------
// Binary blob

class BlobKind : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKindSamples();
    blob = PropertyOf(sample, "Compressed Thumbnail");
  }
  void Fill(const std::vector<uint8_t>& bytes) {
    blob->ResetToDefault(&sample);
    sample.m_Data = static_cast<uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1));
    std::copy(bytes.begin(), bytes.end(), sample.m_Data);
    sample.m_Size = static_cast<int32_t>(bytes.size());
  }
  std::vector<uint8_t> Bytes(const CBlobSample& s) {
    return s.m_Data ? std::vector<uint8_t>(s.m_Data, s.m_Data + s.m_Size) : std::vector<uint8_t>();
  }

  CBlobSample sample;
  CProperty* blob = nullptr;
};

TEST_F(BlobKind, EscapesOfTheSpecialBytes) {
  Fill({0, 32, 33, 123, 125, 255, 65, 34, 254});
  EXPECT_EQ(WriteFieldText(blob, &sample),
            "Compressed Thumbnail=9 bytes of binary in ASCII esc\r\n"
            "{\r\n"
            "\t!&!F!\"!$!%!#A\"\xfe\r\n"
            "}\r\n");
}

TEST_F(BlobKind, RoundTripsAcrossLineLengthsAndEveryByte) {
  for (size_t size : {size_t{1}, size_t{80}, size_t{81}, size_t{82}, size_t{163}, size_t{512}}) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    Fill(bytes);
    const std::string text = WriteFieldText(blob, &sample);
    // One data line per 81 bytes, between the "{" and "}" lines.
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) ++lines;
    EXPECT_EQ(lines, 3 + (size + 80) / 81) << size;

    CBlobSample read;
    ReadFieldText(blob, &read, text);
    EXPECT_EQ(read.m_Size, static_cast<int32_t>(size));
    EXPECT_EQ(Bytes(read), bytes) << size;
  }
}

TEST_F(BlobKind, EmptyBlobIsOneLineAndReadsBackNull) {
  blob->ResetToDefault(&sample);
  EXPECT_EQ(WriteFieldText(blob, &sample), "Compressed Thumbnail=0 bytes of binary in ASCII esc\r\n");
  CBlobSample read;
  ReadFieldText(blob, &read, "X=0 bytes of binary in ASCII esc\r\nNext=1\r\n");
  EXPECT_EQ(read.m_Data, nullptr);
  EXPECT_EQ(read.m_Size, 0);
}

struct DamagedBlob {
  const char* text;
  std::vector<uint8_t> bytes;  // the block as read
};

TEST_F(BlobKind, DamagedBlocksReadSafely) {
  const DamagedBlob cases[] = {
      // Ends early: the count stays, the rest is zero.
      {"X=5 bytes\r\n{\r\n\tAB\r\n}\r\n", {'A', 'B', 0, 0, 0}},
      // A count beyond the rest of the file (11 bytes) is cut to it.
      {"X=2000000000 bytes\r\n{\r\n\tAB\r\n}\r\n", {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // An escape cut off by the line end stands for nothing.
      {"X=3 bytes\r\n{\r\n\tA!\r\n\tB\r\n}\r\n", {'A', 'B', 0}},
      // The file ends inside the block.
      {"X=4 bytes\r\n{\r\n\tAB", {'A', 'B', 0, 0}},
  };
  for (const DamagedBlob& c : cases) {
    CBlobSample read;
    ReadFieldText(blob, &read, c.text);
    EXPECT_EQ(Bytes(read), c.bytes) << c.text;
    EXPECT_EQ(read.m_Size, static_cast<int32_t>(c.bytes.size())) << c.text;
  }
  // Without a file nothing can be read.
  CBlobSample read;
  blob->FromString(&read, "12 bytes of binary in ASCII esc", nullptr);
  EXPECT_EQ(read.m_Data, nullptr);
  EXPECT_EQ(read.m_Size, 0);
}

// A count of 0 or below with a block after it anyway: the block is passed
// over and the object reads on after it, with an empty blob.
TEST_F(BlobKind, BlockAfterACountOfZeroOrBelowIsSkipped) {
  testsupport::FatalExitGuard guard;  // meeting the block's "{" would end the process
  for (const char* count : {"0", "-1", "-4", "nothing"}) {
    SCOPED_TRACE(count);
    const std::string text = std::string("CBlobSample\r\n{\r\n\tCompressed Thumbnail=") + count +
                             " bytes of binary in ASCII esc\r\n\r\n\t{\r\n\t\tAB{\r\n\t\t!$\r\n\t}\r\n}\r\n";
    CObjectFile file;
    auto stream = std::make_unique<CMemoryStream>();
    stream->Write(text.data(), text.size());
    stream->Seek(0);
    ASSERT_TRUE(file.OpenMemory(std::move(stream), FILE_READ));
    CBlobSample read;
    read.m_Data = static_cast<uint8_t*>(std::malloc(2));
    read.m_Size = 2;
    EXPECT_TRUE(read.ReadText(file));
    EXPECT_EQ(read.m_Data, nullptr);
    EXPECT_EQ(read.m_Size, 0);
    EXPECT_EQ(file.Tell(), file.GetSize());
  }
  // Without a block the next line is the reader's.
  CBlobSample read;
  ReadFieldText(blob, &read, "X=0 bytes\r\n\tNext=1\r\n");
  EXPECT_EQ(read.m_Size, 0);
}

TEST_F(BlobKind, OnlyTextFilesCarryTheBlob) {
  Fill({1, 2, 3});
  EXPECT_FALSE(blob->IsSimpleValue());
  EXPECT_FALSE(blob->IsDefault(&sample));
  EXPECT_TRUE(WriteFieldBinary(blob, &sample).empty());
  CBlobSample other;
  blob->CopyValue(&other, &sample, blob);
  EXPECT_EQ(other.m_Data, nullptr);

  // A value in a raw record is made and freed by its descriptor. The record
  // must hold both fields at the descriptor's offsets (the descriptor's own
  // value block holds only the data pointer).
  alignas(CBlobSample) unsigned char record[sizeof(CBlobSample)];
  void* block = record;
  blob->ConstructField(block);
  ReadFieldText(blob, block, WriteFieldText(blob, &sample));
  EXPECT_EQ(*reinterpret_cast<int32_t*>(static_cast<char*>(block) + PROPERTY_FIELD_OFFSET(CBlobSample, m_Size)), 3);
  blob->DestructField(block);
}

}  // namespace
