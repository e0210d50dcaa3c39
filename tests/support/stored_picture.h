// Stored pictures (docs/conventions.md): a drawn frame kept beside its
// test in a `golden/` folder, as a small text file or, for a whole screen,
// as runs of 5-6-5 pixels.
//
// Model
// - FrameAsText: "size W x H, 16-bit", then a legend of the distinct pixel
//   values in the order of their values, one "<symbol> <value in hex>" line
//   each ('.' is 0; the others take a..z, A..Z, 0..9 in the order they are
//   first met, '?' beyond), then one symbol per pixel, a line per row.
// - ExpectStoredText compares a text with the stored file byte for byte and
//   fails the test when they differ or the file is missing. With
//   CASKWEL_UPDATE_GOLDEN=1 in the environment it writes the file anew
//   instead and skips the test: review the difference before committing.
//   Call it last in a test.
// - The run form (".rle"): "PFRLE1", the width and the height (32-bit
//   each), then pairs of a count and a pixel value (16-bit each), all
//   little-endian; a run holds at most 0xFFFF pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/frame/frame.h"

namespace testsupport {

inline std::string FrameAsText(const CFrame& frame) {
  static const char kSymbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::map<uint32_t, char> symbols{{0u, '.'}};
  std::string rows;
  for (int32_t y = 0; y < frame.GetHeight(); ++y) {
    for (int32_t x = 0; x < frame.GetWidth(); ++x) {
      const uint32_t value = frame.GetPixelValue(x, y);
      auto found = symbols.find(value);
      if (found == symbols.end()) {
        const size_t next = symbols.size() - 1;
        found = symbols.emplace(value, next < sizeof kSymbols - 1 ? kSymbols[next] : '?').first;
      }
      rows += found->second;
    }
    rows += '\n';
  }
  std::ostringstream out;
  out << "size " << frame.GetWidth() << " x " << frame.GetHeight() << ", 16-bit\n";
  for (const auto& [value, symbol] : symbols) {
    char line[32];
    std::snprintf(line, sizeof line, "%c %04X\n", symbol, value);
    out << line;
  }
  out << rows;
  return out.str();
}

inline void ExpectStoredText(const std::string& path, const std::string& drawn) {
  if (const char* update = std::getenv("CASKWEL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream out(path, std::ios::binary);
    out << drawn;
    ASSERT_TRUE(out.good()) << path;
    GTEST_SKIP() << "stored picture written: " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no stored picture at " << path << " (run once with CASKWEL_UPDATE_GOLDEN=1)";
  std::ostringstream stored;
  stored << in.rdbuf();
  EXPECT_EQ(drawn, stored.str()) << "the drawing differs from " << path;
}

// The pixels (row after row) in the run form.
inline std::string EncodeRuns(int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
  std::string bytes = "PFRLE1";
  const int32_t size[2] = {width, height};
  bytes.append(reinterpret_cast<const char*>(size), sizeof(size));
  for (size_t i = 0; i < pixels.size();) {
    uint16_t run = 1;
    while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 0xFFFF) ++run;
    const uint16_t pair[2] = {run, pixels[i]};
    bytes.append(reinterpret_cast<const char*>(pair), sizeof(pair));
    i += run;
  }
  return bytes;
}

// The pixels of bytes in the run form, appended; false unless the bytes
// are a picture of that width and height.
inline bool DecodeRuns(const std::string& bytes, int32_t width, int32_t height, std::vector<uint16_t>& pixels) {
  int32_t size[2];
  if (bytes.size() < 6 + sizeof(size) || bytes.compare(0, 6, "PFRLE1") != 0) return false;
  std::memcpy(size, bytes.data() + 6, sizeof(size));
  if (size[0] != width || size[1] != height) return false;
  for (size_t at = 6 + sizeof(size); at + 4 <= bytes.size(); at += 4) {
    uint16_t pair[2];
    std::memcpy(pair, bytes.data() + at, sizeof(pair));
    pixels.insert(pixels.end(), pair[0], pair[1]);
  }
  return pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}

}  // namespace testsupport
