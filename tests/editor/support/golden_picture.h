// Stored pictures of the editor's windows: a rectangle of a drawn 16-bit
// frame compared pixel for pixel with tests/editor/<folder>/golden/<name>.rle
// ("PFRLE1", width, height, then count and value pairs of 5-6-5 pixels,
// little-endian). The drawing is also written as test-output/<name>.png in the
// build folder for people to look at. With CASKWEL_UPDATE_GOLDEN=1 in the environment the
// stored picture is written anew instead (and the test is skipped): review
// it before committing.
#pragma once

#include <string>

#include "graphics/frame/rect.h"

class CFrame;

namespace editortest {

// Adds a failure naming the first differing pixel, or a missing picture.
void ExpectStoredPicture(const std::string& folder, const std::string& name, CFrame& frame, const Rect& rect);

}  // namespace editortest
