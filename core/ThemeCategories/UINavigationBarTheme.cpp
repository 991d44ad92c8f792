#include "UINavigationBarTheme.h"

#include "ThemeCategories/UIColorSkin.h"
#include "ui/NavigationBar.h"

namespace {
// Colour indexes of the back colours tried in turn for the bar.
constexpr std::int64_t kBarBackgroundColorIndexes[] = {2 /* navigationBarBackgroundColor */, 0 /* default */};
constexpr std::int64_t kDefaultThemeType = 0;
}  // namespace

void UINavigationBarTheme::applyTheme(const std::shared_ptr<ui::NavigationBar>& bar, std::int64_t type,
                                      const std::shared_ptr<ns::Object>& parent) {
    (void)parent;  // the bar keeps no engine, so there is nothing to record the parent in
    if (!bar || type != kDefaultThemeType) return;
    for (std::int64_t index : kBarBackgroundColorIndexes) {
        if (ui::ColorPtr color = UIColorSkin::colorTheme(index, kColorCategoryBack)) {
            bar->setBackgroundColor(color);
            return;
        }
    }
}
