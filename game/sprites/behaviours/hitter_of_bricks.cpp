/*
 * Gives behaviours that hit bricks a neutral damage factor of 1.0.
 */
#include "game/sprites/behaviours/hitter_of_bricks.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CHitterOfBricks, CSpriteAI, 1.0f)
void CHitterOfBricks::DeclareProperties(CClassInfo&) {}

float CHitterOfBricks::GetDamage() { return 1.0f; }
