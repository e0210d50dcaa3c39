#include "graphics/blit_types/blit_type_list.h"

BlitTypeList& GetBlitTypeList() {
  static BlitTypeList s_List;
  return s_List;
}
