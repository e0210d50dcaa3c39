// Searching 8-bit text: the searches behind CString::Find and FindNoCase
// when both texts are 8-bit.
//
// Model
//   `text` holds n characters followed by a 0 (text[n] is read, never
//   anything past it); `pattern` holds plen characters, none of them 0.
//   The arguments follow Find: a start below 0 counts as 0, a start at or
//   past n gives -1, an empty pattern is found at the start; otherwise the
//   result is the first position at or after the start where the pattern
//   matches, -1 when there is none.
//   Without case, the ASCII letters match either case (a-z as A-Z); every
//   other byte, 128-255 included, matches only itself.
//
//   FindBytes finds the first character with the C library's byte search
//   and compares the rest in place; FindBytesNoCase tests the text sixteen
//   positions at a time for the pattern's first two characters in either
//   case and compares the rest only where both match (sixteen bytes at a
//   time where the rest is that long). FindBytesPlain is the
//   plain search, position by position: the two fast searches give its
//   results for every input, and the tests hold them to it.
//
// Threads: pure functions of their arguments.
#pragma once

#include <cstddef>

// ---- Fast searches ----
int FindBytes(const char* text, size_t n, const char* pattern, size_t plen, int start);
int FindBytesNoCase(const char* text, size_t n, const char* pattern, size_t plen, int start);

// ---- The plain search ----
int FindBytesPlain(const char* text, size_t n, const char* pattern, size_t plen, int start, bool noCase);
