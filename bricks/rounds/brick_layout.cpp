/*
 * Keeps a round's bricks, background, power-up rules and thumbnail, and builds the playfield from
 * them. After a load, unusable bricks are removed or replaced and strays are pulled into the play
 * area. Both builds compute the power-up weights, empty the sprite lists and put the bricks on new
 * sprites: play gets clones, so the round stays as it was, while the other build lends out the
 * round's own bricks and must first take them off their old sprites. A thumbnail is taken from the
 * screen, then encoded, saved with its owner and decoded again; a CRC of the layout tells when it
 * is out of date.
 */
#include "bricks/rounds/brick_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/round_set.h"
#include "foundation/archives/zip.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/messages/message_stream.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "game/game_catalogs.h"
#include "game/game_classes.h"
#include "game/gameplay_context.h"
#include "game/gameplay_texts.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_up_base.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/jpeg_io.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/texts/blob_property.h"

namespace {

// A repair of the brick at `ordinal` (counted from 1 in the round's
// "Bricks" as read) noted with the brick's place and position, by which the
// player finds it in the file.
void NoteBrickRepair(const char* what, const char* outcome, uint32_t ordinal, const CBrickBase* brick) {
  // Call this before the brick is removed or replaced, since its position is read here; an empty
  // slot is named by its ordinal alone.
  CString text;
  if (brick) {
    text.Format("%s (brick %u of the round, at %g,%g), %s", what, ordinal, static_cast<double>(brick->m_Position.x),
                static_cast<double>(brick->m_Position.y), outcome);
  } else {
    text.Format("%s (brick %u of the round), %s", what, ordinal, outcome);
  }
  NoteRepairAtLoad(text.GetText());
}

CArrayProperty* BricksProperty() {
  // A reference into the gameplay context, so the lookup by name is done once per context and the
  // result is kept there.
  CArrayProperty*& property = CGameplayContext::Current().m_Properties.bricks;
  if (!property) property = static_cast<CArrayProperty*>(CBrickLayout::SGetClassInfo()->FindProperty("Bricks"));
  return property;
}

// An array property of power-up references.
CArrayProperty* PowerUpArray(const char* path, int32_t countOffset, int32_t countSize, int32_t capacityOffset,
                             int32_t capacitySize, int32_t dataOffset, int32_t dataSize, int32_t memberOffset,
                             int32_t memberSize, const char* memberName, const char* element) {
  // The element property sits at offset 0 with the size of an int32_t: an array element is the
  // bare catalog index.
  return new CArrayProperty(path, countOffset, countSize, capacityOffset, capacitySize, dataOffset, dataSize,
                            memberOffset, memberSize, memberName, false,
                            new CItemReferenceProperty(element, 0, sizeof(int32_t), GetPowerUpList, EDIT_EDITABLE),
                            EDIT_EDITABLE);
}

bool Holds(const CPropertyArray<int32_t>& list, int32_t value) {
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (list[i] == value) return true;
  return false;
}

// A new sprite of the brick list carrying the brick, hidden unless the
// brick is placed at once.
void PutBrickOnSprite(CPlayfield& playfield, CBrickBase* brick, bool hide) {
  auto* sprite = new CLayeredSprite();
  // The brick goes on before the sprite joins the list, so the list does not hold a sprite of this
  // kind without its brick.
  brick->AttachToSprite(sprite);
  if (hide && !brick->IsPlacedAtOnce()) sprite->SetVisible(false);
  playfield.m_BrickList.Add(sprite);
}

void ReadApplyBackgroundTheme(CMessageStream& stream);

// Brick positions are kept within this distance of the origin.
constexpr float kFarAway = 100000.0f;

}  // namespace

// ---------------------------------------------------------------------------
// Class record

