#include <gtest/gtest.h>

#include "Categories/UIImageAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ui/BarcodeGenerator.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"

namespace {
namespace ORVAN_TEST_FILE {

using ui::Color;
using ui::Image;
using ui::ImagePtr;

namespace {

// 100 x 50: red on the left half, blue on the right.
ImagePtr halves() {
    return ui::ImageRenderer({100, 50}, 1).image([](ui::GraphicsContext& c) {
        c.setFillColor(Color::redColor());
        c.fillRect({0, 0, 50, 50});
        c.setFillColor(Color::blueColor());
        c.fillRect({50, 0, 50, 50});
    });
}

bool isColor(const Image& image, int x, int y, double r, double g, double b, double a = 1) {
    ui::ColorPtr c = image.colorAtPixel(x, y);
    return c && std::fabs(c->red() - r) < 0.05 && std::fabs(c->green() - g) < 0.05 && std::fabs(c->blue() - b) < 0.05 &&
           std::fabs(c->alpha() - a) < 0.05;
}

std::string library() { return GlobalMethods::getApplicationLibraryPath().value(); }

}  // namespace

TEST(UIImageAdditions, PlainColourAndMaskedImages) {
    ImagePtr one = UIImageAdditions::imageWithColor(Color::redColor());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->size(), (ui::Size{1, 1}));
    EXPECT_EQ(one->scale(), 1);
    EXPECT_TRUE(isColor(*one, 0, 0, 1, 0, 0));
    ImagePtr swatch = UIImageAdditions::imageWithColor(Color::rgba(0, 1, 0, 0.5), {20, 10});
    EXPECT_EQ(swatch->size(), (ui::Size{20, 10}));
    EXPECT_TRUE(isColor(*swatch, 19, 9, 0, 1, 0, 0.5));
    EXPECT_EQ(UIImageAdditions::imageWithColor(Color::redColor(), {0, 0}), nullptr);

    // A mark on transparency becomes the colour where it is drawn, transparent elsewhere, at scale 1.
    ImagePtr mark = ui::ImageRenderer({10, 10}, 2).image([](ui::GraphicsContext& c) {
        c.setFillColor(Color::blackColor());
        c.fillRect({0, 0, 5, 10});
    });
    ImagePtr masked = UIImageAdditions::maskedImageWithColor(*mark, Color::greenColor());
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->size(), (ui::Size{10, 10}));
    EXPECT_EQ(masked->scale(), 1);
    EXPECT_TRUE(isColor(*masked, 2, 5, 0, 1, 0));
    EXPECT_TRUE(isColor(*masked, 8, 5, 0, 0, 0, 0));
}

TEST(UIImageAdditions, RotationTurnsClockwiseInTheBoundingBox) {
    ImagePtr image = halves();
    ImagePtr quarter = UIImageAdditions::imageRotatedByDegrees(*image, 90);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->size(), (ui::Size{50, 100}));
    // Clockwise: the left (red) half ends on top.
    EXPECT_TRUE(isColor(*quarter, 25, 20, 1, 0, 0));
    EXPECT_TRUE(isColor(*quarter, 25, 80, 0, 0, 1));
    ImagePtr diagonal = UIImageAdditions::imageRotatedByDegrees(*image, 45);
    EXPECT_NEAR(diagonal->size().width, 106.07, 1);
    EXPECT_NEAR(diagonal->size().height, 106.07, 1);
    EXPECT_TRUE(isColor(*diagonal, 0, 0, 0, 0, 0, 0));  // the corners of the box stay transparent
    EXPECT_EQ(UIImageAdditions::imageRotatedByDegrees(*image, 0)->size(), (ui::Size{100, 50}));
}

TEST(UIImageAdditions, SavePhotoNamesFormatsAndReplaces) {
    ImagePtr image = halves();
    ns::Error error;
    struct Case {
        ns::Value style;
        const char* file;
        std::uint8_t firstByte;  // PNG 0x89, JPEG 0xFF
    };
    const Case cases[] = {
        {ns::Value("png"), "Photos/Customers/C1.png", 0x89},
        {ns::Value(""), "Photos/Customers/C1.jpg", 0xFF},
        {ns::Value(), "Photos/Customers/C1.jpg", 0xFF},
        {ns::Value("jpg"), "Photos/Customers/C1.jpg", 0xFF},
    };
    for (const Case& c : cases) {
        error = ns::Error("stale", 7);
        UIImageAdditions::savePhoto(*image, "C1", "Photos/Customers", c.style, &error);
        EXPECT_FALSE(error.isSet()) << c.file;
        auto data = ns::FileManager::defaultManager().contentsAtPath(library() + "/" + c.file);
        ASSERT_TRUE(data.has_value()) << c.file;
        EXPECT_EQ((*data)[0], c.firstByte) << c.file;
    }
    // Saving again with the same name replaces the file.
    ImagePtr small = UIImageAdditions::imageWithColor(Color::redColor(), {4, 4});
    UIImageAdditions::savePhoto(*small, "C1", "Photos/Customers", ns::Value("png"), &error);
    ImagePtr back = Image::imageWithContentsOfFile(library() + "/Photos/Customers/C1.png");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->size(), (ui::Size{4, 4}));
    // The short forms write JPEG.
    UIImageAdditions::savePhoto(*small, "U9", "Users");
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExists(library() + "/Users/U9.jpg"));
}

