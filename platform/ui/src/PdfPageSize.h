// Private to the ui library: the page sizes the PDF context and the PDF renderer accept.
#pragma once

#include <cmath>

#include "ui/Geometry.h"

namespace ui::detail {

// The largest page the PDF format allows (200 inches).
inline constexpr Float kMaxPdfPageSide = 14400;

// Whether a page of this size can be made: finite, at least one point and at most kMaxPdfPageSide each way.
inline bool isUsablePdfPageSize(Size s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width >= 1 && s.height >= 1 &&
           s.width <= kMaxPdfPageSide && s.height <= kMaxPdfPageSide;
}

}  // namespace ui::detail
