#include "foundation/files/streams/dictionary_packer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A block of lines like the dictionary's, its values changed.
std::string LinesWithValues(int first, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "\t\t\tGame Stats=CGameStats\r\n\t\t\t{\r\n\t\t\t\tPoints Scored=" + std::to_string(first + i * 37) +
            "\r\n\t\t\t\tLevel Of Difficulty=" + std::to_string(i % 4) + "\r\n\t\t\t}\r\n";
  }
  return text;
}

std::string Unpacked(const std::string& packed, const std::string& dictionary, size_t size, bool* worked) {
  std::string out(size, '\0');
  *worked = UnpackWithDictionary(packed.data(), packed.size(), dictionary, out.data(), size);
  return out;
}

// Texts of every kind come back byte for byte with their dictionary, one
// packer packing them one after another; lines the dictionary holds pack
// to a small part of the text.
TEST(DictionaryPackerTest, TextsComeBackWholeWithTheirDictionary) {
  const std::string dictionary = LinesWithValues(100, 20);
  CDictionaryPacker packer(dictionary, 1);
  std::string binary;
  for (int i = 0; i < 3000; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xff));
  const std::vector<std::string> texts = {LinesWithValues(5000, 20), std::string(), "x", binary,
                                          LinesWithValues(1, 200)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    std::string packed;
    ASSERT_TRUE(packer.Pack(text.data(), text.size(), packed));
    bool worked = false;
    EXPECT_EQ(Unpacked(packed, dictionary, text.size(), &worked), text);
    EXPECT_TRUE(worked);
  }
  std::string packed;
  const std::string alike = LinesWithValues(7000, 20);
  ASSERT_TRUE(packer.Pack(alike.data(), alike.size(), packed));
  EXPECT_LT(packed.size() * 8, alike.size()) << packed.size() << " of " << alike.size();
}

// A stream unpacks only as it was packed: another dictionary, a size
// other than the packed one, or a cut stream is refused.
TEST(DictionaryPackerTest, AStreamUnpackedOtherwiseThanPackedIsRefused) {
  const std::string dictionary = LinesWithValues(100, 20);
  const std::string text = LinesWithValues(300, 20);
  CDictionaryPacker packer(dictionary, 6);
  std::string packed;
  ASSERT_TRUE(packer.Pack(text.data(), text.size(), packed));
  struct Case {
    const char* what;
    std::string packed;
    std::string dictionary;
    size_t size;
  };
  const Case cases[] = {
      {"another dictionary", packed, LinesWithValues(900, 20), text.size()},
      {"no dictionary", packed, std::string(), text.size()},
      {"a size too small", packed, dictionary, text.size() - 1},
      {"a size too large", packed, dictionary, text.size() + 1},
      {"the stream cut", packed.substr(0, packed.size() / 2), dictionary, text.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool worked = true;
    const std::string out = Unpacked(c.packed, c.dictionary, c.size, &worked);
    EXPECT_FALSE(worked && out == text.substr(0, c.size));
  }
}

}  // namespace
