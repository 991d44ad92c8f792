// The constraint engine's entry point. This version solves nothing: frames stay as code set them.
#include "ui/LayoutEngine.h"

namespace ui {

void LayoutEngine::apply(View&) {}

}  // namespace ui
