// The sound targets' driver: a file through OpenSoundSource, read whole and
// moved about with every operation a player uses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Opens the bytes as a sound file held in memory and, when it opens, reads
// it whole in pieces of varied sizes, seeks and tells, reads split and
// mixes. With `exact`, a source that opened must deliver exactly its
// decoded size and land on the frame Seek rounds to (the WAVE source
// promises both; a damaged Ogg stream may end before its stated length).
// Takes the sound sources' pools (scratch and Ogg state) once, in the set-up:
// blocks first taken during an input would look like a leak of that input.
void PrimeSoundPools();

void ReadSoundFile(const uint8_t* data, size_t size, const char* name, bool exact);

}  // namespace fuzzsupport
