// Object text files: the input as object text through both roads: the
// clipboard's (CreateObjectFromText: a class it does not know is an answer)
// and the file's (LoadObjectFromFile: such a class is a fatal report). The
// classes cover every property kind and nesting. An object that reads must
// write a text that reads back to the same text.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_classes.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

void CheckRoundTrip(CObject& object) {
  const std::string written = TextForm(object);
  std::unique_ptr<CObject> again(CreateObjectFromText(written.data(), static_cast<uint32_t>(written.size())));
  if (!again) fuzzsupport::Fail("object_text: a written text does not read back:\n" + written);
  if (TextForm(*again) != written) fuzzsupport::Fail("object_text: a written text reads back otherwise:\n" + written);
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CObjectsContext)

void SetUpFuzzTarget() { RegisterFuzzClasses(); }

void FuzzOneInput(const uint8_t* data, size_t size) {
  {
    std::unique_ptr<CObject> object(CreateObjectFromText(data, static_cast<uint32_t>(size)));
    if (object) CheckRoundTrip(*object);
  }
  const CString name = GetMemoryFileName(fuzzsupport::MemoryStreamOf(data, size).release(), "Object.txt");
  CObject* loaded = nullptr;
  struct Deleter {
    CObject** object;
    ~Deleter() { delete *object; }
  } deleter{&loaded};
  LoadObjectFromFile(name.GetText(), 0, false, &loaded);
  DeleteMemoryFileStream(name.GetText());
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  for (int variant = 0; variant < 2; ++variant) {
    CFuzzRecord record;
    FillFuzzRecord(record, variant);
    seeds.Add("record-" + std::to_string(variant), TextForm(record));
  }
  CFuzzRecord defaults;
  defaults.ResetToDefaults();
  seeds.Add("record-defaults", TextForm(defaults));
  CFuzzLink chain;
  FillFuzzLinks(chain, 4);
  seeds.Add("chain", TextForm(chain));
  CTestDrawing drawing;
  FillFuzzDrawing(drawing);
  seeds.Add("drawing", TextForm(drawing));
}
