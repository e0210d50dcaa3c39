#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "platform/desktop/dialog.h"
#include "platform/filesystem/fs.h"
#include "platform/null/null_backend.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace localization_table_test {
namespace {

// A null and an empty note both give the bare English text. With a note the end mark becomes part
// of the key: "Exit" noted "Leave the editor" gives "Exit[END] (Leave the editor)", so the two
// never collide.
std::string Key(const std::string& english, const char* note) {
  return note != nullptr && *note != 0 ? english + "[END] (" + note + ")" : english;
}

// The exact bytes of an appended entry.
std::string Entry(const std::string& english, const char* note) {
  // The LOCALIZED part repeats the English text, so an appended entry changes nothing when it is
  // read back. The note stands on the ENGLISH line only, and line ends are CR LF whatever the rest
  // of the file uses.
  std::string entry = "ENGLISH: " + english + "[END]";
  if (note != nullptr && *note != 0) entry += std::string(" (") + note + ")";
  return entry + "\r\nLOCALIZED: " + english + "[END]\r\n\r\n";
}

// Lets a test show that a failed append leaves no second file beside the original.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : platform::FindFiles(folder + "/*")) names.push_back(entry.name);
  return names;
}

// The search resumes one character after each match, so overlapping matches count as well: "aa"
// occurs twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Gives each test its own folder, and helpers that turn the literal list and the captured boxes
// into values to compare.
class LocalizationTable : public testing::Test {
 protected:
  void TearDown() override {
    // Loads translate every literal of the program, also those that outlive
    // the test's contexts; later tests expect English.
    const CLocalizedStringList& list = CLocalizationTable::GetLiterals();
    // This runs after the test body, when its local literals are already destroyed, so the loop
    // relies on a destroyed literal having left the list.
    for (uint32_t i = 0; i < list.GetCount(); ++i) *list[i].literal = CString(list[i].literal->GetEnglishText());
  }

  // Replaces the whole file, so a test can call it again to restore the starting bytes. The answer
  // is the full path, which loads without any base folder.
  std::string WriteLocal(const std::string& bytes) {
    dir.WriteFile("Local.txt", bytes);
    return dir / "Local.txt";
  }

  // What a load appends for the registered literals whose keys the file does
  // not list: one entry per key, in order of registration.
  static std::string MissingEntries(std::set<std::string> listed) {
    std::string entries;
    const CLocalizedStringList& list = CLocalizationTable::GetLiterals();
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
      const std::string english = list[i].literal->GetEnglishText();
      // The set is a copy that grows as the loop runs, so a second literal with the same key adds
      // nothing: two "Also missing" without a note give one entry. The caller passes keys in the
      // form Key makes, and must call while its own literals are still alive, or their entries are
      // left out.
      if (listed.insert(Key(english, list[i].note)).second) entries += Entry(english, list[i].note);
    }
    return entries;
  }

  // The texts of the boxes, each of which must be a localization error.
  static std::vector<std::string> TextsOf(const std::vector<platform::CapturedBox>& boxes) {
    std::vector<std::string> texts;
    for (const platform::CapturedBox& box : boxes) {
      EXPECT_EQ(box.caption, FatalReportCaption("Error in localization text").GetText());
      texts.push_back(box.text);
    }
    return texts;
  }
  // Taking the boxes also empties the store, so each call sees only what was raised since the
  // previous one.
  static std::vector<std::string> BoxTexts() { return TextsOf(platform::TakeCapturedBoxes()); }

  testsupport::FatalExitGuard exitGuard;  // an unexpected fatal exit fails the test
  testsupport::TempDir dir;
};

