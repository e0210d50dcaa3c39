// Text a write would not give back: every block kind the reader knows (an
// object, an embedded object, an object pointer, an item reference, an
// array of values, an array of object pointers, an array of objects, the
// dynamic properties' block) meets every kind of text a hand may put
// there. Each time the read either keeps what it met (every line written
// back) or notes it (CObjectFile::GetTextNotWrittenBack), or refuses a
// damaged file with its reason; and the text written reads and writes
// again byte for byte. What objtool lists of a file holds every line noted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "objects/object_files/object_file.h"
#include "objects/object_files/object_file_damage.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "tests/objects/support/container_classes.h"
#include "tests/support/name_list.h"

namespace {

// The list the holder's item reference names.
testsupport::NameList& Backdrops() {
  static testsupport::NameList s_List({"Red", "Green", "Blue"}, "Backdrops");
  return s_List;
}

}  // namespace

// Speed, the embedded circle Part, an owned Shape, a Backdrop named in a
// list (an unknown name stands for the default), ints ("Number"), owned
// shapes ("Piece") and circles by value, each a block kind of its own.
class CForeignTextHolder : public CObject {
  DECLARE_CLASS_INFO(CForeignTextHolder)
 public:
  int32_t m_Speed = 0;
  CTestCircle m_Part;
  COwnedObject<CTestShape> m_Shape;
  int32_t m_Backdrop = 0;
  CPropertyArray<int32_t> m_Numbers;
  CPropertyArray<COwnedObject<CTestShape>> m_Pieces;
  CObjectArray<CTestCircle> m_Circles;
};

IMPLEMENT_CLASS_INFO(CForeignTextHolder, CObject, 1.0f)
void CForeignTextHolder::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Speed", PROPERTY_FIELD(CForeignTextHolder, m_Speed), EDIT_EDITABLE, 1));
  info.AddProperty(new CEmbeddedObjectProperty("Part", PROPERTY_FIELD(CForeignTextHolder, m_Part),
                                               CTestCircle::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CObjectPointerProperty("Shape", PROPERTY_FIELD(CForeignTextHolder, m_Shape),
                                              CTestShape::SGetClassInfo(), EDIT_EDITABLE));
  auto* backdrop = new CItemReferenceProperty("Backdrop", PROPERTY_FIELD(CForeignTextHolder, m_Backdrop), Backdrops(),
                                              EDIT_EDITABLE, "Blue");
  backdrop->SetUseDefaultWhenMissing(true);
  info.AddProperty(backdrop);
  info.AddProperty(new CArrayProperty("Numbers", PROPERTY_ARRAY_FIELDS(CForeignTextHolder, m_Numbers),
                                      PROPERTY_FIELD(CForeignTextHolder, m_Numbers), "m_Numbers", false,
                                      new CIntProperty("Number", 0, sizeof(int32_t), EDIT_EDITABLE, 3), EDIT_EDITABLE));
  info.AddProperty(new CArrayProperty(
      "Pieces", PROPERTY_ARRAY_FIELDS(CForeignTextHolder, m_Pieces), PROPERTY_FIELD(CForeignTextHolder, m_Pieces),
      "m_Pieces", false,
      new CObjectPointerProperty("Piece", 0, sizeof(COwnedObjectBase), CTestShape::SGetClassInfo(), EDIT_EDITABLE),
      EDIT_EDITABLE));
  info.AddProperty(new CObjectArrayProperty("Circles", PROPERTY_ARRAY_FIELDS(CForeignTextHolder, m_Circles),
                                            PROPERTY_FIELD(CForeignTextHolder, m_Circles), "m_Circles",
                                            CTestCircle::SGetClassInfo(), EDIT_EDITABLE));
}

