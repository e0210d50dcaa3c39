/*
 * Fills a processor record from CPUID, lets a switch string override its MMX answer, and keeps one
 * such record for the process. Getter and setter share that record, so a later change also shows
 * through references handed out earlier.
 */
#include "platform/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstdlib>
#include <cstring>

namespace platform {

CPUInfo IdentifyCPU(const char* mmxSwitch) {
  CPUInfo info;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
    char vendor[13];
    // Leaf 0 spells the vendor in the order EBX, EDX, ECX, without a terminator.
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    vendor[12] = '\0';
    info.vendor = vendor;
    if (eax >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
      // A signature of 0x6A5 gives stepping 5, model 10 and family 6.
      info.stepping = eax & 0xF;
      info.model = (eax >> 4) & 0xF;
      info.family = (eax >> 8) & 0xF;
      info.mmxUsable = (edx >> 23) & 1;
    }
  }
#endif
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
