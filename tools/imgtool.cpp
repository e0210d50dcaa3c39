// imgtool: draws a picture through a blit type and writes it as a PNG.
//
// Loads a test pattern or a raw pixel file into a frame, blits it through a
// registered blit type ("Normal", ...) at an opacity onto a canvas of a
// chosen depth over a checkerboard, and writes the canvas as an 8-bit RGB
// PNG (a small writer over zlib). `imgtool dump` instead codes the picture
// as run-length streams and prints every stream's codes row by row, so a
// person can read what the coder made; `imgtool text` draws a line of text
// in a TrueType font; `imgtool shots` keeps screenshots as PNG with a
// labelled contact sheet; `imgtool smoke` loads every picture, sequence, font
// and frame overlay of a game folder through the game's loaders and draws
// them all on one contact sheet. Run with --help for the options.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/system/loading_messages.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/overlays/frame_overlay_options.h"
#include "graphics/overlays/string_pair_array.h"
#include "graphics/rle/rle_coder.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone_frame.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "platform/host/process.h"
#include "platform/platform.h"
#include "shell/shell_catalogs.h"
#include "tools/png_file.h"
#include "tools/tool_contexts.h"
#include "tools/tool_support.h"

namespace {

// The defaults quoted in this text repeat the initialisers in SourceOptions, RunDump, RunText and
// main, so a default changed there has to be changed here too. The same holds for the accepted
// ranges, such as 3 to 72 points.
const char kHelp[] =
    "usage: imgtool [options] OUTPUT.png\n"
    "       imgtool dump [source options] [coding options]\n"
    "       imgtool text --font FILE.ttf [text options] OUTPUT.png\n"
    "       imgtool smoke GAMEFOLDER OUTPUT.png\n"
    "       imgtool shots GAMEFOLDER OUTPUTFOLDER < LIST\n"
    "\n"
    "Draws a source picture through a blit type onto a canvas and writes the\n"
    "canvas as a PNG.\n"
    "\n"
    "Source (one of):\n"
    "  --pattern NAME       a test pattern: \"gradient\" (colour ramps with an alpha\n"
    "                       ramp from left to right; default), \"rings\" (opaque,\n"
    "                       clear and half-transparent rings) or \"bars\" (opaque\n"
    "                       colour bars)\n"
    "  --raw FILE WxHxD     raw pixels in the engine's layouts, rows top down:\n"
    "                       8 = palette index, 16 = 5-6-5 little-endian,\n"
    "                       24 = blue green red, 32 = blue green red alpha\n"
    "  --size WxH           size of the pattern (default 96x64)\n"
    "  --source-depth D     depth of the pattern: 8, 16, 24 or 32 (default 32)\n"
    "  --code               run-length code the source as the game's loader does:\n"
    "                       8-bit sources by bands, 16- and 24-bit sources by\n"
    "                       alpha (a pattern keeps its alpha in the translucent\n"
    "                       layer; a raw 24-bit image counts as opaque); not\n"
    "                       for 32-bit sources\n"
    "\n"
    "Drawing:\n"
    "  --blit NAME          registered blit type (default \"Normal\"); --list shows\n"
    "                       the names\n"
    "  --opacity F          0.0 to 1.0 (default 1.0)\n"
    "  --canvas-depth D     8, 16, 24 or 32 (default 16)\n"
    "  --canvas WxH         canvas size (default: source size plus 16 each side)\n"
    "  --at X,Y             where the source's top-left lands (default 16,16)\n"
    "\n"
    "8-bit frames use a 3-3-2 palette (8 reds x 8 greens x 4 blues).\n"
    "A pair of depths the blit type has no routine for leaves the canvas as it\n"
    "was (the tool says so).\n"
    "\n"
    "dump: codes the source as run-length streams and prints each stream's\n"
    "rows (the source options above; the pattern's default size is 32x16):\n"
    "  skip N               N pixels left untouched\n"
    "  literal N            N pixels follow (with --payload: their bytes)\n"
    "  repeat N of P        one pixel P (hex bytes) drawn N times\n"
    "Coding options:\n"
    "  --mode bands|alpha   32-bit coding: five alpha bands or opaque and soft\n"
    "                       streams (default alpha)\n"
    "  --target D           the depth the frame is meant for: 8, 16, 24 or 32\n"
    "                       (default 16)\n"
    "  --threshold N        repeat runs only when longer than N (default 8)\n"
    "  --payload            print the bytes of literal runs too\n"
    "\n"
    "text: draws one line of text with the game's font code (glyphs made for a\n"
    "screen of the depth, drawn with \"Transparent Mask\") onto a dark canvas\n"
    "just large enough for it, and writes the canvas as a PNG:\n"
    "  --font FILE          the TrueType file (required)\n"
    "  --size PT            point size, 3 to 72 (default 24)\n"
    "  --depth D            screen and canvas depth: 16, 24 or 32 (default 16)\n"
    "  --text TEXT          the line (default \"The quick brown fox\")\n"
    "  --color R,G,B        the text colour (default 255,255,255)\n"
    "\n"
    "smoke: enters the game folder, mounts it as the game does and loads every\n"
    "item of \"Frames\", \"Sequences\", \"Fonts\" and \"Frame Overlay Options\"\n"
    "through the game's loaders for a 16-bit screen (building the caches that\n"
    "are missing or stale), then draws them all on a 16-bit contact sheet: the\n"
    "frames with their blit types (the large ones at a quarter), the frames of\n"
    "each sequence, a line of text in each font and each overlay on its frame\n"
    "(at half size, with sample texts for its placeholders). The loaders'\n"
    "messages (\"Building ...\") go to stdout. An item that does not load (a\n"
    "frame or font that answers nothing, a sequence without frames, a font\n"
    "without glyphs) is named on stderr and the exit code is 1; a fatal report\n"
    "while an item loads names the item too.\n"
    "\n"
    "shots: reads lines \"LABEL=FILE.TGA\" (screenshots the game wrote) from\n"
    "stdin, writes each picture as OUTPUTFOLDER/NN LABEL.png and all of them at\n"
    "half size on OUTPUTFOLDER/contact sheet.png, each under its label (in the\n"
    "fallback face of GAMEFOLDER's data set). A picture that does not read is\n"
    "named on stderr and the exit code is 1.\n";

// Ends the process at once through std::exit, so callers may use a pointer or value straight after
// the check that guards it. Locals up the stack, the contexts in main among them, are not
// destroyed on this path. Exit code 2 stays distinct from the 1 that smoke and shots return for
// items that did not load.
[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "imgtool: %s\n", text.c_str());
  std::exit(2);
}

// Codes a plain frame as a frame of `depth` (8, 16 or 24) is stored: bands
// for 8 bits; for 16 and 24 bits alpha coding (a 16-bit source keeps one
// opaque layer), then the payloads converted to the depth.
void CodeSource(CFrame& frame, int32_t depth) {
  // Band coding at 8 bits leaves nothing to convert, so this case ends here.
  if (depth == 8) {
    EncodeRunLengthFrame(frame, kRleBandCoding, 8, false);
    return;
  }
  // Read before the coding call, which works on the frame in place. A 16-bit source already has
  // payloads of the final depth; a 24- or 32-bit one still has to go through one of the
  // conversions below.
  const bool plain16 = frame.GetBitDepth() == 16;
  EncodeRunLengthFrame(frame, kRleAlphaCoding, 16, false);
  if (plain16) return;
  if (depth == 16) ConvertFrameTo16Bit(frame, false);
  else ConvertFrameTo24Bit(frame);
}