TEST_F(LocalizationTable, TranslationsReplaceEnglishTextsByKeyAndNote) {
  CLocalizedString exit("Exit", nullptr);
  CLocalizedString exitWithNote("Exit", "Leave the editor");
  CLocalizedString twoLines("Line one\ntwo", nullptr);
  CLocalizedString buildWithoutNote("Build", nullptr);
  // The text mixes what the reader must accept: blank lines holding spaces or tabs, keywords in
  // other letter case, CR LF beside bare LF, parts that run over two lines, and words after the
  // end mark. A part's lines are joined with a single LF, so "Ligne un" and "deux" become "Ligne
  // un\ndeux".
  const std::string path = WriteLocal(
      "ENGLISH: Exit[END]\r\n"
      "LOCALIZED: Quitter[END]\r\n"
      "\r\n \t\r\n"
      "english: Line one\r\n"
      "two[END]\r\n"
      "Localized: Ligne un\n"
      "deux[END] trailing\n"
      "ENGLISH: Build[END] (As in \"Qor Demo Version 1.0 BUILD 345\")\r\n"
      "LOCALIZED: Version[END]\r\n");

  CLocalizationTable table;
  ASSERT_TRUE(table.Load(path.c_str()));
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_FALSE(table.IsNotReadFromDisk());

  EXPECT_STREQ(exit.GetText(), "Quitter");
  const int index = table.FindKey(CString("Exit"));
  ASSERT_GE(index, 0);
  // Both sides are character pointers, so this compares addresses and not contents.
  EXPECT_EQ(exit.GetText(), table.GetPair(static_cast<uint32_t>(index)).translation.GetText())
      << "the translation is shared, not copied";
  EXPECT_STREQ(twoLines.GetText(), "Ligne un\ndeux");
  EXPECT_STREQ(exitWithNote.GetText(), "Exit") << "a note makes another key";
  EXPECT_STREQ(buildWithoutNote.GetText(), "Build") << "only the literal with the note is translated";

  // The version text is built from a "Build" literal that carries the note used in the file, so
  // its translation shows up here while the literal without a note stays English.
  CString version;
  GetVersionText(version);
  EXPECT_STREQ(version.GetText(), "1.0 Version 19");

  // Strictly less, so the check also rules out two pairs with the same key.
  for (uint32_t i = 1; i < table.GetCount(); ++i) {
    EXPECT_LT(table.GetPair(i - 1).key.Compare(table.GetPair(i).key), 0) << "pairs are sorted by key";
  }
  // Capacity is expected in whole steps of ten.
  EXPECT_EQ(table.GetCapacity() % 10, 0u);
  EXPECT_GE(table.GetCapacity(), table.GetCount());
}

TEST_F(LocalizationTable, SixteenBitFileIsReadAndAppendedInItsWidth) {
  CLocalizedString exit("Exit", nullptr);
  CLocalizedString missing("Missing", nullptr);
  // Widens by adding a zero high byte, low byte first, which is right only for ASCII text. The
  // braces build a two-character string, so the zero is kept.
  auto wide = [](const std::string& text) {
    std::string bytes;
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
  };
  const std::string original = "\xFF\xFE" + wide("ENGLISH: Exit[END]\r\nLOCALIZED: Quitter[END]\r\n");
  const std::string path = WriteLocal(original);

  CLocalizationTable table;
  ASSERT_TRUE(table.Load(path.c_str()));
  EXPECT_STREQ(exit.GetText(), "Quitter");
  // The entries follow in 16-bit units with no second byte-order mark between the old text and the
  // new.
  EXPECT_EQ(dir.ReadFile("Local.txt"), original + wide(MissingEntries({"Exit"})));
}

// A 16-bit file cut inside its last unit: the entry goes over the odd byte,
// so its units stay aligned and the file loads again without a fault.
TEST_F(LocalizationTable, SixteenBitFileCutInsideAUnitIsAppendedAligned) {
  CLocalizedString exit("Exit", nullptr);
  CLocalizedString missing("Missing", nullptr);
  auto wide = [](const std::string& text) {
    std::string bytes;
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
  };
  const std::string whole = "\xFF\xFE" + wide("ENGLISH: Exit[END]\r\nLOCALIZED: Quitter[END]\r\n");
  // The single "G" is half a unit. Were the entries put after it, every later unit would be
  // shifted by one byte.
  const std::string path = WriteLocal(whole + "G");

  CLocalizationTable table;
  ASSERT_TRUE(table.Load(path.c_str()));
  EXPECT_EQ(dir.ReadFile("Local.txt"), whole + wide(MissingEntries({"Exit"})));
  CLocalizationTable again;
  EXPECT_TRUE(again.Load(path.c_str()));
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_STREQ(exit.GetText(), "Quitter");
}

TEST_F(LocalizationTable, VersionTitleAndBuild) {
  EXPECT_EQ(GetBuildNumber(), 19);
  CString text;
  // No table is loaded here, so the English words are expected; a translation left behind by an
  // earlier test would break this.
  GetVersionText(text);
  EXPECT_STREQ(text.GetText(), "1.0 Build 19");
  GetProductTitle(text);
  EXPECT_STREQ(text.GetText(), "Caskwel Tessaline");
}

