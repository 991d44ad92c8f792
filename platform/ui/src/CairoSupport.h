// Private to the ui library: small bridges between the stand-in's values and Cairo.
#pragma once

#include <cairo.h>

#include "ui/BezierPath.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui::detail {

// Adds the path's elements to the current Cairo path (after what is there).
void appendPath(cairo_t* cr, const BezierPath& path);
// A Cairo surface over the image's pixels (not copied; valid while the image lives). The caller destroys it.
cairo_surface_t* surfaceForImage(const Image& image);
cairo_matrix_t toCairo(const AffineTransform& t);
AffineTransform fromCairo(const cairo_matrix_t& m);
cairo_line_cap_t toCairo(LineCap cap);
cairo_line_join_t toCairo(LineJoin join);

}  // namespace ui::detail
