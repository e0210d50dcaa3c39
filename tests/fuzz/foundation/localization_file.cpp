// "Local.txt": the translation file read by a table, which translates a few
// literals (with notes and placeholders) and appends the entries it misses.
// A file that loads without error loads again without error once the
// missing entries are appended, and the second load appends nothing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/foundation_context.h"
#include "foundation/text/localization.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

// The literals every load translates, made at set-up (literals register when
// they are built).
struct Literals {
  CLocalizedString play{"Play", nullptr};
  CLocalizedString playMusic{"Play", "music"};
  CLocalizedString bricks{"%d bricks left", nullptr};
  CLocalizedString named{"%d[Quantity] balls for %s[Player]", "counter"};
  CLocalizedString percent{"100%% done", nullptr};
  CLocalizedString lines{"First line\nSecond line", nullptr};
};

}  // namespace

FUZZ_TARGET_CONTEXTS(CFoundationContext)

void SetUpFuzzTarget() {
  static Literals* s_Literals = new Literals;
  (void)s_Literals;
}

// The input as the player's "Local.txt" laid over an installed one: it never
// ends the program; when it does not read, the installed one is read.
void ReadLaidOver(const uint8_t* data, size_t size) {
  const fuzzsupport::PlayersFolder folder;
  static const char kInstalled[] = "ENGLISH: Play[END]\r\nLOCALIZED: Jouer[END]\r\n";
  folder.Installed("Local.txt", kInstalled, sizeof kInstalled - 1);
  const std::string path = folder.Players("Local.txt", data, size);
  fuzzsupport::ReadAsPlayersFile([&] {
    CLocalizationTable table;
    table.Load(path.c_str());
    table.FindKey(CString("Play"));
  });
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  ReadLaidOver(data, size);
  const std::string path = fuzzsupport::WriteScratchFile("Local.txt", data, size);
  bool clean = false;
  {
    CLocalizationTable table;
    clean = table.Load(path.c_str());
    table.FindKey(CString("Play"));
  }
  if (!clean) return;
  const std::string appended = fuzzsupport::ReadWholeFile(path);
  CLocalizationTable again;
  if (!again.Load(path.c_str())) fuzzsupport::Fail("localization_file: a file that loaded cleanly does not load again");
  if (fuzzsupport::ReadWholeFile(path) != appended)
    fuzzsupport::Fail("localization_file: the second load appended entries");
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  // The table writes the file's entries itself: an empty file gets every
  // literal appended, with its English text as the translation.
  const std::string path = fuzzsupport::WriteScratchFile("Seed.txt", "", 0);
  CLocalizationTable table;
  table.Load(path.c_str());
  const std::string english = fuzzsupport::ReadWholeFile(path);
  seeds.Add("appended", english);

  const std::string translated =
      "ENGLISH: Play[END]\r\nLOCALIZED: Jouer[END]\r\n\r\n"
      "english: Play[END] (music)\r\nlocalized: Lire[END] trailing text\r\n"
      "ENGLISH: %d bricks left[END]\r\nLOCALIZED: encore %d briques[END]\r\n"
      "ENGLISH: %d[Quantity] balls for %s[Player][END] (counter)\r\n"
      "LOCALIZED: %s[Player] a %d[Quantity] balles[END]\r\n"
      "ENGLISH: First line\r\nSecond line[END]\r\nLOCALIZED: Ligne un\r\nLigne deux[END]\r\n";
  seeds.Add("translated", translated);
  seeds.Add("translated-lf", std::string("ENGLISH: 100%% done[END]\nLOCALIZED: fini a 100%%[END]\n"));

  // The same entries as 16-bit text after the FF FE mark; the table appends
  // to it in 16-bit units.
  std::string wide = "\xFF\xFE";
  for (const char c : translated) {
    wide += c;
    wide += '\0';
  }
  const std::string widePath = fuzzsupport::WriteScratchFile("Wide.txt", wide.data(), wide.size());
  CLocalizationTable wideTable;
  wideTable.Load(widePath.c_str());
  seeds.Add("wide", fuzzsupport::ReadWholeFile(widePath));
}
