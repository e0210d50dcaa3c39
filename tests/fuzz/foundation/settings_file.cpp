// Settings (INI) files: the typed reads of the settings layer and the profile
// reads under it, over the input as a file; then writes, after which the
// written keys read back as written and a key not written reads as before.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/foundation_context.h"
#include "foundation/system/settings.h"
#include "platform/filesystem/profile.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

// A string read into a buffer of exactly `size` bytes; marked defaults come
// back with a marker byte before each character.
std::string ReadString(const char* file, const char* key, int size, bool marked) {
  // The size must be at least 1, since the terminator always needs a byte. With the block no
  // larger than that, a memory checker sees a write past it.
  std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size)]);
  // The literal is split because d and e are hex digits: written in one piece, "\x01d" would be
  // the single character 0x1D.
  const char* fallback = marked ? "\x01"
                                  "d\x01"
                                  "e"
                                : "de";
  // A small buffer can cut the default inside a pair: at size 2 only the first marker is kept, and
  // the string read must still come back with an even length.
  const size_t kept = std::min(std::strlen(fallback), static_cast<size_t>(size) - 1);
  std::memcpy(buffer.get(), fallback, kept);
  buffer[kept] = '\0';
  // The buffer goes in holding the default and comes out holding the result.
  ReadIniString(file, "Options", key, buffer.get(), size);
  const size_t length = std::strlen(buffer.get());
  if (length >= static_cast<size_t>(size)) fuzzsupport::Fail("settings_file: a string read past its buffer");
  if (marked) {
    if (length % 2 != 0) fuzzsupport::Fail("settings_file: a marked string of odd length");
    // Markers stand at the even positions: the uncut default has them at 0 and 2, with d and e at
    // 1 and 3.
    for (size_t i = 0; i < length; i += 2) {
      if (buffer[i] != '\x01') fuzzsupport::Fail("settings_file: a marked string lost a marker");
    }
  }
  return buffer.get();
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CFoundationContext)

void SetUpFuzzTarget() {}

void FuzzOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::WriteScratchFile("Fuzz.CFG", data, size);
  const char* file = path.c_str();

  ReadIniInt(file, "Options", "Level", 7);
  ReadIniBool(file, " Options", "Sound", true);
  ReadIniFloat(file, "\x01Options", "Speed", 2.5f);
  // Size 1 holds only the terminator, 2 a single character, 5 exactly the four characters of the
  // marked default, and 64 leaves room to spare.
  for (const int bufferSize : {1, 2, 5, 64}) {
    ReadString(file, "Name", bufferSize, false);
    ReadString(file, "Name", bufferSize, true);
  }
  platform::GetProfileString(file, "Other", "Name", "none", 3);
  platform::GetProfileInt(file, "Other", "Count", -1);

  // Taken before the first write, to compare with at the end. The fallback text lets a key that is
  // absent be told from one with an empty value.
  const std::string sound = platform::GetProfileString(file, "Options", "Sound", "(missing)");
  const std::string other = platform::GetProfileString(file, "Other", "Name", "(missing)");
  // A write that is refused is not a failure; the read-back is checked only when the write reports
  // success.
  if (platform::WriteProfileString(file, "Options", "Level", "1234")) {
    if (platform::GetProfileInt(file, "Options", "Level", 0) != 1234)
      fuzzsupport::Fail("settings_file: a written number reads back otherwise");
  }
  // The single quotes belong to the file's text, and the read is expected to strip them.
  if (platform::WriteProfileString(file, "Options", "Name", "'Player One'")) {
    if (platform::GetProfileString(file, "Options", "Name", "") != "Player One") {
      fuzzsupport::Fail("settings_file: a written string reads back otherwise");
    }
  }
  // Both keys are read from the file again, even when a write was refused, so a failed write must
  // leave them alone too.
  if (platform::GetProfileString(file, "Options", "Sound", "(missing)") != sound ||
      platform::GetProfileString(file, "Other", "Name", "(missing)") != other) {
    fuzzsupport::Fail("settings_file: a write changed a key it did not write");
  }
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  const std::string path = fuzzsupport::ScratchFolder() + "/Seed.CFG";
  const char* file = path.c_str();
  WriteIniInt(file, "Options", "Level", 12);
  WriteIniBool(file, "Options", "Sound", true);
  WriteIniFloat(file, "Options", "Speed", 1.75f);
  WriteIniString(file, "Options", "Name", "Player");
  // The split before "ed" is needed, since both letters are hex digits and would join the escape.
  WriteIniString(file, "Other", "Name",
                 "\x01"
                 "Mark\x01"
                 "ed");
  WriteIniInt(file, "Other", "Count", -5);
  seeds.Add("written", fuzzsupport::ReadWholeFile(path));
  // Mixes three line endings, a section name with spaces and another case, a repeated key, both
  // kinds of quotes, a number beyond 32 bits, an unclosed section, a bare equals sign and a key
  // behind a semicolon.
  seeds.Add("hand-made",
            "; settings edited by hand\n[ options ]\nLevel = -99999999999999\nName=\"quoted\"\n"
            "Name=second\r\n[Other\r[Other]\rName='single'\n=\n;Sound=1\nSound=0\n");
}
