// The editor's "Convert to..." entries for actions: wrap an action in a
// simultaneous block, unwrap a block of at most one entry, and turn one
// combined kind into another.
#include <memory>
#include <string>

#include "bricks/actions/action.h"
#include "game/gameplay_context.h"
#include "objects/classes/class_info.h"
#include "objects/properties/editing/converters.h"

namespace {

// The texts of all action converters share one buffer, as the converter
// contract allows.
const char* Label(const std::string& text) {
  std::string& label = CGameplayContext::Current().m_ActionConverterLabel;
  label = text;
  return label.c_str();
}

std::string DisplayName(const CClassInfo* info, const char* word) {
  CString name;
  return info->GetDisplayName(name, word).GetText();
}

class CWrapInSimultaneousConverter : public CClassConverter {
 public:
  const char* Describe(CObject* object, CClassInfo** target) override {
    auto* action = dynamic_cast<CAction*>(object);
    if (!action || action->GetClassInfo() == CActionSimultaneousActions::SGetClassInfo()) return nullptr;
    if (target) *target = CActionSimultaneousActions::SGetClassInfo();
    return Label(std::string("Simultaneous Actions(") + action->GetClassInfo()->GetShortName() + ", ...)");
  }
  CObject* Convert(CObject* object) override {
    auto* block = new CActionSimultaneousActions();
    block->ResetToDefaults();
    block->AddAction(static_cast<CAction*>(object));
    return block;
  }
};

class CUnwrapConverter : public CClassConverter {
 public:
  const char* Describe(CObject* object, CClassInfo** target) override {
    auto* block = dynamic_cast<CActionMultipleActions*>(object);
    if (!block || block->GetActionCount() > 1) return nullptr;
    CAction* entry = block->GetAction(0);
    if (target) *target = entry ? entry->GetClassInfo() : nullptr;
    if (!entry) return Label("Single Action");
    return Label("Single " + DisplayName(entry->GetClassInfo(), "Action") + " action");
  }
  CObject* Convert(CObject* object) override {
    auto* block = static_cast<CActionMultipleActions*>(object);
    CAction* entry = block->TakeAction(0);
    delete block;
    return entry;
  }
};

// Turns any other combined action into one of the target class, which
// takes over the old one's properties (the list of actions with them).
class CChangeKindConverter : public CClassConverter {
 public:
  CChangeKindConverter(CClassInfo* (*target)(), const char* label) : m_Target(target), m_Label(label) {}

  const char* Describe(CObject* object, CClassInfo** target) override {
    auto* block = dynamic_cast<CActionMultipleActions*>(object);
    CClassInfo* info = m_Target();
    if (!block || block->GetClassInfo() == info) return nullptr;
    if (target) *target = info;
    return Label(m_Label ? m_Label : info->GetShortName());
  }
  CObject* Convert(CObject* object) override {
    CObject* converted = m_Target()->Create();
    converted->ResetToDefaults();
    converted->CopyFrom(*object);
    delete object;
    return converted;
  }

 private:
  CClassInfo* (*m_Target)();
  const char* m_Label;  // null: the target class's short name
};

}  // namespace

void RegisterActionConverters() {
  // Once per objects context, which owns them.
  for (CClassConverter* converter = GetFirstClassConverter(); converter; converter = converter->GetNext())
    if (dynamic_cast<CWrapInSimultaneousConverter*>(converter)) return;
  AdoptClassConverter(std::make_unique<CWrapInSimultaneousConverter>());
  AdoptClassConverter(std::make_unique<CUnwrapConverter>());
  AdoptClassConverter(
      std::make_unique<CChangeKindConverter>(&CActionSimultaneousActions::SGetClassInfo, "Simultaneous Actions"));
  AdoptClassConverter(std::make_unique<CChangeKindConverter>(&CActionSequence::SGetClassInfo, nullptr));
  AdoptClassConverter(std::make_unique<CChangeKindConverter>(&CActionShuffledSequence::SGetClassInfo, nullptr));
  AdoptClassConverter(std::make_unique<CChangeKindConverter>(&CActionRandomAction::SGetClassInfo, nullptr));
}
