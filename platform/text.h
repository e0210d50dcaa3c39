// Text at the operating-system boundary.
//
// Engine text is 8-bit (Windows-1252, as the original ANSI calls were) or
// 16-bit (UTF-16); the OS and SDL take UTF-8. The five bytes Windows-1252
// leaves unassigned map to U+0081, U+008D, U+008F, U+0090 and U+009D, so
// every byte survives a round trip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string Cp1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 form become `replacement`.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);
// Whether the bytes are well-formed UTF-8 (a file name another system
// wrote in Latin-1, say, is not).
bool IsUtf8(std::string_view text);

}  // namespace platform
