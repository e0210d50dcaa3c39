// Message boxes.
//
// Every box's caption and text also go to stderr, as "caption: text" on
// one line, whether or not a box is seen: a report must not be lost behind
// other windows, closed unread, or never shown for want of a display.
//
// SDL back-end: an SDL message box (with the game window as parent once it
// exists). Its text is wrapped to the desktop's size (WrapBoxText, with a
// column and row count worked out from the desktop's pixels), since the
// desktop's box does not wrap it and would run off the screen. Null
// back-end: every box shown is captured for tests (TakeCapturedBoxes in
// platform/null/null_backend.h), with its text as given. Text is 8-bit
// engine text (Windows-1252). Every box answers 1 (OK).
//
// Once a signal asked for the program's end (platform/host/process.h,
// WatchEndSignals) no box is shown: the line on stderr is all, and the end
// is never held by a box waiting for a person. A box the desktop draws in
// a child process holds no running lock and ends with the game
// (platform/host/box_child.h).
//
// Threads: ShowMessageBox from any thread (it waits for the box on the
// calling thread); WrapBoxText is pure.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class BoxKind { Information, Warning, Error };

int ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text);

// The text as a box of at most `columns` characters a line and `rows` lines
// shows it. Its own line breaks stay; a longer line is broken at its last
// blank within the limit (a word longer than a line at the limit), the
// blank dropped. When more lines come out than fit, the first rows - 1 are
// kept and a last line says the whole text is on the error output.
// `columns` below 20 counts as 20, `rows` below 2 as 2.
std::string WrapBoxText(const std::string& text, size_t columns, size_t rows);

}  // namespace platform