IMPLEMENT_CLASS_INFO(CBrickLayout, CObject, 1.0f)
void CBrickLayout::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CLocalizableStringProperty("Display Name", PROPERTY_FIELD(CBrickLayout, m_DisplayName), EDIT_EDITABLE));
  info.AddProperty(new CStringProperty("Author", PROPERTY_FIELD(CBrickLayout, m_Author), EDIT_EDITABLE));
  // Seven characters hold "Note 1" and its terminator; a longer name needs a wider array.
  static constexpr char kNoteNames[][7] = {"Note 1", "Note 2", "Note 3", "Note 4", "Note 5"};
  // The notes are one array of CString, so the field's offset plus i string sizes reaches note i.
  for (int32_t i = 0; i < 5; ++i)
    info.AddProperty(new CStringProperty(kNoteNames[i],
                                         PROPERTY_FIELD_OFFSET(CBrickLayout, m_Notes) + i * int32_t(sizeof(CString)),
                                         sizeof(CString), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Background Type", PROPERTY_FIELD(CBrickLayout, m_BackgroundType),
                                              GetBackgroundList, EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Last Brick ID Assigned", PROPERTY_FIELD(CBrickLayout, m_LastBrickIdAssigned),
                                    EDIT_EDITABLE, 100));
  info.AddProperty(
      PowerUpArray("Power-Ups/Automatic Power Ups", PROPERTY_ARRAY_FIELDS(CBrickLayout, m_AutomaticPowerUps),
                   PROPERTY_FIELD(CBrickLayout, m_AutomaticPowerUps), "m_AutomaticPowerUps", "Power-Ups/Automatic"));
  info.AddProperty(new CByteProperty("Power-Ups/Disallow Automatic Power-Ups",
                                     PROPERTY_FIELD(CBrickLayout, m_DisallowAutomaticPowerUps), EDIT_EDITABLE, 1));
  info.AddProperty(new CByteProperty("Power-Ups/Disallow All Level Breakers",
                                     PROPERTY_FIELD(CBrickLayout, m_DisallowAllLevelBreakers), EDIT_EDITABLE, 0));
  // This addresses the property added last, so it has to follow that AddProperty directly.
  info.GetLastProperty()->SetHelpText(
      "Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or anything that can "
      "destroy otherwise indestructible bricks. Or it could be anything else what has a high chance of running a "
      "carefully planned level.");
  info.AddProperty(
      PowerUpArray("Power-Ups/Disallowed Power-Ups", PROPERTY_ARRAY_FIELDS(CBrickLayout, m_PowerUpBlackList),
                   PROPERTY_FIELD(CBrickLayout, m_PowerUpBlackList), "m_PowerUpBlackList", "Power-Ups/Disallowed"));
  info.AddProperty(new CIntProperty("Power-Ups/Additional Chance Of Getting Conditional Extra Life",
                                    PROPERTY_FIELD(CBrickLayout, m_ConditionalExtraLifeChance), EDIT_EDITABLE, 0));
  info.AddProperty(new CArrayProperty(
      "Bricks", PROPERTY_ARRAY_FIELDS(CBrickLayout, m_Bricks), PROPERTY_FIELD(CBrickLayout, m_Bricks),
      "m_InitialBrickLayout", false,
      new CObjectPointerProperty("Brick", 0, sizeof(COwnedObjectBase), CBrickBase::SGetClassInfo(), EDIT_EDITABLE),
      EDIT_EDITABLE));
  info.AddProperty(new CPointProperty("Thumbnail/Capture Center", PROPERTY_FIELD(CBrickLayout, m_CaptureCenter),
                                      EDIT_EDITABLE, 318, 240));
  info.AddProperty(new CIntProperty("Thumbnail/Capture Width", PROPERTY_FIELD(CBrickLayout, m_CaptureWidth),
                                    EDIT_EDITABLE, 615, nullptr, 105, 615));
  info.AddProperty(new CByteProperty("Thumbnail/Show Capture Rect", PROPERTY_FIELD(CBrickLayout, m_ShowCaptureRect),
                                     EDIT_EDITABLE, 0));
  info.AddProperty(new CByteProperty("Thumbnail/Automatic Thumbnail",
                                     PROPERTY_FIELD(CBrickLayout, m_AutomaticThumbnail), EDIT_EDITABLE, 1));
  info.GetLastProperty()->SetHelpText(
      "Press F9 during game play to manually force the thumbnail to be captured at a specific time.");
  info.AddProperty(new CIntProperty("Thumbnail/Thumbnail Quality", PROPERTY_FIELD(CBrickLayout, m_ThumbnailQuality),
                                    EDIT_EDITABLE, 80, nullptr, 1, 100));
  info.AddProperty(new CIntProperty("Thumbnail/CRCOfLayoutAtTimeOfLastCatupre",
                                    PROPERTY_FIELD(CBrickLayout, m_CrcAtLastCapture), EDIT_EDITABLE, 0));
  info.AddProperty(new CBinaryBlobProperty("Thumbnail/Compressed Thumbnail",
                                           PROPERTY_FIELD(CBrickLayout, m_ThumbnailBytes),
                                           PROPERTY_FIELD(CBrickLayout, m_ThumbnailByteCount), EDIT_EDITABLE));
}

CBrickLayout::CBrickLayout() = default;

CBrickLayout::~CBrickLayout() {
  // The two frames come from new, the compressed bytes from malloc in EncodeThumbnail, hence the
  // two ways of freeing.
  delete m_Thumbnail;
  delete m_TakenThumbnail;
  std::free(m_ThumbnailBytes);
  m_ThumbnailBytes = nullptr;
}

// ---------------------------------------------------------------------------
// Object hooks

void CBrickLayout::OnLoaded(CObjectResultSlot*) { RepairBricks(); }

