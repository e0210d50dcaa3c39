// Profiler: named sections around the engine's costly operations.
//
// Model
// - A ProfileSection is a static object, or a member of a layer's context,
//   with a constant name. Its constructor registers it in
//   ProfileSectionList (a CVirtualArray over the sections in registration
//   order) and its destructor takes it out; the list is built by the first
//   registration, so the order of static initialisers across files does not
//   matter, and it is destroyed at exit.
// - The main loop brackets every pass with Profiler_BeginFrame and
//   Profiler_EndFrame. The built-in section "Everything" covers the whole
//   pass; "Nothing" marks nothing.
// - Profiling is off at start. A change requested with
//   Profiler_RequestProfiling takes effect at the next frame end. While it is
//   off, ProfileScope tests the switch and calls nothing, and Enter, Leave
//   and the frame bracket change nothing that anyone reads.
// - While it is on, a section counts its entries and adds up the time
//   between its outermost Enter and Leave (performance-counter ticks,
//   platform/clock/time.h); nested entries of one section count but are not timed
//   twice.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "foundation/lists/virtual_array.h"

class ProfileSection {
 public:
  // Registers the section.
  explicit ProfileSection(const char* name);
  // Leaves the list (a section owned by a layer's context goes with it).
  ~ProfileSection();
  ProfileSection(const ProfileSection&) = delete;
  ProfileSection& operator=(const ProfileSection&) = delete;

  void Enter();  // nothing while profiling is off
  void Leave();

  const char* GetName() const { return m_Name; }
  uint32_t GetEnterCount() const { return m_EnterCount; }
  uint64_t GetTotalTicks() const { return m_TotalTicks; }  // performance-counter ticks
  void ResetCounts();

 private:
  const char* m_Name;
  uint32_t m_EnterCount = 0;
  uint32_t m_Depth = 0;
  uint64_t m_StartTicks = 0;
  uint64_t m_TotalTicks = 0;
};

// Scope guard: enters the section when profiling is on and leaves it at the
// end of the scope.
class ProfileScope {
 public:
  explicit ProfileScope(ProfileSection& section);
  ~ProfileScope();
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  ProfileSection* m_Section = nullptr;
};

// All registered sections, in registration order.
class ProfileSectionList : public CVirtualArray {
 public:
  const char* GetItemName(uint32_t index) const override;  // null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return m_Sections.GetCount(); }

  ProfileSection* GetSection(uint32_t index) const { return index < GetCount() ? m_Sections[index] : nullptr; }
  void Register(ProfileSection* section) { m_Sections.Add(section); }
  // The others keep their order.
  void Unregister(ProfileSection* section);

 private:
  CDynamicArray<ProfileSection*> m_Sections;
};

// The list, built on first use.
ProfileSectionList& GetProfileSectionList();

bool Profiler_IsOn();
// Asks for profiling to be switched on or off at the next frame end.
void Profiler_RequestProfiling(bool on);
void Profiler_BeginFrame();
void Profiler_EndFrame();
