#include "foundation/text/byte_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A text in memory of exactly its length and terminator, at `offset` bytes
// into its own allocation, so that a read before or past it is caught by
// the address sanitizer and every alignment of the start is tried.
class Text {
 public:
  explicit Text(const std::string& bytes, size_t offset = 0)
      : memory_(new char[offset + bytes.size() + 1]), offset_(offset), size_(bytes.size()) {
    std::memset(memory_.get(), 'x', offset);
    std::memcpy(memory_.get() + offset, bytes.data(), bytes.size());
    memory_[offset + bytes.size()] = 0;
  }
  const char* data() const { return memory_.get() + offset_; }
  size_t size() const { return size_; }

 private:
  std::unique_ptr<char[]> memory_;
  size_t offset_, size_;
};

int Fast(const Text& t, const Text& p, int start, bool noCase) {
  return noCase ? FindBytesNoCase(t.data(), t.size(), p.data(), p.size(), start)
                : FindBytes(t.data(), t.size(), p.data(), p.size(), start);
}
int Plain(const Text& t, const Text& p, int start, bool noCase) {
  return FindBytesPlain(t.data(), t.size(), p.data(), p.size(), start, noCase);
}

// The rules on their own, stated by hand: both searches give these results.
TEST(ByteSearch, ResultsOfEachRule) {
  const std::string longText = std::string(40, '-') + "Shiny" + std::string(21, '-') + "shiny";
  struct Case {
    std::string text, pattern;
    int start, exact, noCase;
  } cases[] = {
      {"", "", 0, -1, -1},                   // nothing to start at
      {"abcd", "", 2, 2, 2},                 // an empty pattern is found at the start
      {"abcd", "", 4, -1, -1},               // ... but not past the end
      {"abcd", "", -3, 0, 0},                // a start below 0 counts as 0
      {"", "a", 0, -1, -1},                  // empty text
      {"abc", "abcd", 0, -1, -1},            // the pattern is longer than the text
      {"abcd", "cd", 3, -1, -1},             // the rest of the text is too short
      {"abcd", "cd", 99, -1, -1},            // a start past the end
      {"abcd", "cd", -5, 2, 2},
      {"abcd", "ABCD", 0, -1, 0},            // the whole text, either case
      {"xAbab", "ab", 0, 3, 1},
      {"xAbab", "ab", 2, 3, 3},
      {"aaab", "aab", 0, 1, 1},              // overlapping partial matches
      {"abababac", "ababac", 0, 2, 2},
      {"Sh", "s", 1, -1, -1},
      {"Sh", "s", 0, -1, 0},
      {"a[b", "A{", 0, -1, -1},              // only letters fold: '[' is not '{'
      {"@`", "`", 0, 1, 1},                  // '@' and '`' differ by the case bit, yet are not letters
      {"\xC9t\xE9", "\xE9", 0, 2, 2},        // bytes above 127 match only themselves
      {"\xC9t\xE9", "\xC9T", 0, -1, 0},
      {longText, "SHINY", 0, -1, 40},        // past a first block, either case
      {longText, "shiny", 41, 66, 66},       // at the very end
      {longText, "y", 45, 70, 70},           // a one-character pattern, last position
      {longText, "-S", 0, 39, 39},           // across a block edge
  };
  for (const Case& c : cases)
    for (bool noCase : {false, true}) {
      const Text t(c.text), p(c.pattern);
      const int want = noCase ? c.noCase : c.exact;
      EXPECT_EQ(Plain(t, p, c.start, noCase), want) << '"' << c.text << "\" \"" << c.pattern << "\" " << c.start;
      EXPECT_EQ(Fast(t, p, c.start, noCase), want) << '"' << c.text << "\" \"" << c.pattern << "\" " << c.start;
    }
}

