// Constant tables indexed by an id: each row names its id, and the compile
// checks every row against its place.
//
// Model
// - A table indexed by an enum (the text tables of the layers, the setting
//   ranges, the registered blit types) holds one row per id, in the order
//   of the ids, and each row names its id in its member `id`. The id is
//   what a reader of the row sees; its place is what a lookup uses.
// - `FirstRowOutOfPlace(rows)` is the place of the first row whose id is
//   not its place, or the number of rows when every row is in place. Each
//   table asserts at compile time that it is the number of ids:
//
//     static_assert(FirstRowOutOfPlace(kRows) == static_cast<size_t>(Id::kCount), "...");
//
//   so a row moved, missing or extra fails the compile, and the compiler's
//   note on the comparison ("(12 == 57)") gives the place of the first row
//   that is wrong.
#pragma once

#include <cstddef>

template <typename Row, std::size_t N>
constexpr std::size_t FirstRowOutOfPlace(const Row (&rows)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(rows[i].id) != i) return i;
  return N;
}