void CBrickLayout::ResetToDefaults() {
  CObject::ResetToDefaults();
  // The weights are derived from the properties the base call has just reset, so they are computed
  // after it.
  ComputePowerUpWeights();
}

// ---------------------------------------------------------------------------
// Bricks

CBrickBase* CBrickLayout::GetBrick(uint32_t index) const {
  return index < m_Bricks.GetCount() ? m_Bricks[index].Get() : nullptr;
}

void CBrickLayout::AddBrick(CBrickBase* brick) {
  // Appending through the property makes room in the array and returns the new slot. The slot then
  // owns the brick, so the caller must not delete it.
  auto* slot = static_cast<COwnedObjectBase*>(BricksProperty()->Append(this));
  slot->Reset(brick);
}

void CBrickLayout::RemoveBrick(uint32_t index) {
  if (index >= m_Bricks.GetCount()) return;
  // The slot lets go of its brick before the array closes the gap at this index; later bricks move
  // down by one, and indices held by callers shift with them.
  m_Bricks[index].Reset();
  BricksProperty()->SetCount(this, m_Bricks.GetCount() - 1, static_cast<int32_t>(index));
}

Rect CBrickLayout::GetPlayArea() const {
  CBackgroundDefinition* background = nullptr;
  auto& list = GetBackgroundList();
  // Entry 0 stands for no background. It and an index outside the catalog give the scoreboard
  // area, as does a background that shows the scoreboard.
  if (m_BackgroundType > 0 && static_cast<uint32_t>(m_BackgroundType) < list.GetCount())
    background = list.GetItem(m_BackgroundType);
  return background && !background->m_ShowScoreboard ? kFullScreenArea : kScoreboardArea;
}

// Works in two passes: the first settles which bricks stay and of what class, the second moves
// them. The second uses the brick pointers unchecked because the first has removed the empty
// slots.
void CBrickLayout::RepairBricks() {
  uint32_t i = 0;
  uint32_t removed = 0;
  while (i < m_Bricks.GetCount()) {
    CBrickBase* brick = m_Bricks[i].Get();
    // A reference below 0 (a name a binary file lacked) stands for style 0.
    if (!brick || brick->m_StyleSheetIndex <= 0) {
      // The brick's lines are not written back.
      NoteBrickRepair("a brick with no style sheet", "which is removed", i + removed + 1, brick);
      RemoveBrick(i);
      // The next brick has moved into slot i, so i stays and this count keeps the ordinals right:
      // the fifth brick read, after two removals, is at index 2 and is reported as 2 + 2 + 1 = 5.
      ++removed;
      continue;
    }
    CBrickStyleSheet* sheet = brick->GetStyleSheet();
    CClassInfo* wanted = sheet ? sheet->GetBrickClass() : nullptr;
    if (wanted && brick->GetClassInfo() != wanted) {
      // A style sheet whose brick class makes no brick behaviour leaves the
      // old brick in place: it is still a brick, only of the wrong type.
      auto* replacement = dynamic_cast<CBrickBase*>(wanted->Create());
      if (replacement) {
        NoteBrickRepair("a brick of another class than its style sheet's", "which replaces it", i + removed + 1, brick);
        // The properties are copied while the old brick still exists; the Reset below ends it.
        replacement->CopyFrom(*brick);
        m_Bricks[i].Reset(replacement);
      }
    }
    ++i;
  }

  const Rect area = GetPlayArea();
  for (i = 0; i < m_Bricks.GetCount(); ++i) {
    CBrickBase* brick = m_Bricks[i].Get();
    // A damaged position (not a number, or beyond any screen) would
    // overflow the box arithmetic: it is brought into range first, and the
    // rule below then pulls the brick back to the area's edge.
    const auto read = brick->m_Position;
    for (float* v : {&brick->m_Position.x, &brick->m_Position.y}) {
      // This test comes before the clamp because std::clamp does not bring a NaN into range.
      if (!std::isfinite(*v)) *v = 0.0f;
      *v = std::clamp(*v, -kFarAway, kFarAway);
    }
    CBrickStyleSheet* sheet = brick->GetStyleSheet();
    // Without a style sheet there is no collision outline to measure, so the brick stays where it
    // is.
    if (!sheet) continue;
    Rect box;
    sheet->m_CollisionPoly.GetBoundsAt(brick->GetCenter(), &box);
    float dx = 0.0f, dy = 0.0f;
    // Only a box wholly beyond an edge is moved, and then just far enough to lie against that edge
    // from inside. With a right edge at 626 and a box from 700 to 740, dx is 626 - 740 = -114 and
    // the box ends at 586 to 626. A box that overlaps or touches the edge stays.
    if (box.left > area.right) {
      dx = static_cast<float>(area.right - box.right);
    } else if (box.right < area.left) {
      dx = static_cast<float>(area.left - box.left);
    }
    if (box.top > area.bottom) {
      dy = static_cast<float>(area.bottom - box.bottom);
    } else if (box.bottom < area.top) {
      dy = static_cast<float>(area.top - box.top);
    }
    brick->m_Position.x += dx;
    brick->m_Position.y += dy;
    // The comparison is with the position as read, so a brick that was changed only by the range
    // limit above is reported too.
    if (std::memcmp(&read, &brick->m_Position, sizeof read) != 0) {
      CString what;
      what.Format("a brick outside the play area (at %g,%g as read), which is moved into it",
                  static_cast<double>(read.x), static_cast<double>(read.y));
      NoteRepairAtLoad(what.GetText());
    }
  }
  // The capture outline is a designer's aid and starts switched off, whatever the file says.
  m_ShowCaptureRect = 0;
}

