// The web view stand-in keeps the address it is given and loads nothing.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/ImageRenderer.h"
#include "ui/WebView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

TEST(WebView, KeepsTheAddressItIsGivenAndLoadsNothing) {
    auto web = View::create<WebView>(Rect(0, 0, 320, 200));
    EXPECT_EQ(web->url(), "");
    web->reload();
    EXPECT_EQ(web->loadCount(), 0);

    web->loadURL("https://example.org/terms?lang=el&v=2");
    EXPECT_EQ(web->url(), "https://example.org/terms?lang=el&v=2");
    web->loadRequest(ns::URLRequest(*ns::URL::fromString("http://127.0.0.1:9/policy")));
    EXPECT_EQ(web->url(), "http://127.0.0.1:9/policy");
    web->reload();
    EXPECT_EQ(web->loadCount(), 3);
    EXPECT_FALSE(web->isLoading());

    // It draws a plain background with the address in grey, never a page.
    const ImageRenderer renderer(web->bounds().size, 1, true);
    const ImagePtr image = renderer.image([&](GraphicsContext& c) { web->layer()->renderInContext(c); });
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(uitest::pixelIs(*image, 5, 190, 1, 1, 1));
    EXPECT_TRUE(uitest::pixelIs(*image, 160, 150, 1, 1, 1));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
