// Damage met while reading an object file: contents no writer makes, such as
// an array whose declared count disagrees with the elements that follow it.
//
// Model
// - A reader that meets damage notes it against the object file it reads,
//   with the position just past the line (or, in the binary form, the field)
//   that shows it. The first problem is kept.
// - From then on the reading of every object in the file fails (the text
//   reader reads no further line, the arrays no further element), so the
//   loaders take the file for damaged: nothing of it is kept or written
//   back, and DescribeObjectFileProblem names the line.
// - The notes last until the next outermost object read starts (on any
//   file), which forgets them all; a file's note is there for its reader's
//   caller to describe once the read has failed.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CObjectFile;

void NoteObjectFileDamage(const CObjectFile& file, const CString& problem, int32_t position);
bool IsObjectFileDamaged(const CObjectFile& file);
// "line <n>: <problem>" for a text file in memory, "byte <n>: <problem>"
// for a binary one; empty when no damage was noted.
CString DescribeObjectFileDamage(const CObjectFile& file);
// Forgets every note: the start of an outermost object read.
void ForgetObjectFileDamage();