TEST(UIImageAdditions, SavePhotoRefusesPathsOutsideTheLibraryAndReportsFailures) {
    ImagePtr image = UIImageAdditions::imageWithColor(Color::redColor(), {2, 2});
    struct Case {
        const char* name;
        const char* folder;
        const char* style;
    };
    const Case cases[] = {
        {"../escape", "Photos", "png"}, {"a/b", "Photos", "png"},        {"x", "../Photos", "png"},
        {"x", "/tmp", "png"},           {"x", "Photos/../../up", "png"}, {"x", "Photos", "png/../../y"},
        {"x", "Photos", "/png"},
    };
    for (const Case& c : cases) {
        ns::Error error;
        UIImageAdditions::savePhoto(*image, c.name, c.folder, ns::Value(c.style), &error);
        EXPECT_EQ(error.domain, "CouldNotSavePhoto") << c.name << " in " << c.folder;
        EXPECT_EQ(error.code, 0);
    }
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(library() + "/../escape.png"));

    // A file standing where the folder should be: the folder cannot be made.
    ASSERT_TRUE(ns::FileManager::defaultManager().writeData({1, 2, 3}, library() + "/Blocked", true));
    ns::Error error;
    UIImageAdditions::savePhoto(*image, "x", "Blocked", ns::Value("png"), &error);
    EXPECT_EQ(error.domain, "CouldNotSavePhoto");
    error = ns::Error();
    UIImageAdditions::savePhotoToDirectory("Direct", "Direct/file.bin", {1, 2, 3}, &error);
    EXPECT_FALSE(error.isSet());
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExists(library() + "/Direct/file.bin"));
    UIImageAdditions::savePhotoToDirectory("Direct", "/etc/file.bin", {1, 2, 3}, &error);
    EXPECT_EQ(error.domain, "CouldNotSavePhoto");
}

TEST(UIImageAdditions, Code128BarcodesAtTheirNaturalSize) {
    // "PJJ123C": start B, seven characters in B, check, stop.
    const std::string text = "PJJ123C";
    ImagePtr code = UIImageAdditions::generateBarcodeString(ns::Value(text), {1000, 10});
    ASSERT_NE(code, nullptr);
    const int modules = 10 + 11 * (1 + 7 + 1) + 13 + 10;
    EXPECT_EQ(code->size(), (ui::Size{double(modules), 32}));
    // Quiet zone white, then the start symbol's first bar (2 modules) black, then a space.
    EXPECT_TRUE(isColor(*code, 9, 16, 1, 1, 1));
    EXPECT_TRUE(isColor(*code, 10, 16, 0, 0, 0));
    EXPECT_TRUE(isColor(*code, 11, 16, 0, 0, 0));
    EXPECT_TRUE(isColor(*code, 12, 16, 1, 1, 1));
    EXPECT_TRUE(isColor(*code, modules - 1, 16, 1, 1, 1));

    // Too wide for the maximum: absent, not scaled. Exactly the width: present.
    EXPECT_EQ(UIImageAdditions::generateBarcodeString(ns::Value(text), {double(modules) - 1, 500}), nullptr);
    EXPECT_NE(UIImageAdditions::generateBarcodeString(ns::Value(text), {double(modules), 1}, "descr"), nullptr);
    // Blank text, an unknown filter, text that is not ASCII: absent.
    EXPECT_EQ(UIImageAdditions::generateBarcodeString(ns::Value("  "), {1000, 100}), nullptr);
    EXPECT_EQ(UIImageAdditions::generateBarcodeString(ns::Value(), {1000, 100}), nullptr);
    EXPECT_EQ(UIImageAdditions::generateBarcodeString(ns::Value("A1"), "CIQRCodeGenerator", {1000, 100}, ""), nullptr);
    EXPECT_EQ(UIImageAdditions::generateBarcodeString(ns::Value("caf\xC3\xA9"), {1000, 100}), nullptr);
}

TEST(BarcodeGenerator, Code128SymbolsAndCheckValue) {
    for (int v = 0; v < 106; ++v) {
        int sum = 0;
        for (const char* w = ui::BarcodeGenerator::code128Pattern(v); *w; ++w) sum += *w - '0';
        EXPECT_EQ(sum, 11) << v;
    }
    auto bytes = [](const std::string& s) { return ns::Data(s.begin(), s.end()); };
    struct Case {
        const char* text;
        std::vector<int> symbols;
    };
    const Case cases[] = {
        // Start B, P J J 1 2 3 C, check (104 + 1*48 + 2*42 + 3*42 + 4*17 + 5*18 + 6*19 + 7*35) % 103 = 55, stop.
        {"PJJ123C", {104, 48, 42, 42, 17, 18, 19, 35, 55, 106}},
        // Digits only: start C in pairs; check (105 + 12 + 2*34) % 103 = 82.
        {"1234", {105, 12, 34, 82, 106}},
        // A control character: start A (tab is 9 + 64 = 73); check (103 + 33 + 2*73) % 103 = 76.
        {"A\t", {103, 33, 73, 76, 106}},
        // Letters then a long run of digits at the end: B, then C for the pairs.
        {"ab123456", {104, 65, 66, 99, 12, 34, 56, (104 + 65 + 2 * 66 + 3 * 99 + 4 * 12 + 5 * 34 + 6 * 56) % 103, 106}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::BarcodeGenerator::code128Symbols(bytes(c.text)), c.symbols) << c.text;
    EXPECT_TRUE(ui::BarcodeGenerator::code128Symbols({}).empty());
    EXPECT_TRUE(ui::BarcodeGenerator::code128Symbols({200}).empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