TEST_F(LocalizationTable, TokenCheckWantsEveryPlaceholderInAnyOrder) {
  struct Case {
    const char* english;
    const char* translation;
    std::vector<std::string> reports;  // messages, in order
  };
  const std::string missing = "Bad Localization.  Localized version of the string is missing the \"";
  // A token is the percent sign, the next character and any bracketed name, so "%d" does not stand
  // in for "%d[Quantity]". Tokens are matched one for one: "%s and %s" against "%s" leaves one
  // unmatched and gives one report. Extra tokens in the translation pass, and a percent sign
  // before a space, a full stop or the end of the text is no token.
  const Case cases[] = {
      {"%d[Quantity] rings, %s left", "%s left, %d[Quantity] rings", {}},
      {"%d[Quantity] rings, %s left", "%d rings", {missing + "%d[Quantity]\" token", missing + "%s\" token"}},
      {"%s and %s", "%s", {missing + "%s\" token"}},
      {"%s", "%s, %d and more", {}},
      {"100% sure, 5%. 7%", "certain", {}},
      {"%%", "100", {missing + "%%\" token"}},
      {"%%", "%%", {}},
      {"%d[Oops", "x", {"Bad string to be localized.  No closing ]"}},
  };
  for (const Case& c : cases) {
    CLocalizationTable table;
    // The 7 is only the line number to be quoted in the message; no file is read.
    table.CheckTokens(7, CString(c.english), CString(c.translation));
    std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), c.reports.size()) << c.english << " / " << c.translation;
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i], "Error in localization text at line 7.  " + c.reports[i] +
                              "  The problem occured in the line with english text of \"" + c.english + "\"");
    }
    EXPECT_EQ(table.HasError(), !c.reports.empty()) << c.english;
  }

  // The switch belongs to the class, not to one table, so it is set before the table is made. With
  // it off, a lost token raises no box and sets no error.
  CLocalizationTable::SetTokenCheckEnabled(false);
  CLocalizationTable table;
  table.CheckTokens(7, CString("%d rings"), CString("rings"));
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_FALSE(table.HasError());
}

// An error does not stop the reading: later faults are still reported, and the program ends only
// after the last of them.
TEST_F(LocalizationTable, MalformedFileReportsEveryErrorThenEnds) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> reports;  // each box's text starts so
  };
  const std::string expectEnglish = "Was expecting to find a line starting with \"ENGLISH: \" but instead found \"";
  const std::string expectLocalized =
      "Was expecting to find a line starting with \"LOCALIZED: \" but instead found \"";
  const std::string newEntry = "Found the begining of a new line before the previous line was properly terminated.";
  const std::string noEnglishEnd = "Could not find the \"[END]\" in the english version of the string\"";
  const std::string noLocalizedEnd = "Could not find the \"[END]\" in the localized version of the string\"";
  auto at = [](int line, const std::string& message) {
    return "Error in localization text at line " + std::to_string(line) + ".  " + message;
  };
  const Case cases[] = {
      {"every kind of fault",
       "hello\n"
       "ENGLISH: One[END]\n"
       "LOCALIZED: Un[END]\n"
       "ENGLISH: Two\n"
       "ENGLISH: Three[END]\n"
       "LOCALIZED: Trois[END]\n"
       "ENGLISH: Four[END]\n"
       "Vier[END]\n"
       "ENGLISH: Five %d[END]\n"
       "LOCALIZED: Cinq[END]\n"
       "ENGLISH: Six[END]\n",
       {at(1, expectEnglish + "hello\".  "), at(5, newEntry), at(8, expectLocalized + "Vier[END]\".  "),
        at(8, noLocalizedEnd), at(10, "Bad Localization.  Localized version of the string is missing the \"%d\""),
        at(11, expectLocalized + "\".  "), at(11, noLocalizedEnd)}},
      {"file ends inside an English part",
       "ENGLISH: never\nends",
       {at(2, noEnglishEnd), at(2, expectLocalized + "\".  "), at(2, noLocalizedEnd)}},
      {"file ends inside a localized part",
       "ENGLISH: Ok[END]\nLOCALIZED: still\ngoing\n",
       {at(3, noLocalizedEnd)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLocalizedString one("One", nullptr);
    const std::string path = WriteLocal(c.file);
    EXPECT_TRUE(BoxTexts().empty());
    // The table lives inside the captured call because Load is not expected to return for these
    // files.
    const testsupport::FatalReport report = testsupport::CaptureFatal([&] {
      CLocalizationTable table;
      table.Load(path.c_str());
    });
    EXPECT_TRUE(report.exited) << "the load returned";
    EXPECT_EQ(report.code, -1);
    std::vector<std::string> texts = TextsOf(report.boxes);
    ASSERT_EQ(texts.size(), c.reports.size());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message is left open.
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(c.reports[i], 0), 0u) << texts[i];
    EXPECT_EQ(dir.ReadFile("Local.txt"), c.file) << "nothing is appended to a malformed file";
    // The first file holds a sound entry for "One", yet the literal stays English because the load
    // ended with errors.
    EXPECT_STREQ(one.GetText(), "One");
  }
}

