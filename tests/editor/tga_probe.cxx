// Counts pixels of a colour inside rectangles of a 32-bit TGA picture, plain
// or run-length coded (F10 writes the latter), for the editor's walk under
// Xvfb.
//   tga_probe FILE L,T,R,B RRGGBB TOLERANCE [L,T,R,B RRGGBB TOLERANCE ...]
// prints "WIDTHxHEIGHT" and then, per triple, the number of pixels with
// L <= x < R and T <= y < B whose red, green and blue each lie within
// TOLERANCE of the colour's (the screen is 5-6-5, so a channel comes back
// rounded). Parts of a rectangle beyond the picture count nothing. Exit code
// 1 for a file that is no such picture, is cut short (still being written)
// or a malformed argument.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: tga_probe FILE L,T,R,B RRGGBB TOLERANCE ...\n");
    return 1;
  }
  // Read in one call (a character at a time is slow in a sanitizer build).
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) bytes.clear();
  if (bytes.size() < 18 || (bytes[2] != 2 && bytes[2] != 10) || bytes[16] != 32) {
    std::fprintf(stderr, "%s: not a 32-bit true-colour TGA picture\n", argv[1]);
    return 1;
  }
  const size_t idLength = bytes[0];
  const int width = bytes[12] | bytes[13] << 8;
  const int height = bytes[14] | bytes[15] << 8;
  const bool topDown = (bytes[17] & 0x20) != 0;
  // The pixels in file order (blue, green, red, alpha), decoded.
  const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  std::vector<uint8_t> pixels;
  pixels.reserve(total);
  size_t at = 18 + idLength;
  if (bytes[2] == 2) {
    if (bytes.size() < at + total) {
      std::fprintf(stderr, "%s: the picture is cut short\n", argv[1]);
      return 1;
    }
    pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + total));
  }
  while (bytes[2] == 10 && pixels.size() < total) {
    if (at >= bytes.size()) {
      std::fprintf(stderr, "%s: the picture is cut short\n", argv[1]);
      return 1;
    }
    const uint8_t packet = bytes[at++];
    const size_t count = (packet & 0x7Fu) + 1u;
    const size_t need = (packet & 0x80) ? 4 : 4 * count;
    if (bytes.size() - at < need || pixels.size() + 4 * count > total) {
      std::fprintf(stderr, "%s: the picture is cut short or damaged\n", argv[1]);
      return 1;
    }
    for (size_t i = 0; i < count; ++i) {
      const size_t from = (packet & 0x80) ? at : at + 4 * i;
      pixels.insert(pixels.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(from + 4));
    }
    at += need;
  }
  std::printf("%dx%d\n", width, height);

  for (int arg = 2; arg < argc; arg += 3) {
    int left = 0, top = 0, right = 0, bottom = 0;
    unsigned colour = 0;
    int tolerance = 0;
    if (std::sscanf(argv[arg], "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4 ||
        std::sscanf(argv[arg + 1], "%6x", &colour) != 1 || std::sscanf(argv[arg + 2], "%d", &tolerance) != 1) {
      std::fprintf(stderr, "malformed probe: %s %s %s\n", argv[arg], argv[arg + 1], argv[arg + 2]);
      return 1;
    }
    const int want[3] = {static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                         static_cast<int>(colour & 0xFF)};
    long count = 0;
    for (int y = top < 0 ? 0 : top; y < bottom && y < height; ++y) {
      const size_t row = static_cast<size_t>(topDown ? y : height - 1 - y);
      for (int x = left < 0 ? 0 : left; x < right && x < width; ++x) {
        const uint8_t* pixel = &pixels[(row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        // Stored blue, green, red, alpha.
        const int got[3] = {pixel[2], pixel[1], pixel[0]};
        bool near = true;
        for (int c = 0; c < 3; ++c) near = near && std::abs(got[c] - want[c]) <= tolerance;
        if (near) ++count;
      }
    }
    std::printf("%ld\n", count);
  }
  return 0;
}
