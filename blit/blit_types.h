// Start-up of the blit types.
//
// SetUpBlitTypes enters the registered blit types into GetBlitTypeList in
// their fixed order, whose positions are the indexes every saved "Blit Type"
// holds: 0 "Normal", 1 "Transparent Mask", 2 "Blend Black Bias", 3 "Blend
// Test Light", 4 "Blit As Shadow", 5 "Normal Scale", 6 "Blend Amplify
// Light". Each type is built here, by the current blit context
// (blit_context.h) that owns it, before it is entered, so the order never
// depends on static initialisation. Safe to call more than once: a list
// that already holds the types is left as it is.
//
// Threads: main thread, at start-up.
#pragma once

void SetUpBlitTypes();
