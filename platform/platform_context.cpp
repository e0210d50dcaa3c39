#include "platform/platform_context.h"

namespace platform::null_backend {

State& Null() { return CPlatformContext::Current().m_Null; }

}  // namespace platform::null_backend
