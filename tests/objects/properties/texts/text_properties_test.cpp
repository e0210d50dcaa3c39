/*
 * Checks how the text-valued fields of a CTextSample are written, read, copied, compared and reset
 * through their property descriptors. A typical case looks up a descriptor by name, puts a value
 * into the shared sample, and passes it as text, binary or a message stream into a second sample
 * that was never reset, so a value found there came from the read. Expected texts are exact bytes:
 * the file's own line ends are CRLF, while line breaks inside a value stay a bare LF.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/text/localization.h"
#include "tests/objects/support/kind_samples.h"
#include "tests/support/temp_dir.h"

namespace {

class TextKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs again before every test, so registering the same classes repeatedly in one process has
    // to be harmless.
    RegisterKindSamples();
    sample.ResetToDefaults();
  }
  CProperty* P(const char* name) { return PropertyOf(sample, name); }

  CTextSample sample;
};

TEST_F(TextKinds, CTextDefaultsNullAndEquality) {
  EXPECT_STREQ(sample.m_Module, "core");
  CProperty* module = P("Module");
  EXPECT_TRUE(module->IsDefault(&sample));

  CTextSample other;  // never reset: the field is null
  EXPECT_EQ(other.m_Module, nullptr);
  EXPECT_EQ(WriteFieldText(module, &other), "Module=\r\n");
  module->FromString(&sample, "", nullptr);
  EXPECT_TRUE(module->IsEqual(&sample, &other, module)) << "null counts as empty";
  // Compared both ways round, because the null pointer is then once the right and once the left
  // operand.
  EXPECT_TRUE(module->IsEqual(&other, &sample, module));

  // A descriptor without a default resets to null.
  CCharPtrProperty bare("Bare", PROPERTY_FIELD(CTextSample, m_Module), EDIT_EDITABLE);
  // This descriptor covers the same field as "Module" but carries no "core" default, which is why
  // the reset gives null here.
  bare.ResetToDefault(&sample);
  EXPECT_EQ(sample.m_Module, nullptr);
  EXPECT_TRUE(bare.IsDefault(&sample));
}

TEST_F(TextKinds, CTextRoundTripsAndRefusesDamagedLengths) {
  CProperty* module = P("Module");
  module->FromString(&sample, "net/peer 2", nullptr);
  CTextSample read;
  ReadFieldText(module, &read, WriteFieldText(module, &sample));
  EXPECT_STREQ(read.m_Module, "net/peer 2");

  const std::string bytes = WriteFieldBinary(module, &sample);
  // Four length bytes, low byte first (0x0a = 10), then the 10 characters without a terminator: 14
  // bytes. The explicit 14 is needed because the literal contains zero bytes, and a plain C string
  // would end after the first byte.
  EXPECT_EQ(bytes, std::string("\x0a\x00\x00\x00net/peer 2", 14));
  CTextSample fromBinary;
  ASSERT_TRUE(ReadFieldBinary(module, &fromBinary, bytes));
  EXPECT_STREQ(fromBinary.m_Module, "net/peer 2");

  const std::string damaged[] = {
      std::string("\xff\xff\xff\xff", 4),      // negative
      std::string("\x0b\x00\x00\x00net", 7),  // longer than the bytes left
      std::string("\x01\x00", 2),             // the length itself cut off
  };
  // The target still holds the text of the good read above; only the refusal is checked, not what
  // a failed read leaves in the field.
  for (const std::string& d : damaged) EXPECT_FALSE(ReadFieldBinary(module, &fromBinary, d));

  CTextSample streamed;
  SendFieldThroughStream(module, &sample, &streamed);
  EXPECT_STREQ(streamed.m_Module, "net/peer 2");

  CTextSample copy;
  module->CopyValue(&copy, &sample, module);
  EXPECT_STREQ(copy.m_Module, "net/peer 2");
  // Equal text at another address: the copy needs its own buffer, or a change to one sample's text
  // would reach the other.
  EXPECT_NE(copy.m_Module, sample.m_Module);
}

TEST_F(TextKinds, StringWritingFollowsAlwaysWriteAndEmptiness) {
  CProperty* name = P("Name");
  EXPECT_STREQ(sample.m_Name.GetText(), "Nameless");
  // An empty name is still written while the always-write flag is on. With the flag off, only a
  // name with text in it is written.
  sample.m_Name.Empty();
  EXPECT_TRUE(name->ShouldWrite(&sample));
  name->SetAlwaysWrite(false);
  EXPECT_FALSE(name->ShouldWrite(&sample));
  sample.m_Name = "Ann";
  EXPECT_TRUE(name->ShouldWrite(&sample));
  // The descriptor belongs to the class and not to this sample, so the flag is put back for the
  // tests that run later.
  name->SetAlwaysWrite(true);
  EXPECT_EQ(WriteFieldText(name, &sample), "Name=Ann\r\n");
}

struct MultiLineCase {
  const char* text;
  const char* written;  // what follows "Name="
};

TEST_F(TextKinds, MultiLineTextsTravelAsBlocks) {
  // A line break in the value selects the block form. The CRLF before the closing brace belongs to
  // the block, not to the text: "a\n\nb\n" is written with its own last LF followed by that CRLF,
  // and the reader must remove only the CRLF for the trailing LF to survive.
  const MultiLineCase cases[] = {
      {"one line", "one line\r\n"},
      {"first\nsecond", "multi-line\r\n{\r\nfirst\nsecond\r\n}\r\n"},
      {"\tindented\n  kept", "multi-line\r\n{\r\n\tindented\n  kept\r\n}\r\n"},
      {"\nleading empty line", "multi-line\r\n{\r\n\nleading empty line\r\n}\r\n"},
      {"a\n\nb\n", "multi-line\r\n{\r\na\n\nb\n\r\n}\r\n"},
      {"Multi-Line", "multi-line\r\n{\r\nMulti-Line\r\n}\r\n"},  // the word itself is not mistaken for a block
  };
  CProperty* name = P("Name");
  for (const MultiLineCase& c : cases) {
    sample.m_Name = c.text;
    const std::string text = WriteFieldText(name, &sample);
    EXPECT_EQ(text, std::string("Name=") + c.written) << c.text;
    CTextSample read;
    ReadFieldText(name, &read, text);
    EXPECT_STREQ(read.m_Name.GetText(), c.text);
  }
}

TEST_F(TextKinds, BlockEndsAtATrimmedBraceAndIgnoresIndentation) {
  CProperty* name = P("Name");
  // Inside an indented object the text after "{" starts at the margin.
  sample.m_Name = "x\ny";
  auto stream = std::make_unique<CMemoryStream>();
  // Taken before the move, since the file owns the stream afterwards and the written bytes are
  // still needed.
  CMemoryStream* memory = stream.get();
  CObjectFile file;
  ASSERT_TRUE(file.OpenMemory(std::move(stream), FILE_WRITE));
  file.Indent();
  name->WriteName(&sample, file);
  name->WriteTextValue(&sample, file);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetSize()),
            "\tName=multi-line\r\n\t{\r\nx\ny\r\n\t}\r\n\t");
  // The braces are indented but the text lines are not, so indenting has to be back on once the
  // block is done. The final tab in the bytes above is the indent already placed for the next
  // line.
  EXPECT_TRUE(file.IsIndentEnabled());

  CTextSample read;
  // The block word matches in any letter case and the closing brace matches with blanks around it.
  // CRLF between text lines becomes LF, blanks within the text lines stay, and "Next=1" is left
  // outside the value.
  ReadFieldText(name, &read, "Name=MULTI-LINE\r\n{\r\n\tone\r\n  two  \r\n \t}  \r\nNext=1\r\n");
  EXPECT_STREQ(read.m_Name.GetText(), "\tone\n  two  ");
  // Without a file the block cannot be read: the field is empty.
  name->FromString(&read, "multi-line", nullptr);
  EXPECT_TRUE(read.m_Name.IsEmpty());
}

// A line that is only "}" must not end the block: the text and everything
// after it survive a write and a read, and a second write gives the same bytes.
TEST_F(TextKinds, BlockTextWithABraceLineSurvives) {
  CProperty* name = P("Name");
  // Since the closing line is trimmed before it is compared, a brace among blanks is as risky as a
  // bare one. The last text mixes a doubled brace with a lone one, and both must come back as they
  // were.
  const char* cases[] = {"a\n}\nb", "}\n", "\n  }  \n", "x\n}}\n}"};
  for (const char* text : cases) {
    sample.m_Name = text;
    const std::string written = WriteFieldText(name, &sample);
    CTextSample read;
    // The extra line gives a reader that misses the end of the block something to swallow, which
    // would show up in the comparison.
    ReadFieldText(name, &read, written + "Next=1\r\n");
    EXPECT_TRUE(name->IsEqual(&read, &sample, name)) << text;
    EXPECT_EQ(WriteFieldText(name, &read), written) << text;
  }
}

TEST_F(TextKinds, UnicodeHexEscapesAreDecodedOnEveryRoad) {
  CProperty* name = P("Name");
  // Four hex digits make one 16-bit character, low byte first: 4100 is 0x0041 ("A") and 3A04 is
  // 0x043A, hence the length of 2.
  name->FromString(&sample, "UNICODE-HEX<41003A04>", nullptr);
  ASSERT_TRUE(sample.m_Name.IsWide());
  EXPECT_EQ(sample.m_Name.GetLength(), 2);
  EXPECT_EQ(sample.m_Name.GetAt(1), 0x43A);

  // The 16-bit text goes through text and binary files in its escaped form.
  CTextSample fromText;
  ReadFieldText(name, &fromText, WriteFieldText(name, &sample));
  EXPECT_TRUE(name->IsEqual(&fromText, &sample, name));
  CTextSample fromBinary;
  ASSERT_TRUE(ReadFieldBinary(name, &fromBinary, WriteFieldBinary(name, &sample)));
  EXPECT_TRUE(name->IsEqual(&fromBinary, &sample, name));
  CTextSample streamed;
  SendFieldThroughStream(name, &sample, &streamed);
  EXPECT_TRUE(name->IsEqual(&streamed, &sample, name));
}

TEST_F(TextKinds, StringBinaryRefusesDamagedLengths) {
  CProperty* name = P("Name");
  CTextSample read;
  EXPECT_TRUE(ReadFieldBinary(name, &read, std::string("\x00\x00\x00\x00", 4)));
  EXPECT_TRUE(read.m_Name.IsEmpty());
  // The literal is split because a, b and c are hex digits: written together, they would become
  // part of the last \x00 escape.
  EXPECT_TRUE(ReadFieldBinary(name, &read, std::string("\x03\x00\x00\x00" "abc", 7)));
  EXPECT_STREQ(read.m_Name.GetText(), "abc");
  EXPECT_FALSE(ReadFieldBinary(name, &read, std::string("\x04\x00\x00\x00" "abc", 7)));
  // The length 0x80000000 is negative as a signed 32-bit number, and the line after it has only
  // one of the four length bytes.
  EXPECT_FALSE(ReadFieldBinary(name, &read, std::string("\x00\x00\x00\x80" "abc", 7)));
  EXPECT_FALSE(ReadFieldBinary(name, &read, std::string("\x03", 1)));
}

TEST_F(TextKinds, LocalizableStringKeepsSourceAndTranslation) {
  testsupport::TempDir dir;
  dir.WriteFile("Local.txt", "ENGLISH: Hello[END]\r\nLOCALIZED: Bonjour[END]\r\n\r\n");
  // Must come before the text is set: the translation is a stored field that FromString fills
  // together with the source.
  GetLocalizationTable().Load((dir / "Local.txt").c_str());

  CProperty* title = P("Title");
  title->FromString(&sample, "Hello", nullptr);
  EXPECT_STREQ(sample.m_Title.source.GetText(), "Hello");
  EXPECT_STREQ(sample.m_Title.translation.GetText(), "Bonjour");
  // Only the source goes into the text form; the translation does not appear in the line.
  EXPECT_EQ(WriteFieldText(title, &sample), "Title=Hello\r\n");

  CTextSample read;
  ASSERT_TRUE(ReadFieldBinary(title, &read, WriteFieldBinary(title, &sample)));
  EXPECT_STREQ(read.m_Title.translation.GetText(), "Bonjour");
  CTextSample copy;
  title->CopyValue(&copy, &sample, title);
  EXPECT_STREQ(copy.m_Title.translation.GetText(), "Bonjour");
  EXPECT_TRUE(title->IsEqual(&copy, &sample, title));
  title->ResetToDefault(&copy);
  EXPECT_TRUE(copy.m_Title.translation.IsEmpty());
}

TEST_F(TextKinds, StringValuesOutsideObjects) {
  auto* title = static_cast<CStringProperty*>(P("Title"));
  // The elements are string pairs although the descriptor is held as a CStringProperty. They
  // arrive constructed, so they can be assigned at once, and the block goes back through the same
  // descriptor.
  void* pairs = title->AllocateArray(3);
  auto* values = static_cast<CStringPair*>(pairs);
  values[2].source = "kept alive by the array";
  EXPECT_TRUE(values[0].source.IsEmpty());
  title->FreeArray(pairs);

  // The offset is 0 because the value is not a member of CTextSample. Until the sample gets a
  // value of its own, reading gives the descriptor's default "none"; GetOrCreateDynamicValue makes
  // the storage that FromString then writes to.
  auto* note = new CStringProperty("Sample Note", 0, sizeof(CString), EDIT_EDITABLE, "none");
  AddDynamicProperty(CTextSample::SGetClassInfo(), note, 0, nullptr);
  EXPECT_STREQ(note->GetDynamicValue(&sample).GetText(), "none");
  note->FromString(sample.GetOrCreateDynamicValue(note), "written", nullptr);
  EXPECT_STREQ(note->GetDynamicValue(&sample).GetText(), "written");
}

}  // namespace
