// The gate for files from outside the package: regular files only, the
// kind's size limit checked on the open file, the file read once into
// memory, and a reader's fatal data error refused instead of ending the
// program.
#include "foundation/files/outside_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/files/file_flags.h"
#include "foundation/system/system.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What one try at the gate gave: the result, the reason as text, and the file's bytes, which stay
// empty unless the result is kOpened.
struct Opened {
  OutsideFileOpen result;
  std::string reason;
  std::string bytes;
};

Opened Open(const std::string& path, OutsideFileKind kind = OutsideFileKind::kStatistics) {
  CFile file;
  CString reason;
  // The order in the braces matters: a braced list is evaluated from left to right, so the reason
  // is read only after OpenOutsideFile has set it.
  Opened opened{OpenOutsideFile(file, path.c_str(), FILE_DISK_ONLY, kind, &reason), reason.GetText(), ""};
  if (opened.result == OutsideFileOpen::kOpened) {
    EXPECT_TRUE(file.GetStream()->IsMemory()) << "read once, into memory";
    opened.bytes.resize(static_cast<size_t>(file.GetSize()));
    if (!opened.bytes.empty()) file.Read(opened.bytes.data(), opened.bytes.size());
  }
  return opened;
}

TEST(OutsideFileTest, OpensRegularFilesAndRefusesEverythingElseWithItsReason) {
  testsupport::TempDir dir;
  dir.WriteFile("Plain.dat", "CStats\r\n{\r\n}\r\n");
  fs::create_directories(dir / "Folder.dat");
  fs::create_symlink(dir / "gone", dir / "Dangling.dat");
  fs::create_symlink("/dev/zero", dir / "Zero.dat");
  // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends. A gate that
  // opened or read them like plain files would hang, which is what the guard below is for.
  ASSERT_EQ(mkfifo((dir / "Pipe.dat").c_str(), 0600), 0);
  dir.WriteFile("Sparse.dat", "");
  // Only the size grows and no data is written: 65 MB is one more than the limit for kStatistics.
  fs::resize_file(dir / "Sparse.dat", 65 * 1024 * 1024);

  const testsupport::HangGuard guard(std::chrono::seconds(60), "opening hostile files through the gate");
  const Opened plain = Open(dir / "Plain.dat");
  EXPECT_EQ(plain.result, OutsideFileOpen::kOpened);
  EXPECT_EQ(plain.bytes, "CStats\r\n{\r\n}\r\n");
  // A name with nothing there is kMissing, while a link whose target is gone is kRefused, as the
  // table below shows.
  EXPECT_EQ(Open(dir / "Missing.dat").result, OutsideFileOpen::kMissing);

  const struct {
    const char* name;
    const char* reason;
  } refused[] = {
      {"Folder.dat", "it is a folder, not a file"},
      {"Dangling.dat", "it is a link to a file that is not there"},
      {"Zero.dat", "it is not a plain file (a pipe or a device)"},
      {"Pipe.dat", "it is not a plain file (a pipe or a device)"},
      {"Sparse.dat", "it is 65 MB, more than the 64 MB such a file may be"},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    const Opened opened = Open(dir / row.name);
    EXPECT_EQ(opened.result, OutsideFileOpen::kRefused);
    EXPECT_EQ(opened.reason, row.reason);
    // The description asked for on its own has to give the same words as the refused open.
    EXPECT_STREQ(
        DescribeOutsideFileProblem((dir / row.name).c_str(), FILE_DISK_ONLY, OutsideFileKind::kStatistics).GetText(),
        row.reason);
  }
  // The same size is within a larger kind's limit.
  EXPECT_EQ(Open(dir / "Sparse.dat", OutsideFileKind::kLaidOverData).result, OutsideFileOpen::kOpened);
  // Refusing a file leaves it in place.
  EXPECT_TRUE(fs::is_fifo(dir / "Pipe.dat"));
}

TEST(OutsideFileTest, AFatalDataErrorInTheReaderIsRefusedWithItsReport) {
  CString report;
  EXPECT_FALSE(ReadRefusingFatalErrors(
      [] {
        // The lambda would return true, so the false result can only come from the fatal report,
        // which ends the reader at this call.
        ReportFatalDataErrorAndExit("Invalid class type", "Tried to use a CGameStats for a Player");
        return true;
      },
      &report));
  EXPECT_STREQ(report.GetText(), "Tried to use a CGameStats for a Player");
  // A reader that succeeds also clears the report left by the call before.
  EXPECT_TRUE(ReadRefusingFatalErrors([] { return true; }, &report));
  EXPECT_TRUE(report.IsEmpty());
  // A reader's own false is passed on, with no fatal error involved.
  EXPECT_FALSE(ReadRefusingFatalErrors([] { return false; }, &report));
}

}  // namespace
