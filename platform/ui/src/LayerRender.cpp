// Rendering of layers into a graphics context. Placeholder bodies: the drawing is written with the graphics
// context.
#include "ui/Layer.h"

namespace ui {

void Layer::render(GraphicsContext&) const {}
void Layer::renderInContext(GraphicsContext&) const {}
void Layer::drawOwnContent(GraphicsContext&) const {}
void ShapeLayer::drawOwnContent(GraphicsContext&) const {}
void GradientLayer::drawOwnContent(GraphicsContext&) const {}

}  // namespace ui
