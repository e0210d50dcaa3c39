/*
 * Holds the one shared registry as a function-local static, handed out by reference.
 */
#include "blit/blit_type_list.h"

CNameValueList& GetBlitTypeList() {
  static CNameValueList s_List;
  return s_List;
}
