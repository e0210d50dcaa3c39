/*
 * Passes engine text to the platform layer, with null counted as empty, and adds the logic around
 * it: refusing bad data, cutting paths, finding command line switches and rounding a division. The
 * shared state is the foundation context's m_System, which holds the count of open refusal scopes,
 * the last refused report and the command line. A fatal data error takes two steps in a fixed
 * order. The report shows its box or stores its texts, then FatalExit ends the process or throws
 * what was stored; both ask AreFatalDataErrorsRefused, so they take the same branch while its
 * answer stays the same.
 */
#include "foundation/system/system.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/outside_file.h"
#include "foundation/foundation_context.h"
#include "foundation/text/localization.h"
#include "platform/clock/time.h"
#include "platform/desktop/dialog.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "platform/text.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// ---- Fatal report and message boxes ----------------------------------------

CString FatalReportCaption(const char* title) {
  CString caption("\"ZuruZezez Explanation\" - ");
  caption.AppendText(OrEmpty(title));
  return caption;
}

bool AreFatalDataErrorsRefused() {
  return CFoundationContext::Current().m_System.refusingScopes > 0 || IsLoadOfPlayersFile();
}

void ReportFatalDataError(const char* title, const char* text) {
  if (AreFatalDataErrorsRefused()) {
    CFoundationContext::Current().m_System.lastRefused = CRefusedData{CString(OrEmpty(title)), CString(OrEmpty(text))};
    return;
  }
  // The box must be seen and clickable: out of full screen, with the arrow.
  platform::LeaveFullScreen();
  platform::ShowSystemCursor(true);
  platform::ShowMessageBox(platform::BoxKind::Error, FatalReportCaption(title).GetText(), OrEmpty(text));
  platform::ShowSystemCursor(false);
}

void FatalExit() {
  // Throws a copy of what the last report stored, so the report must come before this call. The
  // stored texts stay in the context afterwards.
  if (AreFatalDataErrorsRefused()) throw CRefusedData(CFoundationContext::Current().m_System.lastRefused);
  platform::ExitProcess(-1);
}

CRefuseFatalDataErrors::CRefuseFatalDataErrors() {
  // Only the outermost scope clears the stored report: the count going from 0 to 1 clears it, from
  // 1 to 2 keeps it, so a nested scope does not wipe texts already stored.
  if (CFoundationContext::Current().m_System.refusingScopes++ == 0) CFoundationContext::Current().m_System.lastRefused = CRefusedData{};
}

// Also runs while CRefusedData passes through, so the count is right again by the time a handler
// outside the scope runs.
CRefuseFatalDataErrors::~CRefuseFatalDataErrors() { --CFoundationContext::Current().m_System.refusingScopes; }

void ReportFatalDataErrorAndExit(const char* title, const char* text) {
  ReportFatalDataError(title, text);
  FatalExit();
}

int ShowMessageBox(const char* caption, const char* text) {
  return platform::ShowMessageBox(platform::BoxKind::Information, OrEmpty(caption), OrEmpty(text));
}

// ---- Shell and other programs ----------------------------------------------

bool OpenWithShell(const char* file) { return platform::OpenWithShell(OrEmpty(file)); }

bool OpenWithShellOrSay(const char* file, const char* caption) {
  if (OpenWithShell(file)) return true;
  std::string shown = platform::ShellTargetDisplayName(OrEmpty(file));
  if (shown.empty()) shown = OrEmpty(file);
  CString text = CFoundationContext::Current().m_Texts.cannotOpen.GetText();
  // The name goes in by text replacement, not as a printf argument, so the localized text is never
  // run as a format.
  text.ReplaceAll("%s", CString(shown.c_str()));
  ShowMessageBox(caption, text.GetText());
  return false;
}

// For program a.exe and arguments x y this gives "a.exe" "x y", or "a.exe" x y when raw. Empty
// arguments that are not null still add a blank and, unless raw, a pair of quotes.
CString BuildProgramCommandLine(const char* program, const char* arguments, bool raw) {
  CString line("\"");
  line.AppendText(OrEmpty(program));
  line.AppendChar('"');
  if (arguments) {
    line.AppendChar(' ');
    if (!raw) line.AppendChar('"');
    line.AppendText(arguments);
    if (!raw) line.AppendChar('"');
  }
  return line;
}

bool RunProgram(const char* program, const char* arguments, int /*hidden*/, ProcessHandle* process,
                const char* folder, bool raw) {
  if (!program || !*program) return false;
  // The built line serves only for its length; the process starts from the separate program and
  // arguments below.
  if (BuildProgramCommandLine(program, arguments, raw).GetLength() > kMaxProgramCommandLine) return false;
  std::optional<std::string> args;
  if (arguments) args = arguments;
  ProcessHandle pid = platform::SpawnProcess(program, args, raw, OrEmpty(folder));
  if (pid == 0) return false;
  // Written only after a successful start, so a failed one leaves the caller's handle as it was.
  if (process) *process = pid;
  return true;
}

