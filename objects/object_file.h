// CObjectFile: a CFile opened for reading or writing objects.
//
// Model
// - One object file lives on the stack of one operation: opened, used by one
//   writer or reader (which may recurse into nested objects through the
//   property kinds), closed. Closing twice is harmless.
// - The text flag starts set; the binary writer and reader clear it.
// - Object files carry no object ids and no references between objects:
//   every object is written whole where it stands.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/file.h"

class CObjectFile : public CFile {
 public:
  CObjectFile() = default;
  ~CObjectFile() override { Close(); }

  bool Open(const char* name, uint32_t flags) {
    if (!CFile::Open(name, flags)) return false;
    m_Closed = false;
    return true;
  }
  // Takes the memory stream with the flags.
  bool OpenMemory(std::unique_ptr<CFileStream> stream, uint32_t flags) {
    if (!Attach(std::move(stream), flags)) return false;
    m_Closed = false;
    return true;
  }
  // Closes once; later calls answer true without effect.
  bool Close() override {
    if (m_Closed) return true;
    m_Closed = true;
    return CFile::Close();
  }

  bool IsText() const { return m_Text; }
  void SetBinary() { m_Text = false; }

 private:
  bool m_Closed = false;
  bool m_Text = true;
};