// Tries the counter's next numbers until no brick has the name, ignoring case. With the counter at
// 100, "Wall" gives "Wall#101", or "Wall#102" if that is taken; an empty base gives "Brick#101".
// The counter stays advanced, so the next search goes on from there. The new name is not reserved:
// the caller has to give it to a brick.
CString CBrickLayout::MakeUniqueBrickName(const CString& base) {
  CString stem = base.IsEmpty() ? CString("Brick") : base;
  stem.Append("#");
  for (;;) {
    // A damaged counter at the top of its range starts again from the
    // default; the name check below still keeps the names unique.
    if (m_LastBrickIdAssigned == INT32_MAX) m_LastBrickIdAssigned = 100;
    ++m_LastBrickIdAssigned;
    CString name;
    name.Format("%s%d", stem.GetText(), m_LastBrickIdAssigned);
    bool taken = false;
    for (uint32_t i = 0; i < m_Bricks.GetCount() && !taken; ++i) {
      const CBrickBase* brick = m_Bricks[i].Get();
      taken = brick && brick->m_BrickName.CompareNoCase(name) == 0;
    }
    if (!taken) return name;
  }
}

// ---------------------------------------------------------------------------
// Power-ups

namespace {

// A weight, or a total of weights, taken wide and kept between 0 and the
// largest int32_t: a round's extra-life chance near the largest int32_t
// leaves "Extra Ball" (and the total) at the largest weight instead of
// wrapping, and a negative chance (or occurrence weighting) takes weight away
// down to 0, never below: a negative weight would make the total negative
// and every draw fall on one power-up. Weights that fit are unchanged, and so
// is every pick.
int32_t SaturatedWeight(int64_t weight) {
  return static_cast<int32_t>(std::clamp<int64_t>(weight, 0, std::numeric_limits<int32_t>::max()));
}

float OccurrenceWeight(const CPowerUpBase& powerUp) {
  // A negative weighting counts as 0 both in the sums and in the shares, so the two stay
  // consistent.
  return static_cast<float>(std::max<int32_t>(powerUp.m_OccurrenceWeighting, 0));
}

}  // namespace

// Spreads the weight of forbidden power-ups over the allowed ones of the same karma type, so that
// a type keeps its share of the drops as long as one of its weighted members is allowed. With
// weights 10, 20 and 30 in one type and the 30 forbidden, the type's total is 60 and its allowed
// sum 30, so the others become 20 and 40. Run it again after a change to the power-up settings,
// since the pick methods read the stored result.
void CBrickLayout::ComputePowerUpWeights() {
  CPowerUpCatalog& catalog = GetPowerUpList();
  const uint32_t count = catalog.GetCount();
  m_Weights.assign(count, 0);
  std::vector<uint8_t> allowed(count, 0);
  float total = 0.0f;
  float kindTotal[3] = {0.0f, 0.0f, 0.0f};
  float kindAllowed[3] = {0.0f, 0.0f, 0.0f};
  // A karma type outside 0 to 2 counts as type 0, which keeps the index inside the three-element
  // sums.
  auto kindOf = [](const CPowerUpBase* p) {
    const int32_t k = p->GetKarmaType();
    return k >= 0 && k < 3 ? k : 0;
  };
  for (uint32_t i = 0; i < count; ++i) {
    const CPowerUpBase* powerUp = catalog.GetItem(static_cast<int32_t>(i));
    if (!powerUp) continue;
    const int32_t k = kindOf(powerUp);
    const float w = OccurrenceWeight(*powerUp);
    // The totals are taken before the forbidden test, because they must include the weight that is
    // to be handed on.
    total += w;
    kindTotal[k] += w;
    const int32_t index = static_cast<int32_t>(i);
    // The automatic power-ups drop out only when the round says so; the black list applies
    // regardless of the two switches.
    const bool forbidden = (m_DisallowAllLevelBreakers && powerUp->m_IsALevelBreaker) ||
                           (m_DisallowAutomaticPowerUps && Holds(m_AutomaticPowerUps, index)) ||
                           Holds(m_PowerUpBlackList, index);
    if (forbidden) continue;
    allowed[i] = 1;
    kindAllowed[k] += w;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!allowed[i]) continue;
    const CPowerUpBase* powerUp = catalog.GetItem(static_cast<int32_t>(i));
    const int32_t k = kindOf(powerUp);
    const float w = OccurrenceWeight(*powerUp);
    // A type whose allowed weights add up to nothing, or a catalog without
    // weight, gives no drops of it rather than a division by zero.
    if (kindAllowed[k] == 0.0f || total == 0.0f) continue;
    // The total cancels out, leaving w * kindTotal / kindAllowed, rounded to the nearest whole
    // weight.
    const float weight = total * (w / kindAllowed[k]) * (kindTotal[k] / total);
    m_Weights[i] = SaturatedWeight(std::llround(weight));
  }
  // The chance is added in weight units after the spreading, so the other weights do not change,
  // though their share of the grown total does. With a weight of 40 and a chance of 25, "Extra
  // Ball" ends at 65.
  if (m_ConditionalExtraLifeChance != 0) {
    const int32_t extraBall = catalog.VirtualArray_Find("Extra Ball");
    if (extraBall >= 0 && static_cast<uint32_t>(extraBall) < count)
      m_Weights[extraBall] = SaturatedWeight(static_cast<int64_t>(m_Weights[extraBall]) + m_ConditionalExtraLifeChance);
  }
}

