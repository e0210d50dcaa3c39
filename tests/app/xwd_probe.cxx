// Reads an X window dump (the format xwd writes) and prints its size and the
// colour of the asked points, for the display test under Xvfb.
//   xwd_probe FILE X,Y ...
// prints "WIDTHxHEIGHT" and then one line per point: "black", "red", "green",
// "blue" or "white" when every channel is within 32 of that colour (the
// display's conversion of 5-6-5 pixels may round a channel down by one),
// otherwise "RRGGBB"; "outside" for a point beyond the picture. Exit code 1
// for a file it cannot read.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
         static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The channel of a pixel under a mask, scaled to 8 bits.
unsigned Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint32_t max = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255u / max);
}

// The name of a pure colour near the channels, or null.
const char* ColourName(unsigned red, unsigned green, unsigned blue) {
  auto level = [](unsigned v) { return v >= 224 ? 1 : v <= 31 ? 0 : -1; };
  const int r = level(red), g = level(green), b = level(blue);
  if (r < 0 || g < 0 || b < 0) return nullptr;
  static const char* const names[8] = {"black", "blue", "green", "cyan", "red", "magenta", "yellow", "white"};
  return names[r * 4 + g * 2 + b];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xwd_probe FILE X,Y ...\n");
    return 1;
  }
  // Read in one call: the walks run this several times a second, and a
  // character at a time through a sanitizer build took most of a second.
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) bytes.clear();
  if (bytes.size() < 100) {
    std::fprintf(stderr, "%s: not a window dump\n", argv[1]);
    return 1;
  }
  auto field = [&](int index) { return BigEndian32(bytes, static_cast<size_t>(index) * 4); };
  const uint32_t headerSize = field(0);
  const uint32_t width = field(4), height = field(5);
  const uint32_t byteOrder = field(7);
  const uint32_t bitsPerPixel = field(11), bytesPerLine = field(12);
  const uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16);
  const uint32_t colours = field(19);
  const uint64_t start = uint64_t{headerSize} + uint64_t{colours} * 12;
  if (field(1) != 7 || field(2) != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
      start + uint64_t{bytesPerLine} * height > bytes.size()) {
    std::fprintf(stderr, "%s: not a true-colour window dump this probe reads\n", argv[1]);
    return 1;
  }
  std::printf("%ux%u\n", width, height);
  const uint32_t pixelBytes = bitsPerPixel / 8;
  for (int i = 2; i < argc; ++i) {
    unsigned x = 0, y = 0;
    if (std::sscanf(argv[i], "%u,%u", &x, &y) != 2 || x >= width || y >= height) {
      std::printf("outside\n");
      continue;
    }
    const size_t at = start + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * pixelBytes;
    uint32_t pixel = 0;
    for (uint32_t b = 0; b < pixelBytes; ++b) {
      const uint32_t byte = bytes[at + b];
      pixel |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (pixelBytes - 1 - b));
    }
    const unsigned red = Channel(pixel, redMask), green = Channel(pixel, greenMask), blue = Channel(pixel, blueMask);
    if (const char* name = ColourName(red, green, blue))
      std::printf("%s\n", name);
    else
      std::printf("%02X%02X%02X\n", red, green, blue);
  }
  return 0;
}
