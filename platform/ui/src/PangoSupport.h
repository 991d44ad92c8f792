// Private to the ui library: the one Pango font map over the bundle's private font configuration, and the lock that
// guards every use of it (Pango's font maps are not safe from several threads at once).
#pragma once

#include <pango/pangocairo.h>

#include <mutex>
#include <string>

namespace ui::detail {

// Held around every Pango call that touches the font map, layouts or contexts.
std::recursive_mutex& pangoLock();

// The font map of the bundle's fonts (made on first use and again after the font bundle changed). Call under
// pangoLock(). Never null: with no fonts at all it is a map without faces.
PangoFontMap* fontMap();

// A new Pango context on the font map with the fixed options that keep metrics identical everywhere (72 dpi, so
// one Pango unit of size is one point; no hinting, no metric rounding). The caller unrefs it. Call under
// pangoLock().
PangoContext* newContext();

// Sets the fixed options on a context made elsewhere (by pango_cairo_create_context).
void applyContextOptions(PangoContext* context);

// The font bundle folder now in use ("" for none).
std::string fontBundlePath();

}  // namespace ui::detail