TEST_F(LocalizationTable, MissingTextsAreAppendedOnceAndFoundNextTime) {
  CLocalizedString titled("Never listed", "Title of a window");
  CLocalizedString plain("Also missing", nullptr);
  // Shares its key with the literal above, so the pair must yield one entry.
  CLocalizedString twin("Also missing", nullptr);
  const std::string original = "ENGLISH: Exit[END]\r\nLOCALIZED: Quitter[END]\r\n";
  const std::string path = WriteLocal(original);

  CLocalizationTable table;
  ASSERT_TRUE(table.Load(path.c_str()));
  const std::string appended = dir.ReadFile("Local.txt");
  EXPECT_EQ(appended, original + MissingEntries({"Exit"}));
  EXPECT_EQ(Occurrences(appended, Entry("Never listed", "Title of a window")), 1);
  EXPECT_EQ(Occurrences(appended, "ENGLISH: Also missing[END]"), 1);
  EXPECT_STREQ(titled.GetText(), "Never listed");

  // Texts of data objects go the same road, once each.
  CString name("Bumper");
  // An unknown text is appended during the call, without another load. The Translate below asks
  // for the same key and must find it known, so only one "Bumper" entry is written.
  table.Localize(name, nullptr);
  CString again("Bumper");
  table.Translate(again, nullptr);
  EXPECT_STREQ(again.GetText(), "Bumper");
  EXPECT_EQ(dir.ReadFile("Local.txt"), appended + Entry("Bumper", nullptr));
  EXPECT_TRUE(BoxTexts().empty());

  // The next start finds everything and writes nothing.
  const std::string complete = dir.ReadFile("Local.txt");
  CLocalizationTable next;
  ASSERT_TRUE(next.Load(path.c_str()));
  EXPECT_EQ(dir.ReadFile("Local.txt"), complete);
  EXPECT_TRUE(BoxTexts().empty());
}

// An append cut short at any byte (a full disk, a crash) leaves the file as
// it was: it loads, and the next start appends the entries after all. The
// file is never opened for writing in place.
TEST_F(LocalizationTable, AnAppendCutAtAnyByteLeavesAFileThatLoads) {
  CLocalizedString missing("Cut short", "Appended while the disk fills");
  // There is no line end after the last mark, so the append has to supply one as well as the
  // entries.
  const std::string narrow = "ENGLISH: X[END]\r\nLOCALIZED: Y[END]";
  std::string wide = "\xFF\xFE";
  for (char c : narrow) wide += std::string{c, '\0'};
  for (const std::string& start : {narrow, wide}) {
    const std::string path = WriteLocal(start);
    size_t full = 0;
    {
      // The full length depends on the literals registered in the program, so it is measured with
      // a real load, after which the starting bytes are put back for the cuts.
      CLocalizationTable probe;  // how long the appended file becomes
      ASSERT_TRUE(probe.Load(path.c_str()));
      full = dir.ReadFile("Local.txt").size();
      WriteLocal(start);
    }
    ASSERT_GT(full, start.size());
    // Failure is expected right up to the full length, which holds only if the whole file is
    // written anew. The narrow start is 34 bytes, so if just the entries were written, a room of
    // full - 7 would already be enough.
    for (size_t room = 0; room < full; room += 7) {
      SCOPED_TRACE(room);
      platform::SimulateDiskFullAfter(static_cast<int64_t>(room));
      CLocalizationTable cut;
      // A failed append does not fail the load, since the translations have been read by then.
      EXPECT_TRUE(cut.Load(path.c_str()));
      // Lifts the limit before the checks, and before the final load that must be able to write.
      platform::SimulateDiskFullAfter(-1);
      EXPECT_EQ(dir.ReadFile("Local.txt"), start);
      EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"Local.txt"});
    }
    CLocalizationTable next;
    EXPECT_TRUE(next.Load(path.c_str()));
    EXPECT_EQ(dir.ReadFile("Local.txt").size(), full);
    EXPECT_TRUE(BoxTexts().empty());
  }
}

