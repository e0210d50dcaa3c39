// The objects the property-window tests edit: CEditTestThing has a
// property of every kind (page, label and default noted beside each),
// CEditTestPart is its embedded member and the element of its object
// array, and CEditTestItems is the list its item reference names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bricks/actions/action.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/text/string.h"
#include "graphics/colour/color.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"

class CEditTestPart : public CObject {
  DECLARE_CLASS_INFO(CEditTestPart)
 public:
  int32_t m_Depth = 0;  // "Depth", default 4
  CString m_Tag;        // "Tag"
};

class CEditTestThing : public CObject {
  DECLARE_CLASS_INFO(CEditTestThing)
 public:
  CEditTestThing() = default;
  ~CEditTestThing() override;

  // Setters of "Note" and "Flags/Locked".
  void SetNote(const char* text);
  void SetLocked(bool locked);

  // ---- General (no category, and "general") ----
  char* m_Note = nullptr;             // "Note" (C text, null), through SetNote
  bool m_TokenCheckAtSetNote = true;  // the token check's state SetNote saw
  CString m_Title;                    // "general/Title", default "Thing"
  SIntPoint m_Where{};                // "Where" (3, -7)
  SFloatPoint m_Aim{};                // "Aim" (0.5, 0)
  Color m_Tint;                       // "Tint" (10, 20, 30), with alpha
  int32_t m_Item = 0;                 // "Item", reference into EditTestItems()
  int32_t m_Secret = 0;               // "Secret", editor mode 3
  int32_t m_Hidden = 0;               // "Hidden", editor mode 0

  // ---- Numbers ----
  int32_t m_Count = 0;   // "Numbers/Count", 0 to 200, "Pixels", default 3
  int32_t m_Limit = 0;   // "Numbers/Limit", 5 to 50, "Unlimited" = 0 (the default)
  int32_t m_Mode = 0;    // "Numbers/Mode", named without units: "Off" = -1, "Auto" = 7; default 2
  int64_t m_Big = 0;     // "numbers/Big", default 1
  float m_Angle = 0.0f;  // "Numbers/Angle", "Degrees" (radians stored)

  // ---- Flags ----
  uint8_t m_Visible = 0;  // "Flags/Visible", byte
  int32_t m_Bits = 0;     // "Flags/Red" mask 1, "Flags/Blue" mask 4, a long name mask 8
  uint8_t m_Locked = 0;   // "Flags/Locked", byte through SetLocked, which refuses 1

  // ---- Members ----
  CEditTestPart m_Inner;                // "Members/Inner" embedded
  CPropertyArray<int32_t> m_Steps;      // "Members/Steps" of "Step" ints
  CObjectArray<CEditTestPart> m_Parts;  // "Members/Parts"
  COwnedObject<CAction> m_Action;       // "Members/Action" (base CAction)
};

// A list for the item reference: named items, optionally with objects, an
// action, items it makes itself, and the last index it was told was chosen.
class CEditTestItems : public CVirtualArray {
 public:
  const char* GetItemName(uint32_t index) const override {
    return index < names.size() ? names[index].c_str() : nullptr;
  }
  CString& GetItemNameString(CString& out, uint32_t index) const override {
    out.AssignText(GetItemName(index));
    return out;
  }
  uint32_t GetCount() const override { return static_cast<uint32_t>(names.size()); }
  bool HoldsObjects() const override { return !objects.empty(); }
  CObject* GetObject(uint32_t index) override { return index < objects.size() ? objects[index].get() : nullptr; }
  bool HasItemCommand() const override { return !command.empty(); }
  const char* GetItemCommandName() const override { return command.c_str(); }
  void RunItemCommand(uint32_t index) override { commandRuns.push_back(static_cast<int>(index)); }
  void OnItemChosen(int32_t index) override { chosen.push_back(index); }
  bool CanCreateItems() const override { return canCreate; }
  bool IsItemCreationAllowed() const override { return creationAllowed; }
  int32_t CreateItem() override;

  // Names only, no objects, no action, nothing made.
  void Reset(std::vector<std::string> itemNames);
  // Gives every item an object.
  void MakeObjects();

  std::vector<std::string> names;
  std::vector<std::unique_ptr<CEditTestPart>> objects;
  std::string command;
  bool canCreate = false;
  bool creationAllowed = true;
  std::vector<int> commandRuns;
  std::vector<int32_t> chosen;
};

CEditTestItems& EditTestItems();

// Registers the fixture classes once per objects context (every layer's
// classes and the editor's set-up with them), with the dynamic property
// "Script/Cue" (an int) of CEditTestThing.
void RegisterEditTestClasses();
