/*
 * Runs child plug-ins one at a time by narrowing the proxy's active children to the step at
 * m_CurrentStep, so the inherited forwarding of drawing and AfterUpdate reaches that step alone.
 * Two routes lead to Advance: a step that reports done in Update, and an advance message the
 * current step has left unhandled. The action at the end sends that message to the bricks its
 * reference matches.
 */
#include "bricks/plugins/brick_plug_in_sequence.h"

#include <vector>

#include "bricks/base/brick_base.h"
#include "foundation/lists/virtual_array.h"
#include "game/gameplay_context.h"
#include "game/playfield/playfield.h"
#include "objects/classes/class_info.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

const StaticTableRow kWhenDoneRows[] = {
    {CBrickPlugInSequence::kRepeatSequence, "Repeat Sequence", nullptr},
    {CBrickPlugInSequence::kStop, "Stop", nullptr},
    {0, nullptr, nullptr},
};

CArrayProperty* StepsProperty() {
  CArrayProperty*& property = CGameplayContext::Current().m_Properties.steps;
  // The property is searched for by name once per gameplay context and then kept there.
  if (!property) property = static_cast<CArrayProperty*>(CBrickPlugInSequence::SGetClassInfo()->FindProperty("Steps"));
  return property;
}

}  // namespace

CStaticTableArray& GetPlugInSequenceWhenDoneList() {
  static CStaticTableArray s_List(kWhenDoneRows);
  return s_List;
}

// ---------------------------------------------------------------------------
// CBrickPlugInSequence

IMPLEMENT_CLASS_INFO(CBrickPlugInSequence, CBrickPlugInProxy, 1.0f)
void CBrickPlugInSequence::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CArrayProperty(
      "Steps", PROPERTY_ARRAY_FIELDS(CBrickPlugInSequence, m_PlugIns), PROPERTY_FIELD(CBrickPlugInSequence, m_PlugIns),
      "m_PlugIns", true,
      new CObjectPointerProperty("Step", 0, sizeof(COwnedObjectBase), CBrickPlugIn::SGetClassInfo(), EDIT_EDITABLE),
      EDIT_EDITABLE));
  auto* current = new CIntProperty("Current Step Index", "0 based", PROPERTY_FIELD(CBrickPlugInSequence, m_CurrentStep),
                                   EDIT_EDITABLE, 0);
  current->SetOmitDefault(true);
  info.AddProperty(current);
  auto* whenDone = new CItemReferenceProperty("When Done", PROPERTY_FIELD(CBrickPlugInSequence, m_WhenDone),
                                              GetPlugInSequenceWhenDoneList, EDIT_EDITABLE, "Repeat Sequence");
  whenDone->SetOmitDefault(true);
  info.AddProperty(whenDone);
}

CBrickPlugIn* CBrickPlugInSequence::GetChild(uint32_t index) {
  return index < m_PlugIns.GetCount() ? m_PlugIns[index].Get() : nullptr;
}

uint32_t CBrickPlugInSequence::GetActiveChildCount() {
  // With 3 steps, an index of 0 to 2 gives one active child, while -1 or 3 gives none. A null
  // entry within the range still counts as active: Update then runs nothing and does not report
  // done, so the sequence rests there until a message moves it.
  return m_CurrentStep >= 0 && static_cast<uint32_t>(m_CurrentStep) < m_PlugIns.GetCount() ? 1u : 0u;
}

CBrickPlugIn* CBrickPlugInSequence::GetActiveChild(uint32_t index) {
  return index == 0 && GetActiveChildCount() == 1 ? GetChild(static_cast<uint32_t>(m_CurrentStep)) : nullptr;
}

void CBrickPlugInSequence::AddStep(CBrickPlugIn* step) {
  // Append returns the new slot untyped, and Reset hands the step over to it. The owner is passed
  // on at once because an earlier SetOwner reached only the steps present at that time.
  auto* slot = static_cast<COwnedObjectBase*>(StepsProperty()->Append(this));
  slot->Reset(step);
  if (step) step->SetOwner(m_Owner);
}

void CBrickPlugInSequence::Advance() {
  const int32_t count = static_cast<int32_t>(m_PlugIns.GetCount());
  // A finished "Stop" sequence keeps counting up; the index never wraps
  // through the top of its range.
  if (m_CurrentStep < INT32_MAX) ++m_CurrentStep;
  // With 3 steps, leaving step 2 makes the index 3: "Repeat Sequence" turns it into 0, "Stop"
  // leaves it at 3 with no step active.
  if (m_CurrentStep >= count && m_WhenDone == kRepeatSequence) m_CurrentStep = 0;
  if (CBrickPlugIn* step = GetActiveChild(0)) step->Start(nullptr);
}

void CBrickPlugInSequence::OnMessage(CMessage& message) {
  // The current step goes first so that a sequence nested in it can take the message; the handled
  // test below then keeps this one where it is.
  CBrickPlugInProxy::OnMessage(message);
  if (message.m_Type != GetAdvanceToNextItemInSequenceMessageType() || message.m_Handled) return;
  Advance();
  message.m_Handled = true;
}

void CBrickPlugInSequence::Update(CBrickPlugInUpdateInfo& info) {
  if (CBrickPlugIn* step = GetActiveChild(0)) {
    // The step's own mark: a mark set by a sibling of this sequence earlier
    // in the tick must not move it on.
    CBrickPlugInUpdateInfo stepInfo;
    stepInfo.step = info.step;
    step->Update(stepInfo);
    if (stepInfo.done) Advance();
  }
  // Tested after the advance, so a "Stop" sequence reports done in the same tick as its last step.
  // A repeating one has already wrapped to an active step and reports nothing.
  if (GetActiveChildCount() == 0) info.done = true;
}

void CBrickPlugInSequence::Start(void* argument) {
  // A saved or reached index is dropped here, so a finished sequence can be started again.
  m_CurrentStep = 0;
  if (CBrickPlugIn* step = GetActiveChild(0)) step->Start(argument);
}

// ---------------------------------------------------------------------------
// CAdvanceToNextItemInSequence

IMPLEMENT_CLASS_INFO(CAdvanceToNextItemInSequence, CAction, 1.0f)
void CAdvanceToNextItemInSequence::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CEmbeddedObjectProperty("Brick With Sequence",
                                               PROPERTY_FIELD(CAdvanceToNextItemInSequence, m_BrickWithSequence),
                                               CScriptReferenceToTarget::SGetClassInfo(), EDIT_EDITABLE));
}

void CAdvanceToNextItemInSequence::DoExecute(bool* result) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (m_BrickWithSequence.IsEmpty() || !playfield) return;
  std::vector<CBrickBase*> bricks;
  playfield->FindBricksMatchingReference(m_BrickWithSequence, bricks);
  for (CBrickBase* brick : bricks) {
    // Each brick needs a message of its own: once a sequence has marked one handled, the sequences
    // of the next brick would ignore it.
    CMessage message(GetAdvanceToNextItemInSequenceMessageType());
    brick->SendMessageToPlugIns(message);
    if (message.m_Handled && result) *result = true;
  }
}
