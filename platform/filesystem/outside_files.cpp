#include "platform/filesystem/outside_files.h"

namespace platform {

int64_t OutsideFileSizeLimit(OutsideFileKind kind) noexcept {
  constexpr int64_t kMB = 1024 * 1024;
  switch (kind) {
    case OutsideFileKind::kStatistics:
      return 64 * kMB;
    case OutsideFileKind::kSettings:
      return 1 * kMB;
    case OutsideFileKind::kRoundSet:
      return 64 * kMB;
    case OutsideFileKind::kDemo:
      return 64 * kMB;
    case OutsideFileKind::kCommercial:
      return 64 * kMB;
    case OutsideFileKind::kMusicArchive:
      return 1024 * kMB;
    case OutsideFileKind::kLaidOverData:
      return 256 * kMB;
    case OutsideFileKind::kClipboardText:
      return 16 * kMB;
  }
  return 0;
}

std::string DescribeFileSize(int64_t bytes) noexcept {
  if (bytes < 0) bytes = 0;
  const char* units[] = {"bytes", "KB", "MB", "GB", "TB"};
  int unit = 0;
  int64_t value = bytes;
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  return std::to_string(value) + " " + units[unit];
}

}  // namespace platform