namespace {

// The holder as a hand would write it; written once by the writer, it is
// the form each case changes.
const char kHandText[] =
    "CForeignTextHolder\r\n{\r\n"
    "Dynamic Properties=1\r\n{\r\nTest Note=6\r\n}\r\n"
    "Speed=4\r\n"
    "Part=CTestCircle\r\n{\r\nWidth=11\r\nRadius=5\r\n}\r\n"
    "Shape=CTestSquare\r\n{\r\nWidth=17\r\nSide=20\r\n}\r\n"
    "Backdrop=Green\r\n"
    "Numbers=Array\r\n{\r\nItem Count=2\r\nNumber=1\r\nNumber=2\r\n}\r\n"
    "Pieces=Array\r\n{\r\nItem Count=3\r\n"
    "Piece=CTestCircle\r\n{\r\nWidth=12\r\nRadius=3\r\n}\r\n"
    "Piece=CTestSquare\r\n{\r\nWidth=13\r\nSide=6\r\n}\r\n"
    "Piece=CTestSquare\r\n{\r\nWidth=14\r\nSide=16\r\n}\r\n}\r\n"
    "Circles=Array\r\n{\r\nArray Count=2\r\n"
    "Array Item=CTestCircle\r\n{\r\nWidth=15\r\nRadius=7\r\n}\r\n"
    "Array Item=CTestCircle\r\n{\r\nWidth=16\r\nRadius=8\r\n}\r\n}\r\n"
    "}\r\n";

struct Reading {
  bool read = false;
  std::string noted;   // GetTextNotWrittenBack
  std::string damage;  // DescribeObjectFileDamage
  std::string written;
};

Reading ReadAndWrite(const std::string& text) {
  Reading result;
  CForeignTextHolder holder;
  std::unique_ptr<CObjectFile> file = OpenTextFile(text);
  result.read = holder.ReadText(*file);
  result.noted = file->GetTextNotWrittenBack().GetText();
  result.damage = DescribeObjectFileDamage(*file).GetText();
  ForgetObjectFileDamage();
  if (result.read) result.written = ObjectText(holder);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::string Trimmed(const std::string& line) {
  const char* blanks = " \t\r\n";
  const size_t begin = line.find_first_not_of(blanks);
  if (begin == std::string::npos) return std::string();
  return line.substr(begin, line.find_last_not_of(blanks) - begin + 1);
}

// The lines of the input that carry something: not blank, not a rule of
// dashes alone, without the mark at the start of the file.
std::vector<std::string> LinesThatCarry(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> carried;
  for (const std::string& line : Lines(text)) {
    const std::string trimmed = Trimmed(line);
    if (!trimmed.empty() && trimmed.find_first_not_of('-') != std::string::npos) carried.push_back(trimmed);
  }
  return carried;
}

// Where a case puts its text: after the line `anchor` (each unique in the
// writer's form); `value` is a line whose value a case spoils (empty: the
// block has no such line of a kind that reads numbers); `repeat` is a line
// a case adds again after the anchor.
struct Site {
  const char* block;
  const char* anchor;
  const char* value;
  const char* repeat;
};

const Site kSites[] = {
    {"an object", "Speed=4", "Speed=4", "Speed=9"},
    {"an embedded object", "Radius=5", "Radius=5", "Radius=9"},
    {"an object pointer", "Side=20", "Side=20", "Side=21"},
    {"an item reference", "Backdrop=Green", "Backdrop=Green", "Backdrop=Red"},
    {"an array of values", "Number=1", "Number=1", "Item Count=2"},
    {"an array of object pointers", "Item Count=3", "Radius=3", "Item Count=3"},
    {"an array of objects", "Array Count=2", "Radius=7", "Array Count=2"},
    {"the dynamic properties' block", "Test Note=6", "", "Test Note=9"},
};

// The writer's form with a change at the site; false when the case has
// nothing to change there.
using Change = bool (*)(std::string& text, const Site& site);

// The line of the writer's form holding exactly `content` after its tabs:
// where it starts and where its "\r\n" starts.
bool FindLine(const std::string& text, const char* content, size_t* start, size_t* end) {
  for (size_t at = 0; at < text.size();) {
    size_t stop = text.find("\r\n", at);
    if (stop == std::string::npos) stop = text.size();
    if (Trimmed(text.substr(at, stop - at)) == content) {
      *start = at;
      *end = stop;
      return true;
    }
    at = stop + 2;
  }
  return false;
}

bool InsertAfter(std::string& text, const Site& site, const std::string& lines) {
  size_t start = 0;
  size_t end = 0;
  if (!FindLine(text, site.anchor, &start, &end)) return false;
  const std::string indent = text.substr(start, text.find_first_not_of('\t', start) - start);
  std::string inserted;
  for (const std::string& line : Lines(lines)) inserted += indent + line + "\r\n";
  text.insert(end + 2, inserted);
  return true;
}

struct ForeignText {
  const char* what;
  Change change;
  bool costsNoMeaning;  // the read must keep the file whole
};

const ForeignText kForeignTexts[] = {
    {"an unknown key", [](std::string& text, const Site& site) { return InsertAfter(text, site, "My Note=mine"); },
     false},
    {"a line without \"=\"",
     [](std::string& text, const Site& site) { return InsertAfter(text, site, "To do: a harder one"); }, false},
    {"a comment after a rule",
     [](std::string& text, const Site& site) { return InsertAfter(text, site, "---------- the hard part"); }, false},
    {"blank lines and a rule",
     [](std::string& text, const Site& site) { return InsertAfter(text, site, "\n  \t\n----------"); }, true},
    {"a line end without its carriage return, after trailing blanks",
     [](std::string& text, const Site& site) {
       size_t start = 0;
       size_t end = 0;
       if (!FindLine(text, site.anchor, &start, &end)) return false;
       text.replace(end, 2, " \t\n");
       return true;
     },
     true},
    {"blanks after every brace",
     [](std::string& text, const Site&) {
       for (const char* brace : {"{\r\n", "}\r\n"}) {
         const std::string blanked = std::string(1, brace[0]) + " \t\r\n";
         for (size_t at = text.find(brace); at != std::string::npos; at = text.find(brace, at + blanked.size()))
           text.replace(at, 3, blanked);
       }
       return true;
     },
     true},
    {"a byte-order mark",
     [](std::string& text, const Site&) {
       text.insert(0, "\xEF\xBB\xBF");
       return true;
     },
     true},
    {"a value that does not read",
     [](std::string& text, const Site& site) {
       size_t start = 0;
       size_t end = 0;
       if (!*site.value || !FindLine(text, site.value, &start, &end)) return false;
       const size_t equals = text.find('=', start);
       text.replace(equals + 1, end - equals - 1, "fast");
       return true;
     },
     false},
    {"a key given twice", [](std::string& text, const Site& site) { return InsertAfter(text, site, site.repeat); },
     false},
};

class TextNotWrittenBack : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterContainerTestClasses();
    RegisterClassInfo(&CForeignTextHolder::SGetClassInfo);
    TestNoteProperty();
  }
};

}  // namespace

