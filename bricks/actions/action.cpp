/*
 * Runs script actions: one plays a sound, the others hold lists of further actions. Execute is the
 * common way in; it limits nesting and passes control to the class's DoExecute, and the list
 * classes call Execute on their entries, so the limit covers lists within lists too. Lists own
 * their entries and are grown and shrunk through the "Action" array property. A sequence keeps its
 * position from call to call, and the shuffled one reorders its entries through OnRestart whenever
 * that position is 0.
 */
#include "bricks/actions/action.h"

#include <cstdio>

#include "app/sound/sound_list.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/profiler.h"
#include "foundation/system/random.h"
#include "game/gameplay_context.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The names are what the "When Done" property offers, paired with the values that
// CActionSequence::DoExecute switches on. The row with null names closes the table.
const StaticTableRow kWhenDoneRows[] = {
    {CActionSequence::kRepeatSequence, "Repeat Sequence", nullptr},
    {CActionSequence::kRepeatLastAction, "Repeat Last Action", nullptr},
    {CActionSequence::kDoNothing, "Do Nothing", nullptr},
    {0, nullptr, nullptr},
};

// Looks the property up once and keeps it in the current gameplay context. The name must match the
// one declared in CActionMultipleActions::DeclareProperties, and the static_cast relies on that
// property being an array; callers use the result without a null test.
CArrayProperty* ActionsProperty() {
  CArrayProperty*& property = CGameplayContext::Current().m_Properties.actions;
  if (!property)
    property = static_cast<CArrayProperty*>(CActionMultipleActions::SGetClassInfo()->FindProperty("Action"));
  return property;
}

}  // namespace

CStaticTableArray& GetActionSequenceWhenDoneList() {
  static CStaticTableArray s_List(kWhenDoneRows);
  return s_List;
}

// ---- CAction ----

IMPLEMENT_ABSTRACT_CLASS_INFO(CAction, CObject, 1.0f)
void CAction::DeclareProperties(CClassInfo& info) { info.SetCategory("Miscellaneous"); }

void CAction::Execute(bool* result) {
  ProfileScope scope(CGameplayContext::Current().m_Profiler.executeAction);
  // A list can contain itself through other lists, which would recurse without end. At the limit
  // the call does nothing, and result is left as it was. The count goes up before DoExecute and
  // down after it, so it measures calls still in progress.
  if (m_Nesting >= kMaxNesting) return;
  ++m_Nesting;
  DoExecute(result);
  --m_Nesting;
}

void CAction::DrawInEditor(BrickEditorDrawContext&) {}

// ---- CActionPlaySound ----

IMPLEMENT_CLASS_INFO(CActionPlaySound, CAction, 1.0f)
void CActionPlaySound::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CItemReferenceProperty("Sound", PROPERTY_FIELD(CActionPlaySound, m_Sound), GetSoundList, EDIT_EDITABLE));
}

void CActionPlaySound::DoExecute(bool*) { GetSoundList().PlayByIndex(m_Sound); }

// ---- CActionMultipleActions ----

IMPLEMENT_ABSTRACT_CLASS_INFO(CActionMultipleActions, CAction, 1.0f)
void CActionMultipleActions::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Script");
  // The list holds pointers to CAction objects, owned through COwnedObjectBase slots.
  // ActionsProperty finds this property by its name, so the two must change together.
  info.AddProperty(new CArrayProperty(
      "Action", PROPERTY_ARRAY_FIELDS(CActionMultipleActions, m_Actions),
      PROPERTY_FIELD(CActionMultipleActions, m_Actions), "m_pActions", true,
      new CObjectPointerProperty("Action", 0, sizeof(COwnedObjectBase), CAction::SGetClassInfo(), EDIT_EDITABLE),
      EDIT_EDITABLE));
}

// Null means either an index past the end or an empty entry, so callers test the result in both
// cases.
CAction* CActionMultipleActions::GetAction(uint32_t index) const {
  return index < m_Actions.GetCount() ? m_Actions[index].Get() : nullptr;
}

// The property makes the new slot and returns its address; Reset then gives the action to that
// slot, and the list owns it from here on.
void CActionMultipleActions::AddAction(CAction* action) {
  auto* slot = static_cast<COwnedObjectBase*>(ActionsProperty()->Append(this));
  slot->Reset(action);
}

CAction* CActionMultipleActions::TakeAction(uint32_t index) {
  if (index >= m_Actions.GetCount()) return nullptr;
  // Let go of the entry first so that closing the gap does not delete it.
  CAction* action = m_Actions[index].Release();
  // The last argument tells the property which entry to drop, so the gap closes at index and not
  // at the end. The caller now owns the returned action.
  ActionsProperty()->SetCount(this, m_Actions.GetCount() - 1, static_cast<int32_t>(index));
  return action;
}

// Builds a text such as Name(A,B) from the display names of the list and its entries; an empty
// list gives Name().
CString& CActionMultipleActions::GetDescription(CString& out, const char* word) const {
  GetClassInfo()->GetDisplayName(out, word);
  out.AppendText("(");
  bool first = true;
  for (uint32_t i = 0; i < m_Actions.GetCount(); ++i) {
    CAction* action = m_Actions[i].Get();
    if (!action) continue;
    // The flag is needed in place of a test for i == 0, because the first entries may be empty and
    // must not leave a leading comma.
    if (!first) out.AppendText(",");
    first = false;
    CString name;
    out.Append(action->GetClassInfo()->GetDisplayName(name, "Action"));
  }
  out.AppendText(")");
  return out;
}

void CActionMultipleActions::DrawInEditor(BrickEditorDrawContext& context) {
  for (uint32_t i = 0; i < m_Actions.GetCount(); ++i)
    if (CAction* action = m_Actions[i].Get()) action->DrawInEditor(context);
}

