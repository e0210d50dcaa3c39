// The forms a player's text file may take besides plain 8-bit text, made
// from the text: packed as the game packs a file it writes (one compressed
// block), and 16-bit text with its mark, as some editors save it. For the
// tests and fuzz seeds of the readers that must take every form.
#pragma once

#include <memory>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"

namespace testsupport {

// The text as one compressed block; empty when the compression failed.
inline std::string Packed(const std::string& text) {
  CFile out;
  out.Attach(std::make_unique<CMemoryStream>(), FILE_WRITE);
  if (!WriteCompressedBlock(out, text.data(), static_cast<uint32_t>(text.size()), kCompressedFileLevel)) return {};
  const auto* stream = static_cast<const CMemoryStream*>(out.GetStream());
  return std::string(reinterpret_cast<const char*>(stream->GetData()), static_cast<size_t>(out.GetSize()));
}

// The 8-bit text as 16-bit little-endian text after the FF FE mark.
inline std::string SixteenBit(const std::string& text) {
  std::string wide = "\xFF\xFE";
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

}  // namespace testsupport
