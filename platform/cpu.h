// The processor record.
//
// Built once, on the first GetCPUInfo (a function-local static, so it is
// safe from static initialisers), from CPUID: the vendor text of leaf 0, and
// from leaf 1 the family, model and stepping (signature bits 8-11, 4-7 and
// 0-3, without the extended fields) and MMX (feature bit 23 of EDX; no MMX
// instruction is tried, x86-64 always allows it). Without CPUID (non-x86
// builds) the record stays zero.
//
// The environment variable PLATFORM_MMX ("0" or "1") overrides the MMX
// answer. It is read at that first call only, so it also governs choices
// made in static initialisers; any other value is ignored.
#pragma once

#include <string>

namespace platform {

struct CPUInfo {
  bool IsMMXUsable() const { return mmxUsable; }

  bool mmxUsable = false;
  unsigned family = 0;
  unsigned model = 0;
  unsigned stepping = 0;
  std::string vendor;  // e.g. "GenuineIntel"; empty without CPUID
};

const CPUInfo& GetCPUInfo();

// Turns the MMX answer of the record on or off from now on, for tests that
// run both pixel paths; choices already made (blit types built) stay.
void SetMMXUsable(bool usable);

// Builds a fresh record with `mmxSwitch` as the PLATFORM_MMX value (null:
// unset). GetCPUInfo keeps the first result of this.
CPUInfo IdentifyCPU(const char* mmxSwitch);

}  // namespace platform
