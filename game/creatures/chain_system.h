// CChainSystem: a chain of point masses joined by links of fixed length,
// solved with position-based (Verlet) steps of 1/60 s.
//
// Model
// - Points carry a position, an inverse mass (0: fixed), the previous
//   position, the last step's motion and a running correction sum and
//   count. Links keep two points at a rest length; force items act on the
//   points before the links are solved, in the order they were added.
// - Step (seconds) accumulates time and runs one step per whole 1/60 s:
//   forces in order; then up to `iterations` rounds of every link's
//   correction followed by ApplyCorrections, stopping early once the
//   largest squared correction is below tolerance squared; then motion =
//   position - previous position, previous position = position. Time left
//   over carries to the next call.
// - A link whose points lie closer than kMinLinkLength has no direction to
//   correct along: it is skipped, so coinciding points never divide by
//   zero.
// - The system owns its links and forces; Clear* deletes them last first.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CFrameInterface;
class CChainSystem;

struct ChainParticle {
  float x = 0.0f, y = 0.0f;
  float inverseMass = 0.0f;
  float previousX = 0.0f, previousY = 0.0f;
  float motionX = 0.0f, motionY = 0.0f;
  float correctionX = 0.0f, correctionY = 0.0f;
  int32_t correctionCount = 0;
};

// ---- Links ----

class CChainLink {
 public:
  // Links shorter than this are left alone.
  static constexpr float kMinLinkLength = 1e-4f;

  CChainLink(int32_t a, int32_t b, float restLength) : m_A(a), m_B(b), m_RestLength(restLength) {}
  virtual ~CChainLink() = default;

  // Adds this link's share of the correction to both points' sums; a
  // point of inverse mass 0 gets none.
  virtual void Apply(CChainSystem& system);
  // A line from a to b, white within 0.1 of the rest length, blue when
  // squeezed and red when stretched, stronger with the strain.
  virtual void Draw(CFrameInterface& target, CChainSystem& system);

  int32_t GetA() const { return m_A; }
  int32_t GetB() const { return m_B; }
  float GetRestLength() const { return m_RestLength; }

 private:
  int32_t m_A;
  int32_t m_B;
  float m_RestLength;
};

// ---- Forces ----

class CChainForce {
 public:
  virtual ~CChainForce() = default;
  virtual void Apply(CChainSystem& system) = 0;
  // Forces draw nothing.
  virtual void Draw(CFrameInterface&, CChainSystem&) {}
};

// Every point: position += motion.
class CChainInertia : public CChainForce {
 public:
  void Apply(CChainSystem& system) override;
};

// Every point from the first on: y += lift.
class CChainBuoyancy : public CChainForce {
 public:
  CChainBuoyancy(float lift, int32_t firstPoint) : m_Lift(lift), m_FirstPoint(firstPoint) {}
  void Apply(CChainSystem& system) override;

 private:
  float m_Lift;
  int32_t m_FirstPoint;
};

// Every point: position -= motion x factor.
class CChainDamping : public CChainForce {
 public:
  explicit CChainDamping(float factor) : m_Factor(factor) {}
  void Apply(CChainSystem& system) override;

 private:
  float m_Factor;
};

// Every point from the first on: position += push.
class CChainCurrent : public CChainForce {
 public:
  CChainCurrent(float pushX, float pushY, int32_t firstPoint)
      : m_PushX(pushX), m_PushY(pushY), m_FirstPoint(firstPoint) {}
  void Apply(CChainSystem& system) override;
  void SetPush(float x, float y) {
    m_PushX = x;
    m_PushY = y;
  }
  float GetPushX() const { return m_PushX; }

 private:
  float m_PushX;
  float m_PushY;
  int32_t m_FirstPoint;
};

// ---- The solver ----

class CChainSystem {
 public:
  // The length of one step.
  static constexpr float kStepSeconds = 0.016666668f;

  // No points, links or forces; tolerance 0.1, iterations 10.
  CChainSystem() = default;
  CChainSystem(const CChainSystem&) = delete;
  CChainSystem& operator=(const CChainSystem&) = delete;

  // `count` points with every field 0; stepping cleared; no time left.
  void Reset(int32_t count, float tolerance, int32_t iterations);
  // Appended and owned.
  void AddForce(CChainForce* force);
  void AddLink(CChainLink* link);
  void ClearForces();
  void ClearLinks();

  // Adds the time and runs a step for every whole 1/60 s of it.
  void Step(float seconds);
  // Each point with corrections moves by their mean; sums and counts are
  // cleared. Answers the largest squared correction (0 when none).
  float ApplyCorrections();

  std::vector<ChainParticle>& GetPoints() { return m_Points; }
  const std::vector<ChainParticle>& GetPoints() const { return m_Points; }
  uint32_t GetLinkCount() const { return static_cast<uint32_t>(m_Links.size()); }
  CChainLink* GetLink(uint32_t index) const { return m_Links[index].get(); }
  float GetTimeLeft() const { return m_TimeLeft; }
  bool IsStepping() const { return m_Stepping; }
  // How many correction rounds the last step ran (for tests and tuning).
  int32_t GetLastIterationCount() const { return m_LastIterations; }

 private:
  std::vector<ChainParticle> m_Points;
  bool m_Stepping = false;
  float m_TimeLeft = 0.0f;
  float m_Tolerance = 0.1f;
  int32_t m_Iterations = 10;
  int32_t m_LastIterations = 0;
  std::vector<std::unique_ptr<CChainLink>> m_Links;
  std::vector<std::unique_ptr<CChainForce>> m_Forces;
};