// Accepts 1 to 8192 on each side. At the limit a 32-bit picture takes 8192 * 8192 * 4 =
// 268,435,456 bytes, which still fits a signed 32-bit number. The outputs may already be
// overwritten when this answers false, so callers stop with Fail instead of going on.
bool ParseSize(const char* text, int32_t* w, int32_t* h) {
  return std::sscanf(text, "%dx%d", w, h) == 2 && *w > 0 && *h > 0 && *w <= 8192 && *h <= 8192;
}
bool ValidDepth(int32_t d) { return d == 8 || d == 16 || d == 24 || d == 32; }

// ---- Colours ----

// The 3-3-2 palette and its lookups, so 8-bit frames have colours.
void SetUpPalette() {
  // An index is read as bits rrrgggbb and each level is spread over 0 to 255. Entry 182 (10110110)
  // has red 5, green 5 and blue 2, which gives 182, 182, 170.
  GamePalette.SetKind(1);
  for (uint32_t i = 0; i < 256; ++i)
    GamePalette.SetEntry(i, static_cast<uint8_t>((i >> 5) * 255 / 7), static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                         static_cast<uint8_t>((i & 3) * 255 / 3));
  // Takes the palette as it stands, so it has to follow the loop that fills all 256 entries.
  BuildPaletteColorTables(GamePalette);
  // On a 3-3-2 grid the nearest entry is the nearest level of each channel.
  auto nearest = [](int32_t r, int32_t g, int32_t b) {
    // Adding 127 before dividing by 255 rounds to the nearest level. The colour 182, 182, 170
    // gives (1274 + 127) / 255 = 5 for red and green and (510 + 127) / 255 = 2 for blue, so 5 << 5
    // | 5 << 2 | 2 = 182, the entry it came from.
    return static_cast<uint8_t>((r * 7 + 127) / 255 << 5 | (g * 7 + 127) / 255 << 2 | (b * 3 + 127) / 255);
  };
  // One byte for each 16-bit colour: the index is the packed pixel itself, with red in the top
  // five bits, green in the middle six and blue in the low five.
  PaletteLookup565.SetKind(7);
  for (uint32_t v = 0; v < 65536; ++v)
    PaletteLookup565.GetTable()[v] = nearest(Expand5Table[v >> 11], Expand6Table[(v >> 5) & 63], Expand5Table[v & 31]);
  // The same for 15-bit colours, hence half as many entries. This is the table Store uses for
  // 8-bit frames, so drawing into one needs SetUpPalette to have run.
  PaletteLookup555.SetKind(5);
  for (uint32_t v = 0; v < 32768; ++v)
    PaletteLookup555.GetTable()[v] =
        nearest(Expand5Table[v >> 10], Expand5Table[(v >> 5) & 31], Expand5Table[v & 31]);
}

// A colour in red, green, blue order, whatever the frame's layout; Store and Load do the swapping.
// Alpha reaches a frame only at 32 bits, and Load always answers 255 for it.
struct Rgba {
  uint8_t r, g, b, a;
};

// Row offsets of a plain frame count pixels, not bytes, so x is added before the multiplication:
// with a row offset of 192, pixel 3 at 4 bytes lies at (192 + 3) * 4 = 780. Coordinates are not
// checked, and the result means nothing for a run-length coded frame, whose rows have no fixed
// pixel positions.
uint8_t* PixelAt(CFrame& frame, int32_t x, int32_t y) {
  return frame.GetPixels() + static_cast<size_t>(frame.GetRowOffsets()[y] + x) * frame.GetBytesPerPixel();
}

void Store(CFrame& frame, int32_t x, int32_t y, Rgba c) {
  uint8_t* p = PixelAt(frame, x, y);
  switch (frame.GetBitDepth()) {
    // The colour is first cut to five bits a channel and then looked up, so an 8-bit frame
    // receives the nearest of the 3-3-2 entries and not the exact colour.
    case 8: *p = PaletteLookup555.GetTable()[Pack555(c.r, c.g, c.b)]; break;
    case 16: {
      const uint16_t v = PackColor565(c.r, c.g, c.b);
      // Copied as bytes because p is a byte pointer into the pixel buffer; this avoids reading or
      // writing it through a pointer of another type.
      std::memcpy(p, &v, 2);
      break;
    }
    // 32-bit pixels are 24-bit pixels with alpha as the fourth byte, so this case writes the alpha
    // and falls through for blue, green and red. Without the fall-through a 32-bit frame would get
    // no colour.
    case 32: p[3] = c.a; [[fallthrough]];
    case 24: p[0] = c.b, p[1] = c.g, p[2] = c.r; break;
  }
}

// The counterpart of Store for plain frames: expands a pixel of any of the four depths to 8 bits a
// channel. What was lost when the pixel was packed stays lost, so the PNG shows the colours the
// canvas can really hold.
Rgba Load(CFrame& frame, int32_t x, int32_t y) {
  const uint8_t* p = PixelAt(frame, x, y);
  switch (frame.GetBitDepth()) {
    case 8: {
      Rgba c{0, 0, 0, 255};
      GamePalette.GetEntry(*p, &c.r, &c.g, &c.b);
      return c;
    }
    case 16: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      // The expansion tables spread 5- and 6-bit levels over the 8-bit range; green has six bits,
      // hence its own table and the mask 63.
      return {static_cast<uint8_t>(Expand5Table[v >> 11]), static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]),
              static_cast<uint8_t>(Expand5Table[v & 31]), 255};
    }
    default: return {p[2], p[1], p[0], 255};
  }
}

Rgba PatternPixel(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
  // fx and fy run from 0 to 1 with both edges included, which is why the divisor is the size less
  // one. A picture one pixel wide or high divides by 1 instead of 0. A name that matches neither
  // test below gives the gradient, whose alpha rises with fx.
  const auto fx = static_cast<float>(x) / static_cast<float>(w > 1 ? w - 1 : 1);
  const auto fy = static_cast<float>(y) / static_cast<float>(h > 1 ? h - 1 : 1);
  if (name == "bars") {
    static const Rgba bars[8] = {{255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}, {0, 255, 0, 255},
                                 {255, 0, 255, 255},   {255, 0, 0, 255},   {0, 0, 255, 255},   {0, 0, 0, 255}};
    // At the right edge fx is 1, so fx * 8 is 8, one past the last bar; the minimum brings that
    // column back to bar 7.
    return bars[std::min<int32_t>(7, static_cast<int32_t>(fx * 8))];
  }
  if (name == "rings") {
    const float dx = fx - 0.5f, dy = fy - 0.5f;
    // The distance from the centre in twelfths of the picture's size, cut to a whole number. The
    // middle of the left edge gives 0.5 * 12 = 6, and 6 % 3 = 0 makes it opaque; a corner gives
    // 0.707 * 12 = 8, and 8 % 3 = 2 makes it half transparent.
    const auto ring = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) * 12);
    const uint8_t alpha = ring % 3 == 0 ? 255 : ring % 3 == 1 ? 0 : 128;
    return {static_cast<uint8_t>(255 * fx), 64, static_cast<uint8_t>(255 * fy), alpha};
  }
  // gradient
  return {static_cast<uint8_t>(255 * fx), static_cast<uint8_t>(255 * fy), static_cast<uint8_t>(255 * (1 - fx)),
          static_cast<uint8_t>(255 * fx)};
}