// The fast searches against the plain one: patterns planted at places
// spread over texts of every length around the block size, and at the last
// place they fit, among near misses (the first characters in both cases,
// cut short), from starts around them, at every alignment of the text.
// Patterns of lengths around one and two blocks are among them. The
// alphabet mixes letters with the bytes that differ from them only by the
// case bit and with bytes above 127.
TEST(ByteSearch, FastSearchesAgreeWithThePlainOne) {
  const std::string alphabet = "aAbB@`[{\xC1\xE1s";
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  std::vector<std::string> patterns = {"a",     "s",     "`",        "aB",
                                       "Ab",    "\xE1",  "sHi",      "abab",
                                       "aAaAb", "[a@b{", "\xC1\xE1" "b", "BaBaBaBaBaBaBaBaBab",
                                       "abcdefghijklmnopqrstuvwxyz"};
  const std::string longer = "aB`s\xC1" "bA[a{\xE1" "BsA@b" "aBab`" "Sb\xC1" "Aab{B" "asAbB" "a@";
  for (size_t plen : {15u, 16u, 17u, 18u, 31u, 32u, 33u, 34u}) patterns.push_back(longer.substr(0, plen));
  int compared = 0;
  for (const std::string& pattern : patterns)
    for (size_t length = 0; length <= 70; ++length) {
      std::vector<size_t> places;
      for (size_t at = 0; at <= length; at += 1 + length / 12) places.push_back(at);
      if (pattern.size() <= length) places.push_back(length - pattern.size());
      for (size_t at : places) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text.push_back(alphabet[next() % alphabet.size()]);
        // The pattern in some case, where it fits; a near miss (all but its
        // last character) elsewhere.
        std::string planted = pattern;
        for (char& c : planted)
          if (next() % 2 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) c ^= 0x20;
        if (at + planted.size() <= length) text.replace(at, planted.size(), planted);
        const size_t missAt = next() % (length + 1);
        if (pattern.size() > 1 && missAt + pattern.size() - 1 <= length)
          text.replace(missAt, pattern.size() - 1, pattern, 0, pattern.size() - 1);
        const Text p(pattern);
        for (size_t offset : {0u, 1u, 7u, 15u}) {
          const Text t(text, offset);
          const int len = static_cast<int>(length), plen = static_cast<int>(pattern.size());
          for (int start : {-1, 0, 1, static_cast<int>(at), static_cast<int>(at) + 1, static_cast<int>(missAt),
                            len - plen, len - plen + 1, len})
            for (bool noCase : {false, true}) {
              ASSERT_EQ(Fast(t, p, start, noCase), Plain(t, p, start, noCase))
                  << "text \"" << text << "\" pattern \"" << pattern << "\" start " << start << " offset " << offset
                  << (noCase ? " without case" : " with case");
              ++compared;
            }
        }
      }
    }
  EXPECT_GT(compared, 100000);
}

// The rest of the pattern is compared in pieces (words from both ends or
// byte by byte for short runs, sixteen bytes at a time for long ones): a
// pattern of every length from 1 to 40 with one character changed, at each
// place in turn, is not found where it stands; with that character in the
// other case it is found there without case only, and only if it is a
// letter (the pattern holds bytes that differ from their neighbours only by
// the case bit: '@' and '`', '[' and '{', bytes above 127). The pattern
// stands early in the text, at its end, and one before its end.
TEST(ByteSearch, EveryCharacterOfTheRestCounts) {
  const std::string kinds = "aZ@`[{\xC1\xE1mQ";
  const struct {
    size_t before, after;
  } layouts[] = {{2, 21}, {20, 0}, {20, 1}, {3, 0}};
  for (size_t plen = 1; plen <= 40; ++plen) {
    std::string pattern;
    for (size_t i = 0; i < plen; ++i) pattern.push_back(kinds[(i * 7) % kinds.size()]);
    const Text p(pattern);
    for (const auto& layout : layouts)
      for (size_t k = 0; k < plen; ++k)
        for (char change : {'#', static_cast<char>(pattern[k] ^ 0x20)}) {
          std::string text = std::string(layout.before, '-') + pattern + std::string(layout.after, '=');
          text[layout.before + k] = change;
          const Text t(text);
          const bool otherCase = change != '#' && (change | 0x20) >= 'a' && (change | 0x20) <= 'z';
          for (bool noCase : {false, true}) {
            const int want = noCase && otherCase ? static_cast<int>(layout.before) : -1;
            EXPECT_EQ(Fast(t, p, 0, noCase), want) << '"' << text << "\" changed at " << k << " to " << change;
            EXPECT_EQ(Plain(t, p, 0, noCase), want) << '"' << text << "\" changed at " << k << " to " << change;
          }
        }
  }
}

}  // namespace
