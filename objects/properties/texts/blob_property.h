// CBinaryBlobProperty: a block of raw bytes that travels in the text form of
// object files.
//
// Model
// - Two fields of the owning object: the data pointer (a C-heap block owned
//   by the object, or null) at the field offset, and the int32 byte count at
//   the count offset. The owning class sets both to null/0 in its
//   constructor and frees the block with std::free in its destructor;
//   ConstructField and DestructField serve dynamic values.
// - Only the text form carries the bytes. The value line reads
//   "<count> bytes of binary in ASCII esc"; a non-zero count is followed by a
//   block, one indentation level deeper, of data lines of at most 81 bytes:
//       {
//           <escaped bytes>
//       }
//   Escapes: "!" is "!\"", "{" is "!$", "}" is "!%", 255 is "!#", a byte 0..32
//   is "!" followed by the byte + 38; every other byte stands for itself. A
//   data line therefore holds no blank, tab or line end and never starts with
//   "}".
// - Reading takes the count from the value (a count of 0 or below gives the
//   empty blob, and a "{" block that stands after it anyway is passed over
//   up to its "}" line; a count larger than the rest of the file is cut to
//   it, since every byte
//   needs at least one character), allocates the block zero-filled and
//   decodes lines until the count is reached, a "}" line ends the block early
//   (the rest of the block stays 0) or the file ends. Without a file (the
//   editor) the blob becomes empty.
// - Binary files, copies and the message stream do not carry the blob;
//   IsDefault is false, so text files always hold it. No editor.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/properties/property.h"

class CBinaryBlobProperty : public CProperty {
 public:
  CBinaryBlobProperty(const char* path, int32_t dataOffset, int32_t dataSize, int32_t countOffset, int32_t countSize,
                      int32_t editorMode);

  int32_t GetCountOffset() const { return m_CountOffset; }
  int32_t GetCountSize() const { return m_CountSize; }
  uint8_t*& Data(void* record) const { return Field<uint8_t*>(record); }
  uint8_t* Data(const void* record) const { return Field<uint8_t*>(record); }
  int32_t& Count(void* record) const { return *reinterpret_cast<int32_t*>(static_cast<char*>(record) + m_CountOffset); }
  int32_t Count(const void* record) const {
    return *reinterpret_cast<const int32_t*>(static_cast<const char*>(record) + m_CountOffset);
  }

  CProperty* Clone() const override { return new CBinaryBlobProperty(*this); }
  bool IsSimpleValue() const override { return false; }

  void ConstructField(void* record) override;  // null, 0
  void DestructField(void* record) override;   // freed, null
  void ResetToDefault(void* record) override;  // freed, null, 0

  // Not carried by copies, the value text, binary files or the stream.
  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override {}
  void ToString(const void* record, CString& out) override {}
  void WriteBin(const void* record, CObjectFile& file) override {}
  bool ReadBin(void* record, CObjectFile& file) override { return true; }

  void FromString(void* record, const CString& text, CObjectFile* file) override;
  void WriteTextValue(const void* record, CObjectFile& file) override;

 private:
  int32_t m_CountOffset;
  int32_t m_CountSize;
};
