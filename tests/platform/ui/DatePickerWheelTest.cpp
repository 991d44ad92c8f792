// The date picker draws as a wheel: the chosen value on the centre line and the neighbouring values above and below
// it, as far as the date range goes.
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "ns/Date.h"
#include "ui/Color.h"
#include "ui/DatePicker.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// The picker drawn on white at scale 1.
ui::ImagePtr draw(ui::DatePicker& picker) {
    return ui::ImageRenderer(picker.bounds().size, 1, true).image([&](ui::GraphicsContext& c) {
        c.setFillColor(ui::Color::whiteColor());
        c.fillRect(picker.bounds());
        picker.layer()->renderInContext(c);
    });
}

// Whether any pixel of the band (rows top..bottom, in points at scale 1) is darker than the white background.
bool inked(const ui::Image& image, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < static_cast<int>(image.size().width); ++x) {
            auto c = image.colorAtPixel(x, y);
            if (c && c->red() < 0.8) return true;
        }
    }
    return false;
}

TEST(DatePickerWheel, NeighbouringValuesShowAboveAndBelowWithinTheRange) {
    struct Case {
        const char* what;
        bool atMinimum;
        bool above;
    };
    const Case cases[] = {{"inside the range", false, true}, {"on the first date of the range", true, false}};
    for (const Case& c : cases) {
        auto picker = ui::View::create<ui::DatePicker>(ui::Rect(0, 0, 240, 160));
        picker->setDatePickerMode(ui::DatePickerMode::Date);
        const ns::Date day = ns::Date::fromTimeIntervalSinceReferenceDate(800000000);
        picker->setDate(day);
        if (c.atMinimum) picker->setMinimumDate(day);
        auto image = draw(*picker);
        ASSERT_TRUE(image) << c.what;
        // Rows of 32 points around the centre line at 80: the chosen value 64-96, its neighbours 32-64 and 96-128.
        EXPECT_TRUE(inked(*image, 66, 94)) << c.what << ": the chosen value";
        EXPECT_TRUE(inked(*image, 98, 126)) << c.what << ": the next day below";
        EXPECT_EQ(inked(*image, 34, 62), c.above) << c.what << ": the day before above";
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