int32_t CBrickLayout::GetPowerUpWeight(int32_t index) const {
  // An index outside the weights computed last gives 0 instead of an error.
  return index >= 0 && static_cast<size_t>(index) < m_Weights.size() ? m_Weights[index] : 0;
}

int32_t CBrickLayout::GetPowerUpWeightTotal() const {
  int64_t total = 0;
  // Starts at 1 because entry 0 means "none". PickPowerUpByWeight leaves it out as well, and the
  // two must agree for a draw below this total to land on a power-up.
  for (size_t i = 1; i < m_Weights.size(); ++i) total += m_Weights[i];
  return SaturatedWeight(total);
}

// Walks the running sum until it passes r, which should be at least 0 and below the total. With
// weights 5, 0 and 3 at indices 1 to 3, r from 0 to 4 picks 1, r from 5 to 7 picks 3, and 8 or
// more gives 0 for none. The strict comparison is what keeps the zero weight at index 2 from being
// picked.
int32_t CBrickLayout::PickPowerUpByWeight(int32_t r) const {
  int64_t sum = 0;
  for (size_t i = 1; i < m_Weights.size(); ++i) {
    sum += m_Weights[i];
    if (sum > r) return static_cast<int32_t>(i);
  }
  return 0;
}

void CBrickLayout::ApplyAutomaticPowerUps(CPlayfield& playfield, CSprite& ship) {
  CPowerUpCatalog& catalog = GetPowerUpList();
  // One context serves the whole list, and entries are applied in list order; a power-up listed
  // twice is applied twice.
  PowerUpApplyContext context;
  context.target = &ship;
  context.silent = true;
  context.playfield = &playfield;
  for (uint32_t i = 0; i < m_AutomaticPowerUps.GetCount(); ++i) {
    const int32_t index = m_AutomaticPowerUps[i];
    // 0 is "none"; an index the catalog no longer has (a binary file's -1)
    // applies nothing rather than the catalog's first item.
    if (index <= 0 || static_cast<uint32_t>(index) >= catalog.GetCount()) continue;
    if (CPowerUpBase* powerUp = catalog.GetItem(index)) powerUp->ApplyEffect(context);
  }
}

// ---------------------------------------------------------------------------
// The playfield

void CBrickLayout::AddBricksToPlayfield(CPlayfield& playfield, bool clone, bool hideBricks) {
  for (uint32_t i = 0; i < m_Bricks.GetCount(); ++i) {
    CBrickBase* brick = m_Bricks[i].Get();
    if (!brick) continue;
    // With a clone the sprite carries a copy and the round keeps its brick. Without one the sprite
    // carries the round's own brick, which has to be detached before that sprite is deleted.
    if (clone) {
      brick = dynamic_cast<CBrickBase*>(brick->Clone());
      if (!brick) continue;
    }
    PutBrickOnSprite(playfield, brick, hideBricks);
  }
}

void CBrickLayout::BuildPlayfieldForPlay(CPlayfield* playfield, bool hideBricks) {
  if (!playfield) return;
  ComputePowerUpWeights();
  playfield->m_BackgroundSpriteList.DeleteAll();
  playfield->m_ForegroundList.DeleteAll();
  playfield->m_BrickList.DeleteAll();
  AddBricksToPlayfield(*playfield, true, hideBricks);
  // Comes after the lists are emptied and the round's bricks are in, since it adds the
  // background's own bricks and sprites to the playfield.
  ApplyBackgroundTheme(playfield, m_BackgroundType, false);
}