TEST_F(TextNotWrittenBack, EveryBlockKeepsOrNotesWhatAHandWroteThere) {
  const Reading plain = ReadAndWrite(kHandText);
  ASSERT_TRUE(plain.read);
  ASSERT_EQ(plain.noted, "");
  const std::string base = plain.written;
  for (const Site& site : kSites) {
    size_t start = 0;
    size_t end = 0;
    ASSERT_TRUE(FindLine(base, site.anchor, &start, &end)) << site.anchor << " in\n" << base;
  }

  for (const Site& site : kSites) {
    for (const ForeignText& foreign : kForeignTexts) {
      std::string text = base;
      if (!foreign.change(text, site)) continue;
      SCOPED_TRACE(std::string(foreign.what) + " in " + site.block + ":\n" + text);

      const Reading first = ReadAndWrite(text);
      if (!first.read) {
        // Refused whole, with the line that says why.
        EXPECT_FALSE(foreign.costsNoMeaning) << first.damage;
        EXPECT_NE(first.damage, "");
        continue;
      }
      if (foreign.costsNoMeaning) {
        EXPECT_EQ(first.written, base) << "it reads as if the hand had written nothing";
      }
      if (first.noted.empty()) {
        const std::vector<std::string> out = LinesThatCarry(first.written);
        for (const std::string& line : LinesThatCarry(text)) {
          EXPECT_NE(std::find(out.begin(), out.end(), line), out.end())
              << "\"" << line << "\" is neither written back nor noted:\n"
              << first.written;
        }
      } else {
        EXPECT_EQ(first.noted.rfind("line ", 0), 0u) << "the note names its line: " << first.noted;
      }

      // What was written reads clean and writes the same bytes again.
      const Reading second = ReadAndWrite(first.written);
      ASSERT_TRUE(second.read) << second.damage;
      EXPECT_EQ(second.noted, "");
      EXPECT_EQ(second.written, first.written);
    }
  }
}