// ---- The source picture ----

struct SourceOptions {
  std::string pattern = "gradient";
  // Non-empty means the source is a raw file. MakeSource and main both decide by this field, so
  // --raw wins over --pattern and --size wherever they stand on the command line.
  std::string rawPath;
  // Set by --raw together with the path and used only with it; the three fields below apply to
  // patterns alone.
  int32_t rawW = 0, rawH = 0, rawD = 0;
  int32_t width = 96, height = 64, depth = 32;
};

// Takes one source option and its values; false when `arg` is none.
template <typename Next>
bool ParseSourceOption(const std::string& arg, Next next, SourceOptions& o) {
  // Each call of next() moves the caller's argument index on by one, so it is called exactly once
  // per value and in the order of the command line. An option that is not known here consumes
  // nothing, which lets the caller test the same argument against its own options.
  if (arg == "--pattern") {
    o.pattern = next();
    if (o.pattern != "gradient" && o.pattern != "rings" && o.pattern != "bars")
      Fail("unknown pattern \"" + o.pattern + "\"");
  } else if (arg == "--raw") {
    o.rawPath = next();
    // The second value of the same option: next() has already moved past the file name.
    const char* shape = next();
    if (std::sscanf(shape, "%dx%dx%d", &o.rawW, &o.rawH, &o.rawD) != 3 || o.rawW <= 0 || o.rawH <= 0 ||
        o.rawW > 8192 || o.rawH > 8192 || !ValidDepth(o.rawD))
      Fail(std::string("--raw: \"") + shape + "\" is not WIDTHxHEIGHTxDEPTH with depth 8, 16, 24 or 32");
  } else if (arg == "--size") {
    if (!ParseSize(next(), &o.width, &o.height)) Fail("--size: expected WIDTHxHEIGHT");
  } else if (arg == "--source-depth") {
    // atoi answers 0 for text that is no number, and ValidDepth refuses 0, so no separate check
    // for digits is needed.
    o.depth = std::atoi(next());
    if (!ValidDepth(o.depth)) Fail("--source-depth: 8, 16, 24 or 32");
  } else {
    return false;
  }
  return true;
}

// Leaves a plain, uncoded frame of the requested depth in `source`; coding is up to the caller. A
// file that cannot be opened or is too short ends the tool.
void MakeSource(CFrame& source, const SourceOptions& o) {
  if (!o.rawPath.empty()) {
    source.Create(o.rawW, o.rawH, o.rawD);
    // The size of tightly packed rows: 4x2x24 needs 4 * 2 * 3 = 24 bytes. The file is read in one
    // piece into the frame's pixels, so it must have that layout. Bytes beyond this count are not
    // read.
    const size_t bytes = static_cast<size_t>(o.rawW) * o.rawH * (o.rawD / 8);
    FILE* f = std::fopen(o.rawPath.c_str(), "rb");
    if (!f) Fail(o.rawPath + ": cannot open");
    const size_t got = std::fread(source.GetPixels(), 1, bytes, f);
    std::fclose(f);
    if (got != bytes)
      Fail(o.rawPath + ": holds " + std::to_string(got) + " bytes, " + std::to_string(bytes) + " expected");
  } else {
    source.Create(o.width, o.height, o.depth);
    for (int32_t y = 0; y < o.height; ++y)
      for (int32_t x = 0; x < o.width; ++x) Store(source, x, y, PatternPixel(o.pattern, x, y, o.width, o.height));
  }
}

// ---- dump ----

std::string Hex(const uint8_t* bytes, int32_t count) {
  std::string out;
  char digits[3];
  for (int32_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    out += digits;
  }
  return out;
}

// The first four bytes of a stream hold its length, low byte first: 10 01 00 00 (hex) is 16 + 256
// = 272. The top byte is widened to unsigned before the shift, since shifting a value of 128 or
// more by 24 would not fit a signed int.
uint32_t LengthWord(const uint8_t* stream) {
  return static_cast<uint32_t>(stream[0] | stream[1] << 8 | stream[2] << 16) | static_cast<uint32_t>(stream[3]) << 24;
}

// Prints one stream's rows; every read is checked against the length word.
void DumpStream(const char* name, const uint8_t* stream, const int32_t* rows, int32_t width, int32_t height,
                int32_t bytes, bool payload) {
  // A coded frame need not have every stream, and an absent one arrives here as a null pointer.
  if (!stream) {
    std::printf("%s: none\n", name);
    return;
  }
  const uint32_t length = LengthWord(stream);
  std::printf("%s: %u bytes\n", name, length);
  for (int32_t y = 0; y < height; ++y) {
    // In a coded stream the row offsets count bytes from the start of the stream, unlike the pixel
    // offsets PixelAt works with. The length is compared with the same position, so it covers the
    // length word as well.
    uint32_t p = static_cast<uint32_t>(rows[y]);
    std::printf("  row %d @%u:", y, p);
    int32_t x = 0;
    // The row is finished when its codes have covered the width; no end mark is looked for. Both
    // breaks leave only this row, and the next one starts afresh from its own offset.
    while (x < width) {
      if (p >= length) {
        std::printf(" <stream ends>");
        break;
      }
      const uint8_t c = stream[p++];
      // The skip bit is tested first, because a skip code uses its own, separate count mask. Only
      // without it does the literal bit tell a literal run from a repeat.
      const bool skip = (c & kRleSkipBit) != 0;
      const bool literal = !skip && (c & kRleLiteralBit) != 0;
      const int32_t n = skip ? c & kRleSkipMask : c & kRleCountMask;
      // Bytes that follow the code: none for a skip, n pixels for a literal, one pixel for a
      // repeat. At 16 bits a literal of 5 takes 10 bytes and a repeat of 5 takes 2.
      const int32_t payloadBytes = skip ? 0 : (literal ? n : 1) * bytes;
      // This check has to come before the printing below, since Hex reads the payload bytes. A
      // count of 0 is refused too, as it would cover no pixels of the row.
      if (n == 0 || p + static_cast<uint32_t>(payloadBytes) > length) {
        std::printf(" <bad code %02x>", c);
        break;
      }
      if (skip)
        std::printf(" skip %d", n);
      else if (literal && payload)
        std::printf(" literal %d [%s]", n, Hex(stream + p, payloadBytes).c_str());
      else if (literal)
        std::printf(" literal %d", n);
      else
        std::printf(" repeat %d of %s", n, Hex(stream + p, bytes).c_str());
      // Moved on only after printing, because Hex still needed the start of the payload.
      p += static_cast<uint32_t>(payloadBytes);
      x += n;
    }
    std::printf("\n");
  }
}

