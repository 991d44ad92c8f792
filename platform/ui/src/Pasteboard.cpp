/*
 * Holds a shared clipboard in memory as typed items or as images. A write of one kind empties the
 * other and raises the change count once, even when it stores nothing. The text and URL setters
 * wrap their strings in one-entry items and go through setItems; the getters scan the items in
 * order and pass over those without a string of the wanted type.
 */
#include "ui/Pasteboard.h"

namespace ui {

namespace {
constexpr const char* kTextType = "public.utf8-plain-text";
constexpr const char* kURLType = "public.url";
}  // namespace

std::shared_ptr<Pasteboard> Pasteboard::generalPasteboard() {
    // The shared_ptr is allocated and not freed, so the board stays usable while other static
    // objects are destroyed at exit.
    static auto* board = new std::shared_ptr<Pasteboard>(std::make_shared<Pasteboard>());
    return *board;
}

void Pasteboard::setItems(std::vector<Item> items) {
    m_items = std::move(items);
    m_images.clear();
    ++m_changeCount;
}

std::optional<std::string> Pasteboard::string() const {
    for (const auto& item : m_items) {
        if (auto it = item.find(kTextType); it != item.end() && it->second.isString()) return it->second.string();
    }
    return std::nullopt;
}

void Pasteboard::setString(const std::string& text) { setStrings({text}); }

std::vector<std::string> Pasteboard::strings() const {
    std::vector<std::string> out;
    for (const auto& item : m_items) {
        if (auto it = item.find(kTextType); it != item.end() && it->second.isString())
            out.push_back(it->second.string());
    }
    return out;
}

// Each text becomes an item of its own, so strings() returns them in this order and string()
// returns the first.
void Pasteboard::setStrings(const std::vector<std::string>& texts) {
    std::vector<Item> items;
    for (const auto& t : texts) items.push_back({{kTextType, ns::Value(t)}});
    setItems(std::move(items));
}

std::optional<std::string> Pasteboard::URL() const {
    for (const auto& item : m_items) {
        if (auto it = item.find(kURLType); it != item.end() && it->second.isString()) return it->second.string();
    }
    return std::nullopt;
}

void Pasteboard::setURL(const std::string& url) { setItems({{{kURLType, ns::Value(url)}}}); }

std::shared_ptr<Image> Pasteboard::image() const { return m_images.empty() ? nullptr : m_images.front(); }

void Pasteboard::setImage(std::shared_ptr<Image> image) {
    std::vector<std::shared_ptr<Image>> images;
    // A null image leaves the list empty, so setting null clears the board.
    if (image) images.push_back(std::move(image));
    setImages(images);
}

void Pasteboard::setImages(const std::vector<std::shared_ptr<Image>>& images) {
    m_items.clear();
    m_images.clear();
    for (const auto& image : images)
        if (image) m_images.push_back(image);
    ++m_changeCount;
}

const ns::Class& Pasteboard::staticClass() {
    static const ns::Class cls("UIPasteboard", &ns::Class::rootClass());
    return cls;
}
const ns::Class& Pasteboard::objectClass() const { return staticClass(); }

}  // namespace ui