// A count that the elements after it do not bear out is said with the
// count line and the number of elements that do follow, blank lines and
// foreign lines between them not counted as elements nor ending the array.
TEST_F(TextNotWrittenBack, ACountOtherThanTheElementsIsSaidWithTheElementsThatFollow) {
  const struct {
    const char* array;
    std::string text;
    const char* damage;
  } cases[] = {
      {"values",
       "CForeignTextHolder\r\n{\r\nNumbers=Array\r\n{\r\nItem Count=5\r\nNumber=1\r\n\r\nNumber=2\r\n"
       "My Note=x\r\nNumber=3\r\n}\r\n}\r\n",
       "line 5: the array \"Numbers\" declares 5 items, but 3 follow"},
      {"objects",
       "CForeignTextHolder\r\n{\r\nCircles=Array\r\n{\r\nArray Count=1\r\n\r\n"
       "Array Item=CTestCircle\r\n{\r\n}\r\n\r\nArray Item=CTestCircle\r\n{\r\n}\r\n}\r\n}\r\n",
       "line 5: the array \"Circles\" declares 1 items, but 2 follow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.array);
    const Reading reading = ReadAndWrite(c.text);
    EXPECT_FALSE(reading.read);
    EXPECT_EQ(reading.damage, c.damage);
  }
}

// What objtool lists: every line no write gives back, however many come
// before it, each with its own line, in the file's order.
TEST_F(TextNotWrittenBack, EveryLineNotWrittenBackIsListedWithItsLine) {
  const std::string text =
      "CForeignTextHolder\r\n{\r\n"
      "A note without equals\r\n"  // 3
      "Speed=fast\r\n"             // 4
      "Speed=4\r\n"                // 5
      "Part=CTestCircle\r\n{\r\n"
      "Radius=big\r\n"  // 8
      "}\r\n"
      "Backdrop=Purple\r\n"  // 10
      "Numbers=Array\r\n{\r\n"
      "Number=1\r\n"
      "My Note=x\r\n"   // 14
      "Number=two\r\n"  // 15
      "}\r\n"
      "---------- the hard part\r\n"  // 17
      "Future=1\r\n"                  // 18: kept, not listed as dropped
      "}\r\n";
  CForeignTextHolder holder;
  std::unique_ptr<CObjectFile> file = OpenTextFile(text);
  ASSERT_TRUE(holder.ReadText(*file));
  std::vector<int> dropped;
  std::vector<int> unknown;
  for (const LineNotWrittenBack& line : ListLinesNotWrittenBack(*file))
    (line.unknownKey ? unknown : dropped).push_back(line.line);
  EXPECT_EQ(dropped, (std::vector<int>{3, 4, 5, 8, 10, 14, 15, 17}));
  EXPECT_EQ(unknown, (std::vector<int>{18}));
}
