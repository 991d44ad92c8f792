// ModelDataPickerObject: the picker value, one selectable entry of a list.
//
// Filters, periods, action menus, keypad keys and value lists, slide menus and settings lists build their entries
// from it; the selection lists show it and mark it selected. Every field is optional: an entry with nothing but
// `descr` is valid. Entries have identity equality: lists find them by pointer, never by code.
//
// Use: auto v = ModelDataPickerObject::create(); v->setCode("EN"); v->setDescr("English");
// `copy()` makes a shallow copy of the receiver's own class through the setters, so a subclass that overrides a
// setter (periods recompute their dates from `codeid`) recomputes its fields while being copied.
//
// Key-value access answers every property below by its name (records and picker values are read alike by the
// list cells). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"

namespace ui {
class Image;
}

class ModelDataPickerObject : public ns::Object {
public:
    using Ptr = std::shared_ptr<ModelDataPickerObject>;

    ModelDataPickerObject() = default;
    static Ptr create() { return std::make_shared<ModelDataPickerObject>(); }

    // A new instance of the receiver's class (through its registered factory), every property set through its
    // setter from the receiver. Child entries and the object behind the entry are shared, not copied.
    Ptr copy() const;

    const std::string& code() const { return m_code; }
    virtual void setCode(const std::string& value) { m_code = value; }
    // Numeric identifier of actions, periods and filters; none when unset.
    const std::optional<int64_t>& codeid() const { return m_codeid; }
    virtual void setCodeid(std::optional<int64_t> value) { m_codeid = value; }
    const std::string& descr() const { return m_descr; }
    virtual void setDescr(const std::string& value) { m_descr = value; }
    // When not empty, list cells show its translation instead of `descr`.
    const std::string& translationKey() const { return m_translationKey; }
    virtual void setTranslationKey(const std::string& value) { m_translationKey = value; }

    // A skin colour name, or an RGB text with "|" between its components.
    const std::string& labelTextColorName() const { return m_labelTextColorName; }
    void setLabelTextColorName(const std::string& value) { m_labelTextColorName = value; }
    // Theme font style and size codes, used together.
    const std::optional<int64_t>& labelFontStyle() const { return m_labelFontStyle; }
    void setLabelFontStyle(std::optional<int64_t> value) { m_labelFontStyle = value; }
    const std::optional<int64_t>& labelFontSize() const { return m_labelFontSize; }
    void setLabelFontSize(std::optional<int64_t> value) { m_labelFontSize = value; }
    // A skin font name; wins over style and size.
    const std::string& labelFontThemeName() const { return m_labelFontThemeName; }
    void setLabelFontThemeName(const std::string& value) { m_labelFontThemeName = value; }

    const std::string& imageName() const { return m_imageName; }
    void setImageName(const std::string& value) { m_imageName = value; }
    const std::string& imageTintColorName() const { return m_imageTintColorName; }
    void setImageTintColorName(const std::string& value) { m_imageTintColorName = value; }
    // Image group of the skin that holds `imageName`; none when unset.
    const std::optional<int64_t>& imageBundlePath() const { return m_imageBundlePath; }
    void setImageBundlePath(std::optional<int64_t> value) { m_imageBundlePath = value; }
    // A skin colour name, or an RGB text with "|" between its components.
    const std::string& imageBackgroundColorName() const { return m_imageBackgroundColorName; }
    void setImageBackgroundColorName(const std::string& value) { m_imageBackgroundColorName = value; }

    // A number used as a flag: the lists set 1 and 0 as the entry is selected and deselected.
    const std::optional<int64_t>& isSelected() const { return m_isSelected; }
    void setIsSelected(std::optional<int64_t> value) { m_isSelected = value; }
    bool isSelectedFlag() const { return m_isSelected.value_or(0) != 0; }
    bool selectedAsChecked() const { return m_selectedAsChecked; }
    void setSelectedAsChecked(bool value) { m_selectedAsChecked = value; }
    // A number used as a flag: a protected entry can be neither selected nor deselected.
    const std::optional<int64_t>& isProtected() const { return m_isProtected; }
    void setIsProtected(std::optional<int64_t> value) { m_isProtected = value; }
    bool isProtectedFlag() const { return m_isProtected.value_or(0) != 0; }

    // The record or value behind the entry (nil when none).
    const ns::Value& object() const { return m_object; }
    void setObject(const ns::Value& value) { m_object = value; }
    // A ready image, used instead of `imageName` by grid cells and the keypad.
    const std::shared_ptr<ui::Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<ui::Image> value) { m_image = std::move(value); }
    // Child entries (a sub-list).
    const std::vector<Ptr>& modelDataPickerObjectsArray() const { return m_children; }
    void setModelDataPickerObjectsArray(std::vector<Ptr> value) { m_children = std::move(value); }
    // A count shown as a badge when it is 1 or more.
    const std::optional<int64_t>& bubbleNumber() const { return m_bubbleNumber; }
    void setBubbleNumber(std::optional<int64_t> value) { m_bubbleNumber = value; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
    std::string description() const override;

private:
    std::string m_code;
    std::optional<int64_t> m_codeid;
    std::string m_descr;
    std::string m_translationKey;
    std::string m_labelTextColorName;
    std::optional<int64_t> m_labelFontStyle;
    std::optional<int64_t> m_labelFontSize;
    std::string m_labelFontThemeName;
    std::string m_imageName;
    std::string m_imageTintColorName;
    std::optional<int64_t> m_imageBundlePath;
    std::string m_imageBackgroundColorName;
    std::optional<int64_t> m_isSelected;
    bool m_selectedAsChecked{false};
    std::optional<int64_t> m_isProtected;
    ns::Value m_object;
    std::shared_ptr<ui::Image> m_image;
    std::vector<Ptr> m_children;
    std::optional<int64_t> m_bubbleNumber;
};
