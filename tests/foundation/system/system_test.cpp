/*
 * Exercises the engine's system services, mostly against a null platform that records requests
 * instead of carrying them out. A test calls a service, then takes the recorded boxes, shell
 * requests or spawn requests and compares them with what it expects. Those records, like the
 * failure switches, the stored command line, the current folder and the fake clock, are shared by
 * the whole process, so tests empty a record before counting in it and put switches back after
 * use. Functions that only turn text or numbers into a result are checked with tables of cases.
 */
#include "foundation/system/system.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock/time.h"
#include "platform/desktop/dialog.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Stores a command line for one test and clears it afterwards.
class CommandLine {
 public:
  explicit CommandLine(const char* text) { SetCommandLineString(text); }
  // Null clears the stored line, which then reads back as an empty string, as StoredLineIsReadBack
  // checks.
  ~CommandLine() { SetCommandLineString(nullptr); }
};

// ---- Fatal report ----------------------------------------------------------

TEST(FatalReport, ShowsTheCaptionedErrorBoxAndExitsWithMinusOne) {
  // The call would end the test process, so it runs inside CaptureFatal, which hands back the exit
  // code and the boxes shown.
  const testsupport::FatalReport report =
      testsupport::CaptureFatal([] { ReportFatalDataErrorAndExit("Fatal Error", "Can't find class CBrickX"); });
  EXPECT_EQ(report.code, -1);
  const std::vector<platform::CapturedBox>& boxes = report.boxes;
  // An ASSERT, because the lines below index boxes[0] and must not run on an empty vector.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
  EXPECT_EQ(boxes[0].caption, "\"ZuruZezez Explanation\" - Fatal Error");
  EXPECT_EQ(boxes[0].text, "Can't find class CBrickX");
}

TEST(FatalReport, ReportAloneReturnsSoSeveralCanPrecedeTheExit) {
  // Drops boxes left by earlier tests, so that the count of two below covers only this test's
  // reports.
  platform::TakeCapturedBoxes();
  ReportFatalDataError("Error in localization text", "line 3");
  // Null counts as empty text for both arguments: the caption keeps its prefix and dash with
  // nothing after them.
  ReportFatalDataError(nullptr, nullptr);
  std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "\"ZuruZezez Explanation\" - Error in localization text");
  EXPECT_EQ(boxes[1].caption, "\"ZuruZezez Explanation\" - ");
  EXPECT_EQ(boxes[1].text, "");
}

TEST(FatalReport, ArrowIsShownForTheBoxAndHiddenAfterwards) {
  // Hidden beforehand, so that a report which left the arrow showing would fail the check.
  platform::ShowSystemCursor(false);
  ReportFatalDataError("Fatal Error", "x");
  EXPECT_FALSE(platform::IsSystemCursorShown());
  // Takes the box out so that it is not counted by a later test.
  platform::TakeCapturedBoxes();
}

TEST(FatalReportDeathTest, ProcessEndsWith255) {
  // The threadsafe style starts the test binary afresh for the child process instead of going on
  // from a fork, which matters once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code -1 arrives as 255 because the system keeps only its low eight bits. The pattern
  // is matched against the child's standard error, so the caption and text must be written there
  // too, joined by a colon.
  EXPECT_EXIT(ReportFatalDataErrorAndExit("FATAL ERROR IN ZIP", "damaged"), testing::ExitedWithCode(255),
              "ZuruZezez Explanation\" - FATAL ERROR IN ZIP: damaged");
}

TEST(FatalReport, RefusingScopesTurnTheExitIntoAnExceptionAndShowNothing) {
  platform::TakeCapturedBoxes();
  {
    const CRefuseFatalDataErrors outer;
    try {
      // Scopes nest. The exception destroys this inner one on its way to the handler, while the
      // outer one stays in force for the FatalExit check.
      const CRefuseFatalDataErrors inner;
      ReportFatalDataErrorAndExit("Fatal Error", "the pasted text is bad");
    } catch (const CRefusedData& refused) {
      EXPECT_STREQ(refused.title.GetText(), "Fatal Error");
      EXPECT_STREQ(refused.text.GetText(), "the pasted text is bad");
    }
    EXPECT_THROW(FatalExit(), CRefusedData);  // still inside the outer scope
  }
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());
  // Outside every scope the report and the exit are back.
  const testsupport::FatalReport report = testsupport::CaptureFatal([] { ReportFatalDataErrorAndExit("T", "x"); });
  // Shows that leaving a scope through an exception ends it just as a normal exit does; otherwise
  // this call would still throw.
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.boxes.size(), 1u);
}

