// Image helpers: plain-colour images, tinting by a colour mask, rotation, saving photos into the application's
// library folder, and barcode images.
//
//     ui::ImagePtr swatch = UIImageAdditions::imageWithColor(color, {20, 20});
//     ns::Error error;
//     UIImageAdditions::savePhoto(photo, "C00042", "CustomerPhotos", "png", &error);  //
//     <library>/CustomerPhotos/C00042.png
//
// The drawing helpers are stateless and may run on any thread. Photo names and folders come from callers and from
// server data, so they are checked: a folder is relative, without "." or ".." parts; a file name is one plain name
// (no separator, not "." or ".."). Anything else is refused with the "CouldNotSavePhoto" error rather than written
// outside the library folder.
#pragma once

#include <string>

#include "ns/Error.h"
#include "ns/Value.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

class UIImageAdditions {
public:
    UIImageAdditions() = delete;

    static constexpr const char* kCouldNotSavePhotoDomain = "CouldNotSavePhoto";

    // An image of the size (points, scale 1) filled with the colour; 1 x 1 without a size. Null for an empty size.
    static ui::ImagePtr imageWithColor(const ui::ColorPtr& color, ui::Size size);
    static ui::ImagePtr imageWithColor(const ui::ColorPtr& color) { return imageWithColor(color, {1, 1}); }

    // An image of the receiver's point size (scale 1): the colour wherever the receiver is drawn (by its alpha),
    // transparent elsewhere.
    static ui::ImagePtr maskedImageWithColor(const ui::Image& image, const ui::ColorPtr& color);

    // The receiver turned about its centre by the angle (positive: clockwise on the screen), in an image (scale 1)
    // the size of the turned rectangle's bounding box.
    static ui::ImagePtr imageRotatedByDegrees(const ui::Image& image, double degrees);

    // Saves the image as "<name>.<style>" in the folder below the library folder: JPEG at quality 1.0 when the
    // style is "jpg" (also for a blank style), PNG otherwise; replaces a file of that name. The error is cleared
    // first, and set to domain "CouldNotSavePhoto", code 0 when the folder or the file cannot be made or the name
    // or folder is refused.
    static void savePhoto(const ui::Image& image, const std::string& name, const std::string& folder,
                          const ns::Value& style, ns::Error* error);
    // With the style "jpg".
    static void savePhoto(const ui::Image& image, const std::string& name, const std::string& folder, ns::Error* error);
    // The same, errors dropped.
    static void savePhoto(const ui::Image& image, const std::string& name, const std::string& folder);
    // Creates the folder (relative to the library folder, with missing parents), then writes the data to the file
    // path (relative to the library folder), replacing it. Errors as savePhoto.
    static void savePhotoToDirectory(const std::string& folder, const std::string& photoPath, const ns::Data& data,
                                     ns::Error* error);

    // The barcode image of the text by the filter ("CICode128BarcodeGenerator" by default), at its own size; absent
    // for a null or blank text, an unknown filter, text that is not ASCII, or a barcode wider than the maximum
    // width (the maximum height and the description play no part).
    static ui::ImagePtr generateBarcodeString(const ns::Value& text, ui::Size maxSize);
    static ui::ImagePtr generateBarcodeString(const ns::Value& text, ui::Size maxSize, const std::string& description);
    static ui::ImagePtr generateBarcodeString(const ns::Value& text, const std::string& filterName, ui::Size maxSize,
                                              const std::string& description);
};
