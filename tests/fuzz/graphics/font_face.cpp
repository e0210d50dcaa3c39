// TrueType faces (".ttf" under "Resources/"): the input as the player's copy
// of the face every font falls back to ("!default.ttf"), laid over an
// installed face of the same name, read as a font reads it: the face opens
// when the first glyph is asked for, in a load that gives way to the
// installed face. The font then measures, wraps and draws a text as the
// game's screens do. A face that does not read must never end the program.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/foundation_context.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

constexpr const char kFace[] = "Resources/!default.ttf";

// ---- A small TrueType face, written here ----
// Four glyphs: an empty one for codes the face lacks, a square ("A"), a
// triangle ("B") and an empty space (" "); 1000 units to the em.

void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value >> 16);
  Put16(out, value & 0xFFFF);
}

std::string Head() {
  std::string t;
  Put32(t, 0x00010000);  // version
  Put32(t, 0x00010000);  // font revision
  Put32(t, 0);           // checksum adjustment
  Put32(t, 0x5F0F3CF5);  // magic
  Put16(t, 0x000B);      // flags: baseline at 0, left side bearing at 0, integer scaling
  Put16(t, 1000);        // units per em
  t.append(16, '\0');    // created, modified
  Put16(t, 0);           // x min
  Put16(t, 0);           // y min
  Put16(t, 600);         // x max
  Put16(t, 700);         // y max
  Put16(t, 0);           // mac style
  Put16(t, 8);           // lowest readable size
  Put16(t, 2);           // direction hint
  Put16(t, 0);           // short offsets in "loca"
  Put16(t, 0);           // glyph data format
  return t;
}

std::string HorizontalHeader(uint32_t metrics) {
  std::string t;
  Put32(t, 0x00010000);
  Put16(t, 800);                          // ascender
  Put16(t, static_cast<uint16_t>(-200));  // descender
  Put16(t, 0);                            // line gap
  Put16(t, 700);                          // largest advance
  Put16(t, 0);                            // smallest left bearing
  Put16(t, 100);                          // smallest right bearing
  Put16(t, 600);                          // largest extent
  Put16(t, 1);                            // caret rise
  Put16(t, 0);                            // caret run
  Put16(t, 0);                            // caret offset
  t.append(8, '\0');                      // reserved
  Put16(t, 0);                            // metric data format
  Put16(t, metrics);
  return t;
}

std::string MaximumProfile(uint32_t glyphs) {
  std::string t;
  Put32(t, 0x00010000);
  Put16(t, glyphs);
  Put16(t, 4);  // points
  Put16(t, 1);  // contours
  Put16(t, 0);
  Put16(t, 0);
  Put16(t, 2);  // zones
  for (int i = 0; i < 8; ++i) Put16(t, 0);
  return t;
}

