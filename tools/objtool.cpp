// objtool: checks object text files for data authors.
//
//   objtool normalize FILE
//
// Loads FILE (a disk path) the way the game loads a catalog item, without
// writing it back, and prints the text the object writes: the class line,
// the keys in the class's order and spelling, unknown keys dropped. Compare
// it with the file to see what the next load by the game would rewrite.
// Exit code 0 on success, 1 for a file that does not open or read, 2 for a
// wrong command line; a class line naming no class ends with the engine's
// fatal report on stderr.
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/files/file_flags.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/files/object_file.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "shell/shell_catalogs.h"

namespace {

// Every class the program can load from files, registered and sorted as at
// start-up.
void RegisterEngineClasses() {
  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
}

int Normalize(const char* name) {
  CObject* object = LoadObjectFromFile(name, FILE_DISK_ONLY, false);
  if (!object) {
    std::fprintf(stderr, "objtool: %s: the file does not open or is not a complete object block\n", name);
    return 1;
  }
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = object->WriteTextToMemory(&size);
  delete object;
  if (size && std::fwrite(text.get(), 1, size, stdout) != size) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // No window: the fatal report goes to stderr.
  platform::InstallNullBackend();
  platform::SetCommandLine(argc, argv);
  if (argc != 3 || std::strcmp(argv[1], "normalize") != 0) {
    std::fprintf(stderr, "usage: objtool normalize FILE\n");
    return 2;
  }
  RegisterEngineClasses();
  return Normalize(argv[2]);
}
