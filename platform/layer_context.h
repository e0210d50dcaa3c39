// CLayerContext: how a layer's context is made current, given back and
// found; the one protocol of the ten layers' contexts.
//
// Model
// - Each layer keeps its state in one object, its context
//   (CPlatformContext ... CEditorContext). The context derives from
//   CLayerContext<itself> and names its layer in kLayerName; the rest of its
//   header is the table of what the layer owns.
// - Contexts stack. Making a context makes it current from the start of its
//   construction, before its members are made; dropping it gives back the
//   context it replaced after its members are gone. So a member may use the
//   layer's accessors while it is made and while it goes (it sees the
//   members declared before it).
// - Dropped out of order (while a context made after it still stands), a
//   context leaves the stack where it stands and the current one stays
//   current; the newer context, when it goes, gives back the one the
//   dropped context had replaced. No context ever gives back a dropped one.
// - Current() answers the current context. There is no default: reaching a
//   layer whose context was never made (or is already dropped) prints the
//   layer's name on stderr and aborts at once. The game, the tools, the
//   benches, the fuzz targets and every test program make the contexts of
//   the layers they use, lowest first (CContextStack does it in one line).
//   Code that may run when no context is left (exit handlers, deletions at
//   exit) asks CurrentIfAny() instead, which answers null then.
//
// Threads: contexts are made and dropped on the main thread while no other
// thread of the program uses that layer; Current() and CurrentIfAny() may be
// called from any thread.
#pragma once

#include <atomic>

namespace platform {

// Prints that the layer's context is missing and aborts.
[[noreturn]] void ReportMissingContext(const char* layer);

}  // namespace platform

template <class Context>
class CLayerContext {
 public:
  CLayerContext(const CLayerContext&) = delete;
  CLayerContext& operator=(const CLayerContext&) = delete;

  // The current context of the layer; aborts when there is none.
  static Context& Current() {
    Context* current = s_Current.load(std::memory_order_acquire);
    if (!current) [[unlikely]]
      platform::ReportMissingContext(Context::kLayerName);
    return *current;
  }
  // The current context, or null when there is none.
  static Context* CurrentIfAny() { return s_Current.load(std::memory_order_acquire); }

 protected:
  CLayerContext() : m_Below(s_Current.load(std::memory_order_relaxed)) {
    if (m_Below) m_Below->m_Above = Self();
    s_Current.store(Self(), std::memory_order_release);
  }
  ~CLayerContext() {
    if (m_Below) m_Below->m_Above = m_Above;
    if (m_Above)
      m_Above->m_Below = m_Below;
    else
      s_Current.store(m_Below, std::memory_order_release);
  }

 private:
  Context* Self() { return static_cast<Context*>(this); }

  static inline std::atomic<Context*> s_Current{nullptr};
  Context* m_Below;            // the context this one replaced
  Context* m_Above = nullptr;  // the context that replaced this one
};

// Contexts made in the order given (lowest layer first) and dropped in
// reverse: `CContextStack<CPlatformContext, CFoundationContext> contexts;`.
template <class... Contexts>
struct CContextStack {};

template <class First, class... Rest>
struct CContextStack<First, Rest...> {
  First first;
  CContextStack<Rest...> rest;
};