// ---- CActionSimultaneousActions ----

IMPLEMENT_CLASS_INFO(CActionSimultaneousActions, CActionMultipleActions, 1.0f)
void CActionSimultaneousActions::DeclareProperties(CClassInfo& info) {
  info.SetDescription(
      "Execute two or more action in any spot that normally allows only a single action to be executed.");
}

// The entries run in list order within one call and share the same result pointer, so a later
// entry can overwrite what an earlier one stored there.
void CActionSimultaneousActions::DoExecute(bool* result) {
  // The count is read again after each entry: an entry's deed may reach
  // back into this list through the editor's or a trigger's changes.
  for (uint32_t i = 0; i < m_Actions.GetCount(); ++i)
    if (CAction* action = m_Actions[i].Get()) action->Execute(result);
}

// ---- CActionRandomAction ----

IMPLEMENT_CLASS_INFO(CActionRandomAction, CActionMultipleActions, 1.0f)
void CActionRandomAction::DeclareProperties(CClassInfo& info) {
  info.SetDescription(
      "Pick which action to execute at random.  Each time this action is executed it randomly decides with action to "
      "execute next.  It is posable for the once action to be execute twice in a row or more and another action "
      "never executed.");
}

void CActionRandomAction::DoExecute(bool* result) {
  const uint32_t count = m_Actions.GetCount();
  // Leaves before a number is drawn from an empty range. A draw that lands on an empty entry does
  // nothing for this call.
  if (count == 0) return;
  if (CAction* action = GetAction(RandomGeneratorB().GetInt(count))) action->Execute(result);
}

// ---- CActionSequence ----

IMPLEMENT_CLASS_INFO(CActionSequence, CActionMultipleActions, 2.0f)
void CActionSequence::DeclareProperties(CClassInfo& info) {
  info.SetDescription(
      "Execute a different action each time this action is executed.  The action are done in sequential order");
  // The default is given as text and is the same as the first name in kWhenDoneRows, so a renamed
  // row needs the same change here.
  info.AddProperty(new CItemReferenceProperty("When Done", PROPERTY_FIELD(CActionSequence, m_WhenDone),
                                              GetActionSequenceWhenDoneList, EDIT_EDITABLE, "Repeat Sequence"));
  info.AddProperty(new CNamedIntProperty("Debug/Next Action Index", "0 Based",
                                         PROPERTY_FIELD(CActionSequence, m_NextActionIndex), EDIT_EDITABLE, 0));
}

// Runs one entry per call. With three entries the index goes 0, 1, 2 and then rests at 3; the next
// call finds it past the end and lets m_WhenDone decide. "Repeat Sequence" goes back to 0, "Repeat
// Last Action" sets 2, runs that entry and rests at 3 again, and other values do nothing.
void CActionSequence::DoExecute(bool* result) {
  const int32_t count = static_cast<int32_t>(m_Actions.GetCount());
  // A saved index may be anything: below 0 it counts as past the end too.
  if (m_NextActionIndex >= count || m_NextActionIndex < 0) {
    switch (m_WhenDone) {
      case kRepeatSequence:
        m_NextActionIndex = 0;
        break;
      case kRepeatLastAction:
        // Without this test an empty list would store -1 as the index.
        if (count == 0) return;
        m_NextActionIndex = count - 1;
        break;
      default:
        return;
    }
  }
  // Still needed after the switch: "Repeat Sequence" sets the index to 0 even when the list is
  // empty.
  if (count == 0) return;
  // This comes before the entry is fetched, so a reordering in OnRestart already applies to the
  // first entry. It also happens on the very first pass, not only on repeats.
  if (m_NextActionIndex == 0) OnRestart();
  if (CAction* action = GetAction(static_cast<uint32_t>(m_NextActionIndex))) action->Execute(result);
  // The index moves on even if the entry was empty, so an empty entry uses up one call.
  ++m_NextActionIndex;
}

void CActionSequence::OnRestart() {}

// ---- CActionShuffledSequence ----

IMPLEMENT_CLASS_INFO(CActionShuffledSequence, CActionSequence, 2.0f)
void CActionShuffledSequence::DeclareProperties(CClassInfo& info) {
  info.SetDescription(
      "Execute a different action each time this action is executed.  The action are done in RANDOM order.  An "
      "action is never called twice in a row and no action is called a second time until all the action have been "
      "called at least once.  This does not truely pick any action at random.  Instead it does each action in a "
      "random order.");
}

// Swaps each entry with one drawn from the whole list, moving ownership without deleting anything,
// since both slots are released before they are refilled.
void CActionShuffledSequence::OnRestart() {
  const uint32_t count = m_Actions.GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t j = RandomGeneratorB().GetInt(count);
    CAction* a = m_Actions[i].Release();
    CAction* b = m_Actions[j].Release();
    // The order matters when i equals j: the second Release finds the slot already emptied, so b
    // is null, and the last Reset must be the one that puts a back.
    m_Actions[i].Reset(b);
    m_Actions[j].Reset(a);
  }
}

// ---- Registration ----

void RegisterActionClasses() {
  // Base classes are registered ahead of the classes derived from them, and the converters follow
  // once the classes are in.
  RegisterClassInfo(&CAction::SGetClassInfo);
  RegisterClassInfo(&CActionPlaySound::SGetClassInfo);
  RegisterClassInfo(&CActionMultipleActions::SGetClassInfo);
  RegisterClassInfo(&CActionSimultaneousActions::SGetClassInfo);
  RegisterClassInfo(&CActionRandomAction::SGetClassInfo);
  RegisterClassInfo(&CActionSequence::SGetClassInfo);
  RegisterClassInfo(&CActionShuffledSequence::SGetClassInfo);
  RegisterActionConverters();
}