TEST_F(LocalizationTable, AppendingAfterAnUnterminatedLastLineKeepsTheFileReadable) {
  CLocalizedString missing("Missing", nullptr);
  const std::string original = "ENGLISH: Exit[END]\nLOCALIZED: Quitter[END]";
  const std::string path = WriteLocal(original);

  CLocalizationTable table;
  ASSERT_TRUE(table.Load(path.c_str()));
  // A line end goes in before the first entry. Without it "ENGLISH: " would land on the line of
  // "Quitter[END]", as trailing words after an end mark, and its entry would be lost.
  EXPECT_EQ(dir.ReadFile("Local.txt"), original + "\r\n" + MissingEntries({"Exit"}));

  CLocalizationTable next;
  EXPECT_TRUE(next.Load(path.c_str()));
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_STREQ(missing.GetText(), "Missing");
}

TEST_F(LocalizationTable, LocalizeReportsALostPlaceholderWithoutEnding) {
  const std::string path = WriteLocal(
      "ENGLISH: Score %d[END]\nLOCALIZED: Punkte[END]\n"
      "ENGLISH: Lives %d[END]\nLOCALIZED: %d Leben[END]\n");
  CLocalizationTable::SetTokenCheckEnabled(false);  // the file's own check is not under test here
  CLocalizationTable table;
  ASSERT_TRUE(table.Load(path.c_str()));
  // The check is needed again from here, because Localize is to notice the lost token itself.
  CLocalizationTable::SetTokenCheckEnabled(true);

  CString lives("Lives %d");
  table.Localize(lives, nullptr);
  EXPECT_STREQ(lives.GetText(), "%d Leben");
  EXPECT_TRUE(BoxTexts().empty());

  CString score("Score %d");
  table.Localize(score, nullptr);
  // The translation is used even though it was reported.
  EXPECT_STREQ(score.GetText(), "Punkte");
  std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u);
  // The text comes from a caller and not from a line of the file, so the line number is -1.
  EXPECT_EQ(texts[0].rfind("Error in localization text at line -1.  Bad Localization.", 0), 0u) << texts[0];
  EXPECT_TRUE(table.HasError());
}

TEST_F(LocalizationTable, NoFileLeavesEnglishAndWritesNothing) {
  CLocalizedString exit("Exit", nullptr);
  CLocalizationTable table;
  CString text("Exit");
  table.Translate(text, nullptr);  // nothing loaded yet
  EXPECT_STREQ(text.GetText(), "Exit");

  SetBaseFolder(dir.path().c_str());
  // The full path and the bare name, looked up through the base folder, must both fail.
  EXPECT_FALSE(table.Load((dir / "Local.txt").c_str()));
  EXPECT_FALSE(table.Load("Local.txt"));
  EXPECT_FALSE(table.IsLoaded());
  EXPECT_STREQ(exit.GetText(), "Exit");
  // After a failed load a lookup must not create the file.
  table.Translate(text, nullptr);
  EXPECT_FALSE(dir.Exists("Local.txt"));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LocalizationTable, FileFoundThroughTheBaseFolderIsAppendedThere) {
  CLocalizedString exit("Exit", nullptr);
  const std::string original = "ENGLISH: Exit[END]\r\nLOCALIZED: Quitter[END]\r\n";
  WriteLocal(original);
  SetBaseFolder(dir.path().c_str());

  CLocalizationTable table;
  ASSERT_TRUE(table.Load("Local.txt"));
  // True here because the bare name was resolved through the base folder; the load by full path in
  // the first test answers false.
  EXPECT_TRUE(table.IsNotReadFromDisk());
  EXPECT_STREQ(exit.GetText(), "Quitter");
  EXPECT_EQ(dir.ReadFile("Local.txt"), original + MissingEntries({"Exit"}));
}

