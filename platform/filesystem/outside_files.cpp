/*
 * Sets a size limit for each kind of file, words the reasons a file is refused, and reads a file's
 * bytes under its limit. A kind gives a limit through OutsideFileSizeLimit, and ReadWithinLimit
 * takes that number and a ByteSource, then returns either one block of bytes or a reason. The
 * reason builders share DescribeFileSize, so figures read alike in every message. Nothing here
 * keeps state between calls.
 */
#include "platform/filesystem/outside_files.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace platform {

namespace {

// What is asked for past a file's size to tell one that goes on from one
// that ends there (files of /proc read only in aligned pieces of 8 bytes
// at least).
constexpr size_t kPastSizeProbe = 4096;

}  // namespace

// A value outside the enumeration gets 0, which makes ReadWithinLimit refuse any file that holds a
// byte.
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

// PlayersOwnKinds builds its list by asking this for each enumerator in turn, so a new kind counts
// as the player's own only once it is listed among the true cases.
bool IsPlayersOwnKind(OutsideFileKind kind) noexcept {
  switch (kind) {
    case OutsideFileKind::kStatistics:
    case OutsideFileKind::kSettings:
    case OutsideFileKind::kRoundSet:
    case OutsideFileKind::kDemo:
      return true;
    case OutsideFileKind::kCommercial:
    case OutsideFileKind::kMusicArchive:
    case OutsideFileKind::kLaidOverData:
    case OutsideFileKind::kClipboardText:
      break;
  }
  return false;
}

OutsideFileKind LaidOverKindOf(std::string_view path) noexcept {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  // A dot before the last slash belongs to a folder: "Pack.zip/readme" has no extension and stays
  // laid-over data.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return OutsideFileKind::kLaidOverData;
  std::string extension(path.substr(dot + 1));
  // ASCII letters only, so "Data.ZIP" gets the archive limit whatever the locale.
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (extension == "zip" || extension == "qmd") return OutsideFileKind::kMusicArchive;
  return OutsideFileKind::kLaidOverData;
}

std::string DescribeFileSize(int64_t bytes) noexcept {
  if (bytes < 0) bytes = 0;
  const char* units[] = {"bytes", "KB", "MB", "GB", "TB"};
  int unit = 0;
  int64_t value = bytes;
  // Each step drops the remainder, so 1,048,575 bytes reads "1023 KB". TB is the last unit, and
  // larger sizes stay a count of TB.
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  return std::to_string(value) + " " + units[unit];
}

std::string DescribeFileSizeAbove(int64_t bytes, int64_t bound) noexcept {
  std::string text = DescribeFileSize(bytes);
  // The figure said, read back in bytes.
  int64_t said = bytes < 0 ? 0 : bytes;
  int64_t unit = 1;
  // Must stop after the same four steps as DescribeFileSize, or the figure checked here is not the
  // one printed.
  while (said >= 1024 && unit < (int64_t{1} << 40)) {
    said /= 1024;
    unit *= 1024;
  }
  // 2,089,096 bytes shrinks to 2040, then 1, which reads back as 1,048,576: not above a 1 MB
  // bound, so the exact count is given instead.
  if (bytes <= bound || said * unit > bound) return text;
  text = std::to_string(bytes);
  // Going from the right keeps the positions still to come valid: "2089096" gets commas at 4, then
  // 1. Stopping above 0 keeps "812" free of a leading comma.
  for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3) text.insert(static_cast<size_t>(at), ",");
  return text + " bytes";
}

std::string TooLargeReason(int64_t size, int64_t limit) noexcept {
  return "it is " + DescribeFileSizeAbove(size, limit) + ", more than the " + DescribeFileSize(limit) +
         " such a file may be";
}

std::string UnpacksTooLargeReason(int64_t size, int64_t limit) noexcept {
  return "it unpacks to " + DescribeFileSizeAbove(size, limit) + ", more than the " + DescribeFileSize(limit) +
         " such a file may be";
}

std::string GoesOnPastSizeReason(int64_t size) noexcept {
  return "it holds more than the " + DescribeFileSize(size) + " its size says";
}

std::string PastStartBudgetReason(int64_t size, int64_t left, int64_t budget) noexcept {
  const std::string part = left < budget ? "is left (" + DescribeFileSize(left) + ") of the " : "the ";
  // The size is compared with what is left, not the whole budget, since that is the bound it
  // broke.
  return "it is " + DescribeFileSizeAbove(size, left) + ", more than " + part + DescribeFileSize(budget) +
         " the game reads of your files while it starts";
}

std::string NotAFileReason(PathKind kind) noexcept {
  switch (kind) {
    case PathKind::kFolder:
      return "it is a folder, not a file";
    case PathKind::kLinkToNothing:
      return "it is a link to a file that is not there";
    case PathKind::kOther:
      return "it is not a plain file (a pipe or a device)";
    case PathKind::kNothing:
    case PathKind::kRegularFile:
      break;
  }
  return std::string();
}

std::string UnreadableReason(std::string_view system) noexcept {
  if (system.empty()) return "it cannot be read";
  return "it cannot be read (" + std::string(system) + ")";
}

std::string PackedContentsDamagedReason() noexcept { return "its packed contents are damaged"; }

std::string DoesNotReadReason() noexcept { return "it is damaged or not what the game reads there"; }

std::string NotAnArchiveReason() noexcept { return "it is empty or damaged, not an archive the game can read"; }

bool ReadWithinLimit(ByteSource& source, int64_t size, int64_t limit, ReadBytes* bytes, std::string* reason) noexcept {
  *bytes = ReadBytes{};
  // A size equal to the limit passes; a negative limit switches the check off.
  if (limit >= 0 && size > limit) {
    *reason = TooLargeReason(size, limit);
    return false;
  }
  const size_t whole = static_cast<size_t>(size < 0 ? 0 : size);
  // The block is the size said, never more: under a limit nothing past it
  // is kept, and without one the file is taken at its word.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[whole + 1]);
  // The function is noexcept, so a throwing allocation would end the program; this way it becomes
  // a reason.
  if (data == nullptr) {
    *reason = UnreadableReason(std::strerror(ENOMEM));
    return false;
  }
  size_t done = 0;
  while (done < whole) {
    const int64_t got = source.Read(data.get() + done, whole - done);
    if (got < 0) {
      *reason = UnreadableReason(source.ReadError());
      return false;
    }
    // A short read only loops again; 0 alone means the end.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  // Under a limit a file that ended early is accepted, and `done` becomes its size.
  if (limit < 0 && done != whole) {
    *reason = UnreadableReason(source.ReadError());
    return false;
  }
  // A file that ended early has already reported its end, so only a full block needs the probe.
  // The probed bytes are thrown away.
  if (limit >= 0 && done == whole) {
    uint8_t past[kPastSizeProbe];
    const int64_t got = source.Read(past, sizeof past);
    if (got != 0) {
      *reason = got < 0 ? UnreadableReason(source.ReadError()) : GoesOnPastSizeReason(size);
      return false;
    }
  }
  // Handed over only on success. The block's extra last byte is not set here, so a caller wanting
  // a terminator writes it.
  bytes->data = std::move(data);
  bytes->size = done;
  return true;
}

}  // namespace platform
