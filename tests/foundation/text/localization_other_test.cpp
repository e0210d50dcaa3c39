// The second file with a static literal: whichever of the two files the
// linker initialises first, both literals must be registered in the order
// they were built.
#include "tests/foundation/text/localization_order.h"

namespace localization_test {

CLocalizedString g_SecondFileLiteral("Second file literal", "Made by the second test file");
const int g_SecondFileNumber = NextConstructionNumber();

}  // namespace localization_test
