#pragma once
#include "platform/vcl/stream.h"

namespace tarvo {

// Stored element data that cannot be right (a length beyond its field, an unknown kind code, a
// nesting too deep). It is a read error, so every reader that survives a short stream survives
// this too, and its message says what was wrong.
class EFormatError : public vcl::EReadError {
 public:
  using vcl::EReadError::EReadError;
};

}  // namespace tarvo

namespace model {
using tarvo::EFormatError;  // older spelling, kept until every reader uses tarvo's
}
