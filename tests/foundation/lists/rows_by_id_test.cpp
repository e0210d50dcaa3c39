// The check every id-indexed table of the layers asserts at compile time:
// the place of the first row out of its id's place. Checked by the compile
// alone: a case that does not hold fails the build of the test program.
#include "foundation/lists/rows_by_id.h"

#include <cstddef>

namespace {

enum class Colour : int { kRed, kGreen, kBlue, kCount };

struct Row {
  Colour id;
  const char* name;
};

constexpr std::size_t kColours = static_cast<std::size_t>(Colour::kCount);

constexpr Row kInPlace[] = {{Colour::kRed, "Red"}, {Colour::kGreen, "Green"}, {Colour::kBlue, "Blue"}};
// A row put one place early: the first wrong place is where it landed.
constexpr Row kOnePlaceEarly[] = {{Colour::kRed, "Red"}, {Colour::kBlue, "Blue"}, {Colour::kGreen, "Green"}};
// The last id without its row: every row is in place, but too few.
constexpr Row kMissing[] = {{Colour::kRed, "Red"}, {Colour::kGreen, "Green"}};
// A row given twice: the one after it is out of place.
constexpr Row kTwice[] = {
    {Colour::kRed, "Red"}, {Colour::kRed, "Red"}, {Colour::kGreen, "Green"}, {Colour::kBlue, "Blue"}};

static_assert(FirstRowOutOfPlace(kInPlace) == kColours);
static_assert(FirstRowOutOfPlace(kOnePlaceEarly) == 1);
static_assert(FirstRowOutOfPlace(kMissing) == 2 && FirstRowOutOfPlace(kMissing) != kColours);
static_assert(FirstRowOutOfPlace(kTwice) == 1);

}  // namespace
