// A disabled button reads as off: its image fades, unless the button has an image of its own for the disabled
// state or is told not to adjust it; enabled again, the image is whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

ui::ImagePtr square() { return ui::Image::fromPixels(4, 4, 1, std::vector<std::uint32_t>(16, 0xff202020u)); }

TEST(ButtonDisabledImage, FadesWhileDisabledUnlessTheStateHasItsOwnImage) {
    struct Case {
        const char* what;
        ui::ButtonType type;
        bool ownDisabledImage;
        bool adjusts;
        double disabledAlpha;
    };
    const Case cases[] = {
        {"custom button", ui::ButtonType::Custom, false, true, 0.4},
        {"system button", ui::ButtonType::System, false, true, 0.4},
        {"an image of its own for the disabled state", ui::ButtonType::Custom, true, true, 1},
        {"told not to adjust", ui::ButtonType::Custom, false, false, 1},
    };
    for (const Case& c : cases) {
        auto button = ui::View::create<ui::Button>(ui::Rect(0, 0, 44, 44), c.type);
        button->setImage(square(), ui::ControlStateNormal);
        if (c.ownDisabledImage) button->setImage(square(), ui::ControlStateDisabled);
        button->setAdjustsImageWhenDisabled(c.adjusts);
        EXPECT_DOUBLE_EQ(button->imageView()->alpha(), 1) << c.what;
        button->setEnabled(false);
        EXPECT_NEAR(button->imageView()->alpha(), c.disabledAlpha, 1e-6) << c.what;
        button->setEnabled(true);
        EXPECT_DOUBLE_EQ(button->imageView()->alpha(), 1) << c.what << ": enabled again";
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
