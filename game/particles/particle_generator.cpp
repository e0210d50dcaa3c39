/*
 * Lists the saved properties of a particle kind and of the burst that owns such kinds, and adds up
 * the kinds' weights. The order of the AddProperty calls is the order in saved files, so a
 * property moved or dropped changes the file format.
 */
#include "game/particles/particle_generator.h"

#include <cstdint>

#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

IMPLEMENT_CLASS_INFO(CParticleType, CObject, 1.0f)
void CParticleType::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Particle Type", PROPERTY_FIELD(CParticleType, m_Sequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(
      new CNamedIntProperty("Weight", PROPERTY_FIELD(CParticleType, m_Weight), EDIT_EDITABLE, kDefaultParticleWeight));
  // Older files carry this value; it is read and written so they keep
  // their form, and has no effect.
  info.AddProperty(new CIntProperty("", PROPERTY_FIELD(CParticleType, m_Unused), 0));
}

IMPLEMENT_CLASS_INFO(CParticleGeneratorInfo, CObject, 1.0f)
void CParticleGeneratorInfo::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Particles", PROPERTY_FIELD(CParticleGeneratorInfo, m_Particles), EDIT_EDITABLE,
                                    kDefaultParticlesPerBurst));
  info.AddProperty(new CFloatProperty("Velocity", PROPERTY_FIELD(CParticleGeneratorInfo, m_Velocity), EDIT_EDITABLE,
                                      kDefaultParticleVelocity, nullptr, 0.0f, 100000.0f));
  // GetLastProperty means the property added just before, so help text, converter and units must
  // follow their own AddProperty directly.
  info.GetLastProperty()->SetHelpText("Pixels/Sec");
  info.AddProperty(new CFloatProperty("Cone Angle", PROPERTY_FIELD(CParticleGeneratorInfo, m_ConeAngle), EDIT_EDITABLE,
                                      kFullParticleCone, nullptr, 0.0f, kFullParticleCone));
  info.GetLastProperty()->SetHelpText("Rad");
  // The cast holds because the property added last is the "Cone Angle" float. Field, default and
  // limits stay in radians; only the shown value is converted, so 6.2831855 appears as 360.
  static_cast<CFloatProperty*>(info.GetLastProperty())->SetConverter(DegreesConverter());
  info.GetLastProperty()->SetUnits("Deg");
  info.AddProperty(new CObjectArrayProperty("Particle Types",
                                            PROPERTY_ARRAY_FIELDS(CParticleGeneratorInfo, m_ParticleTypes),
                                            PROPERTY_FIELD(CParticleGeneratorInfo, m_ParticleTypes), "m_ParticleTypes",
                                            CParticleType::SGetClassInfo(), EDIT_EDITABLE));
}

int32_t CParticleGeneratorInfo::GetTotalWeight() const {
  // Summed wide and held to the 32-bit range, so absurd weights in a file
  // cannot overflow.
  int64_t total = 0;
  // Even 2^32 - 1 entries of size 2^31 fit in 64 bits. A negative weight lowers the sum: 10 and -4
  // give 6.
  for (uint32_t i = 0; i < m_ParticleTypes.GetCount(); ++i) total += m_ParticleTypes[i].m_Weight;
  // Two weights of 2,000,000,000 add up to 4,000,000,000 and come back as 2,147,483,647.
  if (total > INT32_MAX) return INT32_MAX;
  if (total < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(total);
}