TEST(MessageBox, PlainBoxIsInformationAndAnswersOk) {
  platform::TakeCapturedBoxes();
  // 1 is the answer for OK.
  EXPECT_EQ(ShowMessageBox("Notice", "Saved."), 1);
  std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, platform::BoxKind::Information);
  EXPECT_EQ(boxes[0].caption, "Notice");
  EXPECT_EQ(boxes[0].text, "Saved.");
}

// ---- Shell and programs ----------------------------------------------------

TEST(Shell, OpenGoesToThePlatformAndReportsItsAnswer) {
  platform::TakeShellRequests();
  EXPECT_TRUE(OpenWithShell("readme.htm"));
  platform::SetNullShellFails(true);
  // A request that the platform fails is still recorded, which is why this address is in the list
  // expected below.
  EXPECT_FALSE(OpenWithShell("http://example.invalid/"));
  platform::SetNullShellFails(false);
  EXPECT_FALSE(OpenWithShell("-rf"));
  // The refused target never reaches the desktop.
  EXPECT_EQ(platform::TakeShellRequests(),
            (std::vector<std::string>{"readme.htm", "http://example.invalid/"}));
}

// The program is quoted in every case. Arguments are quoted as one unit unless raw is set, so a b
// becomes "a b" as a single argument. Null adds nothing, not even a blank, while an empty string
// that is not raw still yields a pair of quotes.
TEST(RunProgram, CommandLineQuotesArgumentsUnlessRaw) {
  struct Case {
    const char* arguments;
    bool raw;
    const char* line;
  } cases[] = {
      {"a b", false, "\"C:\\Tools\\x.exe\" \"a b\""}, {"a b", true, "\"C:\\Tools\\x.exe\" a b"},
      {nullptr, false, "\"C:\\Tools\\x.exe\""},       {nullptr, true, "\"C:\\Tools\\x.exe\""},
      {"", false, "\"C:\\Tools\\x.exe\" \"\""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(BuildProgramCommandLine("C:\\Tools\\x.exe", c.arguments, c.raw).GetText(), c.line)
        << (c.arguments ? c.arguments : "(null)") << " raw=" << c.raw;
  }
}

TEST(RunProgram, StartsThroughThePlatformWithTheArgumentsAndFolder) {
  platform::TakeSpawnRequests();
  // Starts at 0, so the nonzero check proves that a handle was written.
  ProcessHandle process = 0;
  ASSERT_TRUE(RunProgram("tools/packer", "a \"b c\"", 1, &process, "work", true));
  EXPECT_NE(process, 0);
  EXPECT_TRUE(IsProcessRunning(process));
  // The null platform's process runs until it is ended here, so both answers of IsProcessRunning
  // can be checked.
  platform::EndNullProcess(process);
  EXPECT_FALSE(IsProcessRunning(process));

  // The handle and folder pointers are optional: a null folder reaches the platform as an empty
  // string.
  ASSERT_TRUE(RunProgram("viewer", nullptr, 0, nullptr, nullptr, false));
  std::vector<platform::SpawnRequest> requests = platform::TakeSpawnRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].program, "tools/packer");
  EXPECT_EQ(requests[0].arguments, std::optional<std::string>("a \"b c\""));
  EXPECT_TRUE(requests[0].raw);
  EXPECT_EQ(requests[0].workingFolder, "work");
  // Null arguments stay distinct from an empty string, which would be passed on as one empty
  // argument.
  EXPECT_EQ(requests[1].arguments, std::nullopt);
  EXPECT_EQ(requests[1].workingFolder, "");
}

TEST(RunProgram, FailuresAnswerFalseAndLeaveTheOutputAlone) {
  platform::TakeSpawnRequests();
  // A marker value, checked after the failed start to show that the output was not touched.
  ProcessHandle process = 77;
  platform::SetNullSpawnFails(true);
  EXPECT_FALSE(RunProgram("missing", "x", 0, &process, nullptr, false));
  platform::SetNullSpawnFails(false);
  EXPECT_EQ(process, 77);

  // The whole command line must fit 1023 characters: quotes and blank count.
  std::string arguments(1023 - 6, 'x');  // "p" "args"
  // The six characters taken off are two quotes around p, p itself, the blank and two quotes
  // around the arguments. So 1017 characters of arguments give a line of exactly 1023, and one
  // more is refused.
  EXPECT_TRUE(RunProgram("p", arguments.c_str(), 0, nullptr, nullptr, false));
  arguments += 'x';
  EXPECT_FALSE(RunProgram("p", arguments.c_str(), 0, nullptr, nullptr, false));
  // An empty program name is refused before the platform is asked, as is the line that is too
  // long, so neither adds to the count below.
  EXPECT_FALSE(RunProgram("", nullptr, 0, nullptr, nullptr, false));
  EXPECT_EQ(platform::TakeSpawnRequests().size(), 2u);  // the refused spawn and the one that fit
}

