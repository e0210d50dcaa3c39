// The test robot: plays a headless game as a steady player would. Each
// tick it picks the ball that will reach the ship's line first, moves the
// mouse so that the ship stands where it will come down, and, while the
// ball falls, shifts the ship by a few pixels so that the ball leaves the shield towards the
// lowest brick still standing. A ball resting on the ship is launched
// after a short wait. It reads only what a player sees (positions and
// velocities of the sprites); everything it does goes through the mouse
// and the shoot button, so a game it plays is a game of scripted input.
#pragma once

#include <algorithm>
#include <cmath>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/sprite.h"

namespace headless {

class CRobotPlayer {
 public:
  static constexpr int kSpaceBar = 57;
  // The ship's paddle line and how far from the shield's centre the ball
  // may strike and still be caught.
  static constexpr float kShipY = 550.0f;
  static constexpr float kAimReach = 6.0f;
  // Ticks the robot waits with a ball on the ship before it launches.
  static constexpr int kLaunchWait = 20;

  // Sets the input for the next tick of the game on the playfield.
  void Steer(CPlayfield& playfield) {
    CShipAI* ship = GetShipAI();
    if (m_ShootDown) {
      GetKeyboard().OnKeyUp(kSpaceBar);
      m_ShootDown = false;
    }
    if (!ship) return;
    if (ship->GetHeldBall()) {
      if (++m_Waited >= kLaunchWait) {
        GetKeyboard().OnKeyDown(kSpaceBar);
        m_ShootDown = true;
        m_Waited = 0;
      }
      MoveShipTo(Target(playfield).x + 60.0f);
      return;
    }
    m_Waited = 0;
    CSprite* ball = NextBall(playfield);
    if (!ball) return;
    float x = LandingX(*ball);
    if (ball->m_Velocity.y > 0.0f) {
      // Strike the ball off-centre so it leaves towards the target. The
      // ship goes there as soon as the ball falls: its shield trails the
      // ship and needs a moment to settle.
      const float towards = Target(playfield).x - x;
      x -= std::clamp(towards * 0.05f, -kAimReach, kAimReach);
    }
    MoveShipTo(x);
  }

 private:
  // The ball that comes down to the ship's line first (falling balls
  // before rising ones, then the lowest).
  static CSprite* NextBall(CPlayfield& playfield) {
    CSprite* best = nullptr;
    float bestTime = 1e9f;
    for (CSprite* ball = playfield.m_BallList.GetHead(); ball; ball = ball->m_Next) {
      if (ball->IsDead()) continue;
      const float vy = ball->m_Velocity.y;
      const float time = vy > 0.01f ? (kShipY - ball->m_Position.y) / vy : 1e6f - ball->m_Position.y;
      if (time < bestTime) {
        bestTime = time;
        best = ball;
      }
    }
    return best;
  }
  // Where the ball crosses the ship's line, walls folded back in.
  static float LandingX(const CSprite& ball) {
    const float vy = ball.m_Velocity.y;
    if (vy <= 0.01f) return ball.m_Position.x;
    float x = ball.m_Position.x + ball.m_Velocity.x * (kShipY - ball.m_Position.y) / vy;
    const float left = static_cast<float>(CPlayfield::kScoreboardPlayRect.left);
    const float right = static_cast<float>(CPlayfield::kScoreboardPlayRect.right);
    const float width = right - left;
    float folded = std::fmod(x - left, 2.0f * width);
    if (folded < 0.0f) folded += 2.0f * width;
    x = left + (folded > width ? 2.0f * width - folded : folded);
    return x;
  }
  // The lowest brick still standing (the middle of the field when none).
  static Vector2F Target(CPlayfield& playfield) {
    Vector2F target{318.0f, 0.0f};
    for (CSprite* brick = playfield.m_BrickList.GetHead(); brick; brick = brick->m_Next)
      if (!brick->IsDead() && (brick->m_Flags & CSprite::kVisible) && brick->m_Position.y > target.y) target = brick->m_Position;
    return target;
  }
  // The mouse position that puts the ship's centre at x.
  static void MoveShipTo(float x) {
    const float width = static_cast<float>(GetScreenFrame()->GetWidth());
    const float steering = (x - CShipAI::kLeftmostX) / CShipAI::kSteeringSpan;
    const int mouseX = static_cast<int>(std::lround(std::clamp(steering, 0.0f, 1.0f) * width));
    GetMouse().UpdatePosition(std::min(mouseX, static_cast<int>(width) - 1), 300);
  }

  int m_Waited = 0;
  bool m_ShootDown = false;
};

}  // namespace headless