int RunDump(int argc, char** argv) {
  SourceOptions source;
  // Smaller than the usual pattern, so that the printed rows stay readable. The values are set
  // before the options are read, so --size still overrides them.
  source.width = 32;
  source.height = 16;
  int32_t mode = kRleAlphaCoding, target = 16;
  bool payload = false;
  // Starts at 2 because argv[1] is the word "dump" itself.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Hands out the value after the current option and steps the loop's own index over it, hence
    // the capture by reference. Fail does not return, so the read that follows stays inside argv.
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) Fail(arg + ": missing value (see --help)");
      return argv[++i];
    };
    if (ParseSourceOption(arg, next, source)) continue;
    if (arg == "--mode") {
      const std::string value = next();
      if (value != "bands" && value != "alpha") Fail("--mode: bands or alpha");
      mode = value == "bands" ? kRleBandCoding : kRleAlphaCoding;
    } else if (arg == "--target") {
      target = std::atoi(next());
      if (!ValidDepth(target)) Fail("--target: 8, 16, 24 or 32");
    } else if (arg == "--threshold") {
      const char* text = next();
      char* end = nullptr;
      const long threshold = std::strtol(text, &end, 10);
      // Refuses an empty value through *text and trailing characters through *end, both of which
      // strtol alone would let pass.
      if (!*text || *end || threshold < 0 || threshold > 1000) Fail("--threshold: expected 0 to 1000");
      // The threshold is a setting of the coder and not an argument of it, so it has to be set
      // before EncodeRunLengthFrame runs further down.
      SetRunLengthRepeatThreshold(static_cast<uint32_t>(threshold));
    } else if (arg == "--payload") {
      payload = true;
    } else {
      Fail("dump: unknown option " + arg + " (see --help)");
    }
  }
  // SetUpPalette comes second so that its 3-3-2 entries are the ones in force when the source is
  // made; it also reads the channel expansion tables.
  InitColorTables("Palettes", "GamePalette");
  SetUpPalette();
  CFrame frame;
  MakeSource(frame, source);
  // Kept for the message below, because the coding works on the frame itself.
  const int32_t depth = frame.GetBitDepth();
  // Success needs both: the coder must accept the combination of depth, mode and target, and the
  // frame must really have become a run-length kind. Otherwise its pixels would be printed as if
  // they were codes.
  if (!EncodeRunLengthFrame(frame, mode, target, false) || !IsRunLengthKind(frame.GetFormatFlags())) {
    std::printf("not coded: a %d-bit frame in %s mode is not coded for a %d-bit target\n", depth,
                mode == kRleBandCoding ? "bands" : "alpha", target);
    return 1;
  }
  // Read after the coding, so the pixel size is that of the coded payloads, which DumpStream needs
  // to step over them.
  const int32_t w = frame.GetWidth(), h = frame.GetHeight(), bytes = frame.GetBytesPerPixel();
  std::printf("%d x %d, %d-bit, kind %u, repeat threshold %u\n", w, h, frame.GetBitDepth(),
              frame.GetFormatFlags() & kFrameKindMask, GetRunLengthRepeatThreshold());
  DumpStream("main stream", frame.GetPixels(), frame.GetRowOffsets(), w, h, bytes, payload);
  DumpStream("stream 1", frame.GetStream1(), frame.GetStream1RowOffsets(), w, h, bytes, payload);
  DumpStream("stream 2", frame.GetStream2(), frame.GetStream2RowOffsets(), w, h, bytes, payload);
  DumpStream("stream 3", frame.GetStream3(), frame.GetStream3RowOffsets(), w, h, bytes, payload);
  DumpStream("stream 4", frame.GetStream4(), frame.GetStream4RowOffsets(), w, h, bytes, payload);
  return 0;
}

// The canvas as 8-bit RGB, row by row.
std::vector<uint8_t> CanvasRgb(CFrame& canvas) {
  // Three bytes a pixel without padding between rows, the layout the calls of WritePng with 3
  // channels pass on. A canvas of 4x2 gives 24 bytes.
  std::vector<uint8_t> rgb(static_cast<size_t>(canvas.GetWidth()) * canvas.GetHeight() * 3);
  uint8_t* out = rgb.data();
  for (int32_t y = 0; y < canvas.GetHeight(); ++y)
    for (int32_t x = 0; x < canvas.GetWidth(); ++x) {
      const Rgba c = Load(canvas, x, y);
      *out++ = c.r;
      *out++ = c.g;
      *out++ = c.b;
    }
  return rgb;
}

int RunText(int argc, char** argv) {
  std::string fontPath, output, text = "The quick brown fox";
  float pointSize = 24.0f;
  int32_t depth = 16;
  int red = 255, green = 255, blue = 255;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) Fail(arg + ": missing value (see --help)");
      return argv[++i];
    };
    if (arg == "--font") {
      fontPath = next();
    } else if (arg == "--size") {
      pointSize = std::strtof(next(), nullptr);
      // Written as a negated range so that a NaN, which fails every comparison, is refused too.
      // Text that is no number gives 0 and falls below the minimum.
      if (!(pointSize >= 3.0f && pointSize <= 72.0f)) Fail("--size: expected 3 to 72");
    } else if (arg == "--depth") {
      depth = std::atoi(next());
      if (depth != 16 && depth != 24 && depth != 32) Fail("--depth: 16, 24 or 32");
    } else if (arg == "--text") {
      text = next();
    } else if (arg == "--color") {
      if (std::sscanf(next(), "%d,%d,%d", &red, &green, &blue) != 3 || red < 0 || red > 255 || green < 0 ||
          green > 255 || blue < 0 || blue > 255)
        Fail("--color: expected R,G,B from 0 to 255");
    } else if (!arg.empty() && arg[0] == '-') {
      Fail("unknown option " + arg + " (see --help)");
    } else {
      output = arg;
    }
  }
  if (fontPath.empty()) Fail("text: no --font given (see --help)");
  if (output.empty()) Fail("no output file given (see --help)");
  // Opened only to find out early whether it can be read, so that a wrong path gets a clear
  // message and not a complaint about missing glyphs later.
  if (FILE* f = std::fopen(fontPath.c_str(), "rb")) {
    std::fclose(f);
  } else {
    Fail(fontPath + ": cannot be read");
  }

  InitColorTables("Palettes", "GamePalette");
  SetUpBlitTypes();
  // Glyphs are made for the depth of the screen, so this has to be set before the first one is
  // asked for; the canvas is created with the same depth.
  SetScreenBitDepth(depth);
  // The font file catalog holds the one file; the font's family is entry 0.
  GetFontFileCatalog().Add(fontPath.c_str(), FileNameInfo{});
  CFont font;
  font.SetFontFamily(0);
  font.SetPointSizeValue(pointSize);
  Color color;
  color.SetRGBA(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue), 255);
  font.SetGeneratedColor(&color);

  // The canvas: the line's width and the glyphs' height (ascent and
  // descent) with a margin of 8 pixels.
  const CString line(text.c_str());
  // Asked for only after family, size and colour are set, since the glyph is generated from them.
  // Its height stands for the height of the whole line.
  CFrame* sample = font.GetGlyph('A');
  if (!sample) Fail(fontPath + ": the font has no glyphs");
  constexpr int32_t kMargin = 8;
  const int32_t width = std::max(1, font.GetTextWidth(line)) + 2 * kMargin;
  const int32_t height = sample->GetHeight() + 2 * kMargin;
  CFrame canvas;
  canvas.Create(width, height, depth);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) Store(canvas, x, y, {32, 32, 48, 255});
  // Glyphs hang from the line by their vertical offset, so subtracting it puts the top of "A" on
  // the margin. With an offset of -18 the line goes to 8 + 18 = 26, and the glyph starts at 26 -
  // 18 = 8.
  font.DrawText(canvas, kMargin, kMargin - sample->GetYOffset(), line, kJustifyLeft, 0);

  if (!tools::WritePng(output, width, height, 3, CanvasRgb(canvas))) Fail(output + ": cannot write");
  return 0;
}


