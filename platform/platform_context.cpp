#include "platform/platform_context.h"

#include "platform/filesystem/outside_files.h"
#include "platform/filesystem/profile.h"

// The settings' kind is read by the profile, of this layer: its check is
// in the table from the start; the other kinds' readers give theirs.
CPlatformContext::OwnFiles::OwnFiles() {
  readChecks[static_cast<int>(platform::OutsideFileKind::kSettings)] = [](const std::string& path) {
    return platform::ProfileTextProblem(path);
  };
}

namespace platform::null_backend {

State& Null() { return CPlatformContext::Current().m_Null; }

}  // namespace platform::null_backend
