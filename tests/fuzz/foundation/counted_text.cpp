// Counted texts (an int32 length, then the bytes): read one after another,
// alternately into a new block and into a caller's buffer whose capacity the
// first input byte chooses. Neither may read past the data or the buffer.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

FUZZ_TARGET_CONTEXTS(CFoundationContext)

void SetUpFuzzTarget() {}

void FuzzOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const size_t capacity = 1 + data[0];
  // Exactly the capacity, so a write past it is caught.
  std::unique_ptr<char[]> buffer(new char[capacity]);
  CFile file;
  file.Attach(fuzzsupport::MemoryStreamOf(data + 1, size - 1), FILE_READ);
  char* text = nullptr;
  for (int round = 0;; ++round) {
    const int32_t before = file.Tell();
    if (round % 2 == 0) {
      if (!file.ReadCountedText(&text)) break;
      if (static_cast<int32_t>(std::strlen(text)) > file.Tell() - before - 4)
        fuzzsupport::Fail("counted_text: a text longer than its bytes");
    } else {
      file.ReadCountedTextInto(buffer.get(), capacity);
      if (errno != 0) break;
      if (std::strlen(buffer.get()) >= capacity) fuzzsupport::Fail("counted_text: a text beyond the buffer");
    }
    if (file.Tell() <= before) fuzzsupport::Fail("counted_text: a counted text that consumed nothing");
  }
  std::free(text);
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  auto textsOf = [](uint8_t capacity, std::initializer_list<const char*> texts) {
    CFile out;
    auto stream = std::make_unique<CMemoryStream>();
    CMemoryStream* memory = stream.get();
    out.Attach(std::move(stream), FILE_WRITE);
    out.WriteByte(capacity);
    for (const char* text : texts) out.WriteCountedText(text);
    return std::string(reinterpret_cast<const char*>(memory->GetData()), static_cast<size_t>(memory->GetSize()));
  };
  seeds.Add("names", textsOf(63, {"Resources/Bricks/Red", "Ball", "", "Paddle with a long name", nullptr}));
  seeds.Add("small-buffer", textsOf(3, {"ab", "abc", "abcd"}));
  seeds.Add("empty", textsOf(255, {}));
}
