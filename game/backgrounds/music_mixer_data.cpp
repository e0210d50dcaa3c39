/*
 * Connects the fields of a song set to named saved properties. The three songs are held as plain
 * indexes into the music player's list, and the property class below supplies that list when it is
 * asked for.
 */
#include "game/backgrounds/music_mixer_data.h"

#include "app/sound/streaming/music_player.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// A reference into the music player's song list; the player is built on
// first use.
class CMusicSongProperty : public CItemReferencePropertyBase {
 public:
  CMusicSongProperty(const char* path, int32_t fieldOffset, int32_t fieldSize)
      : CItemReferencePropertyBase(path, fieldOffset, fieldSize, EDIT_EDITABLE) {
    // Lets a song name the list lacks fall back to the default instead of counting as an error.
    SetUseDefaultWhenMissing(true);
  }
  CProperty* Clone() const override { return new CMusicSongProperty(*this); }
  // The list is fetched at each call and not stored, so declaring the properties does not build
  // the player.
  CVirtualArray& GetList(const void*) const override { return GetMusicPlayer()->GetList(); }
};

}  // namespace

IMPLEMENT_CLASS_INFO(CMusicMixerData, CObject, 1.0f)
void CMusicMixerData::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CFloatProperty("Num Seconds To Switch", PROPERTY_FIELD(CMusicMixerData, m_NumSecondsToSwitch),
                                      EDIT_EDITABLE, 5.0f));
  info.AddProperty(new CMusicSongProperty("Full Mix Song", PROPERTY_FIELD(CMusicMixerData, m_FullMixSong)));
  info.AddProperty(new CMusicSongProperty("Med Mix Song", PROPERTY_FIELD(CMusicMixerData, m_MedMixSong)));
  info.AddProperty(new CMusicSongProperty("Ambient Song", PROPERTY_FIELD(CMusicMixerData, m_AmbientSong)));
  // Must directly follow the "Ambient Song" line: GetLastProperty means the property added last,
  // so one added in between would receive the old key.
  info.GetLastProperty()->SetOldName("Ambiant Song");
}
