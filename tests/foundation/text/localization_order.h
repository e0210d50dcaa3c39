// Literals that two test files build as statics, with the order in which
// their static initialisers ran.
#pragma once

#include "foundation/text/localization.h"

namespace localization_test {

// The next number of a shared counter, starting at 1; usable before main.
int NextConstructionNumber();

extern CLocalizedString g_FirstFileLiteral;
extern const int g_FirstFileNumber;
extern CLocalizedString g_SecondFileLiteral;
extern const int g_SecondFileNumber;

}  // namespace localization_test
