// The round-trip oracle of the object text: what a player's file holds,
// read, written, read and written again.
//
// Model
//   - CheckTextRoundTrip reads the input as the object text of a class
//     derived from one of the classes it is given (other text, a packed
//     file, a class outside them or a text that does not read is not its
//     business and passes). The object read is written; that text must read
//     again (a fatal report on the way is a finding too), write the same
//     text again, and give an object whose every value equals the first
//     one's: a save changes no value, and the first save reaches the form
//     every later one keeps.
//   - Every line of the input is written back or noted: a key the reader
//     noted as unknown (CObjectFile::GetUnknownKeys) comes back as the very
//     line it was read from (scopes and blanks in the key included), unless
//     the read noted text that no save writes back
//     (CObjectFile::GetTextNotWrittenBack), which the game keeps the file
//     "as it was" for. The text the written form reads must note none. A
//     line with text beyond ASCII is left out of the comparison: the writer
//     writes it in its own coding.
//   - A broken rule is fuzzsupport::Fail with the target's name, the rule
//     and the texts involved.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class CClassInfo;

namespace fuzzsupport {

void CheckTextRoundTrip(const char* target, const uint8_t* data, size_t size,
                        std::initializer_list<CClassInfo*> classes);

// A seed of scoped keys from an object's text: at the top of every object's
// block (not an array's), "Foo:: KEY=..." and "Foo::Bar::KEY=..." for the
// block's first key and "::" and two tabs before it, each with another
// value, and "A::B::C=1". Each is an unknown key the game must keep as it
// stands, never read as the property KEY.
std::string WithScopedKeys(const std::string& text);

}  // namespace fuzzsupport