// Damaged files: truncations, overwritten bytes, lost, repeated and hostile
// lines, in 8-bit and 16-bit form. A load either ends through the fatal
// report after its boxes, or answers; a file it accepted and appended to
// loads again without a box and without another byte written.
TEST_F(LocalizationTable, DamagedFilesLoadOrReportCleanly) {
  // These three match the entries of the sound text below, so damage to a token, a note or a
  // two-line part touches a live literal.
  CLocalizedString lives("%d lives", nullptr);
  CLocalizedString named("%d[Quantity] of %s", "A count of things");
  CLocalizedString twoLines("Line one\ntwo", nullptr);
  const std::string good =
      "ENGLISH: %d lives[END]\r\n"
      "LOCALIZED: %d vies[END]\r\n"
      "\r\n"
      "ENGLISH: %d[Quantity] of %s[END] (A count of things)\r\n"
      "LOCALIZED: %s : %d[Quantity][END]\r\n"
      "\r\n"
      "ENGLISH: Line one\r\n"
      "two[END]\r\n"
      "LOCALIZED: Ligne un\r\n"
      "deux[END]\r\n";
  const char* const hostile[] = {"ENGLISH: ", "LOCALIZED: ", "[END]", "ENGLISH: %[END]", "ENGLISH: %d[Q[END]",
                                 "LOCALIZED: %d[Q[END]", "ENGLISH: %d lives[END]", "LOCALIZED: [END][END]",
                                 "english: x", "ENGLISH: %", "LOCALIZED: %%%[END]", "\xFF\xFE"};
  auto wide = [](const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
  };

  // The fixed seed makes every run produce the same files, so a round named in a failure can be
  // repeated.
  std::mt19937 rng(5150);
  int ended = 0, accepted = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < good.size();) {
      // Each piece keeps its line end. The sound text must end in LF: otherwise the last search
      // would fail, adding 1 would wrap to 0, and the loop would start over for ever.
      const size_t end = good.find('\n', start) + 1;
      lines.push_back(good.substr(start, end - start));
      start = end;
    }
    std::string bytes;
    switch (round % 5) {
      case 0:
        bytes = good.substr(0, rng() % good.size());
        break;
      case 1:
        bytes = good;
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        break;
      case 2:
        // One line is lost, then a copy of a remaining line is put in front of some line, so the
        // count stays the same while entries lose their partners.
        lines.erase(lines.begin() + static_cast<long>(rng() % lines.size()));
        lines.insert(lines.begin() + static_cast<long>(rng() % lines.size()), lines[rng() % lines.size()]);
        for (const std::string& line : lines) bytes += line;
        break;
      case 3:
        for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
          lines.insert(lines.begin() + static_cast<long>(rng() % lines.size()),
                       std::string(hostile[rng() % std::size(hostile)]) + (rng() % 2 ? "\r\n" : "\n"));
        }
        for (const std::string& line : lines) bytes += line;
        break;
      default:
        // The modulus is the full wide length, two bytes a character plus the mark, so at least
        // one byte is cut off. An odd length splits a unit, and a length below 2 damages the mark
        // itself.
        bytes = wide(good).substr(0, rng() % (2 * good.size() + 2));
        // Starts at index 2 to spare the mark, so the file is still read as 16-bit text.
        if (rng() % 2 && bytes.size() > 2) bytes[2 + rng() % (bytes.size() - 2)] = static_cast<char>(rng());
    }
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string path = WriteLocal(bytes);
    // Declared outside the captured call so that it stays false when the load ends the program.
    bool loaded = false;
    const testsupport::FatalReport report = testsupport::CaptureFatal([&] {
      CLocalizationTable table;
      loaded = table.Load(path.c_str());
    });
    // A fatal end must have told the user why, so at least one box is required.
    if (report.exited) {
      ++ended;
      EXPECT_EQ(report.code, -1);
      EXPECT_FALSE(report.boxes.empty());
      continue;
    }
    if (!loaded || !report.boxes.empty()) continue;  // placeholder reports do not end the program
    ++accepted;
    // Taken after the first load, so the second is compared with the file including its appended
    // entries.
    const std::string appended = dir.ReadFile("Local.txt");
    const testsupport::FatalReport again = testsupport::CaptureFatal([&] {
      CLocalizationTable table;
      EXPECT_TRUE(table.Load(path.c_str()));
    });
    EXPECT_FALSE(again.exited);
    EXPECT_TRUE(again.boxes.empty()) << (again.boxes.empty() ? "" : again.text);
    EXPECT_EQ(dir.ReadFile("Local.txt"), appended);
  }
  // Without these two counts the test would also pass if all the rounds took the same way out.
  EXPECT_GT(ended, 0);
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace localization_table_test
