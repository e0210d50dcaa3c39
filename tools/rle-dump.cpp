// rle-dump: codes a picture as run-length streams and prints the codes of
// every stream, row by row, so a person can read what the coder made.
//
// The picture is a raw pixel file in the engine's layouts or a built-in
// soft-edged disc. Run with --help for the options.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/frame/frame.h"
#include "graphics/rle/rle_coder.h"
#include "platform/fs.h"
#include "platform/platform.h"

namespace {

// The defaults named here are repeated by the initial values in main (disc 24, alpha, target 16),
// so change both together; main sets no threshold of its own, so that default comes from the
// coder.
const char kHelp[] =
    "usage: rle-dump [options]\n"
    "\n"
    "Codes a picture as run-length streams and prints each stream's rows:\n"
    "  skip N            N pixels left untouched\n"
    "  literal N         N pixels follow (with --payload: their bytes)\n"
    "  repeat N of P     one pixel P (hex bytes) drawn N times\n"
    "\n"
    "Picture (one of):\n"
    "  --raw FILE WxHxD  raw pixels, rows top down: 8 = palette index,\n"
    "                    16 = 5-6-5 little-endian, 24 = blue green red,\n"
    "                    32 = blue green red alpha\n"
    "  --disc N          an N x N 32-bit disc with a soft rim over a colour\n"
    "                    ramp (default 24)\n"
    "\n"
    "Coding:\n"
    "  --mode bands|alpha   32-bit coding: five alpha bands or opaque and soft\n"
    "                       streams (default alpha)\n"
    "  --target D           the depth the frame is meant for: 8, 16, 24 or 32\n"
    "                       (default 16)\n"
    "  --threshold N        repeat runs only when longer than N (default 8)\n"
    "  --payload            print the bytes of literal runs too\n";

// Because it never returns, callers need no error path after it. Code 2 covers wrong options and
// unreadable pictures alike; a picture that is not coded gives 1.
[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "rle-dump: %s\n", text.c_str());
  std::exit(2);
}

// Accepts 0 to 65535 with nothing after the digits. A number too big for long needs no errno test:
// strtol clamps it, and the range check refuses the result.
int32_t ParseNumber(const char* text, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < 0 || value > 65535) Fail(std::string("bad ") + what + " \"" + text + "\"");
  return static_cast<int32_t>(value);
}

void LoadRaw(CFrame& frame, const char* path, const char* shape) {
  int width = 0, height = 0, depth = 0;
  char tail = 0;
  // The trailing %c catches leftovers: "64x64x8" converts 3 fields, while "64x64x8q" converts 4
  // and is refused.
  if (std::sscanf(shape, "%dx%dx%d%c", &width, &height, &depth, &tail) != 3 || width <= 0 || height <= 0 ||
      width > 65535 || height > 65535 || (depth != 8 && depth != 16 && depth != 24 && depth != 32))
    Fail(std::string("bad picture shape \"") + shape + "\" (WxHxD, D = 8, 16, 24 or 32)");
  platform::File file = platform::OpenFile(path, platform::OpenMode::Read);
  if (!file.IsOpen()) Fail(std::string("cannot open \"") + path + "\"");
  // The cast comes first so that the whole product is computed in size_t. A 10x4x24 picture needs
  // 10 * 4 * 3 = 120 bytes.
  const size_t bytes = static_cast<size_t>(width) * height * (depth / 8);
  // Only a file that is too short is refused; bytes after the picture are ignored.
  if (static_cast<uint64_t>(file.Size()) < bytes)
    Fail(std::string("\"") + path + "\": " + std::to_string(file.Size()) + " bytes, " + shape + " needs " +
         std::to_string(bytes));
  frame.Create(width, height, depth);
  if (file.Read(frame.GetPixels(), bytes) != bytes) Fail(std::string("cannot read \"") + path + "\"");
}

void MakeDisc(CFrame& frame, int32_t side) {
  if (side <= 0) Fail("the disc needs a size of at least 1");
  frame.Create(side, side, 32);
  // Doubling keeps pixel centres whole: with side 24, dx runs from 1 - 24 = -23 at x = 0 to 47 -
  // 24 = 23 at x = 23, so the disc is symmetric.
  const int32_t centre2 = side;  // coordinates doubled: centre at side / 2
  const int32_t radius2 = side;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const int32_t dx = 2 * x + 1 - centre2;
      const int32_t dy = 2 * y + 1 - centre2;
      // alpha falls from 255 to 0 over the outer quarter of the radius
      const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy)) / radius2;
      // At distance 0.9 this gives 255 * 0.1 / 0.25, about 102. Pixels in the corners get 0 and
      // the core 255, so the coder meets clear, soft and opaque pixels.
      const double alpha = distance >= 1.0 ? 0.0 : distance <= 0.75 ? 255.0 : 255.0 * (1.0 - distance) / 0.25;
      uint8_t* p = frame.GetPixels() + 4 * (static_cast<size_t>(y) * side + x);
      p[0] = static_cast<uint8_t>(x * 255 / side);
      p[1] = 0x40;
      // Rounded down to a multiple of 4, so the ramp climbs in coarser steps: with side 24, row 1
      // gives 10, stored as 8.
      p[2] = static_cast<uint8_t>(y * 255 / side / 4 * 4);
      p[3] = static_cast<uint8_t>(alpha);
    }
}

std::string Hex(const uint8_t* bytes, int32_t count) {
  std::string out;
  char digits[3];
  for (int32_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    out += digits;
  }
  return out;
}

// Little-endian: bytes 10 02 00 00 give 528. The top byte is widened to unsigned before its shift,
// since 0x80 or more shifted by 24 does not fit a signed int.
uint32_t LengthWord(const uint8_t* stream) {
  return static_cast<uint32_t>(stream[0] | stream[1] << 8 | stream[2] << 16) | static_cast<uint32_t>(stream[3]) << 24;
}