// ---- smoke ----

// The catalog and item being loaded, named when a fatal report ends the
// tool.
std::string g_loading;

// Runs as the platform's exit interceptor. loadAll in RunSmoke sets g_loading before each item and
// clears it after each catalog, so an exit outside a load prints nothing here.
void NameTheItemOnExit(int) {
  if (!g_loading.empty()) std::fprintf(stderr, "imgtool: smoke: %s: a fatal report while it loaded\n", g_loading.c_str());
}

// Text without a line end stays on the open line, so a message can arrive in pieces. A null text
// is printed as empty.
int32_t PrintLoadingMessage(const char* text, bool lineEnd, int32_t) {
  std::fputs(text ? text : "", stdout);
  if (lineEnd) std::fputc('\n', stdout);
  return 0;
}

// A flow of cells on the sheet: left to right, a new row when the width is
// used up, a new section under a heading.
struct SheetLayout {
  // The width counts the cells and the gap after each, but not the gap at the left edge; the
  // sheets are therefore created kGap wider. x and y are the cursor without that left and top gap,
  // which Place adds to what it hands out.
  int32_t width = 1600;
  int32_t x = 0, y = 0, rowHeight = 0;
  static constexpr int32_t kGap = 10;

  // Top-left of a cell of w x h.
  void Place(int32_t w, int32_t h, int32_t* outX, int32_t* outY) {
    // The test for x > 0 lets a cell wider than the sheet stand alone in its row instead of
    // wrapping for nothing. With width 1600, two cells of 790 fit (800 + 790 = 1590) and the third
    // starts a new row.
    if (x > 0 && x + w > width) NewRow();
    *outX = x + kGap, *outY = y + kGap;
    x += w + kGap;
    // The tallest cell of the row decides how far NewRow moves down.
    rowHeight = std::max(rowHeight, h + kGap);
  }
  void NewRow() {
    // On a row that is still empty this adds 0, so calling it twice in a row leaves no hole.
    y += rowHeight;
    x = 0, rowHeight = 0;
  }
};

// One cell: a picture of the item (a 16-bit frame) and its label.
struct Cell {
  std::string label;
  // Owned by the cell, so a picture outlives the loader that drew it and stays until the sheet is
  // written.
  std::unique_ptr<CFrame> picture;
};

struct Section {
  std::string heading;
  std::vector<Cell> cells;
};

void Checker(CFrame& frame) {
  for (int32_t y = 0; y < frame.GetHeight(); ++y)
    for (int32_t x = 0; x < frame.GetWidth(); ++x) {
      // Squares of 8 pixels in two dark greys with a touch of blue; transparent parts of a picture
      // show them through.
      const uint8_t v = ((x / 8) + (y / 8)) % 2 ? 58 : 44;
      Store(frame, x, y, {v, v, static_cast<uint8_t>(v + 10), 255});
    }
}

// A 16-bit picture of w x h on the checkerboard.
std::unique_ptr<CFrame> NewPicture(int32_t w, int32_t h) {
  auto frame = std::make_unique<CFrame>();
  // At least one pixel each way, because a sequence whose frames cannot be fetched, or a frame
  // with empty bounds, would otherwise ask for a frame of size 0.
  frame->Create(std::max(1, w), std::max(1, h), 16);
  Checker(*frame);
  return frame;
}

// The picture scaled down by `factor` (box filter).
std::unique_ptr<CFrame> Shrunk(CFrame& big, int32_t factor) {
  // The division drops the remainder: at factor 4 a picture 803 wide becomes 200, and its last
  // three columns are not sampled.
  auto small = NewPicture(big.GetWidth() / factor, big.GetHeight() / factor);
  for (int32_t y = 0; y < small->GetHeight(); ++y)
    for (int32_t x = 0; x < small->GetWidth(); ++x) {
      // Sums are kept in 32 bits, since a block of 4 x 4 can reach 16 * 255 = 4080, far more than
      // a byte holds. Dividing by the number of pixels in the block gives the average.
      int32_t r = 0, g = 0, b = 0;
      for (int32_t j = 0; j < factor; ++j)
        for (int32_t i = 0; i < factor; ++i) {
          const Rgba c = Load(big, x * factor + i, y * factor + j);
          r += c.r, g += c.g, b += c.b;
        }
      const int32_t n = factor * factor;
      Store(*small, x, y, {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255});
    }
  return small;
}

// Draws a frame with its hot spot placed so its bounds start at (x, y).
void DrawAt(CFrameInterface& target, CFrameInterface& frame, int32_t x, int32_t y, BlitType* type) {
  Rect bounds;
  frame.GetBounds(&bounds);
  // The bounds are relative to the hot spot, so a frame with left -12 is blitted at x + 12 and its
  // left edge lands on x.
  target.BlitAt(frame, x - bounds.left, y - bounds.top, type);
}

std::unique_ptr<CFrame> FramePicture(CFrame& frame) {
  Rect bounds;
  frame.GetBounds(&bounds);
  // The default for plain frames; a stand-alone frame brings its own blit type, which replaces it.
  BlitType* type = GetBlitTypeList().GetValue(kBlitTypeTransparentMask);
  if (frame.IsKindOf(CStandAloneFrame::SGetClassInfo())) type = static_cast<CStandAloneFrame&>(frame).GetBlitType();
  // Screen-sized pictures at a quarter; strips wider than the sheet in two
  // halves, one under the other.
  if (bounds.Width() > 1400) {
    // Rounded up so that an odd width loses no column: 1501 gives halves of 751. The second draw
    // is shifted left by that amount, so the lower strip starts with column 751. The 4 extra rows
    // separate the strips.
    const int32_t half = (bounds.Width() + 1) / 2;
    auto picture = NewPicture(half, 2 * bounds.Height() + 4);
    DrawAt(*picture, frame, 0, 0, type);
    DrawAt(*picture, frame, -half, bounds.Height() + 4, type);
    return picture;
  }
  auto picture = NewPicture(bounds.Width(), bounds.Height());
  DrawAt(*picture, frame, 0, 0, type);
  // Decided by height alone: 800x600 becomes 200x150. The wide strips have returned above and keep
  // their full size.
  if (bounds.Height() > 300) return Shrunk(*picture, 4);
  return picture;
}

std::unique_ptr<CFrame> SequencePicture(CSequence& sequence) {
  constexpr uint32_t kShown = 9;
  const uint32_t count = sequence.GetFrameCount();
  // Rounded up, so at most nine frames are shown, spread over the sequence. For 20 frames the step
  // is 28 / 9 = 3, which shows frames 0, 3, 6 and so on to 18, seven in all.
  const uint32_t step = count > kShown ? (count + kShown - 1) / kShown : 1;
  int32_t width = 0, height = 0;
  // Measures the same frames the second loop draws, with the same minimum width and gap. The two
  // loops have to stay alike, or the frames will no longer fit the picture.
  for (uint32_t i = 0; i < count; i += step)
    if (CFrameInterface* frame = sequence.GetFrame(i)) {
      Rect bounds;
      frame->GetBounds(&bounds);
      width += std::max(bounds.Width(), 1) + 4;
      height = std::max(height, bounds.Height());
    }
  auto picture = NewPicture(width, height);
  int32_t x = 0;
  for (uint32_t i = 0; i < count; i += step)
    if (CFrameInterface* frame = sequence.GetFrame(i)) {
      Rect bounds;
      frame->GetBounds(&bounds);
      // Frames of different heights are centred on the middle of the tallest one.
      DrawAt(*picture, *frame, x, (height - bounds.Height()) / 2, sequence.GetBlitType());
      x += std::max(bounds.Width(), 1) + 4;
    }
  return picture;
}

