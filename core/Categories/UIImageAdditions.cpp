/*
 * Draws images through a renderer at scale 1, writes photos below the application's library folder
 * and makes barcode images. The savePhoto overloads end in the one taking a style, which checks
 * the names, encodes the image and hands relative paths to savePhotoToDirectory. That method is
 * public too, so it checks the paths itself before it creates the folder and writes the file. The
 * barcode overloads likewise end in the one taking a filter name.
 */
#include "Categories/UIImageAdditions.h"

#include <cmath>
#include <numbers>

#include "GeneralClasses/GlobalMethods.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "ui/BarcodeGenerator.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"

namespace {

ns::Error couldNotSave() { return ns::Error(UIImageAdditions::kCouldNotSavePhotoDomain, 0); }

// A relative path whose parts are plain names: nothing that climbs out of the folder it is joined to.
bool isSafeRelativePath(const std::string& path, bool singleName) {
    if (!path.empty() && path.front() == '/') return false;
    // A null character would cut the path short wherever it is passed on as a C string, so the
    // file reached could differ from the name checked.
    if (path.find('\0') != std::string::npos) return false;
    if (singleName && path.find('/') != std::string::npos) return false;
    // Whole parts are compared: "a..b" passes, "a/../b" does not. An empty folder passes too.
    for (const std::string& part : ns::componentsSeparatedBy(path, "/"))
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

ui::ImagePtr UIImageAdditions::imageWithColor(const ui::ColorPtr& color, ui::Size size) {
    return ui::ImageRenderer(size, 1).image([&](ui::GraphicsContext& c) {
        c.setFillColor(color);
        c.fillRect({{0, 0}, size});
    });
}

ui::ImagePtr UIImageAdditions::maskedImageWithColor(const ui::Image& image, const ui::ColorPtr& color) {
    const ui::Size size = image.size();
    return ui::ImageRenderer(size, 1).image([&](ui::GraphicsContext& c) {
        // Without a colour nothing is drawn and the image stays transparent.
        if (!color) return;
        // The receiver's alpha as a mask for the colour: drawn as a template in that colour.
        ui::ImagePtr mask = image.imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate);
        c.drawImage(*mask, {{0, 0}, size}, ui::BlendMode::Normal, 1, color);
    });
}

ui::ImagePtr UIImageAdditions::imageRotatedByDegrees(const ui::Image& image, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    const ui::Size size = image.size();
    // Only the size of this bounding box is used: a 40 x 20 image turned by 90 degrees needs a
    // canvas of about 20 x 40.
    const ui::Rect turned = ui::AffineTransform::rotation(radians).apply(ui::Rect({0, 0}, size));
    return ui::ImageRenderer(turned.size, 1).image([&](ui::GraphicsContext& c) {
        // The origin moves to the middle of the canvas before the rotation, so the turn is about
        // the centre. Drawing from minus half the image's size then puts the image's own middle on
        // that origin.
        c.translateCTM(turned.width() / 2, turned.height() / 2);
        c.rotateCTM(radians);
        c.drawImage(image, {-size.width / 2, -size.height / 2, size.width, size.height});
    });
}

void UIImageAdditions::savePhoto(const ui::Image& image, const std::string& name, const std::string& folder,
                                 const ns::Value& style, ns::Error* error) {
    ns::setError(error, ns::Error());
    const std::string extension = ns::isNullOrBlank(style) ? "jpg" : style.stringValue();
    const std::string fileName = name + "." + extension;
    // The name is checked with its extension attached, so a style that contains a slash is refused
    // as well.
    if (!isSafeRelativePath(fileName, true) || !isSafeRelativePath(folder, false)) {
        ns::NSLog("savePhoto: refusing the name \"" + fileName + "\" in the folder \"" + folder + "\"");
        ns::setError(error, couldNotSave());
        return;
    }
    const ns::Data data = extension == "jpg" ? image.jpegRepresentation(1.0) : image.pngRepresentation();
    savePhotoToDirectory(folder, ns::appendingPathComponent(folder, fileName), data, error);
}

void UIImageAdditions::savePhoto(const ui::Image& image, const std::string& name, const std::string& folder,
                                 ns::Error* error) {
    savePhoto(image, name, folder, ns::Value("jpg"), error);
}

void UIImageAdditions::savePhoto(const ui::Image& image, const std::string& name, const std::string& folder) {
    savePhoto(image, name, folder, nullptr);
}

void UIImageAdditions::savePhotoToDirectory(const std::string& folder, const std::string& photoPath,
                                            const ns::Data& data, ns::Error* error) {
    ns::setError(error, ns::Error());
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    // Empty data counts as a failure before anything is written, so it cannot replace an existing
    // photo with an empty file.
    if (!library || !isSafeRelativePath(folder, false) || !isSafeRelativePath(photoPath, false) || data.empty()) {
        ns::setError(error, couldNotSave());
        return;
    }
    ns::FileManager& files = ns::FileManager::defaultManager();
    // The folder comes first; when it cannot be created, the write is not tried.
    if (!files.createDirectory(ns::appendingPathComponent(*library, folder), true) ||
        !files.writeData(data, ns::appendingPathComponent(*library, photoPath), true)) {
        ns::setError(error, couldNotSave());
    }
}

ui::ImagePtr UIImageAdditions::generateBarcodeString(const ns::Value& text, ui::Size maxSize) {
    return generateBarcodeString(text, maxSize, std::string());
}

ui::ImagePtr UIImageAdditions::generateBarcodeString(const ns::Value& text, ui::Size maxSize,
                                                     const std::string& description) {
    return generateBarcodeString(text, ui::BarcodeGenerator::kCode128FilterName, maxSize, description);
}

ui::ImagePtr UIImageAdditions::generateBarcodeString(const ns::Value& text, const std::string& filterName,
                                                     ui::Size maxSize, const std::string&) {
    if (ns::isNullOrBlank(text)) return nullptr;
    const std::string message = text.stringValue();
    ui::ImagePtr output = ui::BarcodeGenerator::outputImage(filterName, ns::Data(message.begin(), message.end()));
    // A barcode that is too wide is dropped, not scaled down: with a maximum width of 200, an
    // output 210 wide gives null and one exactly 200 wide is returned.
    if (!output || output->size().width > maxSize.width) return nullptr;
    return output;
}
