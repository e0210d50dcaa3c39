// objtool: checks object text files for data authors.
//
//   objtool normalize [--game GAMEFOLDER] FILE
//
// Loads FILE (a disk path) the way the game loads a catalog item, without
// writing it back, and prints the text the object writes: the class line,
// the keys in the class's order and spelling, unknown keys dropped. Compare
// it with the file to see what the next load by the game would rewrite.
// Every key the game drops is listed on stderr with its file and line.
//
// Gameplay objects name items of other catalogs (sequences, sounds, style
// sheets, power-ups, rounds); such names resolve only against a game folder.
// With --game the tool enters GAMEFOLDER, mounts its data as the game does
// and sets up the sound list and every catalog of the game before it reads
// FILE; a name that no catalog holds ends the tool with the engine's
// not-found report (255).
//
// Exit code 0 on success (also when keys were dropped), 1 for a file that is
// missing, a folder, empty or not a complete object block (with the line
// where the block goes wrong), 2 for a wrong command line. A class line
// naming no class ends with the engine's fatal report on stderr (255).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "platform/process.h"
#include "shell/shell_catalogs.h"
#include "tools/tool_support.h"

namespace {

constexpr const char kUsage[] =
    "usage: objtool normalize [--game GAMEFOLDER] FILE\n"
    "  Prints FILE (an object text file) as the game would write it back, and lists on stderr\n"
    "  every key the game drops, with its line. With --game, names of catalog items in FILE\n"
    "  are resolved against the catalogs of GAMEFOLDER (the folder that holds \"Data\").\n"
    "Exit code 0 on success, 1 for a missing or damaged file, 2 for a wrong command line.\n";

// Every class the program can load from files, registered and sorted as at
// start-up, and the blit types that "Blit Type" values name.
void RegisterEngineClasses() {
  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
  SetUpBlitTypes();
}

// The number of the line that holds the byte before `end` (1 for the first
// line); "\r\n", "\n" and "\r" each end a line.
int LineAt(const uint8_t* bytes, int32_t end) {
  int line = 1;
  for (int32_t i = 0; i + 1 < end; ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n')) ++line;
  }
  return line;
}

// The first non-blank character of the line, or 0.
char16_t FirstCharacter(const CString& line) {
  for (int i = 0; i < line.GetLength(); ++i) {
    const char16_t c = line.CharAt(i);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c;
  }
  return 0;
}

int Normalize(const char* name) {
  if (!platform::PathExists(name)) {
    std::fprintf(stderr, "objtool: %s: no such file\n", name);
    return 1;
  }
  if (platform::IsFolder(name)) {
    std::fprintf(stderr, "objtool: %s: a folder, not an object file\n", name);
    return 1;
  }
  CObjectFile file;
  if (!file.Open(name, FILE_DISK_ONLY | FILE_READ | FILE_IN_MEMORY)) {
    std::fprintf(stderr, "objtool: %s: cannot be read\n", name);
    return 1;
  }
  auto* memory = static_cast<CMemoryStream*>(file.GetStream());
  const uint8_t* bytes = memory->GetData();
  CurrentReferrerName().AssignText(name);

  // The class line, as the game reads it: the first non-blank line as it
  // stands.
  CString className;
  if (!file.ReadNonBlankLine(className)) {
    std::fprintf(stderr, "objtool: %s: empty: an object file starts with its class line\n", name);
    return 1;
  }
  if (className.IsWide()) className.MakeNarrow();
  const int classLine = LineAt(bytes, file.Tell());
  std::unique_ptr<CObject> object(CClassRegistry::GetInstance().CreateObject(className.GetText()));
  if (!object) {
    std::fprintf(stderr, "objtool: %s: line %d: \"%s\" is no class the game can load\n", name, classLine,
                 className.GetText());
    return 1;
  }

  // The block must open on the next non-blank line.
  const int32_t afterClass = file.Tell();
  CString line;
  if (!file.ReadNonBlankLine(line) || FirstCharacter(line) != '{') {
    std::fprintf(stderr, "objtool: %s: line %d: the class line \"%s\" is not followed by a line \"{\"\n", name,
                 LineAt(bytes, file.Tell()), className.GetText());
    return 1;
  }
  file.Seek(afterClass);

  const bool read = object->ReadText(file);
  for (const CObjectFile::UnknownKey& unknown : file.GetUnknownKeys()) {
    std::fprintf(stderr, "objtool: %s: line %d: key \"%s\" is not a property of %s; the game drops it\n", name,
                 LineAt(bytes, unknown.lineEnd), unknown.key.GetText(), unknown.className.GetText());
  }
  if (!read) {
    if (file.Tell() >= file.GetSize()) {
      std::fprintf(stderr, "objtool: %s: line %d: the file ends inside the block of %s: a closing \"}\" is missing\n",
                   name, LineAt(bytes, file.GetSize()), className.GetText());
    } else {
      std::fprintf(stderr, "objtool: %s: line %d: the block of %s does not end with a line \"}\"\n", name,
                   LineAt(bytes, file.Tell()), className.GetText());
    }
    return 1;
  }

  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = object->WriteTextToMemory(&size);
  if (size && std::fwrite(text.get(), 1, size, stdout) != size) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool game = argc == 5 && std::strcmp(argv[2], "--game") == 0;
  if (const int code = tools::StartTool(argc, argv, game ? 4 : 2, kUsage); code >= 0) return code;
  if (std::strcmp(argv[1], "normalize") != 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  RegisterEngineClasses();
  if (!game) return Normalize(argv[2]);
  // The file is named from the folder the tool was started in.
  std::string file = platform::ResolvePath(argv[4]);
  if (file.empty() || file[0] != '/') file = platform::CurrentFolder() + "/" + file;
  if (!tools::EnterGameFolder("objtool", argv[3])) return 1;
  tools::MountGameArchives("objtool");
  GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
  SetUpCatalogs();
  const int code = Normalize(file.c_str());
  UnmountZipArchives();
  return code;
}