std::unique_ptr<CFrame> FontPicture(CFont& font) {
  const CString sample("Caskwel 0123456789 Az!?");
  // Glyph frames hang from the line by their offsets: the line's top goes
  // where the top of "A" lands.
  CFrame* a = font.GetGlyph('A');
  // The extra 8 pixels are a margin of 4 on each side, matching the 4 in the DrawText call.
  const int32_t width = std::max(1, font.GetTextWidth(sample, -1)) + 8;
  const int32_t height = (a ? a->GetHeight() : font.GetLineAdvance()) + 8;
  auto picture = NewPicture(width, height);
  font.DrawText(*picture, 4, 4 - (a ? a->GetYOffset() : 0), sample, kJustifyLeft, 0);
  return picture;
}

// The overlays drawn on their frame (the frame of the same name, else
// "Splash", which the game uses for the generic ones), with sample texts.
std::unique_ptr<CFrame> OverlayPicture(CFrameOverlayOptions& overlays, const char* name) {
  CFrameCatalog& frames = GetFrameList();
  int32_t index = frames.FindIndex(CString(name));
  if (index < 0) index = frames.FindIndex(CString("Splash"));
  CFrame* frame = index >= 0 ? frames.GetItem(index) : nullptr;
  // Used when neither the named frame nor "Splash" is there; the overlays are then drawn on the
  // bare checkerboard at screen size.
  Rect bounds{0, 0, 800, 600};
  if (frame) frame->GetBounds(&bounds);
  auto picture = NewPicture(bounds.Width(), bounds.Height());
  if (frame) DrawAt(*picture, *frame, 0, 0, GetBlitTypeList().GetValue(kBlitTypeNormal));
  CStringPairArray arguments;
  // Each pair is a placeholder and the text that stands in for it. The placeholders have to be
  // spelled exactly as the overlays write them to be of use here.
  const char* samples[][2] = {{"%s[roundPack]", "Caskwel Tessaline Standard"}, {"%s[difficulty]", "Normal"},
                              {"%s[score]", "123,450"},          {"%s[playerName]", "Player One"},
                              {"%s[Rings]", "37"},               {"%s[TotalRings]", "40"},
                              {"%s[careerScore]", "1,234,560"},  {"%s[bricksDestroyed]", "5,678"},
                              {"%s[ballsLost]", "42"},           {"%s[longestGame]", "1:02:03"},
                              {"%s[totalGames]", "7"},           {"%s[totalTimePlayed]", "5:43:21"},
                              {"%s[currentDate]", "Saturday, December 12, 2026"}};
  for (const auto& pair : samples) arguments.Add(pair[0], pair[1]);
  overlays.DrawOverlays(*picture, &arguments);
  // The move is needed because the conditional would otherwise have to copy the unique_ptr, which
  // cannot be copied.
  return bounds.Width() > 400 ? Shrunk(*picture, 2) : std::move(picture);
}

