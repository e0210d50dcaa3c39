// Object binary files: the input read into an object of the class whose
// signature its header carries (any class of the fuzz set; the record when
// none matches). An object that reads must write the same binary form back,
// and its text form must read back to itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_classes.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

CClassInfo* const* Classes(size_t* count) {
  static CClassInfo* const s_Classes[] = {
      CFuzzRecord::SGetClassInfo(), CFuzzLink::SGetClassInfo(),   CTestDrawing::SGetClassInfo(),
      CTestCircle::SGetClassInfo(), CTestSquare::SGetClassInfo(), CTestShape::SGetClassInfo(),
  };
  *count = std::size(s_Classes);
  return s_Classes;
}

CClassInfo* ClassOfHeader(const uint8_t* data, size_t size) {
  size_t count = 0;
  CClassInfo* const* classes = Classes(&count);
  if (size >= 8) {
    float signature = 0;
    std::memcpy(&signature, data + 4, 4);
    for (size_t i = 0; i < count; ++i) {
      if (classes[i]->GetSignature() == signature) return classes[i];
    }
  }
  return classes[0];
}

bool ReadBinary(CObject& object, const std::string& bytes) {
  CObjectFile file;
  file.OpenMemory(fuzzsupport::MemoryStreamOf(bytes.data(), bytes.size()), FILE_READ);
  return CObject_ReadBin(&object, file);
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CObjectsContext)

void SetUpFuzzTarget() { RegisterFuzzClasses(); }

void FuzzOneInput(const uint8_t* data, size_t size) {
  CClassInfo* info = ClassOfHeader(data, size);
  std::unique_ptr<CObject> object(info->Create());
  object->ResetToDefaults();
  if (!ReadBinary(*object, std::string(reinterpret_cast<const char*>(data), size))) return;

  const std::string written = BinaryForm(*object);
  std::unique_ptr<CObject> again(info->Create());
  again->ResetToDefaults();
  if (!ReadBinary(*again, written) || BinaryForm(*again) != written)
    fuzzsupport::Fail("object_binary: a written binary form reads back otherwise");

  // The text form: an item reference the list lacks is written as no name
  // and read as the first item, so the text settles after one read.
  const std::string text = TextForm(*object);
  std::unique_ptr<CObject> fromText(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  if (!fromText) fuzzsupport::Fail("object_binary: the text form of a binary object does not read");
  const std::string settled = TextForm(*fromText);
  std::unique_ptr<CObject> again2(CreateObjectFromText(settled.data(), static_cast<uint32_t>(settled.size())));
  if (!again2 || TextForm(*again2) != settled) {
    fuzzsupport::Fail("object_binary: the text form of a binary object does not settle:\n" + settled +
                      "\nread back as:\n" + (again2 ? TextForm(*again2) : std::string("(nothing)")));
  }
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  for (int variant = 0; variant < 2; ++variant) {
    CFuzzRecord record;
    FillFuzzRecord(record, variant);
    seeds.Add("record-" + std::to_string(variant), BinaryForm(record));
  }
  CFuzzLink chain;
  FillFuzzLinks(chain, 3);
  seeds.Add("chain", BinaryForm(chain));
  CTestDrawing drawing;
  FillFuzzDrawing(drawing);
  seeds.Add("drawing", BinaryForm(drawing));
  CTestCircle circle;
  circle.ResetToDefaults();
  seeds.Add("circle", BinaryForm(circle));
}
