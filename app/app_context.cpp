#include "app/app_context.h"

#include <iterator>

#include "app/sound/mixing/mixer_sound.h"
#include "foundation/lists/rows_by_id.h"
#include "foundation/text/localization.h"

namespace {

// Held in place, not pointed to, so that the list needs no relocation and
// stays read-only; an empty note is no note.
struct TextSource {
  AppText id;
  char english[16];
  char note[72];
};

// The rows stay in the order of the ids (checked below); texts and notes are
// the keys of the translation file and change only with it.
constexpr TextSource kTexts[] = {
    {AppText::kNoJoystick, "NO JOYSTICK", "Name of a player's controller when no joystick is chosen or found"},
    {AppText::kButton, "Button", "Name of a joystick button, followed by its number: \"Button 3\""},
    {AppText::kNoKeyMapping, "No Key Mapping", ""},
};
static_assert(FirstRowOutOfPlace(kTexts) == static_cast<size_t>(AppText::kCount),
              "each row of the app's texts names its AppText, in their order");

}  // namespace

CAppContext::CAppContext() {
  for (size_t i = 0; i < std::size(kTexts); ++i)
    m_Texts[i] = std::make_unique<CLocalizedString>(kTexts[i].english, kTexts[i].note[0] ? kTexts[i].note : nullptr);
}

CAppContext::~CAppContext() {
  // What each object's tear-down reaches through the accessors is this
  // context's.
  m_Sound.player.reset();
  m_Sound.list.reset();
  m_Screen.frame.reset();
  m_Screen.link.reset();
  // The mixer device's shut-down runs its callbacks and closes the output,
  // which stops the audio callback before the device goes.
  if (m_Sound.mixer) m_Sound.mixer->Shutdown();
  m_Sound.mixer.reset();
  m_Input.keyboard.reset();
  m_Input.mouse.reset();
}
