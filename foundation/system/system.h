// System services: the fatal report, message boxes, the shell, other
// programs, the program's folders, the command line and a few numeric
// conveniences.
//
// Model
//   - The fatal report shows a box captioned "\"ZuruZezez Explanation\" - "
//     + title and returns; the process must not go on after it. Callers end
//     the process with exit code -1 through `FatalExit` (or report and exit
//     in one call with `ReportFatalDataErrorAndExit`), so every fatal end
//     leaves by the same road and tests can catch it (platform::
//     SetExitInterceptor, platform::TakeCapturedBoxes).
//   - Boxes belong to the game window once it exists (the platform parents
//     them); before that they have no owner.
//   - Programs start without a shell, from an argument vector. The command
//     line a Windows process would have been given is still built, for the
//     record and for the length limit.
//   - The command line is the text stored once by `SetCommandLineString`
//     (main does it with the platform's joined arguments). Switches are
//     found in it with letter case ignored.
//   - Folders end with their separator. Text is 8-bit engine text.
//   - Main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "platform/host/process.h"

// ---- Fatal report and message boxes ----------------------------------------

// The caption of the fatal report for `title`.
CString FatalReportCaption(const char* title);
// Shows the fatal report (an error box with that caption and `text`) and
// returns once it is closed. Null texts count as empty.
void ReportFatalDataError(const char* title, const char* text);
// Ends the process with exit code -1 (seen as 255). Every caller of the fatal
// report ends through here. Inside a CRefuseFatalDataErrors scope it throws
// CRefusedData instead (see below).
[[noreturn]] void FatalExit();
// True where a fatal data error refuses the data instead of ending the
// process: inside a CRefuseFatalDataErrors scope, or inside a load that has
// read a file of the player's folder (foundation/files/outside_file.h). A
// reader that ends the process its own way asks this first.
bool AreFatalDataErrorsRefused();
// The fatal report, then FatalExit.
[[noreturn]] void ReportFatalDataErrorAndExit(const char* title, const char* text);

// A plain box with an OK button; the box's result (1 for OK).
int ShowMessageBox(const char* caption, const char* text);

// ---- Data that may be refused ----------------------------------------------
// Some data from outside must never end the program, however bad it is (an
// object pasted from another running copy of the game). While a
// CRefuseFatalDataErrors lives, a fatal data error neither shows its report
// nor ends the process: the report's title and text are kept in a
// CRefusedData, which FatalExit throws, and the code that set up the scope
// catches it and answers that the data was refused. Everything on the way
// must release what it holds when the exception passes (the readers own
// what they make from the start). Scopes nest; the innermost catches.

struct CRefusedData {
  CString title;
  CString text;
};

class CRefuseFatalDataErrors {
 public:
  CRefuseFatalDataErrors();
  ~CRefuseFatalDataErrors();
  CRefuseFatalDataErrors(const CRefuseFatalDataErrors&) = delete;
  CRefuseFatalDataErrors& operator=(const CRefuseFatalDataErrors&) = delete;
};

// ---- Shell and other programs ----------------------------------------------

// Asks the desktop to open a document or address; true when it took it.
bool OpenWithShell(const char* file);
// OpenWithShell for a document the player asked to see: when the desktop
// cannot open it (no opener installed, or the opener failed), a message box
// with `caption` says so and names the document by its full path (an
// address as given), so that the player can open it another way; the error
// output gets the same text.
bool OpenWithShellOrSay(const char* file, const char* caption);

using ProcessHandle = platform::ProcessId;  // 0: no process

// The longest command line RunProgram accepts, terminator not counted.
inline constexpr int kMaxProgramCommandLine = 1023;

// The command line of a program start: the program path in double quotes;
// with arguments, a blank and the arguments, themselves in double quotes
// unless `raw`. Null arguments: none.
CString BuildProgramCommandLine(const char* program, const char* arguments, bool raw);

// Starts `program` as a new process and does not wait for it. `arguments`
// (may be null) travel as one argument, or split at blanks with double quotes
// grouping when `raw`. `hidden` has no meaning here (there is no window to
// hide). `folder` (may be null) is the working folder, else the current one.
// True when the process started; its handle goes to `process` when given.
// A command line longer than kMaxProgramCommandLine is refused (false).
bool RunProgram(const char* program, const char* arguments, int hidden, ProcessHandle* process,
                const char* folder, bool raw);

// True while the process has not ended; false once it has, and for a handle
// that names no child of ours.
bool IsProcessRunning(ProcessHandle process);

// ---- Folders of the program ------------------------------------------------

// `path` cut after its last "\", or after its last "/" when it has no "\";
// a path without either is answered whole.
CString CutAfterLastSeparator(const char* path);
// `path` cut after its last "/"; a path without one is answered whole. The
// executable's own path comes from the operating system, where only "/"
// separates folders and "\" is a character of a name.
CString CutAfterLastSlash(const char* path);
// The executable's folder (its path cut after the last "/", so it ends with
// the separator); false and empty when the path cannot be had.
bool GetExeFolder(CString& folder);
// The executable's full path; false and empty when it cannot be had.
bool GetModulePath(CString& path);
// The folder for temporary files, ending with "/"; always true.
bool GetTempFolder(CString& folder);
// Makes the executable's folder the current directory; false when the path
// cannot be had or the folder cannot be entered.
bool SetCurrentDirectoryToProgramFolder();

// ---- Command line ----------------------------------------------------------

// The stored command line; empty text until one is stored. Valid until the
// next store.
const char* GetCommandLineString();
void SetCommandLineString(const char* text);  // null stores empty text

// True when `name` occurs in the command line (case ignored) followed by the
// end of the line or a blank ("/exit" is not found in "/exited").
bool HasCommandLineSwitch(const char* name);
// The number after the first occurrence of `name` (case ignored): blanks are
// skipped, the value runs to the next blank, or, when it starts with a double
// quote, to the next double quote. A missing switch or an empty value gives
// `fallback`; a value that does not start with a number gives 0; a number
// beyond the int range is clamped.
int GetCommandLineInt(const char* name, int fallback);

// ---- Window and screen -----------------------------------------------------

// Posts the close request to the game window; the program then shuts down
// through the window's close handling.
void PostCloseMessage();
// Bits per pixel of the desktop.
int GetScreenColorBits();

// ---- Numbers and time ------------------------------------------------------

// number * 2^(shift mod 32) / denominator with a 64-bit intermediate,
// rounded to the nearest integer, halves away from zero. -1 when the
// denominator is 0 or the result does not fit an int.
int MulDivShift(int number, int denominator, int shift);
// The millisecond tick count's low 24 bits (0 to 16777215, wrapping about
// every 4.66 hours).
uint32_t GetTickCount24();
