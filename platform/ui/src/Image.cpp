/*
 * Turns PNG and JPEG bytes into bitmaps of premultiplied 32-bit ARGB words with a scale, and
 * encodes such bitmaps back. A file path or a bundle name is resolved to bytes and a scale, the
 * leading bytes choose the decoder, and both decoders hand their pixels to fromPixels, which
 * checks them before an image exists. Variants with another rendering mode or cap insets share one
 * constant pixel buffer. Two pieces of state are process-wide: the atomic screen scale, and the
 * cache of named images, guarded by its mutex.
 */
#include "ui/Image.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/Strings.h"

namespace ui {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The main screen's scale: the one value that Screen::mainScreen() reports and the renderers default to.
std::atomic<double>& screenScale() {
    // Atomic, so one thread may set the scale while others read it without a lock; 2.0 holds until
    // setMainScreenScale is called.
    static std::atomic<double> scale{2.0};
    return scale;
}

// The size test comes first so that memcmp never reads past short data.
bool isPng(const ns::Data& d) { return d.size() >= 8 && std::memcmp(d.data(), kPngSignature, 8) == 0; }
bool isJpeg(const ns::Data& d) { return d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// Each byte is widened to unsigned before its shift, since shifting a promoted int by 24 could run
// into the sign bit. The bytes 00 00 01 2C give 256 + 44 = 300.
std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Whether a bitmap of that size may be made; logs why not.
bool acceptableSize(std::int64_t width, std::int64_t height, const char* what) {
    // The product is evaluated last, once both sides are known to be within kMaxDimension. Two
    // sides near 2^32, which a PNG header can hold, would overflow even 64 signed bits.
    if (width <= 0 || height <= 0 || width > Image::kMaxDimension || height > Image::kMaxDimension ||
        width * height > Image::kMaxPixelCount) {
        ns::NSLog(std::string("Image: refusing ") + what + " of " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels");
        return false;
    }
    return true;
}

// Borrows the data, which must outlive the decoding. The offset never passes the end, because
// readChunk advances it only after its check.
struct ReadCursor {
    const ns::Data* data;
    std::size_t offset{0};
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    // Comparing what is left avoids a sum that could wrap. With 100 bytes and offset 90, a request
    // for 20 fails because 10 < 20, and nothing is copied.
    if (cursor->data->size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, cursor->data->data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Appends each chunk, so the caller has to start with an empty buffer.
cairo_status_t writeChunk(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* out = static_cast<ns::Data*>(closure);
    out->insert(out->end(), bytes, bytes + length);
    return CAIRO_STATUS_SUCCESS;
}

ImagePtr decodePng(const ns::Data& data, Float scale) {
    // The header chunk comes first; its dimensions are checked before anything is allocated for the pixels.
    if (data.size() < 33 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
        ns::NSLog("Image: PNG data without its header");
        return nullptr;
    }
    // After 8 signature bytes come 4 of chunk length and 4 of chunk type, which puts the width at
    // 16 and the height at 20. The 64-bit type keeps values above the int range positive for the
    // check and the log.
    const std::int64_t width = readBigEndian32(data.data() + 16), height = readBigEndian32(data.data() + 20);
    if (!acceptableSize(width, height, "a PNG image")) return nullptr;
    // Starts at 0, not after the header, because cairo parses the whole stream itself.
    ReadCursor cursor{&data};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    // Cairo reports failure through an error surface rather than a null pointer, so the status
    // must be asked for.
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        ns::NSLog(std::string("Image: unreadable PNG data (") + cairo_status_to_string(cairo_surface_status(decoded)) +
                  ")");
        cairo_surface_destroy(decoded);
        return nullptr;
    }
    const int w = cairo_image_surface_get_width(decoded), h = cairo_image_surface_get_height(decoded);
    // The cast makes the product a size_t. Rows follow each other without padding, matching the
    // stride of w * 4 given to cairo below.
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    // Painting onto our own bitmap converts whatever format the decoder chose (opaque, grey) to premultiplied ARGB.
    cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                  CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(target);
    // SOURCE replaces the target's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, decoded, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The surface only borrows the vector's memory, so pending drawing is flushed and the surface
    // destroyed before the vector is moved away.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    cairo_surface_destroy(decoded);
    return Image::fromPixels(w, h, scale, std::move(pixels));
}

// TurboJPEG writes bytes in memory order; Cairo's ARGB32 words are native-endian.
int nativeFormat(bool withAlpha) {
    // The probe's first byte in memory is 1 only on a little-endian machine. There a word
    // 0xAARRGGBB lies in memory as BB GG RR AA, hence the BGRA order.
    const std::uint32_t probe = 1;
    const bool little = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    if (little) return withAlpha ? TJPF_BGRA : TJPF_BGRX;
    return withAlpha ? TJPF_ARGB : TJPF_XRGB;
}

// Once the handle exists there is no early return: each branch falls through to tjDestroy, and the
// result stays null unless the decoding succeeded.
ImagePtr decodeJpeg(const ns::Data& data, Float scale) {
    tjhandle handle = tjInitDecompress();
    if (!handle) return nullptr;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    ImagePtr result;
    // The header reader warns about the same harmless flaws as the decoder; only a fatal error stops here.
    if (tjDecompressHeader3(handle, data.data(), static_cast<unsigned long>(data.size()), &width, &height, &subsampling,
                            &colorspace) != 0 &&
        (tjGetErrorCode(handle) == TJERR_FATAL || width <= 0 || height <= 0)) {
        ns::NSLog(std::string("Image: unreadable JPEG header (") + tjGetErrorStr2(handle) + ")");
    } else if (acceptableSize(width, height, "a JPEG image")) {
        std::vector<std::uint32_t> pixels(std::size_t(width) * height);
        const int status = tjDecompress2(handle, data.data(), static_cast<unsigned long>(data.size()),
                                         reinterpret_cast<unsigned char*>(pixels.data()), width, width * 4, height,
                                         nativeFormat(true), 0);
        // Cameras write files with harmless flaws (stray bytes between markers) that only warn; a truncated file
        // warns too, but decodes to a half-grey picture, so that one is refused like a fatal error.
        const std::string message = status != 0 ? tjGetErrorStr2(handle) : "";
        // The error code is a warning for harmless flaws and for truncation alike, so the message
        // text has to tell them apart.
        const bool truncated = message.find("Premature end") != std::string::npos;
        if (status != 0 && (tjGetErrorCode(handle) == TJERR_FATAL || truncated)) {
            ns::NSLog("Image: unreadable JPEG data (" + message + ")");
        } else {
            // With alpha at 255, premultiplied and plain components are equal, so setting the top
            // byte is all the conversion needed.
            for (auto& p : pixels) p |= 0xFF000000u;  // opaque
            result = Image::fromPixels(width, height, scale, std::move(pixels));
        }
    }
    tjDestroy(handle);
    return result;
}

// The scale written in a file name: "name@2x.png" -> 2; 1 without a suffix.
Float scaleOfFileName(const std::string& path) {
    std::string base = ns::deletingPathExtension(ns::lastPathComponent(path));
    for (int s = 2; s <= 3; ++s)
        if (ns::hasSuffix(base, "@" + std::to_string(s) + "x")) return s;
    return 1;
}

// The key is bundle path, name and screen scale, so after a change of screen scale a name is
// searched again. Entries are not removed, so cached images live as long as the process.
struct NamedCache {
    std::mutex mutex;
    std::map<std::tuple<std::string, std::string, double>, ImagePtr> images;
};
// Never deleted, so the cache stays usable while other static objects are being destroyed at exit.
NamedCache& namedCache() {
    static auto* cache = new NamedCache;
    return *cache;
}

}  // namespace

// Checks nothing itself: size, scale and pixel count must already agree, as they do coming from
// fromPixels or from an existing image.
Image::Image(int pixelWidth, int pixelHeight, Float scale, std::shared_ptr<const std::vector<std::uint32_t>> pixels)
    : m_pixelWidth(pixelWidth), m_pixelHeight(pixelHeight), m_scale(scale), m_pixels(std::move(pixels)) {}

Float Image::mainScreenScale() { return screenScale().load(); }
// A zero, negative or non-finite scale is ignored and the previous one stays.
void Image::setMainScreenScale(Float scale) {
    if (std::isfinite(scale) && scale > 0) screenScale().store(scale);
}

// Takes premultiplied ARGB words, row after row. A bad size or a wrong pixel count gives null,
// while a bad scale is merely replaced by 1.
ImagePtr Image::fromPixels(int pixelWidth, int pixelHeight, Float scale, std::vector<std::uint32_t> pixels) {
    if (!acceptableSize(pixelWidth, pixelHeight, "a bitmap")) return nullptr;
    if (pixels.size() != std::size_t(pixelWidth) * std::size_t(pixelHeight)) return nullptr;
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    return std::make_shared<Image>(pixelWidth, pixelHeight, scale,
                                   std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels)));
}

// The content decides, not a file extension, so a JPEG named ".png" still decodes.
ImagePtr Image::imageWithData(const ns::Data& data, Float scale) {
    if (isPng(data)) return decodePng(data, scale);
    if (isJpeg(data)) return decodeJpeg(data, scale);
    ns::NSLog("Image: data of " + std::to_string(data.size()) + " bytes is neither PNG nor JPEG");
    return nullptr;
}

// Reads and decodes anew on each call; the cache serves imageNamed alone.
ImagePtr Image::imageWithContentsOfFile(const std::string& path) {
    std::optional<ns::Data> data = ns::FileManager::defaultManager().contentsAtPath(path);
    if (!data) {
        ns::NSLog("Image: cannot read " + path);
        return nullptr;
    }
    ImagePtr image = imageWithData(*data, scaleOfFileName(path));
    if (!image) ns::NSLog("Image: no image in " + path);
    return image;
}

// A failed search is not cached, so a later call looks again. Two threads missing the same name
// may both decode it; the later one replaces the entry, and both images stay valid.
ImagePtr Image::imageNamed(const std::string& name, const std::shared_ptr<ns::Bundle>& bundle) {
    if (name.empty()) return nullptr;
    const std::shared_ptr<ns::Bundle> b = bundle ? bundle : ns::Bundle::main();
    // Read once, so the cache key and the search order agree even if the scale changes meanwhile.
    const double screen = mainScreenScale();
    NamedCache& cache = namedCache();
    const auto key = std::make_tuple(b->bundlePath(), name, screen);
    {
        // The inner block releases the lock before the slow file reading and decoding.
        std::lock_guard lock(cache.mutex);
        auto it = cache.images.find(key);
        if (it != cache.images.end()) return it->second;
    }
    std::string ext = ns::pathExtension(name);
    std::string base = name;
    std::vector<std::string> extensions;
    // Any other ending stays part of the name: "icon.v2" is searched as "icon.v2" with each of the
    // three extensions.
    if (ext == "png" || ext == "jpg" || ext == "jpeg") {
        base = ns::deletingPathExtension(name);
        extensions = {ext};
    } else {
        extensions = {"png", "jpg", "jpeg"};
    }
    // Scale variants: the screen's own, then higher ones, then lower ones.
    std::vector<int> scales;
    // A screen scale of 2 gives the order 2, 3, 1, and 3 gives 3, 2, 1. A fractional 1.5 rounds to
    // 2.
    const int own = static_cast<int>(std::lround(screen));
    scales.push_back(own);
    for (int s = own + 1; s <= 3; ++s) scales.push_back(s);
    for (int s = own - 1; s >= 1; --s) scales.push_back(s);
    ImagePtr image;
    for (int s : scales) {
        const std::string variant = s == 1 ? base : base + "@" + std::to_string(s) + "x";
        for (const auto& e : extensions) {
            auto path = b->pathForResource(variant, e);
            // The plain name takes precedence over an explicit "@1x" file.
            if (!path && s == 1) path = b->pathForResource(base + "@1x", e);
            if (!path) continue;
            auto data = ns::FileManager::defaultManager().contentsAtPath(*path);
            // The image gets the scale of the variant found, not the screen's. A file that cannot
            // be read or decoded leaves it null, and the search goes on.
            if (data) image = imageWithData(*data, s);
            if (image) break;
        }
        if (image) break;
    }
    if (!image) return nullptr;
    std::lock_guard lock(cache.mutex);
    cache.images[key] = image;
    return image;
}

// Undoes the premultiplication: 0x80400000 has alpha 128 and red 64, so the red returned is 64 /
// 128 = 0.5. Coordinates outside the bitmap give null.
ColorPtr Image::colorAtPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_pixelWidth || y >= m_pixelHeight) return nullptr;
    const std::uint32_t p = (*m_pixels)[std::size_t(y) * m_pixelWidth + x];
    const double a = (p >> 24) / 255.0;
    // Avoids dividing by zero, as a fully transparent pixel has no colour left to recover.
    if (a == 0) return Color::rgba(0, 0, 0, 0);
    return Color::rgba(((p >> 16) & 0xFF) / 255.0 / a, ((p >> 8) & 0xFF) / 255.0 / a, (p & 0xFF) / 255.0 / a, a);
}