void CBrickLayout::BuildPlayfield(CPlayfield* playfield, bool hideBricks) {
  if (!playfield) return;
  ComputePowerUpWeights();
  playfield->m_BackgroundSpriteList.DeleteAll();
  playfield->m_ForegroundList.DeleteAll();
  // Sprites from an earlier build may still carry this round's own bricks, and deleting a sprite
  // deletes its brick with it. Without this step the next line would leave the round with dangling
  // pointers.
  DetachBrickAIsFromSprites(*playfield);
  playfield->m_BrickList.DeleteAll();
  AddBricksToPlayfield(*playfield, false, hideBricks);
  // The editor view gets the background alone: the bricks it adds to every level do not belong to
  // the round.
  ApplyBackgroundTheme(playfield, m_BackgroundType, true);
}

void CBrickLayout::ApplyBackgroundTheme(CPlayfield* playfield, int32_t backgroundIndex, bool editorView) {
  auto& list = GetBackgroundList();
  // The message is recorded before the playfield is checked, so a recording gets the theme change
  // even when there is no playfield here.
  if (CMessageStream* recording = GetDrawStreamRecording()) {
    if (recording->BeginMessage(&GetApplyBackgroundThemeStreamHandler(), 2))
      recording->WriteItemIndex(backgroundIndex, list);
  }
  if (!playfield) return;
  CBackgroundDefinition* background = nullptr;
  if (backgroundIndex > 0 && static_cast<uint32_t>(backgroundIndex) < list.GetCount())
    background = list.GetItem(backgroundIndex);
  // Index 0 or one outside the catalog hands over null, which leaves the playfield without a
  // background definition.
  playfield->SetBackground(background);
  if (editorView || !background) return;

  for (uint32_t i = 0; i < background->m_EveryLevelBricks.GetCount(); ++i) {
    CObject* prototype = background->m_EveryLevelBricks[i].Get();
    // The definition accepts any object here; only bricks join the round.
    if (!dynamic_cast<CBrickBase*>(prototype)) continue;
    // The prototype has just been shown to be a brick, so its clone can be cast without a second
    // check. The prototype itself stays with the definition and serves for later rounds.
    auto* brick = static_cast<CBrickBase*>(prototype->Clone());
    PutBrickOnSprite(*playfield, brick, true);
  }
  background->GenerateSprites(*playfield);
}

void DetachBrickAIsFromSprites(CPlayfield& playfield) {
  // The sprites themselves stay linked in the list, so following m_Next after the detach is valid.
  for (CSprite* sprite = playfield.m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
    sprite->DetachAIOfClass(CBrickBase::SGetClassInfo());
}

// ---------------------------------------------------------------------------
// Thumbnail

Rect CBrickLayout::GetCaptureRect() const {
  // The width is kept in its range and the arithmetic done in 64 bits, so
  // a damaged file cannot overflow it; the rules below then keep the
  // rectangle on the play area.
  const int64_t w = std::clamp<int64_t>(m_CaptureWidth, 105, 615);
  const int64_t h = w * kThumbnailHeight / kThumbnailWidth;
  // With the default centre 318 and width 615, left is 318 - 307 = 11 and right is 626: the widest
  // picture just fills the span, and neither horizontal rule changes it.
  int64_t left = m_CaptureCenter.x - w / 2;
  // For a width of 615 this is 234 above the centre; with the default centre of 240 the top comes
  // out at 6 and is moved to 10 below.
  int64_t top = m_CaptureCenter.y - w * 80 / 210;
  int64_t right = left + w;
  int64_t bottom = top + h;
  // The four rules shift the rectangle and do not cut it, so the picture keeps its proportions.
  if (left <= 10) {
    left = 11;
    right = 11 + w;
  }
  if (right > 626) {
    // The overshoot has to be taken from right before right is overwritten. As the width is at
    // most 615, this shift cannot push left below 11.
    left -= right - 626;
    right = 626;
  }
  if (top < 10) {
    top = 10;
    bottom = 10 + h;
  }
  if (bottom > 600) {
    top -= bottom - 600;
    bottom = 600;
  }
  return Rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
              static_cast<int32_t>(bottom)};
}

void CBrickLayout::DrawCaptureRect(CFrameInterface& frame) {
  if (!m_ShowCaptureRect) return;
  const Rect r = GetCaptureRect();
  const Color color(100, 255, 100, 255);
  frame.DrawRectOutline(&r, &color);
}

