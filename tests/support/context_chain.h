// The contexts of every layer from the platform up to one layer's, as one
// CContextStack (platform/layer_context.h): what a test program's world or a
// fuzz target makes, named by its top layer's context:
//
//   testsupport::ContextsUpTo<CObjectsContext> contexts;  // platform, foundation, objects
//
// The file that makes one includes the headers of those contexts.
#pragma once

#include <type_traits>

#include "platform/layer_context.h"

class CPlatformContext;
class CFoundationContext;
class CObjectsContext;
class CGraphicsContext;
class CBlitContext;
class CAppContext;
class CUiContext;
class CGameplayContext;
class CShellContext;
class CEditorContext;

namespace testsupport {

// CContextStack of the layers' contexts from the platform's up to Top's.
template <class Top, class Made, class... Rest>
struct ChainUpTo {
  using type = void;  // Top is not a layer's context
};
template <class Top, class... Made, class Next, class... Rest>
struct ChainUpTo<Top, CContextStack<Made...>, Next, Rest...> {
  using type = std::conditional_t<std::is_same_v<Top, Next>, CContextStack<Made..., Next>,
                                  typename ChainUpTo<Top, CContextStack<Made..., Next>, Rest...>::type>;
};
template <class Top>
using ContextsUpTo =
    typename ChainUpTo<Top, CContextStack<>, CPlatformContext, CFoundationContext, CObjectsContext, CGraphicsContext,
                       CBlitContext, CAppContext, CUiContext, CGameplayContext, CShellContext, CEditorContext>::type;

}  // namespace testsupport