ns::Data Image::pngRepresentation() const {
    ns::Data out;
    // Cairo asks for a mutable pointer, but the surface is only read here. Drawing on it would
    // alter the other variants that share the buffer.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(m_pixels->data()));
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, m_pixelWidth, m_pixelHeight, m_pixelWidth * 4);
    // A failure midway may leave part of a file in the buffer, so it is emptied; an empty result
    // means failure.
    if (cairo_surface_write_to_png_stream(surface, writeChunk, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    cairo_surface_destroy(surface);
    return out;
}

ns::Data Image::jpegRepresentation(double quality) const {
    // Must precede the clamp, which would let NaN through to the rounding.
    if (!std::isfinite(quality)) quality = 1;
    // 0.85 becomes 85. A quality that rounds to 0 is raised to 1 in the call below, the lowest
    // TurboJPEG accepts.
    const int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    tjhandle handle = tjInitCompress();
    if (!handle) return {};
    // Starting from null lets TurboJPEG allocate the output, which is why it is released with
    // tjFree after being copied.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    ns::Data out;
    // Premultiplied components are the picture composed over black, which is what a format without alpha keeps.
    if (tjCompress2(handle, reinterpret_cast<const unsigned char*>(m_pixels->data()), m_pixelWidth, m_pixelWidth * 4,
                    m_pixelHeight, nativeFormat(false), &jpeg, &size, TJSAMP_444, std::max(q, 1),
                    TJFLAG_ACCURATEDCT) == 0) {
        out.assign(jpeg, jpeg + size);
    } else {
        ns::NSLog(std::string("Image: JPEG encoding failed (") + tjGetErrorStr2(handle) + ")");
    }
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

// Copies the traits but shares the pixels, so a variant is cheap. Callers change the copy, because
// the original may be held by the cache and other users.
std::shared_ptr<Image> Image::copyVariant() const {
    auto copy = std::make_shared<Image>(m_pixelWidth, m_pixelHeight, m_scale, m_pixels);
    copy->m_renderingMode = m_renderingMode;
    copy->m_capInsets = m_capInsets;
    return copy;
}

ImagePtr Image::imageWithRenderingMode(ImageRenderingMode mode) const {
    auto copy = copyVariant();
    copy->m_renderingMode = mode;
    return copy;
}

ImagePtr Image::resizableImageWithCapInsets(const EdgeInsets& insets) const {
    auto copy = copyVariant();
    const Size s = size();
    // Negative or non-finite insets become 0, and a pair too large for its side is shrunk. Insets
    // 30 and 10 on a width of 20 get the factor 0.5 and become 15 and 5.
    auto fit = [](Float a, Float b, Float total, Float& outA, Float& outB) {
        a = std::max<Float>(0, std::isfinite(a) ? a : 0);
        b = std::max<Float>(0, std::isfinite(b) ? b : 0);
        if (a + b > total && a + b > 0) {  // keep their proportion, leave no middle
            const Float f = total / (a + b);
            a *= f, b *= f;
        }
        outA = a, outB = b;
    };
    fit(insets.left, insets.right, s.width, copy->m_capInsets.left, copy->m_capInsets.right);
    fit(insets.top, insets.bottom, s.height, copy->m_capInsets.top, copy->m_capInsets.bottom);
    return copy;
}

std::string Image::description() const {
    char buffer[160];
    // The output is cut to fit the buffer if need be, and %g drops trailing zeros, so a size
    // prints as {20, 10.5}.
    std::snprintf(buffer, sizeof buffer, "<UIImage:%p anonymous {%g, %g} renderingMode=%d>",
                  static_cast<const void*>(this), size().width, size().height, static_cast<int>(m_renderingMode));
    return buffer;
}

const ns::Class& Image::staticClass() {
    // Built on the first call, so every call returns the same object.
    static const ns::Class cls("UIImage", &ns::Class::rootClass());
    return cls;
}
const ns::Class& Image::objectClass() const { return staticClass(); }

}  // namespace ui
