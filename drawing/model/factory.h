#pragma once
#include <cstdint>
#include <memory>

#include "drawing/model/element.h"

namespace tarvo {

// A new element of the kind, with that kind's defaults; null for a code above the last kind.
std::unique_ptr<TElement> CreateElement(std::uint8_t kind);

}  // namespace tarvo
