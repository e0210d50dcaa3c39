/*
 * Puts one fuzz input through read, write, read and write again, and calls Fail with the texts
 * when the second pass disagrees with the first. ReadText turns bytes into an object plus what the
 * reader noted, and TextOf turns an object back into text. The line helpers then match each
 * unknown key's input line against the written lines. The checks run from coarse to fine, because
 * comparing texts and values needs a second object that read. WithScopedKeys takes no part in that
 * path: it edits text alone, to make seeds.
 */
#include "tests/fuzz/support/text_round_trip.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/system/system.h"
#include "objects/classes/class_info.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace fuzzsupport {
namespace {

// A null object with `refused` false means the bytes did not open or gave no object; `refused`
// tells a fatal report from that quiet failure.
struct TextReading {
  std::unique_ptr<CObject> object;
  std::vector<CObjectFile::UnknownKey> unknownKeys;
  CString notWrittenBack;
  bool refused = false;  // a fatal data error on the way
};

TextReading ReadText(const void* data, size_t size) {
  TextReading reading;
  CObjectFile file;
  if (!file.OpenMemory(MemoryStreamOf(data, size), FILE_READ | FILE_IN_MEMORY)) return reading;
  try {
    // Lives for the try block alone, so that a fatal data error in this read arrives as
    // CRefusedData and becomes a result.
    const CRefuseFatalDataErrors refuse;
    reading.object = std::move(ReadObjectFileWithReason(file).object);
  } catch (const CRefusedData&) {
    reading.refused = true;
    reading.object.reset();
  }
  // Taken after the catch and before `file` goes out of scope, so the notes are filled for a
  // refused read too.
  reading.unknownKeys = file.GetUnknownKeys();
  reading.notWrittenBack = file.GetTextNotWrittenBack();
  return reading;
}

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A line without its indentation (blanks and tabs, as the reader skips them).
std::string Unindented(const std::string& line) {
  // A line of blanks alone must give an empty string here, since substr would throw on npos.
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : line.substr(first);
}

// The line that ends just before `lineEnd` (a position past its end), as
// the reader's line numbers count lines.
std::string LineBefore(const std::string& text, size_t lineEnd) {
  // Steps back over line ends first, then over the line. In "A=1\r\nB=2" with lineEnd 5, `end`
  // goes from 5 to 3 and the result is "A=1". A position past the text is held to its size.
  size_t end = std::min(lineEnd, text.size());
  while (end > 0 && IsLineEnd(text[end - 1])) --end;
  size_t start = end;
  while (start > 0 && !IsLineEnd(text[start - 1])) --start;
  return text.substr(start, end - start);
}

// Every line of the text without its indentation, counted.
std::map<std::string, int> LinesOf(const std::string& text) {
  std::map<std::string, int> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    // Each "\r\n" adds an empty entry as well, because the two characters end a line each;
    // "A=1\r\nA=1\r\n" counts "A=1" twice and "" twice.
    ++lines[Unindented(text.substr(start, end - start))];
    start = end + 1;
  }
  return lines;
}

}  // namespace

void CheckTextRoundTrip(const char* target, const uint8_t* data, size_t size,
                        std::initializer_list<CClassInfo*> classes) {
  CClassInfo* named = GetClassOfObjectText(data, static_cast<uint32_t>(size));
  if (!named) return;
  // One matching base is enough, and an empty class list lets no input through.
  if (std::none_of(classes.begin(), classes.end(), [&](CClassInfo* base) { return named->IsDerivedFrom(base); }))
    return;
  const TextReading first = ReadText(data, size);
  if (!first.object) return;
  const std::string name(target);

  const std::string written = TextOf(*first.object);
  const TextReading again = ReadText(written.data(), written.size());
  if (!again.object)
    Fail(name + ": a written text does not read again" + (again.refused ? " (a fatal report)" : "") + ":\n" + written);
  if (!again.notWrittenBack.IsEmpty())
    Fail(name + ": a written text holds text that no save writes back (" + again.notWrittenBack.GetText() + "):\n" +
         written);
  const std::string rewritten = TextOf(*again.object);
  // Texts are compared before values, so a value that changes its written form is reported with
  // both texts.
  if (rewritten != written)
    Fail(name + ": a written text is written otherwise after a read:\n" + written + "\nthen:\n" + rewritten);
  if (!again.object->IsEqual(*first.object)) Fail(name + ": a value reads otherwise after the save:\n" + written);

  if (!first.notWrittenBack.IsEmpty()) return;  // the game keeps the file as it was
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::map<std::string, int> lines = LinesOf(written);
  for (const CObjectFile::UnknownKey& key : first.unknownKeys) {
    const std::string line = Unindented(LineBefore(input, static_cast<size_t>(key.lineEnd)));
    // Text beyond ASCII (and 16-bit text) is written back in the writer's
    // own coding, not byte for byte: left out.
    if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == 0; }))
      continue;
    auto found = lines.find(line);
    if (found == lines.end() || found->second == 0)
      Fail(name + ": the line of the unknown key \"" + key.key.GetText() + "\" of " + key.className.GetText() +
           " is not written back as it was read: \"" + line + "\"\n" + written);
    // Uses up one written copy per key: an unknown line that stood twice in the input must stand
    // twice in the written text, and a single copy fails on the second key.
    --found->second;
  }
}

std::string WithScopedKeys(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i] + "\r\n";
    // The line above the brace decides: "Type=CFishAI" opens an object, "Sprite Generators=Array"
    // does not. The size test keeps `size() - 5` from wrapping below zero in compare.
    const bool opensObject = Unindented(lines[i]) == "{" && i > 0 && i + 1 < lines.size() && lines[i - 1].size() >= 5 &&
                             lines[i - 1].compare(lines[i - 1].size() - 5, 5, "Array") != 0;
    if (!opensObject) continue;
    const std::string next = Unindented(lines[i + 1]);
    const size_t equals = next.find('=');
    // Finding an equals sign proves the line is not empty, which makes next[0] valid in the tests
    // after it.
    if (equals == std::string::npos || next[0] == '{' || next[0] == '}') continue;
    const std::string indent = lines[i + 1].substr(0, lines[i + 1].size() - next.size());
    const std::string key = next.substr(0, equals);
    // The new lines go out before line i + 1, which the next pass writes. Above "\tCount=2" comes
    // "\tFoo:: Count=Other Value 7", so the scoped form meets the reader before the real key.
    out += indent + "Foo:: " + key + "=Other Value 7\r\n";
    out += indent + "Foo::Bar::" + key + "=9\r\n";
    out += indent + "::\t\t" + key + "=11\r\n";
    out += indent + "A::B::C=1\r\n";
  }
  return out;
}

}  // namespace fuzzsupport
