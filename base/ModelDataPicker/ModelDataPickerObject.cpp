#include "ModelDataPicker/ModelDataPickerObject.h"

#include "ui/Image.h"

namespace {

using Self = ModelDataPickerObject;

ns::Value optionalNumber(const std::optional<int64_t>& n) { return n ? ns::Value(*n) : ns::Value(); }
std::optional<int64_t> numberOrNone(const ns::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.integerValue();
}
std::string textOf(const ns::Value& v) { return v.isNull() ? std::string() : v.stringValue(); }

const Self& self(const ns::Object& o) { return static_cast<const Self&>(o); }
Self& self(ns::Object& o) { return static_cast<Self&>(o); }

ns::Class::Property textProperty(const char* name, const std::string& (Self::*get)() const,
                                 void (Self::*set)(const std::string&)) {
    return {name, "NSString", [get](const ns::Object& o) { return ns::Value((self(o).*get)()); },
            [set](ns::Object& o, const ns::Value& v) { (self(o).*set)(textOf(v)); }};
}

ns::Class::Property numberProperty(const char* name, const std::optional<int64_t>& (Self::*get)() const,
                                   void (Self::*set)(std::optional<int64_t>)) {
    return {name, "NSNumber", [get](const ns::Object& o) { return optionalNumber((self(o).*get)()); },
            [set](ns::Object& o, const ns::Value& v) { (self(o).*set)(numberOrNone(v)); }};
}

}  // namespace

const ns::Class& ModelDataPickerObject::staticClass() {
    static const ns::Class cls(
        "ModelDataPickerObject", &ns::Class::rootClass(), [] { return std::make_shared<ModelDataPickerObject>(); },
        {
            textProperty("code", &Self::code, &Self::setCode),
            numberProperty("codeid", &Self::codeid, &Self::setCodeid),
            textProperty("descr", &Self::descr, &Self::setDescr),
            textProperty("translationKey", &Self::translationKey, &Self::setTranslationKey),
            textProperty("labelTextColorName", &Self::labelTextColorName, &Self::setLabelTextColorName),
            numberProperty("labelFontStyle", &Self::labelFontStyle, &Self::setLabelFontStyle),
            numberProperty("labelFontSize", &Self::labelFontSize, &Self::setLabelFontSize),
            textProperty("labelFontThemeName", &Self::labelFontThemeName, &Self::setLabelFontThemeName),
            textProperty("imageName", &Self::imageName, &Self::setImageName),
            textProperty("imageTintColorName", &Self::imageTintColorName, &Self::setImageTintColorName),
            numberProperty("imageBundlePath", &Self::imageBundlePath, &Self::setImageBundlePath),
            textProperty("imageBackgroundColorName", &Self::imageBackgroundColorName,
                         &Self::setImageBackgroundColorName),
            numberProperty("isSelected", &Self::isSelected, &Self::setIsSelected),
            {"selectedAsChecked", "NSNumber",
             [](const ns::Object& o) { return ns::Value(self(o).selectedAsChecked()); },
             [](ns::Object& o, const ns::Value& v) { self(o).setSelectedAsChecked(v.boolValue()); }},
            numberProperty("isProtected", &Self::isProtected, &Self::setIsProtected),
            {"object", "id", [](const ns::Object& o) { return self(o).object(); },
             [](ns::Object& o, const ns::Value& v) { self(o).setObject(v); }},
            {"image", "UIImage", [](const ns::Object& o) { return ns::Value(self(o).image()); },
             [](ns::Object& o, const ns::Value& v) { self(o).setImage(v.objectAs<ui::Image>()); }},
            {"modelDataPickerObjectsArray", "NSArray",
             [](const ns::Object& o) {
                 ns::Array items;
                 for (const auto& child : self(o).modelDataPickerObjectsArray()) items.emplace_back(child);
                 return ns::Value(std::move(items));
             },
             [](ns::Object& o, const ns::Value& v) {
                 std::vector<Ptr> children;
                 for (const auto& item : v.array()) {
                     if (auto child = item.objectAs<ModelDataPickerObject>()) children.push_back(std::move(child));
                 }
                 self(o).setModelDataPickerObjectsArray(std::move(children));
             }},
            numberProperty("bubbleNumber", &Self::bubbleNumber, &Self::setBubbleNumber),
        });
    return cls;
}

const ns::Class& ModelDataPickerObject::objectClass() const { return staticClass(); }

ModelDataPickerObject::Ptr ModelDataPickerObject::copy() const {
    auto made = std::dynamic_pointer_cast<ModelDataPickerObject>(objectClass().create());
    if (!made) made = std::make_shared<ModelDataPickerObject>();
    // Through the setters, in declaration order: a subclass that derives fields from a setter recomputes them.
    made->setCode(m_code);
    made->setCodeid(m_codeid);
    made->setDescr(m_descr);
    made->setTranslationKey(m_translationKey);
    made->setLabelTextColorName(m_labelTextColorName);
    made->setLabelFontStyle(m_labelFontStyle);
    made->setLabelFontSize(m_labelFontSize);
    made->setLabelFontThemeName(m_labelFontThemeName);
    made->setImageName(m_imageName);
    made->setImageTintColorName(m_imageTintColorName);
    made->setImageBundlePath(m_imageBundlePath);
    made->setImageBackgroundColorName(m_imageBackgroundColorName);
    made->setIsSelected(m_isSelected);
    made->setSelectedAsChecked(m_selectedAsChecked);
    made->setIsProtected(m_isProtected);
    made->setObject(m_object);
    made->setImage(m_image);
    made->setModelDataPickerObjectsArray(m_children);
    made->setBubbleNumber(m_bubbleNumber);
    return made;
}

std::string ModelDataPickerObject::description() const {
    return "<ModelDataPickerObject code=" + m_code + " descr=" + m_descr + ">";
}
