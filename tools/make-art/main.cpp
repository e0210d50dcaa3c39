// make-art DATAFOLDER [PATH...]
// make-art --list
// make-art --icon SIZE FILE.png
//
// Draws the game's pictures (balls, the ship and its parts, cursors, the
// slides and the logo, "Game Over", folder icons, the bitmap fonts' strips,
// test textures, the "!None" placeholders, and the gameplay art: bricks,
// plug-in balls, shots, power-ups, particles, creatures, backgrounds and
// the brick layer; the shell's window skin, scoreboard frame and
// advertisements, menu background and small signs) into the data folder of a
// game folder, as 32-bit run-length TGA files written by the engine's own
// TGA writer. The text sources beside them (side files, Properties.txt,
// fonts, overlays) come from data/. The same program makes the same bytes
// on every run; a file whose bytes are already there is left alone (its
// time stamp too), so frame and sequence caches built from it stay current.
// With PATHs (as --list prints them) only those files are made. It draws
// with one thread per processor, at most four, and at most CASKWEL_JOBS when
// that is set (the build's JOBS, tools/tool_files.h).
//
// --list prints every file's path below the data folder and its design.
// --icon writes the desktop icon (no part of the data set) as a SIZE by
// SIZE RGBA PNG file, for the installed game's menu entry.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/foundation_context.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"
#include "graphics/images/tga_file_io.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"
#include "platform/layer_context.h"
#include "platform/platform.h"
#include "platform/platform_context.h"
#include "tools/make-art/art_set.h"
#include "tools/png_file.h"
#include "tools/tool_files.h"

namespace art {

void ArtSet::AddFrame(const std::string& name, const std::string& design, std::function<Image()> make) {
  m_pictures.push_back({"Resources/" + name + ".TGA", design, std::move(make)});
}

void ArtSet::AddSequence(const std::string& name, int count, const std::string& design,
                         std::function<Image(int index, int count)> make) {
  const size_t slash = name.rfind('/');
  const std::string parent = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  for (int i = 0; i < count; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", i);
    m_pictures.push_back({"Resources/" + parent + "-" + leaf + "/" + leaf + " " + number + ".TGA",
                          design + " (image " + std::to_string(i + 1) + " of " + std::to_string(count) + ")",
                          [make, i, count] { return make(i, count); }});
  }
}

ArtSet MakeArtSet() {
  ArtSet set;
  for (const Family& family : kFamilies) family.add(set);
  return set;
}

}  // namespace art

namespace {

using tools::MakeFoldersFor;
using tools::ReadWholeFile;

// Writes the picture with the engine's TGA writer beside the target, then
// puts it in place unless the target already holds those bytes. Answers
// whether the target changed; an error leaves a message.
bool Store(const std::string& path, CFrame& frame, std::string* error) {
  const std::string temp = path + ".new.tga";
  if (!WriteTGAFile(frame, temp.c_str(), 0)) {
    platform::RemoveFile(temp);
    *error = path + ": cannot be written";
    return false;
  }
  if (platform::PathExists(path) && ReadWholeFile(path) == ReadWholeFile(temp)) {
    platform::RemoveFile(temp);
    return false;
  }
  if (!platform::RenamePath(temp, path)) {
    platform::RemoveFile(temp);
    *error = path + ": cannot be replaced";
    return false;
  }
  return true;
}

// The desktop icon as an RGBA PNG (straight alpha).
int WriteIcon(int size, const std::string& path) {
  if (size != 32 && size != 64 && size != 128) {
    std::fprintf(stderr, "make-art: --icon: the size must be 32, 64 or 128\n");
    return 2;
  }
  const art::Image icon = art::DrawDesktopIcon(size);
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(size) * size * 4);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      float px[4];
      icon.Get(x, y, px);
      const float a = px[3];
      for (int k = 0; k < 3; ++k)
        rgba.push_back(static_cast<uint8_t>(std::lround(a > 0.0f ? art::Clamp01(px[k] / a) * 255.0f : 0.0f)));
      rgba.push_back(static_cast<uint8_t>(std::lround(art::Clamp01(a) * 255.0f)));
    }
  if (!tools::WritePng(path, size, size, 4, rgba)) {
    std::fprintf(stderr, "make-art: %s: cannot be written\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The layers it paints and writes with; the painting threads share them.
  CContextStack<CPlatformContext, CFoundationContext, CObjectsContext, CGraphicsContext> contexts;
  platform::InstallNullBackend();
  art::ArtSet set = art::MakeArtSet();
  std::vector<art::Picture>& pictures = set.Pictures();

  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const art::Picture& p : pictures) std::printf("%s\t%s\n", p.path.c_str(), p.design.c_str());
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--icon") == 0) return WriteIcon(std::atoi(argv[2]), argv[3]);
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: make-art DATAFOLDER [PATH...] | make-art --list | make-art --icon SIZE FILE.png\n");
    return 2;
  }
  if (argc > 2) {
    std::vector<art::Picture> chosen;
    for (int i = 2; i < argc; ++i) {
      auto it = std::find_if(pictures.begin(), pictures.end(),
                             [&](const art::Picture& p) { return p.path == argv[i]; });
      if (it == pictures.end()) {
        std::fprintf(stderr, "make-art: \"%s\" is not a file of the data set (see --list)\n", argv[i]);
        return 2;
      }
      chosen.push_back(*it);
    }
    pictures = std::move(chosen);
  }
  const unsigned threads = tools::DrawingThreads("make-art");
  if (threads == 0) return 2;
  std::string data = argv[1];
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  for (const art::Picture& p : pictures)
    if (!MakeFoldersFor(data + "/" + p.path)) {
      std::fprintf(stderr, "make-art: %s: the folder cannot be made\n", (data + "/" + p.path).c_str());
      return 1;
    }

  // Drawing is the slow part and needs nothing shared: worker threads draw
  // (the main thread among them), the main thread writes in the set's order.
  std::vector<art::Image> images(pictures.size());
  std::vector<std::string> failures(pictures.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next.fetch_add(1)) < pictures.size();) {
      try {
        images[k] = pictures[k].make();
      } catch (const std::exception& e) {
        failures[k] = e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  int written = 0;
  std::vector<std::string> errors;
  for (size_t k = 0; k < pictures.size(); ++k) {
    const std::string path = data + "/" + pictures[k].path;
    if (!failures[k].empty()) {
      errors.push_back(path + ": " + failures[k]);
      continue;
    }
    if (images[k].Width() <= 0 || images[k].Height() <= 0) {
      errors.push_back(path + ": drawn empty");
      continue;
    }
    CFrame frame;
    images[k].ToFrame(frame);
    std::string error;
    if (Store(path, frame, &error)) ++written;
    if (!error.empty()) errors.push_back(error);
  }

  for (const std::string& e : errors) std::fprintf(stderr, "make-art: %s\n", e.c_str());
  std::printf("make-art: %zu files in %s, %d written\n", pictures.size(), data.c_str(), written);
  return errors.empty() ? 0 : 1;
}