// One contour of on-curve points, as deltas.
std::string Outline(const std::vector<std::pair<int, int>>& points) {
  std::string g;
  int xMin = 1 << 30, yMin = 1 << 30, xMax = -(1 << 30), yMax = -(1 << 30);
  for (const auto& [x, y] : points) {
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
  Put16(g, 1);
  Put16(g, static_cast<uint16_t>(xMin));
  Put16(g, static_cast<uint16_t>(yMin));
  Put16(g, static_cast<uint16_t>(xMax));
  Put16(g, static_cast<uint16_t>(yMax));
  Put16(g, static_cast<uint32_t>(points.size() - 1));      // last point of the contour
  Put16(g, 0);                                             // no instructions
  for (size_t i = 0; i < points.size(); ++i) g += '\x01';  // on the curve, 16-bit deltas
  int last = 0;
  for (const auto& point : points) {
    Put16(g, static_cast<uint16_t>(point.first - last));
    last = point.first;
  }
  last = 0;
  for (const auto& point : points) {
    Put16(g, static_cast<uint16_t>(point.second - last));
    last = point.second;
  }
  if (g.size() % 2 != 0) g += '\0';
  return g;
}

// Format 4: " " to glyph 3, "A" and "B" to glyphs 1 and 2.
std::string CharacterMap() {
  struct Segment {
    uint16_t start, end, delta;
  };
  const Segment segments[] = {{0x20, 0x20, static_cast<uint16_t>(3 - 0x20)},
                              {0x41, 0x42, static_cast<uint16_t>(1 - 0x41)},
                              {0xFFFF, 0xFFFF, 1}};
  const uint32_t count = 3;
  std::string sub;
  Put16(sub, 4);
  Put16(sub, 16 + 8 * count);
  Put16(sub, 0);
  Put16(sub, 2 * count);
  Put16(sub, 4);  // search range
  Put16(sub, 1);  // entry selector
  Put16(sub, 2);  // range shift
  for (const Segment& s : segments) Put16(sub, s.end);
  Put16(sub, 0);
  for (const Segment& s : segments) Put16(sub, s.start);
  for (const Segment& s : segments) Put16(sub, s.delta);
  for (size_t i = 0; i < count; ++i) Put16(sub, 0);
  std::string t;
  Put16(t, 0);
  Put16(t, 1);
  Put16(t, 3);  // Windows
  Put16(t, 1);  // Unicode
  Put32(t, 12);
  return t + sub;
}

std::string SmallFace() {
  const std::vector<std::string> glyphs = {"", Outline({{100, 0}, {100, 700}, {600, 700}, {600, 0}}),
                                           Outline({{50, 0}, {300, 700}, {550, 0}}), ""};
  std::string glyf;
  std::string loca;
  for (const std::string& glyph : glyphs) {
    Put16(loca, static_cast<uint32_t>(glyf.size() / 2));
    glyf += glyph;
  }
  Put16(loca, static_cast<uint32_t>(glyf.size() / 2));
  std::string metrics;
  for (const int advance : {500, 700, 600, 300}) {
    Put16(metrics, static_cast<uint32_t>(advance));
    Put16(metrics, 0);
  }
  // The table directory, in tag order.
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"cmap", CharacterMap()}, {"glyf", glyf}, {"head", Head()},           {"hhea", HorizontalHeader(4)},
      {"hmtx", metrics},        {"loca", loca}, {"maxp", MaximumProfile(4)}};
  std::string face;
  Put32(face, 0x00010000);
  Put16(face, static_cast<uint32_t>(tables.size()));
  Put16(face, 64);  // search range: 4 tables x 16
  Put16(face, 2);   // entry selector
  Put16(face, static_cast<uint32_t>(tables.size() * 16 - 64));
  uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
  std::string data;
  for (const auto& [tag, bytes] : tables) {
    face += tag;
    Put32(face, 0);  // checksum (not checked by the reader)
    Put32(face, offset + static_cast<uint32_t>(data.size()));
    Put32(face, static_cast<uint32_t>(bytes.size()));
    data += bytes;
    while (data.size() % 4 != 0) data += '\0';
  }
  return face + data;
}

const std::string& InstalledFace() {
  static const std::string s_Face = SmallFace();
  return s_Face;
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CBlitContext)

void SetUpFuzzTarget() {
  RegisterGraphicsClasses();
  SetUpBlitTypes();
  SetScreenBitDepth(32);
  // The font file catalog is filled once: entry 0 is the face's name in the
  // game folder every input lays out anew.
  const fuzzsupport::PlayersFolder folder;
  folder.Installed(kFace, InstalledFace().data(), InstalledFace().size());
  const fuzzsupport::InGameFolder in(folder);
  EnumerateFontFiles();
  if (GetFontFileCatalog().FindIndex(CString("!default.ttf")) != 0)
    fuzzsupport::Fail("font_face: the face is not entry 0 of the font file catalog");
  // The installed face draws its glyphs: the inputs start from a face that
  // reads.
  CFont font;
  font.ResetToDefaults();
  font.SetFontFamily(0);
  CFrame* glyph = font.GetGlyph('A');
  if (!glyph || !glyph->HasVisiblePixels()) fuzzsupport::Fail("font_face: the installed face draws no \"A\"");
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::PlayersFolder folder;
  folder.Installed(kFace, InstalledFace().data(), InstalledFace().size());
  folder.Players(kFace, data, size);
  const fuzzsupport::InGameFolder in(folder);
  fuzzsupport::ReadAsPlayersFile([] {
    CFont font;
    font.ResetToDefaults();
    font.SetFontFamily(0);
    font.SetPointSizeValue(14);
    CFrame target;
    target.Create(96, 40, 32);
    const CString text("AB BA\nA \xC3\xA9 ~");
    font.GetTextWidth(text);
    font.GetHeight();
    font.GetLineAdvance();
    font.WrapText(text, 30);
    font.DrawText(target, 2, 2, CString("ABBA"), 0, 0);
    int32_t endY = 0;
    font.DrawMultiLineText(target, 94, 20, text, 1, 2, &endY);
    font.DrawNumber(target, 48, 30, -1234, 1);
  });
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  seeds.Add("small-face", InstalledFace());
  // Cut and emptied, as a copy that did not finish.
  seeds.Add("cut", InstalledFace().substr(0, InstalledFace().size() / 2));
  seeds.Add("empty", "");
}