int RunSmoke(int argc, char** argv) {
  if (argc != 4) Fail("smoke: expected GAMEFOLDER OUTPUT.png (see --help)");
  // Made absolute before the game folder is entered; afterwards a relative name would refer to a
  // place inside that folder.
  const std::string output = platform::ResolvePath(argv[3]);
  if (!tools::EnterGameFolder("imgtool", argv[2])) return 1;
  // Installed before any loading starts, so that even the first item can be named if a load ends
  // the program.
  platform::SetExitInterceptor(&NameTheItemOnExit);
  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
  SetUpBlitTypes();
  CLoadingMessages::SetPrinter(&PrintLoadingMessage);
  tools::MountGameArchives("imgtool");
  InitColorTables("Palettes", "GamePalette");
  // Both settings come before the catalogs load anything, because frames and glyphs are made and
  // cached for the screen's depth.
  SetScreenBitDepth(16);
  SetFrameCacheMode(16, false);

  // The catalogs, set up as the game sets them up.
  GetFrameList().Setup("Frames", "Resources", 0);
  GetFrameOverlayList().Setup("Frame Overlay Options", "Resources", 0);
  EnumerateFontFiles();
  GetFontList().Setup("Fonts", "Resources|Fonts", 0);
  GetSequenceList().Setup("Sequences", "Resources", 0);
  // Runs after all the Setup calls, so that the catalogs above have their folders by the time they
  // are listed.
  CVirtualArrayRegistry::GetInstance().EnumerateAll();

  std::vector<Section> sections;
  std::vector<std::string> failures;
  // Loads every item of one catalog and turns it into a cell. A failure is only noted, so a single
  // run reports all bad items and the sheet still shows the rest. `load` answers null after
  // writing the reason to `why`.
  auto loadAll = [&](CVirtualArray& catalog, const char* listName, auto load) {
    Section section;
    section.heading = listName;
    for (uint32_t i = 0; i < catalog.GetCount(); ++i) {
      const std::string name = catalog.GetItemName(i);
      g_loading = std::string(listName) + " \"" + name + "\"";
      std::string why;
      std::unique_ptr<CFrame> picture = load(static_cast<int32_t>(i), name, &why);
      if (!picture) {
        failures.push_back(g_loading + ": " + why);
        continue;
      }
      section.cells.push_back({name, std::move(picture)});
    }
    g_loading.clear();
    std::printf("imgtool smoke: %s: %u items\n", listName, catalog.GetCount());
    sections.push_back(std::move(section));
  };

  loadAll(GetFrameList(), "Frames", [](int32_t i, const std::string&, std::string* why) -> std::unique_ptr<CFrame> {
    CFrame* frame = GetFrameList().GetItem(i);
    // The comma operator assigns the reason first and then returns the null pointer, which loadAll
    // takes as the sign of failure.
    if (!frame) return *why = "does not load", nullptr;
    return FramePicture(*frame);
  });
  loadAll(GetSequenceList(), "Sequences", [](int32_t i, const std::string&, std::string* why) -> std::unique_ptr<CFrame> {
    CSequence* sequence = GetSequenceList().GetItem(i);
    if (!sequence || sequence->GetFrameCount() == 0) return *why = "has no frames", nullptr;
    return SequencePicture(*sequence);
  });
  loadAll(GetFontList(), "Fonts", [](int32_t i, const std::string&, std::string* why) -> std::unique_ptr<CFrame> {
    CFont* font = GetFontList().GetItem(i);
    if (!font) return *why = "does not load", nullptr;
    // Two characters are tried because a font may load and yet produce no glyphs; a letter and a
    // digit stand for the rest.
    if (!font->GetGlyph('A') || !font->GetGlyph('0')) return *why = "makes no glyphs", nullptr;
    return FontPicture(*font);
  });
  loadAll(GetFrameOverlayList(), "Frame Overlay Options",
          [](int32_t i, const std::string& name, std::string* why) -> std::unique_ptr<CFrame> {
            CFrameOverlayOptions* overlays = GetFrameOverlayList().GetItem(i);
            if (!overlays) return *why = "does not load", nullptr;
            return OverlayPicture(*overlays, name.c_str());
          });

  // The labels and headings: the fallback face of the data set, light grey.
  const int32_t family = GetFontFileCatalog().FindIndex(CString("!default.ttf"));
  Color grey;
  grey.SetRGBA(220, 220, 228, 255);
  CFont label, heading;
  // FindIndex answers a negative number when the face is missing; entry 0 then serves instead.
  label.SetFontFamily(family < 0 ? 0 : family);
  label.SetPointSizeValue(11.0f);
  label.SetGeneratedColor(&grey);
  heading.SetFontFamily(family < 0 ? 0 : family);
  heading.SetPointSizeValue(16.0f);
  heading.SetGeneratedColor(&grey);
  // Without a single font file even entry 0 does not exist. The glyph pointers then stay null, all
  // label heights become 0, and the sheet is drawn without text.
  const bool labels = GetFontFileCatalog().GetCount() > 0;
  CFrame* labelA = labels ? label.GetGlyph('A') : nullptr;
  CFrame* headingA = labels ? heading.GetGlyph('A') : nullptr;
  const int32_t labelHeight = labelA ? labelA->GetHeight() + 2 : 0;
  const int32_t headingHeight = headingA ? headingA->GetHeight() + 6 : 0;
  // The distance from the top of "A" to the line: an offset of -11 gives a drop of 11, which is
  // added to y so that the text starts at the top of its cell.
  const int32_t labelDrop = labelA ? -labelA->GetYOffset() : 0;
  const int32_t headingDrop = headingA ? -headingA->GetYOffset() : 0;

  // Lay the sheet out, then draw it.
  SheetLayout layout;
  struct Placed {
    // Points into `sections`, so that vector and its cells must not change until the sheet is
    // drawn.
    const Cell* cell;
    int32_t x, y;
  };
  std::vector<Placed> placed;
  std::vector<std::pair<std::string, int32_t>> headings;
  for (const Section& section : sections) {
    // Closes the last row of the section before, so that the heading starts below its tallest
    // cell. The heading's place is noted first and its height is added to y afterwards.
    layout.NewRow();
    headings.emplace_back(section.heading, layout.y + SheetLayout::kGap);
    layout.y += headingHeight;
    for (const Cell& cell : section.cells) {
      // As wide as the wider of picture and label, so that a long name does not run into the next
      // cell.
      const int32_t w = std::max(cell.picture->GetWidth(), labels ? label.GetTextWidth(CString(cell.label.c_str()), -1) : 0);
      int32_t x, y;
      layout.Place(w, cell.picture->GetHeight() + labelHeight, &x, &y);
      placed.push_back({&cell, x, y});
    }
  }
  // Adds the height of the last open row; without it layout.y would end above that row and the
  // sheet would be too short.
  layout.NewRow();
  CFrame sheet;
  sheet.Create(layout.width + SheetLayout::kGap, layout.y + SheetLayout::kGap, 16);
  for (int32_t y = 0; y < sheet.GetHeight(); ++y)
    for (int32_t x = 0; x < sheet.GetWidth(); ++x) Store(sheet, x, y, {24, 24, 30, 255});
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  for (const Placed& p : placed) {
    // The label takes the top of the cell and the picture starts below it, which is why
    // labelHeight was part of the height given to Place.
    sheet.BlitAt(*p.cell->picture, p.x, p.y + labelHeight, normal);
    if (labelA) label.DrawText(sheet, p.x, p.y + labelDrop, CString(p.cell->label.c_str()), kJustifyLeft, 0);
  }
  if (headingA)
    for (const auto& [text, y] : headings)
      heading.DrawText(sheet, SheetLayout::kGap, y + headingDrop, CString(text.c_str()), kJustifyLeft, 0);
  if (!tools::WritePng(output, sheet.GetWidth(), sheet.GetHeight(), 3, CanvasRgb(sheet))) Fail(output + ": cannot write");

  for (const std::string& failure : failures) std::fprintf(stderr, "imgtool: smoke: %s\n", failure.c_str());
  std::printf("imgtool smoke: %zu items on the contact sheet %s\n", placed.size(), output.c_str());
  return failures.empty() ? 0 : 1;
}
}  // namespace

// ---- shots ----

int RunShots(int argc, char** argv) {
  if (argc != 4) Fail("shots: expected GAMEFOLDER OUTPUTFOLDER and the list on stdin (see --help)");
  // Resolved before entering the game folder, as in RunSmoke. The file names in the list are
  // opened only after that step.
  const std::string outputFolder = platform::ResolvePath(argv[3]);
  if (!tools::EnterGameFolder("imgtool", argv[2])) return 1;
  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
  SetUpBlitTypes();
  tools::MountGameArchives("imgtool");
  InitColorTables("Palettes", "GamePalette");
  SetScreenBitDepth(16);
  SetFrameCacheMode(16, false);
  EnumerateFontFiles();

  // Each picture as a PNG, and its half-size copy for the sheet.
  std::vector<Cell> cells;
  bool failed = false;
  char line[4096];
  while (std::fgets(line, sizeof line, stdin)) {
    std::string entry(line);
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
    // Split at the first "=", so a path may contain one but a label may not. Lines without one,
    // blank lines among them, are passed over silently.
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string label = entry.substr(0, equals), file = entry.substr(equals + 1);
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
      uint8_t block[65536];
      size_t n;
      while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
      std::fclose(f);
    }
    CFrame picture;
    CTGAFileIO reader;
    // The empty test comes first and also covers a file that could not be opened, so the decoder
    // is never handed an empty buffer.
    if (bytes.empty() || reader.Decode(picture, bytes.data(), bytes.size(), file.c_str(), 24) == 0 ||
        picture.GetWidth() <= 0) {
      std::fprintf(stderr, "imgtool: shots: %s: not a picture the game reads\n", file.c_str());
      failed = true;
      continue;
    }
    char number[16];
    // Counts only the pictures that were read: after a bad entry the numbers go on without a gap,
    // as 01, 02, 03.
    std::snprintf(number, sizeof number, "%02zu ", cells.size() + 1);
    const std::string png = outputFolder + "/" + number + label + ".png";
    if (!tools::WritePng(png, picture.GetWidth(), picture.GetHeight(), 3, CanvasRgb(picture), tools::kPngQuick))
      Fail(png + ": cannot write");
    // Shrunk and the sheet work with 16-bit pictures, so the screenshot is first copied pixel by
    // pixel into one, whatever depth it was decoded to.
    auto copy = NewPicture(picture.GetWidth(), picture.GetHeight());
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
      for (int32_t x = 0; x < picture.GetWidth(); ++x) Store(*copy, x, y, Load(picture, x, y));
    cells.push_back({number + label, Shrunk(*copy, 2)});
  }
  if (cells.empty()) Fail("shots: no pictures in the list");

  // The sheet: three pictures a row, each under its label.
  const int32_t family = GetFontFileCatalog().FindIndex(CString("!default.ttf"));
  Color grey;
  grey.SetRGBA(220, 220, 228, 255);
  CFont label;
  label.SetFontFamily(family < 0 ? 0 : family);
  label.SetPointSizeValue(14.0f);
  label.SetGeneratedColor(&grey);
  CFrame* labelA = GetFontFileCatalog().GetCount() > 0 ? label.GetGlyph('A') : nullptr;
  const int32_t labelHeight = labelA ? labelA->GetHeight() + 6 : 0;
  const int32_t labelDrop = labelA ? -labelA->GetYOffset() : 0;
  SheetLayout layout;
  // Taken from the first picture, so three fit in a row when all have its size. At 400 wide the
  // width is 3 * 410 = 1230: the third cell ends at 820 + 400 = 1220, and a fourth would wrap.
  layout.width = 3 * (cells.front().picture->GetWidth() + SheetLayout::kGap);
  // Runs parallel to `cells`: entry i is the place of cell i, which the drawing loop relies on.
  std::vector<std::pair<int32_t, int32_t>> places;
  for (const Cell& cell : cells) {
    int32_t x, y;
    layout.Place(cell.picture->GetWidth(), cell.picture->GetHeight() + labelHeight, &x, &y);
    places.emplace_back(x, y);
  }
  layout.NewRow();
  CFrame sheet;
  sheet.Create(layout.width + SheetLayout::kGap, layout.y + SheetLayout::kGap, 16);
  for (int32_t y = 0; y < sheet.GetHeight(); ++y)
    for (int32_t x = 0; x < sheet.GetWidth(); ++x) Store(sheet, x, y, {24, 24, 30, 255});
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  for (size_t i = 0; i < cells.size(); ++i) {
    sheet.BlitAt(*cells[i].picture, places[i].first, places[i].second + labelHeight, normal);
    if (labelA) label.DrawText(sheet, places[i].first, places[i].second + labelDrop, CString(cells[i].label.c_str()), kJustifyLeft, 0);
  }
  const std::string output = outputFolder + "/contact sheet.png";
  if (!tools::WritePng(output, sheet.GetWidth(), sheet.GetHeight(), 3, CanvasRgb(sheet), tools::kPngQuick))
    Fail(output + ": cannot write");
  std::printf("imgtool shots: %zu pictures on %s\n", cells.size(), output.c_str());
  // The sheet is written in either case; the code only tells that at least one picture of the list
  // is absent from it.
  return failed ? 1 : 0;
}

