/*
 * Saves a counted block of raw bytes as printable text lines and reads it back. The record holds a
 * pointer and a count, and it owns the block, which comes from calloc and is released with free.
 * WriteTextValue puts the count on the value line, then an indented block between braces with each
 * byte passed through EncodeByte; FromString reverses this with DecodeEscape. A count of 0 is
 * written with no block after it.
 */
#include "objects/properties/texts/blob_property.h"

#include <cstdlib>

#include "objects/object_files/object_file.h"
#include "objects/properties/property_setter.h"

namespace {

constexpr int32_t kBytesPerLine = 81;
constexpr char kEscape = '!';

// Appends the printable form of one byte.
void EncodeByte(uint8_t byte, CString& out) {
  switch (byte) {
    case 33:
      out.AppendChar(kEscape);
      out.AppendChar(34);
      return;
    case 123:
      out.AppendChar(kEscape);
      out.AppendChar(36);
      return;
    case 125:
      out.AppendChar(kEscape);
      out.AppendChar(37);
      return;
    case 255:
      out.AppendChar(kEscape);
      out.AppendChar(35);
      return;
    default:
      break;
  }
  // Control characters and the space move up by 38, past the codes 34 to 37 taken above: byte 10
  // becomes "!0" (48) and byte 32 becomes "!F" (70). With blanks escaped, the reader can drop
  // indentation without losing data.
  if (byte <= 32) {
    out.AppendChar(kEscape);
    out.AppendChar(static_cast<char>(byte + 38));
  } else {
    out.AppendChar(static_cast<char>(byte));
  }
}

// The byte an escape "!" + c stands for.
uint8_t DecodeEscape(uint32_t c) {
  switch (c) {
    case 34:
      return 33;
    case 35:
      return 255;
    case 36:
      return 123;
    case 37:
      return 125;
    default:
      return static_cast<uint8_t>(c - 38);
  }
}

// After a count of 0 or below nothing belongs to the blob. A block that a
// hand-edited or damaged file has there all the same is passed over up to
// its closing "}" line, so the object reader never meets its "{". Anything
// else is left for the reader.
void SkipStrayBlock(CObjectFile& file) {
  const int32_t start = file.Tell();
  CString line;
  if (!file.ReadNonBlankLine(line)) {
    file.Seek(start);
    return;
  }
  line.TrimLeft();
  if (line.GetAt(0) != '{') {
    file.Seek(start);
    return;
  }
  while (file.ReadLine(line)) {
    line.TrimLeft();
    if (line.GetAt(0) == '}') return;
  }
}

}  // namespace

CBinaryBlobProperty::CBinaryBlobProperty(const char* path, int32_t dataOffset, int32_t dataSize, int32_t countOffset,
                                         int32_t countSize, int32_t editorMode)
    : CProperty(path, nullptr, dataOffset, dataSize, editorMode), m_CountOffset(countOffset), m_CountSize(countSize) {}

void CBinaryBlobProperty::ConstructField(void* record) {
  // Overwrites without freeing, so it is for raw storage, not for a field that already owns a
  // block.
  Data(record) = nullptr;
  Count(record) = 0;
}

void CBinaryBlobProperty::DestructField(void* record) {
  std::free(Data(record));
  // Cleared so that a second call frees null, which does nothing.
  Data(record) = nullptr;
}

void CBinaryBlobProperty::ResetToDefault(void* record) {
  DestructField(record);
  Count(record) = 0;
}

void CBinaryBlobProperty::WriteTextValue(const void* record, CObjectFile& file) {
  const int32_t count = Count(record) > 0 && Data(record) ? Count(record) : 0;
  CString line;
  line.Format("%d bytes of binary in ASCII esc", count);
  file.WriteTextLine(line.GetText());
  if (count == 0) return;
  file.WriteTextLine("{");
  file.Indent();
  const uint8_t* data = Data(record);
  // 200 bytes make lines of 81, 81 and 38 source bytes; escapes lengthen the written line.
  for (int32_t start = 0; start < count; start += kBytesPerLine) {
    const int32_t end = start + kBytesPerLine < count ? start + kBytesPerLine : count;
    line.Empty();
    for (int32_t i = start; i < end; ++i) EncodeByte(data[i], line);
    file.WriteTextLine(line.GetText());
  }
  file.Unindent();
  file.WriteTextLine("}");
}

void CBinaryBlobProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  ResetToDefault(record);
  int32_t count = ReadDecimalInt32(text);
  if (!file) return;
  if (count <= 0) {
    SkipStrayBlock(*file);
    return;
  }
  const int32_t left = file->GetSize() - file->Tell();
  // Each encoded byte takes at least one character, so a count beyond what is left can't be met;
  // the cap keeps it from driving a huge allocation.
  if (count > left) count = left > 0 ? left : 0;
  if (count == 0) return;

  // Zeroed, so if the lines end early the undecoded tail reads as 0 while the count stays.
  uint8_t* data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(count), 1));
  if (!data) return;
  Data(record) = data;
  Count(record) = count;

  CString line;
  file->ReadLine(line);  // "{"
  int32_t decoded = 0;
  while (decoded < count) {
    if (!file->ReadLine(line)) return;
    const int length = line.GetLength();
    int i = 0;
    while (i < length && (line.CharAt(i) == ' ' || line.CharAt(i) == '\t')) ++i;
    // EncodeByte never leaves a bare "}", so this is the closing line, already consumed; returning
    // skips the read after the loop.
    if (i < length && line.CharAt(i) == '}') return;
    while (i < length && decoded < count) {
      const uint32_t c = line.CharAt(i++);
      if (c != static_cast<uint32_t>(kEscape)) {
        data[decoded++] = static_cast<uint8_t>(c);
      } else if (i < length) {
        data[decoded++] = DecodeEscape(line.CharAt(i++));
      } else {
        break;  // an escape cut off by the line end stands for nothing
      }
    }
  }
  file->ReadLine(line);  // "}"
}
