/*
 * Gives callers one function-local static array, zero-filled at program start.
 */
#include "clubbook/expr/conversion_buffer.h"

namespace cb {

char* conversion_buffer() {
  static char buffer[kConversionBufferSize];
  return buffer;
}

}  // namespace cb