// Covers what decides the picture's framing, its quality and the bricks, so an edit of the author,
// the notes or the power-ups does not call for a new thumbnail. The bricks are chained one after
// another, so their order counts too. The start value and the final inversion are the usual CRC-32
// form.
uint32_t CBrickLayout::ComputeLayoutCrc() const {
  uint32_t crc = 0xFFFFFFFFu;
  const int32_t center[2] = {m_CaptureCenter.x, m_CaptureCenter.y};
  crc = Crc32Update(crc, center, sizeof(center));
  crc = Crc32Update(crc, &m_CaptureWidth, sizeof(int32_t));
  crc = Crc32Update(crc, &m_ThumbnailQuality, sizeof(int32_t));
  const uint32_t count = m_Bricks.GetCount();
  crc = Crc32Update(crc, &count, sizeof(uint32_t));
  for (uint32_t i = 0; i < count; ++i)
    if (const CBrickBase* brick = m_Bricks[i].Get()) crc = brick->AddToCrc(crc);
  return ~crc;
}

bool CBrickLayout::CanBeSaved() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CRoundSet* set = GetCurrentRoundSet();
  // The sign is tested before the cast below, which would turn -1 into 4294967295.
  if (!playfield || !set || playfield->m_RoundSetIndex < 0) return false;
  const auto index = static_cast<uint32_t>(playfield->m_RoundSetIndex);
  // Compared by address: only the layout being played at the playfield's current index may be
  // saved, not a copy of it.
  if (set->GetRound(index) != this) return false;
  CObject* owner = set->GetRoundOwner(index);
  return owner && CanSaveRoundSetOwner(owner);
}

bool CBrickLayout::CaptureThumbnail(bool forced, CFrameInterface& screen) {
  if (!TakePicture(forced, screen)) return false;
  CRoundSet* set = GetCurrentRoundSet();
  CPlayfield* playfield = CPlayfield::GetInstance();
  // TakePicture has succeeded, so CanBeSaved held and the index is not negative here.
  CObject* owner =
      set && playfield ? set->GetRoundOwner(static_cast<uint32_t>(playfield->m_RoundSetIndex)) : nullptr;
  if (!StoreTakenThumbnail(owner)) return false;
  // Only a capture the designer asked for (F9) is announced; the automatic
  // renewal after a round's bricks changed happens without a word, so a
  // player never meets it in the middle of a round.
  CGlimmerboxDisplay* display = forced ? GetGlimmerboxDisplay() : nullptr;
  if (display) {
    display->ShowImage(m_Thumbnail, 10.0f, false);
    display->AddText(GetGameplayText(GameplayText::kThumbnailUpdated), 0);
    CString size;
    size.Format("%d%s", m_ThumbnailByteCount, " bytes");
    display->AddText(size, 0);
  }
  return true;
}

// Copies the picture off the screen and no more; the encoding and saving wait until
// StoreTakenThumbnail is called.
bool CBrickLayout::TakeThumbnail(CFrameInterface& screen) { return TakePicture(false, screen); }

bool CBrickLayout::TakePicture(bool forced, CFrameInterface& screen) {
  if (!CanBeSaved()) return false;
  const uint32_t crc = ComputeLayoutCrc();
  if (forced) {
    // A forced picture also ends the automatic renewal, which would otherwise replace the
    // designer's choice after the next change to the bricks.
    m_AutomaticThumbnail = 0;
  } else if (!m_AutomaticThumbnail || static_cast<uint32_t>(m_CrcAtLastCapture) == crc) {
    return false;
  }
  auto picture = std::make_unique<CFrame>();
  picture->Create(kThumbnailWidth, kThumbnailHeight, GetScreenBitDepth());
  Rect source = GetCaptureRect();
  Rect target{0, 0, kThumbnailWidth, kThumbnailHeight};
  picture->Blit(screen, &source, &target, GetBlitTypeList().GetValue(kBlitTypeNormalScale));
  // A picture taken earlier and not yet stored is given up for the new one.
  delete m_TakenThumbnail;
  m_TakenThumbnail = picture.release();
  // Kept beside the picture until it is stored, because the layout may change between the two
  // steps and the CRC must describe what the picture shows.
  m_TakenCrc = crc;
  return true;
}

