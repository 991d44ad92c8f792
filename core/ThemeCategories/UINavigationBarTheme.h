// The theme vocabulary of the navigation bar: the whole-bar theme types, which give a bar the skin's bar colour.
//
//     UINavigationBarTheme::applyTheme(nav->navigationBar(), 0, screen);   // the skin's bar colour
//
// The bar keeps no engine: the colour is taken once and does not follow later skin changes unless the theme is
// applied again (the themed navigation controller re-colours its own bar on skin changes).
// Main thread only, like every view operation.
#pragma once

#include <cstdint>
#include <memory>

namespace ns {
class Object;
}
namespace ui {
class NavigationBar;
}

class UINavigationBarTheme {
public:
    UINavigationBarTheme() = delete;

    // Type 0: the bar's background colour becomes "navigationBarBackgroundColor" (colour index 2) of the back
    // colours, or, when the skin does not define it, "default" (index 0); when neither is defined the bar is left
    // as it is. Any other type does nothing. A null bar is ignored.
    static void applyTheme(const std::shared_ptr<ui::NavigationBar>& bar, std::int64_t type,
                           const std::shared_ptr<ns::Object>& parent);
};