// Prints one stream; every read is checked against the length word.
void DumpStream(const char* name, const uint8_t* stream, const int32_t* rows, int32_t width, int32_t height,
                int32_t bytes, bool payload) {
  if (!stream) {
    std::printf("%s: none\n", name);
    return;
  }
  const uint32_t length = LengthWord(stream);
  std::printf("%s: %u bytes\n", name, length);
  for (int32_t y = 0; y < height; ++y) {
    // Row offsets count from the start of the stream, as the length does, so p can be compared
    // with length directly.
    uint32_t p = static_cast<uint32_t>(rows[y]);
    std::printf("  row %d @%u:", y, p);
    int32_t x = 0;
    // A row has no end mark here: it is done once its runs add up to the width. Each row starts
    // from its own offset, so a break on a bad code spoils only that row.
    while (x < width) {
      if (p >= length) {
        std::printf(" <stream ends>");
        break;
      }
      const uint8_t c = stream[p++];
      int32_t n = c & kRleCountMask;
      if (c & kRleSkipBit) {
        n = c & kRleSkipMask;
        std::printf(" skip %d", n);
      } else {
        // Pixels stored after the code: all n for a literal, one for a repeat. In 16-bit, literal
        // 5 is followed by 10 bytes and repeat 5 by 2. The check below must precede Hex, which
        // reads them unchecked.
        const int32_t count = (c & kRleLiteralBit) ? n : 1;
        if (n == 0 || p + static_cast<uint32_t>(count * bytes) > length) {
          std::printf(" <bad code %02x>", c);
          break;
        }
        // Without payload the format has no %s, and printf ignores the surplus argument.
        if (c & kRleLiteralBit)
          std::printf(payload ? " literal %d [%s]" : " literal %d", n, Hex(stream + p, n * bytes).c_str());
        else
          std::printf(" repeat %d of %s", n, Hex(stream + p, bytes).c_str());
        p += static_cast<uint32_t>(count * bytes);
      }
      // Only a skip of 0 gets this far, as the other codes were tested for 0 above.
      if (n == 0) {
        std::printf(" <bad code %02x>", c);
        break;
      }
      x += n;
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::InstallNullBackend();
  CFrame frame;
  bool haveRaw = false;
  int32_t disc = 24;
  int32_t mode = kRleAlphaCoding;
  int32_t target = 16;
  bool payload = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the option's value and moves i onto it, so the loop's own step then passes to the next
    // option.
    auto next = [&](const char* what) {
      if (i + 1 >= argc) Fail(arg + " needs " + what);
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--raw") {
      // Fetched in its own statement because the order in which call arguments are evaluated is
      // unspecified; two next calls in one argument list could swap path and shape.
      const char* path = next("a file and a shape");
      LoadRaw(frame, path, next("a shape WxHxD"));
      haveRaw = true;
    } else if (arg == "--disc") {
      disc = ParseNumber(next("a size"), "disc size");
    } else if (arg == "--mode") {
      const std::string value = next("bands or alpha");
      if (value == "bands")
        mode = kRleBandCoding;
      else if (value == "alpha")
        mode = kRleAlphaCoding;
      else
        Fail("bad mode \"" + value + "\" (bands or alpha)");
    } else if (arg == "--target") {
      target = ParseNumber(next("a depth"), "target depth");
      if (target != 8 && target != 16 && target != 24 && target != 32)
        Fail("bad target depth " + std::to_string(target) + " (8, 16, 24 or 32)");
    } else if (arg == "--threshold") {
      SetRunLengthRepeatThreshold(static_cast<uint32_t>(ParseNumber(next("a count"), "threshold")));
    } else if (arg == "--payload") {
      payload = true;
    } else {
      Fail("unknown option \"" + arg + "\" (--help lists them)");
    }
  }
  // Made after all options are read, so --raw wins over --disc in either order, and a disc size of
  // 0 is refused only when the disc is used.
  if (!haveRaw) MakeDisc(frame, disc);

  // Read before the coding, which works on the frame itself, so that the message names the
  // picture's own depth.
  const int32_t sourceDepth = frame.GetBitDepth();
  if (!EncodeRunLengthFrame(frame, mode, target, false) || !IsRunLengthKind(frame.GetFormatFlags())) {
    std::printf("not coded: a %d-bit frame in %s mode is not coded for a %d-bit target\n", sourceDepth,
                mode == kRleBandCoding ? "bands" : "alpha", target);
    return 1;
  }
  // Taken after the coding, so payload sizes follow the pixels as they stand in the streams.
  const int32_t bytes = frame.GetBytesPerPixel();
  std::printf("%d x %d, %d-bit, kind %u, repeat threshold %u\n", frame.GetWidth(), frame.GetHeight(),
              frame.GetBitDepth(), frame.GetFormatFlags() & kFrameKindMask, GetRunLengthRepeatThreshold());
  const int32_t w = frame.GetWidth();
  const int32_t h = frame.GetHeight();
  DumpStream("main stream", frame.GetPixels(), frame.GetRowOffsets(), w, h, bytes, payload);
  DumpStream("stream 1", frame.GetStream1(), frame.GetStream1RowOffsets(), w, h, bytes, payload);
  DumpStream("stream 2", frame.GetStream2(), frame.GetStream2RowOffsets(), w, h, bytes, payload);
  DumpStream("stream 3", frame.GetStream3(), frame.GetStream3RowOffsets(), w, h, bytes, payload);
  DumpStream("stream 4", frame.GetStream4(), frame.GetStream4RowOffsets(), w, h, bytes, payload);
  return 0;
}