bool IsProcessRunning(ProcessHandle process) { return platform::IsProcessRunning(process); }

// ---- Folders of the program ------------------------------------------------

CString CutAfterLastSeparator(const char* path) {
  path = OrEmpty(path);
  const char* cut = std::strrchr(path, '\\');
  if (!cut) cut = std::strrchr(path, '/');
  if (!cut) return CString(path);
  // The + 1 keeps the separator: in data\x.ini it stands at index 4, so five characters are kept,
  // data\.
  return CString(path, static_cast<int>(cut - path) + 1);
}

CString CutAfterLastSlash(const char* path) {
  path = OrEmpty(path);
  const char* cut = std::strrchr(path, '/');
  if (!cut) return CString(path);
  return CString(path, static_cast<int>(cut - path) + 1);
}

bool GetExeFolder(CString& folder) {
  CString path;
  bool found = GetModulePath(path);
  folder = found ? CutAfterLastSlash(path.GetText()) : CString();
  return found;
}

bool GetModulePath(CString& path) {
  // The OS names the path in UTF-8; the engine's paths are 8-bit text.
  std::string exe = platform::ExecutablePath();
  path = exe.empty() ? CString() : CString(platform::Utf8ToCp1252(exe).c_str());
  return !exe.empty();
}

bool GetTempFolder(CString& folder) {
  folder = CString(platform::GetTempFolder().c_str());
  return true;
}

bool SetCurrentDirectoryToProgramFolder() {
  CString folder;
  if (!GetExeFolder(folder)) return false;
  return platform::SetCurrentFolder(std::string_view(folder.GetText()));
}

// ---- Command line ----------------------------------------------------------

const char* GetCommandLineString() { return CFoundationContext::Current().m_System.commandLine.c_str(); }

void SetCommandLineString(const char* text) { CFoundationContext::Current().m_System.commandLine = OrEmpty(text); }

bool HasCommandLineSwitch(const char* name) {
  name = OrEmpty(name);
  size_t length = std::strlen(name);
  // An empty name would match at every position, so it is turned away first.
  if (length == 0) return false;
  // Every occurrence counts: "/exited /exit" holds "/exit" although its
  // first occurrence is part of a longer word.
  for (const char* found = FindTextNoCase(GetCommandLineString(), name); found;
       found = FindTextNoCase(found + 1, name)) {
    // A match ends at the terminator at the latest, so this read stays inside the text.
    if (IsBlankChar(static_cast<unsigned char>(found[length]))) return true;
  }
  return false;
}

int GetCommandLineInt(const char* name, int fallback) {
  name = OrEmpty(name);
  const char* found = FindTextNoCase(GetCommandLineString(), name);
  if (!found) return fallback;
  const char* value = SkipBlanks(found + std::strlen(name));
  if (*value == 0) return fallback;
  std::string digits;
  if (*value == '"') {
    ++value;
    const char* end = std::strchr(value, '"');
    // Without a closing quote the value runs to the end of the line. An empty pair of quotes
    // leaves no digits and so gives 0, not the fallback.
    digits.assign(value, end ? static_cast<size_t>(end - value) : std::strlen(value));
  } else {
    digits.assign(value, static_cast<size_t>(SkipToBlank(value) - value));
  }
  long number = std::strtol(digits.c_str(), nullptr, 10);
  // Matters where long is wider than int; strtol itself stops at the limits of long.
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

// ---- Window and screen -----------------------------------------------------

void PostCloseMessage() { platform::PostCloseMessage(); }

int GetScreenColorBits() { return platform::GetDesktopColorBits(); }

// ---- Numbers and time ------------------------------------------------------

int MulDivShift(int number, int denominator, int shift) {
  if (denominator == 0) return -1;
  // The largest magnitude is 2^31 * 2^31 = 2^62, so neither the product nor the half added later
  // overflows 64 bits.
  int64_t product = static_cast<int64_t>(number) * (int64_t{1} << (static_cast<unsigned>(shift) & 31u));
  int64_t divisor = denominator;
  // Moves the sign into the product, so the rounding below deals with a positive divisor only. The
  // divisor is already 64-bit, so even INT_MIN can be negated.
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  int64_t half = divisor / 2;
  // Division truncates toward zero, so half is added away from zero first: 5 / 2 becomes (5 + 1) /
  // 2 = 3, and -5 / 2 becomes (-5 - 1) / 2 = -3.
  int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
  // A true quotient of -1 looks the same to the caller as this failure value.
  if (result > INT_MAX || result < INT_MIN) return -1;
  return static_cast<int>(result);
}

uint32_t GetTickCount24() { return platform::GetTickCount24(); }
