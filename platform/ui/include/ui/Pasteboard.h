// The pasteboard: what copy and paste share. Items are dictionaries from type names ("public.utf8-plain-text",
// "public.url" ...) to values, with accessors for strings and URLs; images are kept beside the items (setting
// either replaces the whole content). Every change increases changeCount.
//
// Use: ui::Pasteboard::generalPasteboard()->setString("AB-123").
// Ownership: images are shared (immutable). Threads: main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"

namespace ui {

class Image;

class Pasteboard : public ns::Object {
public:
    using Item = std::map<std::string, ns::Value>;

    static std::shared_ptr<Pasteboard> generalPasteboard();

    // The first item's text, or none.
    std::optional<std::string> string() const;
    void setString(const std::string& text);
    // The text of every item that has one.
    std::vector<std::string> strings() const;
    void setStrings(const std::vector<std::string>& texts);
    // The first item's URL text, or none.
    std::optional<std::string> URL() const;
    void setURL(const std::string& url);
    // The first item's image, or null.
    std::shared_ptr<Image> image() const;
    void setImage(std::shared_ptr<Image> image);
    void setImages(const std::vector<std::shared_ptr<Image>>& images);

    std::vector<std::shared_ptr<Image>> images() const { return m_images; }
    const std::vector<Item>& items() const { return m_items; }
    void setItems(std::vector<Item> items);
    bool hasStrings() const { return string().has_value(); }
    // Empties the pasteboard (a change like any other).
    void clear() { setItems({}); }
    long changeCount() const { return m_changeCount; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::vector<Item> m_items;
    std::vector<std::shared_ptr<Image>> m_images;
    long m_changeCount{0};
};

}  // namespace ui