bool CBrickLayout::StoreTakenThumbnail(CObject* owner) {
  if (!m_TakenThumbnail) return false;
  // Ownership moves to this pointer and the member is cleared, so a picture is stored at most once
  // and is freed on each return path.
  const std::unique_ptr<CFrame> picture(m_TakenThumbnail);
  m_TakenThumbnail = nullptr;
  // Set before the save so that the file gets it. It is also set before the encoding can fail: an
  // automatic capture is then not tried again until the layout changes.
  m_CrcAtLastCapture = static_cast<int32_t>(m_TakenCrc);
  if (!EncodeThumbnail(*picture)) return false;
  if (owner) {
    // A set of the player's own has the way at its name cleared first, as
    // the editor's saves do; the designer is told here.
    CString fileName;
    const RoundSetSaveWay way =
        FindObjectFileName(owner, fileName) ? ClearWayForRoundSetSave(owner, fileName.GetText()) : RoundSetSaveWay();
    if (!way.keptAside.IsEmpty()) ShowMessageBox(kRoundSetKeptAsideTitle, way.keptAside.GetText());
    if (way.clear) {
      SaveObjectOrSay(owner);
    } else {
      CString text = GetGameplayText(GameplayText::kSaveFailedBecauseText).GetText();
      // The reason is filled in first, so a "%r" that happens to be in the file name stays as it
      // is.
      text.ReplaceAll("%r", way.why);
      text.ReplaceAll("%s", fileName);
      ShowMessageBox(GetGameplayText(GameplayText::kSaveFailedCaption).GetText(), text.GetText());
    }
  }
  // Decoded from the stored bytes, so the thumbnail shown is what the file holds, JPEG losses
  // included. The result is true once the picture is encoded, even if the save was refused.
  DecodeThumbnail();
  return true;
}

bool CBrickLayout::EncodeThumbnail(CFrame& frame) {
  CFile file;
  if (!file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE)) return false;
  // The quality may come from a damaged file: 0 becomes 1 and 500 becomes 100.
  const int32_t quality = std::clamp(m_ThumbnailQuality, 1, 100);
  if (!EncodeFrameAsJPEG(frame, file, quality, true)) return false;
  auto* stream = static_cast<CMemoryStream*>(file.GetStream());
  const int32_t size = stream->GetSize();
  if (size <= 0) return false;
  auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (!bytes) return false;
  // Copied out because the stream's buffer goes away with the file object at the end of this
  // method.
  std::memcpy(bytes, stream->GetData(), static_cast<size_t>(size));
  // The old bytes are freed only now, when nothing more can fail, so a failed encoding leaves the
  // previous thumbnail whole.
  std::free(m_ThumbnailBytes);
  m_ThumbnailBytes = bytes;
  m_ThumbnailByteCount = size;
  return true;
}

bool CBrickLayout::DecodeThumbnail() {
  if (!m_ThumbnailBytes || m_ThumbnailByteCount <= 0) return false;
  CFile file;
  if (!file.Attach(
          std::make_unique<CMemoryStream>(m_ThumbnailBytes, static_cast<uint32_t>(m_ThumbnailByteCount), false),
          FILE_READ))
    return false;
  // Decoded into a frame of its own; the current thumbnail is replaced only after the picture has
  // loaded.
  auto frame = std::make_unique<CFrame>();
  if (!LoadJPEGFromFile(*frame, file)) return false;
  FrameFilter chain(kFilterHead);
  AddFrameFilter(&chain, kFilterBitDepth);
  AddFrameFilter(&chain, kFilterRunLength);
  ApplyFrameFilters(&chain, *frame);
  delete m_Thumbnail;
  m_Thumbnail = frame.release();
  return true;
}

// Decodes on first use and keeps the result. The layout goes on owning the frame, and a later
// successful decode deletes it, so callers should ask again and not hold the pointer.
CFrame* CBrickLayout::GetThumbnail() {
  if (m_Thumbnail) return m_Thumbnail;
  if (DecodeThumbnail()) return m_Thumbnail;
  CFrameCatalog& frames = GetFrameList();
  CFrame* folder = frames.GetItem(frames.FindIndexOrFail(CString("Large Folder")));
  auto* frame = new CFrame();
  frame->Create(kThumbnailWidth, kThumbnailHeight, GetScreenBitDepth());
  if (folder) frame->BlitAt(*folder, 0, 0, GetBlitTypeList().GetValue(kBlitTypeNormal));
  m_Thumbnail = frame;
  return m_Thumbnail;
}

// ---------------------------------------------------------------------------
// The draw-stream record

namespace {

void ReadApplyBackgroundTheme(CMessageStream& stream) {
  // Read before anything else, even if there turns out to be no playfield, so that the message's
  // contents are consumed. It mirrors the WriteItemIndex in ApplyBackgroundTheme.
  const int32_t index = stream.ReadItemIndex(GetBackgroundList());
  // A replay draws into the game's playfield.
  CPlayfield* playfield = CPlayfield::GetInstance();
  // The old sprites go first, since applying the theme adds new ones. A null playfield is passed
  // on, and ApplyBackgroundTheme stops at it.
  if (playfield) playfield->DeleteAllSprites();
  CBrickLayout::ApplyBackgroundTheme(playfield, index, false);
}

}  // namespace

CStreamHandler& GetApplyBackgroundThemeStreamHandler() {
  // Built on the first call and kept from then on: the recorder is given this object's address, so
  // the same handler has to be returned each time.
  static CFunctionStreamHandler s_Handler("!CBrickLayout::ApplyBackgroundThemeFromStream", 3,
                                          &ReadApplyBackgroundTheme);
  return s_Handler;
}
