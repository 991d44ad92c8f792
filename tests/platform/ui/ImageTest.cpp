/*
 * Checks images as bitmaps in memory, as encoded data and as drawn pictures. The pictures are
 * painted with ImageRenderer rather than loaded from fixtures, encoded to PNG or JPEG where a test
 * needs data, decoded again through Image, and compared by pixel, size and scale. The lookup test
 * writes its variants to a temporary directory and opens that as a bundle. The last two tests draw
 * an image variant into a second picture and sample chosen pixels there. The main screen scale is
 * state shared by the process, so the lookup test sets it before each lookup and puts it back to
 * 1.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using uitest::pixelIs;

namespace {

// A small picture: left half red, right half blue, the top-left pixel half-transparent green.
ImagePtr sampleImage(int w = 8, int h = 4, Float scale = 1) {
    // The renderer takes points, so dividing by the scale gives a bitmap of w x h pixels whatever
    // the scale is. With the defaults, columns 0 to 3 are red and 4 to 7 blue.
    return ImageRenderer({w / scale, h / scale}, scale).image([&](GraphicsContext& c) {
        c.setFillColor(Color::redColor());
        c.fillRect({0, 0, w / scale / 2, h / scale});
        c.setFillColor(Color::blueColor());
        c.fillRect({w / scale / 2, 0, w / scale / 2, h / scale});
    });
}

void writeFile(const std::string& path, const ns::Data& data) {
    // ASSERT leaves only this helper, which must return void for it: a failed write is recorded as
    // a failure, but the calling test runs on.
    ASSERT_TRUE(ns::FileManager::defaultManager().writeData(data, path, true));
}

}  // namespace

TEST(Image, PngRoundTripKeepsPixelsAndAlpha) {
    ImagePtr translucent = ImageRenderer({4, 4}, 1).image([](GraphicsContext& c) {
        c.setFillColor(Color::rgba(0, 1, 0, 0.5));
        c.fillRect({0, 0, 2, 2});
        c.setFillColor(Color::redColor());
        c.fillRect({2, 2, 2, 2});
    });
    ASSERT_NE(translucent, nullptr);
    ns::Data png = translucent->pngRepresentation();
    ASSERT_FALSE(png.empty());
    // The scale is given by the caller and changes only the size in points: 4 pixels at scale 2
    // are 2 points.
    ImagePtr back = Image::imageWithData(png, 2);
    ASSERT_NE(back, nullptr);
    // PNG loses nothing, so the stored words must match exactly, those of translucent pixels
    // included.
    EXPECT_EQ(back->pixels(), translucent->pixels());
    EXPECT_EQ(back->scale(), 2);
    EXPECT_EQ(back->size(), (Size{2, 2}));
    // Half alpha is 127.5 of 255, which a byte cannot hold, hence the tolerance of 0.01.
    EXPECT_TRUE(pixelIs(*back, 0, 0, 0, 1, 0, 0.5, 0.01));
    EXPECT_TRUE(pixelIs(*back, 3, 3, 1, 0, 0));
    // Neither rectangle covers the top-right pixel, so it must come back fully clear.
    EXPECT_TRUE(pixelIs(*back, 3, 0, 0, 0, 0, 0));
}

TEST(Image, JpegRoundTripIsCloseAndOpaque) {
    ImagePtr image = sampleImage(32, 16);
    ns::Data jpeg = image->jpegRepresentation(1.0);
    ASSERT_GT(jpeg.size(), 100u);
    // FF D8 is the start-of-image marker that opens a JPEG stream.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    ImagePtr back = Image::imageWithData(jpeg);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixelWidth(), 32);
    EXPECT_EQ(back->pixelHeight(), 16);
    // JPEG is lossy and blurs the edge at column 16, so the samples lie well inside each half, at
    // columns 4 and 28, with a wide tolerance.
    EXPECT_TRUE(pixelIs(*back, 4, 8, 1, 0, 0, 1, 0.1));
    EXPECT_TRUE(pixelIs(*back, 28, 8, 0, 0, 1, 1, 0.1));
    // A lower quality gives less data.
    EXPECT_LT(sampleImage(64, 64)->jpegRepresentation(0.1).size(), sampleImage(64, 64)->jpegRepresentation(1).size());
}

TEST(Image, BadDataAnswersNullWithALogLine) {
    const ns::Data png = sampleImage()->pngRepresentation();
    const ns::Data jpeg = sampleImage(32, 32)->jpegRepresentation(0.9);
    // The data is taken by value, so each patch works on its own copy and the good picture stays
    // whole. The patch must lie within the data, as no bounds are checked here.
    auto patched = [](ns::Data d, std::size_t at, std::vector<std::uint8_t> bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) d[at + i] = bytes[i];
        return d;
    };
    // The JPEG frame header (SOF) holds the height and width after its marker, length and precision.
    std::size_t sof = 0;
    // Starts after the two-byte start marker and stops one byte early, so that the byte after i
    // can be read.
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC1 || jpeg[i + 1] == 0xC2)) {
            sof = i;
            break;
        }
    // Zero means no frame header was found; going on would patch the wrong bytes.
    ASSERT_GT(sof, 0u);
    struct Case {
        const char* what;
        ns::Data data;
    };
    // In a PNG the width follows 8 bytes of signature, 4 of chunk length and 4 of chunk type, so
    // it starts at 16 and the height at 20. The huge PNG declares 65536 x 65536, or 2^32 pixels,
    // one more than 32 bits can count. In the JPEG the height and width start 5 bytes after the
    // marker begins, and FF F0 makes each 65520.
    const Case cases[] = {
        {"empty", {}},
        {"not an image", ns::Data{'h', 'e', 'l', 'l', 'o'}},
        {"PNG signature only", ns::Data(png.begin(), png.begin() + 8)},
        {"truncated PNG", ns::Data(png.begin(), png.begin() + png.size() / 2)},
        {"PNG of huge declared size", patched(png, 16, {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00})},
        {"PNG of zero width", patched(png, 16, {0, 0, 0, 0})},
        {"truncated JPEG", ns::Data(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"JPEG of huge declared size", patched(jpeg, sof + 5, {0xFF, 0xF0, 0xFF, 0xF0})},
        {"JPEG header only", ns::Data(jpeg.begin(), jpeg.begin() + 3)},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a line logged for one cannot satisfy the check of the
        // next.
        uitest::LogCapture log;
        EXPECT_EQ(Image::imageWithData(c.data), nullptr) << c.what;
        EXPECT_FALSE(log.lines().empty()) << c.what;
    }
    // Stray bytes between markers only warn, as in files some cameras write: the picture is kept.
    ns::Data stray = jpeg;
    // The first segment's marker is at 2 and its big-endian length at 4. The length counts its own
    // two bytes, so the next marker is at 4 plus the length: a length of 00 10 gives 20.
    const std::size_t secondMarker = 4 + (std::size_t(jpeg[4]) << 8 | jpeg[5]);
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(secondMarker), {0x00, 0x00});
    ImagePtr tolerated = Image::imageWithData(stray);
    ASSERT_NE(tolerated, nullptr);
    EXPECT_EQ(tolerated->pixelWidth(), 32);

    uitest::LogCapture log;
    EXPECT_EQ(Image::imageWithContentsOfFile(testsupport::tempDir() + "/missing.png"), nullptr);
    EXPECT_TRUE(log.contains("cannot read"));
    EXPECT_EQ(Image::fromPixels(0, 0, 1, {}), nullptr);
    // A 2 x 2 picture needs four words; three must be refused rather than read past.
    EXPECT_EQ(Image::fromPixels(2, 2, 1, std::vector<std::uint32_t>(3)), nullptr);
}

TEST(Image, NamedImagesPickTheScreenScaleVariant) {
    const std::string dir = testsupport::tempDir();
    // Each icon has 4 pixels a side per unit of scale, so every variant measures 4 x 4 points and
    // only the scale tells which one was picked.
    writeFile(dir + "/icon.png", sampleImage(4, 4)->pngRepresentation());
    writeFile(dir + "/icon@2x.png", sampleImage(8, 8)->pngRepresentation());
    writeFile(dir + "/icon@3x.png", sampleImage(12, 12)->pngRepresentation());
    writeFile(dir + "/photo.jpg", sampleImage(10, 6)->jpegRepresentation(0.9));
    writeFile(dir + "/only2x@2x.png", sampleImage(8, 8)->pngRepresentation());
    auto bundle = ns::Bundle::atPath(dir);
    ASSERT_NE(bundle, nullptr);
    struct Case {
        Float screen;
        const char* name;
        Float scale;
        Size size;
    };
    // A name may leave out its extension. Where the screen's own variant is absent another serves
    // and keeps its own scale: only2x is 8 pixels at scale 2, so 4 points, on screens of 1 and 3
    // alike.
    const Case cases[] = {
        {1, "icon", 1, {4, 4}},       {2, "icon", 2, {4, 4}},   {3, "icon.png", 3, {4, 4}}, {2, "photo", 1, {10, 6}},
        {1, "photo.jpg", 1, {10, 6}}, {1, "only2x", 2, {4, 4}}, {3, "only2x", 2, {4, 4}},
    };
    for (const Case& c : cases) {
        Image::setMainScreenScale(c.screen);
        ImagePtr image = Image::imageNamed(c.name, bundle);
        ASSERT_NE(image, nullptr) << c.name << " at " << c.screen;
        EXPECT_EQ(image->scale(), c.scale) << c.name << " at " << c.screen;
        EXPECT_EQ(image->size(), c.size) << c.name << " at " << c.screen;
    }
    Image::setMainScreenScale(1);
    EXPECT_EQ(Image::imageNamed("absent", bundle), nullptr);
    EXPECT_EQ(Image::imageNamed("", bundle), nullptr);
    // Opened by path, the file takes its scale from the @2x in its name, although the screen scale
    // is 1 by now.
    EXPECT_EQ(Image::imageWithContentsOfFile(dir + "/icon@2x.png")->scale(), 2);
}

TEST(Image, TemplateImagesDrawInTheTintColour) {
    // Opaque black circle-ish mark on transparency.
    ImagePtr mark = ImageRenderer({10, 10}, 1).image([](GraphicsContext& c) {
        c.setFillColor(Color::blackColor());
        c.fillRect({2, 2, 6, 6});
    });
    ImagePtr asTemplate = mark->imageWithRenderingMode(ImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(asTemplate->renderingMode(), ImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(&asTemplate->pixels(), &mark->pixels());  // variants share the bitmap
    const ColorPtr tint = Color::rgba(0, 0.5, 1);
    ImagePtr drawn = ImageRenderer({10, 10}, 1).image([&](GraphicsContext& c) {
        c.drawImage(*asTemplate, {0, 0, 10, 10}, BlendMode::Normal, 1, tint);
    });
    // The mark covers pixels 2 to 7, so (5, 5) takes the tint while (0, 0) stays clear: the tint
    // follows the mark's alpha and does not fill the rectangle drawn into.
    EXPECT_TRUE(pixelIs(*drawn, 5, 5, 0, 0.5, 1));
    EXPECT_TRUE(pixelIs(*drawn, 0, 0, 0, 0, 0, 0));
    // An original image ignores the tint.
    ImagePtr original = mark->imageWithRenderingMode(ImageRenderingMode::AlwaysOriginal);
    ImagePtr plain = ImageRenderer({10, 10}, 1).image([&](GraphicsContext& c) {
        c.drawImage(*original, {0, 0, 10, 10}, BlendMode::Normal, 1, tint);
    });
    EXPECT_TRUE(pixelIs(*plain, 5, 5, 0, 0, 0));
}

TEST(Image, ResizableImagesKeepTheirCaps) {
    // 30 x 30: a red frame 10 wide around a blue middle, with a green top-left corner.
    ImagePtr frame = ImageRenderer({30, 30}, 1).image([](GraphicsContext& c) {
        c.setFillColor(Color::redColor());
        c.fillRect({0, 0, 30, 30});
        c.setFillColor(Color::greenColor());
        c.fillRect({0, 0, 10, 10});
        c.setFillColor(Color::blueColor());
        c.fillRect({10, 10, 10, 10});
    });
    // Caps of 10 leave a middle of 10 x 10. Drawn at 90 x 60, the middle spans columns 10 to 79
    // and rows 10 to 49. Plain stretching would make the green corner 30 x 20, which the samples
    // at (11, 11) and (14, 5) would show.
    ImagePtr resizable = frame->resizableImageWithCapInsets({10, 10, 10, 10});
    EXPECT_TRUE(resizable->isResizable());
    ImagePtr drawn = ImageRenderer({90, 60}, 1).image([&](GraphicsContext& c) {
        c.drawImage(*resizable, {0, 0, 90, 60});
    });
    EXPECT_TRUE(pixelIs(*drawn, 5, 5, 0, 1, 0));    // the corner keeps its size
    EXPECT_TRUE(pixelIs(*drawn, 11, 11, 0, 0, 1));  // the middle starts right after it
    EXPECT_TRUE(pixelIs(*drawn, 45, 30, 0, 0, 1));  // and is stretched
    EXPECT_TRUE(pixelIs(*drawn, 78, 30, 0, 0, 1));
    EXPECT_TRUE(pixelIs(*drawn, 85, 30, 1, 0, 0));  // right cap
    EXPECT_TRUE(pixelIs(*drawn, 45, 55, 1, 0, 0));  // bottom cap
    EXPECT_TRUE(pixelIs(*drawn, 14, 5, 1, 0, 0));   // top cap stretched, not the green corner
    // Insets larger than the image shrink to fit.
    EXPECT_EQ(frame->resizableImageWithCapInsets({40, 0, 40, 0}).get()->capInsets().top, 15);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
