/*
 * Simulates a chain by moving its points freely and then pulling them back to their link lengths.
 * Step drives everything: forces change positions directly, links add corrections to the points,
 * and ApplyCorrections moves the points by them. Velocity is not set by the forces; Step derives
 * each point's motion from how far it moved, and CChainInertia and CChainDamping use it in the
 * next step.
 */
#include "game/creatures/chain_system.h"

#include <algorithm>

#include "foundation/math/fast_math.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame_interface.h"

// ---- Links ----

void CChainLink::Apply(CChainSystem& system) {
  std::vector<ChainParticle>& points = system.GetPoints();
  const auto count = static_cast<int32_t>(points.size());
  // Links store indices and survive a Reset, so after a Reset to fewer points some may refer to
  // points that are gone; those are skipped.
  if (m_A < 0 || m_B < 0 || m_A >= count || m_B >= count) return;
  ChainParticle& a = points[static_cast<size_t>(m_A)];
  ChainParticle& b = points[static_cast<size_t>(m_B)];
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length = FastSqrt(dx * dx + dy * dy);
  const float weights = a.inverseMass + b.inverseMass;
  // Coinciding points give no direction to push along, and two fixed
  // points cannot move at all.
  if (length < kMinLinkLength || weights == 0.0f) return;
  // Shares the length error by inverse mass. For points at x 0 and 12, rest length 10 and both
  // inverse masses 1, k is 2 / 24, so a gets +1 and b gets -1. With a fixed, k is 2 / 12 and b
  // gets the whole -2.
  const float k = (length - m_RestLength) / (length * weights);
  a.correctionX += dx * a.inverseMass * k;
  a.correctionY += dy * a.inverseMass * k;
  ++a.correctionCount;
  b.correctionX -= dx * b.inverseMass * k;
  b.correctionY -= dy * b.inverseMass * k;
  ++b.correctionCount;
}

void CChainLink::Draw(CFrameInterface& target, CChainSystem& system) {
  const std::vector<ChainParticle>& points = system.GetPoints();
  const auto count = static_cast<int32_t>(points.size());
  if (m_A < 0 || m_B < 0 || m_A >= count || m_B >= count) return;
  const ChainParticle& a = points[static_cast<size_t>(m_A)];
  const ChainParticle& b = points[static_cast<size_t>(m_B)];
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float strain = FastSqrt(dx * dx + dy * dy) - m_RestLength;
  Color colour(255, 255, 255, 255);
  if (strain < -0.1f) {
    const auto c = static_cast<uint8_t>(255 - RoundToInt(std::min(127.5f * (0.1f - strain), 255.0f)));
    colour = Color(c, c, 255, 255);
  } else if (strain > 0.1f) {
    // The cap keeps the value within a byte: from a strain of 2.1 on, c is 0 and the line is pure
    // red.
    const auto c = static_cast<uint8_t>(255 - RoundToInt(std::min(127.5f * (strain - 0.1f), 255.0f)));
    colour = Color(255, c, c, 255);
  }
  target.DrawLine(RoundToInt(a.x), RoundToInt(a.y), RoundToInt(b.x), RoundToInt(b.y), &colour);
}

// ---- Forces ----

void CChainInertia::Apply(CChainSystem& system) {
  for (ChainParticle& p : system.GetPoints()) {
    p.x += p.motionX;
    p.y += p.motionY;
  }
}

void CChainBuoyancy::Apply(CChainSystem& system) {
  std::vector<ChainParticle>& points = system.GetPoints();
  // A negative first point counts as 0, and one past the end affects nothing. Inverse mass is not
  // looked at, so a fixed point in the range is moved as well.
  for (size_t i = static_cast<size_t>(std::max(m_FirstPoint, 0)); i < points.size(); ++i) points[i].y += m_Lift;
}

void CChainDamping::Apply(CChainSystem& system) {
  // Works on the stored motion, so it may stand before or after CChainInertia. Together, a motion
  // of 2 and a factor of 0.1 move the point by 2 - 0.2 = 1.8.
  for (ChainParticle& p : system.GetPoints()) {
    p.x -= p.motionX * m_Factor;
    p.y -= p.motionY * m_Factor;
  }
}

void CChainCurrent::Apply(CChainSystem& system) {
  // The push is a distance per step. With inertia and no damping it builds up: 0.1 gives motions
  // of 0.1, 0.2, 0.3.
  std::vector<ChainParticle>& points = system.GetPoints();
  for (size_t i = static_cast<size_t>(std::max(m_FirstPoint, 0)); i < points.size(); ++i) {
    points[i].x += m_PushX;
    points[i].y += m_PushY;
  }
}

// ---- The solver ----

void CChainSystem::Reset(int32_t count, float tolerance, int32_t iterations) {
  // Forces and links are kept. Whoever places the points afterwards must set the previous position
  // too; left at 0, the first step would take the whole position as motion.
  m_Points.assign(static_cast<size_t>(std::max(count, 0)), ChainParticle{});
  m_Stepping = false;
  m_Tolerance = tolerance;
  m_Iterations = iterations;
  m_TimeLeft = 0.0f;
}

// Takes ownership, so the object must come from new and be added only once.
void CChainSystem::AddForce(CChainForce* force) { m_Forces.emplace_back(force); }
void CChainSystem::AddLink(CChainLink* link) { m_Links.emplace_back(link); }

void CChainSystem::ClearForces() {
  while (!m_Forces.empty()) m_Forces.pop_back();
}

void CChainSystem::ClearLinks() {
  while (!m_Links.empty()) m_Links.pop_back();
}

float CChainSystem::ApplyCorrections() {
  float largest = 0.0f;
  for (ChainParticle& p : m_Points) {
    if (p.correctionCount > 0) {
      // The mean keeps a point shared by several links from overshooting: corrections of +2 and -1
      // move it by 0.5.
      const float cx = p.correctionX / static_cast<float>(p.correctionCount);
      const float cy = p.correctionY / static_cast<float>(p.correctionCount);
      p.x += cx;
      p.y += cy;
      largest = std::max(largest, cx * cx + cy * cy);
    }
    p.correctionX = 0.0f;
    p.correctionY = 0.0f;
    p.correctionCount = 0;
  }
  return largest;
}

void CChainSystem::Step(float seconds) {
  m_TimeLeft += seconds;
  // A large time runs several steps: 0.04 s gives two and leaves about 0.0067.
  while (m_TimeLeft > kStepSeconds) {
    m_Stepping = true;
    for (auto& force : m_Forces) force->Apply(*this);
    m_LastIterations = 0;
    for (int32_t round = 0; round < m_Iterations; ++round) {
      // Links only add to the sums here, so all of them see the same positions within a round.
      for (auto& link : m_Links) link->Apply(*this);
      const float largest = ApplyCorrections();
      ++m_LastIterations;
      // Both sides are squares, which saves a root; a tolerance of 0.1 stops below 0.01.
      if (largest < m_Tolerance * m_Tolerance) break;
    }
    for (ChainParticle& p : m_Points) {
      // The previous position still dates from before the forces, so motion includes the link
      // corrections. It must be taken before the previous position is overwritten.
      p.motionX = p.x - p.previousX;
      p.motionY = p.y - p.previousY;
      p.previousX = p.x;
      p.previousY = p.y;
    }
    m_Stepping = false;
    m_TimeLeft -= kStepSeconds;
  }
}
