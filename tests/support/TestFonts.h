// The one way a test that measures or draws text gets its fonts: the faces the build ships in the assembled
// bundle (ORVAN_BUNDLE_DIR), the same on every machine. Without them the font registry looks in the main bundle,
// which in tests is the repository's resources folder with the font table but no faces, and text comes out as
// empty boxes with made-up metrics.
//
//     void SetUp() override { testsupport::useBundleFonts(); ... }
//
// Header-only, so that the support library itself needs no drawing code; call it on the main thread before the
// first font of the test is made (fonts made earlier keep their faces).
#pragma once

#include "ui/Font.h"

namespace testsupport {

// Points the font registry at the built bundle's faces and font table.
inline void useBundleFonts() { ui::Font::setFontBundlePath(ORVAN_BUNDLE_DIR); }

}  // namespace testsupport
