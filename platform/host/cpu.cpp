/*
 * Turns CPUID output into one process-wide processor record. IdentifyCPU fills a new record
 * through DecodeSignature, and Record keeps the first one built. GetCPUInfo hands that one out by
 * reference and SetMMXUsable changes it in place, so references already held see the change.
 */
#include "platform/host/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstdlib>
#include <cstring>

namespace platform {

CpuSignature DecodeSignature(unsigned eax) {
  CpuSignature signature;
  const unsigned baseFamily = (eax >> 8) & 0xF;
  signature.stepping = eax & 0xF;
  signature.model = (eax >> 4) & 0xF;
  signature.family = baseFamily;
  if (baseFamily == 15) signature.family += (eax >> 20) & 0xFF;
  // For 0x000906EA the base family is 6, the low model nibble 0xE and the extended model 9, giving
  // model 0x9E, stepping 10 and speed class 6.
  if (baseFamily == 6 || baseFamily == 15) signature.model |= ((eax >> 16) & 0xF) << 4;
  return signature;
}

int SpeedClassOf(unsigned family, unsigned model) {
  if (family >= 1 && family <= 5) return 1;
  if (family == 6) {
    switch (model) {
      case 1: return 2;
      case 3: return 3;
      case 5: return 4;
      case 7: return 5;
      default: return 6;
    }
  }
  if (family == 15) return model <= 2 ? 8 : 7;
  return 6;
}

int CPUInfo::GetSpeedClass() const { return SpeedClassOf(family, model); }

CPUInfo IdentifyCPU(const char* mmxSwitch) {
  CPUInfo info;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
    char vendor[13];
    std::memcpy(vendor, &ebx, 4);
    // Leaf 0 spreads the text over EBX, EDX, ECX in that order, so EDX is copied before ECX.
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    vendor[12] = '\0';
    info.vendor = vendor;
    // EAX still holds leaf 0's highest supported basic leaf here; the call then overwrites it with
    // the signature.
    if (eax >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
      const CpuSignature signature = DecodeSignature(eax);
      info.stepping = signature.stepping;
      info.model = signature.model;
      info.family = signature.family;
      info.mmxUsable = (edx >> 23) & 1;
    }
  }
#endif
  // Runs after detection so that the switch wins, even without CPUID.
  if (mmxSwitch && std::strcmp(mmxSwitch, "0") == 0) info.mmxUsable = false;
  if (mmxSwitch && std::strcmp(mmxSwitch, "1") == 0) info.mmxUsable = true;
  return info;
}

namespace {

CPUInfo& Record() {
  static CPUInfo info = IdentifyCPU(std::getenv("PLATFORM_MMX"));
  return info;
}

}  // namespace

const CPUInfo& GetCPUInfo() { return Record(); }

void SetMMXUsable(bool usable) { Record().mmxUsable = usable; }

}  // namespace platform
