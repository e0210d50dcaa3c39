// The processor record.
//
// Built once, on the first GetCPUInfo (a function-local static, so it is
// safe from static initialisers), from CPUID: the vendor text of leaf 0, and
// from leaf 1 the signature and MMX (feature bit 23 of EDX; no MMX
// instruction is tried, x86-64 always allows it). Without CPUID (non-x86
// builds) the record stays zero.
//
// Family, model and stepping come from the signature with its extended
// fields (DecodeSignature): the base family is bits 8-11, to which a base
// family of 15 adds the extended family (bits 20-27); the model is bits
// 4-7, to which base families 6 and 15 add the extended model (bits 16-19)
// as the high nibble; the stepping is bits 0-3. Without the extended fields
// every current processor would read as one of the few old rows of the
// speed table.
//
// The speed class (SpeedClassOf) ranks the processor from 1 to 8:
//   family 1-5: 1; family 6 with model 1, 3, 5, 7: 2, 3, 4, 5, any other
//   model: 6; family 15 with model 0-2: 8, any other model: 7; any other
//   family (0, 7-14, above 15): 6.
// So current processors (family above 15, or family 6 with an extended
// model) land in class 6.
//
// The environment variable PLATFORM_MMX ("0" or "1") overrides the MMX
// answer. It is read at that first call only, so it also governs choices
// made in static initialisers; any other value is ignored.
#pragma once

#include <string>

namespace platform {

struct CPUInfo {
  bool mmxUsable = false;
  unsigned family = 0;
  unsigned model = 0;
  unsigned stepping = 0;
  std::string vendor;  // e.g. "GenuineIntel"; empty without CPUID

  bool IsMMXUsable() const { return mmxUsable; }
  unsigned GetFamily() const { return family; }
  unsigned GetModel() const { return model; }
  unsigned GetStepping() const { return stepping; }
  int GetSpeedClass() const;
};

const CPUInfo& GetCPUInfo();

// Turns the MMX answer of the record on or off from now on, for tests that
// run both pixel paths; choices already made (blit types built) stay.
void SetMMXUsable(bool usable);

struct CpuSignature {
  unsigned family = 0;
  unsigned model = 0;
  unsigned stepping = 0;
};
// Family, model and stepping of a leaf-1 EAX signature (see above).
CpuSignature DecodeSignature(unsigned eax);
// 1..8 by the table above.
int SpeedClassOf(unsigned family, unsigned model);

// Builds a fresh record with `mmxSwitch` as the PLATFORM_MMX value (null:
// unset). GetCPUInfo keeps the first result of this.
CPUInfo IdentifyCPU(const char* mmxSwitch);

}  // namespace platform
