// The choice of the back-end table, and the start-up calls that reach it.
#include "platform/backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace platform {

// Defined only when the program links the SDL back-end; otherwise its
// address is null.
extern const BackendOps& SdlBackendOps() __attribute__((weak));

namespace {

std::atomic<const BackendOps*> g_ops{nullptr};
bool g_started = false;

const BackendOps* ChooseFromEnvironment() {
  const char* v = std::getenv("PLATFORM_BACKEND");
  const bool wants_null = v && std::strcmp(v, "null") == 0;
  if (wants_null || &SdlBackendOps == nullptr) return &NullBackendOps();
  return &SdlBackendOps();
}

}  // namespace

const BackendOps& Ops() {
  const BackendOps* ops = g_ops.load(std::memory_order_acquire);
  if (!ops) {
    const BackendOps* chosen = ChooseFromEnvironment();
    // Two threads may choose at once; both choose alike, the first stays.
    g_ops.compare_exchange_strong(ops, chosen, std::memory_order_acq_rel);
    ops = g_ops.load(std::memory_order_acquire);
  }
  return *ops;
}

const char* BackendName() { return Ops().name; }

void InstallNullBackend() { g_ops.store(&NullBackendOps(), std::memory_order_release); }

bool Startup() {
  if (g_started) return true;
  if (!Ops().startup()) return false;
  g_started = true;
  return true;
}

void Shutdown() {
  if (!g_started) return;
  Ops().shutdown();
  g_started = false;
}

}  // namespace platform
