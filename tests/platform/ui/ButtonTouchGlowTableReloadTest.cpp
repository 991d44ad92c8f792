// Two platform behaviours the themed rows and paged tables rely on: a button that shows the touch glows at its
// centre while highlighted (and only then), and a table subclass's own reload is the one that runs, also when the
// table is reached through a plain table pointer.
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/TableView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using uitest::pixelIs;

// The button drawn on black at scale 1.
ui::ImagePtr draw(ui::Button& button) {
    return ui::ImageRenderer(button.bounds().size, 1, true).image([&](ui::GraphicsContext& c) {
        c.setFillColor(ui::Color::blackColor());
        c.fillRect(button.bounds());
        button.layer()->renderInContext(c);
    });
}

TEST(ButtonTouchGlow, GlowsAtTheCentreOnlyWhileHighlightedAndAsked) {
    struct Case {
        bool shows;
        bool highlighted;
        bool glows;
    };
    const Case cases[] = {
        {true, true, true},
        {true, false, false},
        {false, true, false},
    };
    for (const Case& c : cases) {
        auto button = ui::View::create<ui::Button>(ui::Rect(0, 0, 100, 44), ui::ButtonType::Custom);
        EXPECT_FALSE(button->showsTouchWhenHighlighted()) << "off by default";
        button->setShowsTouchWhenHighlighted(c.shows);
        button->setHighlighted(c.highlighted);
        auto image = draw(*button);
        ASSERT_NE(image, nullptr);
        if (c.glows) {
            ui::ColorPtr centre = image->colorAtPixel(50, 22);
            ASSERT_NE(centre, nullptr);
            EXPECT_GT(centre->red(), 0.7) << "white at the centre";
            EXPECT_TRUE(pixelIs(*image, 5, 22, 0, 0, 0)) << "faded out towards the edges";
        } else {
            EXPECT_TRUE(pixelIs(*image, 50, 22, 0, 0, 0)) << "shows=" << c.shows << " highlighted=" << c.highlighted;
        }
    }
}

class CountingTable : public ui::TableView {
public:
    int reloads = 0;
    void reloadData() override { ++reloads; }
};

TEST(TableViewReload, ASubclassReloadRunsThroughAPlainTablePointer) {
    auto table = ui::View::create<CountingTable>(ui::Rect(0, 0, 100, 100));
    std::shared_ptr<ui::TableView> plain = table;
    plain->reloadData();
    EXPECT_EQ(table->reloads, 1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