int main(int argc, char** argv) {
  tools::Contexts contexts;
  // Installed before the first word is looked at, so that every mode runs without a real window or
  // screen.
  platform::InstallNullBackend();
  // The mode words count only as the first argument. Each mode reads the rest of the command line
  // itself, and the loop below serves plain drawing alone.
  if (argc > 1 && std::string(argv[1]) == "dump") return RunDump(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "text") return RunText(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "smoke") return RunSmoke(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "shots") return RunShots(argc, argv);
  SourceOptions sourceOptions;
  std::string blitName = "Normal", output;
  int32_t canvasDepth = 16;
  int32_t canvasW = 0, canvasH = 0, atX = 16, atY = 16;
  float opacity = 1.0f;
  bool list = false, code = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) Fail(arg + ": missing value (see --help)");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--code") {
      code = true;
    } else if (ParseSourceOption(arg, next, sourceOptions)) {
    } else if (arg == "--canvas-depth") {
      canvasDepth = std::atoi(next());
      if (!ValidDepth(canvasDepth)) Fail("--canvas-depth: 8, 16, 24 or 32");
    } else if (arg == "--canvas") {
      if (!ParseSize(next(), &canvasW, &canvasH)) Fail("--canvas: expected WIDTHxHEIGHT");
    } else if (arg == "--at") {
      if (std::sscanf(next(), "%d,%d", &atX, &atY) != 2) Fail("--at: expected X,Y");
    } else if (arg == "--opacity") {
      opacity = std::strtof(next(), nullptr);
      if (!(opacity >= 0.0f && opacity <= 1.0f)) Fail("--opacity: expected 0.0 to 1.0");
    } else if (arg == "--blit") {
      blitName = next();
    } else if (!arg.empty() && arg[0] == '-') {
      Fail("unknown option " + arg + " (see --help)");
    } else {
      // Anything that is no option names the output; if several are given, the last one counts.
      output = arg;
    }
  }

  InitColorTables("Palettes", "GamePalette");
  SetUpBlitTypes();
  SetUpPalette();
  BlitTypeList& types = GetBlitTypeList();
  // Answered before the output file is asked for, so --list works by itself.
  if (list) {
    for (uint32_t i = 0; i < types.GetCount(); ++i)
      std::printf("%u %s%s\n", i, types.GetItemName(i), types.GetValue(i) ? "" : " (not built)");
    return 0;
  }
  if (output.empty()) Fail("no output file given (see --help)");
  const int32_t index = types.FindIndex(CString(blitName.c_str()));
  // Null both for an unknown name and for a type that is listed but not built; the same message
  // covers the two cases.
  BlitType* type = index >= 0 ? types.GetValue(static_cast<uint32_t>(index)) : nullptr;
  if (!type) Fail("no blit type \"" + blitName + "\" is available (--list shows them)");

  // The source.
  const int32_t codedDepth = sourceOptions.rawPath.empty() ? sourceOptions.depth : sourceOptions.rawD;
  // Tested with the depth the user asked for, before the pattern's depth is raised to 32 below.
  // CodeSource later gets this same depth and converts the coded payloads to it.
  if (code && codedDepth == 32) Fail("--code: 32-bit sources are not drawn coded; use depth 8, 16 or 24");
  // A pattern to be coded at 16 or 24 bits is made at 32 so its alpha
  // reaches the translucent layer.
  if (code && sourceOptions.rawPath.empty() && sourceOptions.depth != 8) sourceOptions.depth = 32;
  CFrame source;
  MakeSource(source, sourceOptions);

  if (code) CodeSource(source, codedDepth);

  // The canvas: a grey checkerboard.
  if (canvasW == 0) canvasW = source.GetWidth() + 32, canvasH = source.GetHeight() + 32;
  CFrame canvas;
  canvas.Create(canvasW, canvasH, canvasDepth);
  for (int32_t y = 0; y < canvasH; ++y)
    for (int32_t x = 0; x < canvasW; ++x) {
      const uint8_t v = ((x / 8) + (y / 8)) % 2 ? 200 : 120;
      Store(canvas, x, y, {v, v, v, 255});
    }

  // The blit type belongs to the shared list, so its opacity is put back to 1.0 once the drawing
  // is done.
  type->SetOpacity(opacity);
  Rect sourceRect{0, 0, source.GetWidth(), source.GetHeight()};
  // The same size as the source rectangle, so the picture is placed and not scaled.
  Rect targetRect{atX, atY, atX + source.GetWidth(), atY + source.GetHeight()};
  // Asked only for the message. The blit below is still made and the canvas still written, with
  // exit code 0, so the PNG then shows the bare checkerboard.
  if (!type->FindRoutine(source, canvas))
    std::fprintf(stderr, "imgtool: \"%s\" has no routine for %d-bit%s onto %d-bit; nothing drawn\n",
                 blitName.c_str(), source.GetBitDepth(), code ? " run-length" : "", canvasDepth);
  canvas.Blit(source, &sourceRect, &targetRect, type);
  type->SetOpacity(1.0f);

  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(canvasW) * canvasH * 3);
  for (int32_t y = 0; y < canvasH; ++y)
    for (int32_t x = 0; x < canvasW; ++x) {
      const Rgba c = Load(canvas, x, y);
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  if (!tools::WritePng(output, canvasW, canvasH, 3, rgb)) Fail(output + ": cannot write");
  return 0;
}
