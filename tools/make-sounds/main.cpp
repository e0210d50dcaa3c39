// make-sounds DATAFOLDER [PATH...]
// make-sounds --list
//
// Synthesises the game's sound effects ("Sounds/") and music ("Music/")
// into the data folder of a game folder. The same program makes the same
// bytes on every run; a file whose bytes are already there is left alone
// (its time stamp too), so whatever depends on it rebuilds only when the
// sound itself changed. New files are written beside their target and
// renamed over it. With PATHs (as --list prints them) only those files
// are made. It synthesises with one thread per processor, at most four, and
// at most CASKWEL_JOBS when that is set (the build's JOBS,
// tools/tool_files.h).
//
// --list prints every file's path below the data folder and its design.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/filesystem/fs.h"
#include "platform/platform_context.h"
#include "tools/make-sounds/catalogue.h"
#include "tools/tool_files.h"

namespace {

using tools::MakeFoldersFor;
using tools::ReadWholeFile;

// Writes the bytes unless the file already holds them; true when written.
bool Store(const std::string& path, const std::string& bytes, std::string* error) {
  if (platform::PathExists(path) && ReadWholeFile(path) == bytes) return false;
  const std::string temp = path + ".new";
  platform::File f = platform::OpenFile(temp, platform::OpenMode::Create);
  if (!f.IsOpen() || f.Write(bytes.data(), bytes.size()) != bytes.size() || !f.Close() ||
      !platform::RenamePath(temp, path)) {
    platform::RemoveFile(temp);
    *error = path + ": cannot be written";
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CPlatformContext platformContext;  // the one layer it uses
  std::vector<sounds::Asset> assets;
  sounds::AddEffects(assets);
  sounds::AddMusic(assets);

  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const sounds::Asset& a : assets) std::printf("%s\t%s\n", a.path.c_str(), a.design.c_str());
    return 0;
  }
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: make-sounds DATAFOLDER [PATH...] | make-sounds --list\n");
    return 2;
  }
  if (argc > 2) {
    std::vector<sounds::Asset> chosen;
    for (int i = 2; i < argc; ++i) {
      auto it = std::find_if(assets.begin(), assets.end(), [&](const sounds::Asset& a) { return a.path == argv[i]; });
      if (it == assets.end()) {
        std::fprintf(stderr, "make-sounds: \"%s\" is not a file of the data set (see --list)\n", argv[i]);
        return 2;
      }
      chosen.push_back(*it);
    }
    assets = std::move(chosen);
  }
  const unsigned threads = tools::DrawingThreads("make-sounds");
  if (threads == 0) return 2;
  std::string data = argv[1];
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  for (const sounds::Asset& a : assets)
    if (!MakeFoldersFor(data + "/" + a.path)) {
      std::fprintf(stderr, "make-sounds: %s: the folder cannot be made\n", (data + "/" + a.path).c_str());
      return 1;
    }

  // The long tracks go first so that they overlap the short effects.
  std::vector<size_t> order(assets.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return assets[x].path.rfind("Music/", 0) == 0 && assets[y].path.rfind("Music/", 0) != 0;
  });
  std::atomic<size_t> next{0};
  std::atomic<int> written{0};
  std::mutex lock;
  std::vector<std::string> errors;
  auto work = [&] {
    for (size_t k; (k = next.fetch_add(1)) < order.size();) {
      const sounds::Asset& a = assets[order[k]];
      const std::string path = data + "/" + a.path;
      std::string error;
      try {
        if (Store(path, a.make(), &error)) ++written;
      } catch (const std::exception& e) {
        error = path + ": " + e.what();
      }
      if (!error.empty()) {
        std::lock_guard<std::mutex> hold(lock);
        errors.push_back(error);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  for (const std::string& e : errors) std::fprintf(stderr, "make-sounds: %s\n", e.c_str());
  std::printf("make-sounds: %zu files in %s, %d written\n", assets.size(), data.c_str(), written.load());
  return errors.empty() ? 0 : 1;
}