// ---- Folders ---------------------------------------------------------------

TEST(ProgramFolders, CutAfterTheLastBackslashElseTheLastSlash) {
  // The separator stays in the result, and a path without one comes back whole: "game" gives
  // "game", not an empty folder.
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Games\\Tess\\game.exe", "C:\\Games\\Tess\\"},
      {"C:\\Games\\Tess/sub/game.exe", "C:\\Games\\"},  // the backslash wins over a later slash
      {"/opt/tess/game", "/opt/tess/"},
      {"/game", "/"},
      {"game", "game"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(CutAfterLastSeparator(c.path).GetText(), c.folder) << c.path;
}

// The executable's path comes from Linux, where "\" is part of a name.
TEST(ProgramFolders, ExecutablePathsAreCutAtTheLastSlashOnly) {
  // The third row shows the difference from CutAfterLastSeparator, which would cut
  // "/opt/tess/game\v2" after the backslash and so take part of the file name for a folder.
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/opt/tess/game", "/opt/tess/"},
      {"/opt/odd\\name/game", "/opt/odd\\name/"},
      {"/opt/tess/game\\v2", "/opt/tess/"},
      {"/game", "/"},
      {"game\\x", "game\\x"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(CutAfterLastSlash(c.path).GetText(), c.folder) << c.path;
}

TEST(ProgramFolders, ExecutableFolderEndsWithItsSeparatorAndBecomesCurrent) {
  CString path, folder;
  ASSERT_TRUE(GetModulePath(path));
  ASSERT_TRUE(GetExeFolder(folder));
  // Guards the index of the last character below, which would be -1 for an empty folder.
  ASSERT_GT(folder.GetLength(), 0);
  EXPECT_STREQ(folder.GetText(), CutAfterLastSlash(path.GetText()).GetText());
  EXPECT_EQ(folder.GetText()[folder.GetLength() - 1], '/');
  // The folder must be a prefix of the path with no slash after it, which together mean that the
  // cut is at the last slash.
  EXPECT_EQ(path.Left(folder.GetLength()).CompareText(folder.GetText()), 0);
  EXPECT_EQ(path.FindChar('/', folder.GetLength()), -1);

  // The current folder belongs to the whole process, so it is saved here and put back for later
  // tests.
  std::string old = platform::CurrentFolder();
  ASSERT_TRUE(SetCurrentDirectoryToProgramFolder());
  // CurrentFolder gives no trailing slash, whereas the program folder ends with one.
  EXPECT_EQ(platform::CurrentFolder() + "/", folder.GetText());
  platform::SetCurrentFolder(old);

  // The paths are engine text: the file layer finds them.
  EXPECT_TRUE(platform::PathExists(path.GetText()));

  CString temp;
  EXPECT_TRUE(GetTempFolder(temp));
  EXPECT_EQ(temp.GetText()[temp.GetLength() - 1], '/');
  // A temporary folder whose name is not ASCII comes back as 8-bit text.
  const char* old_tmpdir = std::getenv("TMPDIR");
  // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  std::string saved = old_tmpdir ? old_tmpdir : "";
  // The bytes C3 A9 are the UTF-8 form of one letter, which must come back as the single byte E9,
  // with a slash added at the end.
  setenv("TMPDIR", "/var/caf\xC3\xA9", 1);
  EXPECT_TRUE(GetTempFolder(temp));
  EXPECT_STREQ(temp.GetText(), "/var/caf\xE9/");
  // A variable that was not set before is removed again, since an empty value is not the same as
  // none.
  if (old_tmpdir)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

// ---- Command line ----------------------------------------------------------

TEST(CommandLineSwitch, FoundAnywhereWithCaseIgnoredWhenAWordEndsThere) {
  // A hit inside a longer word does not end the search: in "/exited /Exit" the first word is
  // passed over and the second one counts.
  struct Case {
    const char* line;
    const char* name;
    bool found;
  } cases[] = {
      {"game.exe /EXIT", "/exit", true},
      {"game.exe /exit /NoJPEG", "/exit", true},
      {"game.exe /exit\t/NoJPEG", "/exit", true},
      {"game.exe /exited", "/exit", false},
      {"game.exe /exited /Exit", "/exit", true},
      {"game.exe /NoJPEG /exit", "/nojpeg", true},
      {"game.exe", "/exit", false},
      {"", "/exit", false},
  };
  for (const Case& c : cases) {
    // Must stay alive until the check is done, as its destructor clears the line.
    CommandLine line(c.line);
    EXPECT_EQ(HasCommandLineSwitch(c.name), c.found) << c.line << " / " << c.name;
  }
}

TEST(CommandLineSwitch, NumberAfterTheSwitch) {
  // The default of 800 is returned when the switch is missing or nothing but blanks follows it. A
  // value that is present but not a number gives 0 instead, digits are read up to the first other
  // character, and numbers out of range stop at the limits of int.
  struct Case {
    const char* line;
    int value;
  } cases[] = {
      {"game.exe /screenwidth 1024", 1024},
      {"game.exe /ScreenWidth \"640\" /x", 640},
      {"game.exe /ScreenWidth\t  \"640", 640},  // no closing quote: to the end
      {"game.exe /ScreenWidth", 800},           // last on the line
      {"game.exe /ScreenWidth   ", 800},
      {"game.exe", 800},
      {"game.exe /ScreenWidth abc", 0},
      {"game.exe /ScreenWidth 12abc", 12},
      {"game.exe /ScreenWidth -32 /y", -32},
      {"game.exe /ScreenWidth 99999999999", INT_MAX},
      {"game.exe /ScreenWidth -99999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    CommandLine line(c.line);
    EXPECT_EQ(GetCommandLineInt("/ScreenWidth", 800), c.value) << c.line;
  }
}

TEST(CommandLineSwitch, StoredLineIsReadBack) {
  EXPECT_STREQ(GetCommandLineString(), "");
  {
    CommandLine line("/Windowed /NoSound");
    EXPECT_STREQ(GetCommandLineString(), "/Windowed /NoSound");
  }
  EXPECT_STREQ(GetCommandLineString(), "");
}

// ---- Window, screen, numbers, clock ----------------------------------------

TEST(WindowServices, CloseIsPostedAndDepthComesFromTheDesktop) {
  PostCloseMessage();
  EXPECT_TRUE(platform::IsCloseRequested());
  // Two different depths are tried, so that a fixed answer could not pass.
  platform::SetNullDesktopColorBits(16);
  EXPECT_EQ(GetScreenColorBits(), 16);
  platform::SetNullDesktopColorBits(32);
  EXPECT_EQ(GetScreenColorBits(), 32);
}

// The result is number * 2^shift / denominator: 1 with shift 16 over 3 is 65536 / 3, rounded to
// 21845. A zero denominator or a result that does not fit an int gives -1. The product needs 64
// bits, since even a small number can pass the int range once shifted.
TEST(MulDivShift, ScalesByAPowerOfTwoAndRoundsHalvesAwayFromZero) {
  struct Case {
    int number, denominator, shift, result;
  } cases[] = {
      {3, 2, 0, 2},    // 1.5
      {-3, 2, 0, -2},  // -1.5
      {3, -2, 0, -2},  // negative denominator
      {-3, -2, 0, 2},
      {5, 3, 0, 2},       // 1.67
      {4, 3, 0, 1},       // 1.33
      {1, 3, 16, 21845},  // 65536 / 3 = 21845.33
      {2, 3, 16, 43691},  // 43690.67
      {100, 1, 32, 100},  // shift taken modulo 32
      {1, 1, 33, 2},
      {1, 2, 31, 1073741824},    // 2^31, not a negative multiplier
      {INT_MIN, INT_MIN, 0, 1},  // 64-bit intermediate
      {65536, 1, 16, -1},        // 2^32 does not fit
      {7, 0, 4, -1},             // no denominator
      {0, 5, 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDivShift(c.number, c.denominator, c.shift), c.result)
        << c.number << " " << c.denominator << " " << c.shift;
}

TEST(TickCount24, StaysWithin24BitsAndWraps) {
  uint32_t now = GetTickCount24();
  EXPECT_LE(now, 0xFFFFFFu);
  EXPECT_EQ(now, platform::GetTickCount() & 0xFFFFFFu);
  // Moves the clock to the highest 24-bit value, so that one more tick has to wrap to 0.
  platform::AdvanceFakeClock(0xFFFFFFu - now);
  EXPECT_EQ(GetTickCount24(), 0xFFFFFFu);
  platform::AdvanceFakeClock(1);
  EXPECT_EQ(GetTickCount24(), 0u);
}

}  // namespace
