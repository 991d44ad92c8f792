/*
 * Describes the picker entry to key-value access and copies entries. The helpers turn getter and
 * setter pairs into named properties, translating between null values and unset fields;
 * staticClass collects these into one class description, whose factory copy() also uses to make
 * the new instance. Both key-value writes and copy() go through the setters, so a subclass's
 * overrides take effect on either path. A new field has to be added to the property table and to
 * copy() as well.
 */
#include "ModelDataPicker/ModelDataPickerObject.h"

#include "ui/Image.h"

namespace {

using PickerObject = ModelDataPickerObject;

// Unset and zero stay distinct: an empty optional reads as null, while a stored 0 reads as the
// number 0. numberOrNone is the reverse, so a value survives the round trip.
ns::Value optionalNumber(const std::optional<int64_t>& n) { return n ? ns::Value(*n) : ns::Value(); }
std::optional<int64_t> numberOrNone(const ns::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.integerValue();
}
// Text has no unset state of its own: writing null stores an empty string, which then reads back
// as an empty string and not as null.
std::string textOf(const ns::Value& v) { return v.isNull() ? std::string() : v.stringValue(); }

// The cast is unchecked. It holds because these accessors belong to this class's property table,
// so they must be given only entries of this class or its subclasses.
const PickerObject& pickerObjectOf(const ns::Object& o) { return static_cast<const PickerObject&>(o); }
PickerObject& pickerObjectOf(ns::Object& o) { return static_cast<PickerObject&>(o); }

// Calling a virtual setter through a member pointer still dispatches on the object, so writing
// "code" or "codeid" by name runs a subclass's override.
ns::Class::Property textProperty(const char* name, const std::string& (PickerObject::*get)() const,
                                 void (PickerObject::*set)(const std::string&)) {
    return {name, "NSString", [get](const ns::Object& o) { return ns::Value((pickerObjectOf(o).*get)()); },
            [set](ns::Object& o, const ns::Value& v) { (pickerObjectOf(o).*set)(textOf(v)); }};
}

// The getter type asks for a reference to an optional number, which is why the plain bool
// selectedAsChecked is written out in the table.
ns::Class::Property numberProperty(const char* name, const std::optional<int64_t>& (PickerObject::*get)() const,
                                   void (PickerObject::*set)(std::optional<int64_t>)) {
    return {name, "NSNumber", [get](const ns::Object& o) { return optionalNumber((pickerObjectOf(o).*get)()); },
            [set](ns::Object& o, const ns::Value& v) { (pickerObjectOf(o).*set)(numberOrNone(v)); }};
}

}  // namespace

// Built on the first call and kept for the life of the program; being a local static, it is ready
// even when another file's static initialiser asks for it.
const ns::Class& ModelDataPickerObject::staticClass() {
    static const ns::Class cls(
        "ModelDataPickerObject", &ns::Class::rootClass(), [] { return std::make_shared<ModelDataPickerObject>(); },
        {
            textProperty("code", &PickerObject::code, &PickerObject::setCode),
            numberProperty("codeid", &PickerObject::codeid, &PickerObject::setCodeid),
            textProperty("descr", &PickerObject::descr, &PickerObject::setDescr),
            textProperty("translationKey", &PickerObject::translationKey, &PickerObject::setTranslationKey),
            textProperty("labelTextColorName", &PickerObject::labelTextColorName, &PickerObject::setLabelTextColorName),
            numberProperty("labelFontStyle", &PickerObject::labelFontStyle, &PickerObject::setLabelFontStyle),
            numberProperty("labelFontSize", &PickerObject::labelFontSize, &PickerObject::setLabelFontSize),
            textProperty("labelFontThemeName", &PickerObject::labelFontThemeName, &PickerObject::setLabelFontThemeName),
            textProperty("imageName", &PickerObject::imageName, &PickerObject::setImageName),
            textProperty("imageTintColorName", &PickerObject::imageTintColorName, &PickerObject::setImageTintColorName),
            numberProperty("imageBundlePath", &PickerObject::imageBundlePath, &PickerObject::setImageBundlePath),
            textProperty("imageBackgroundColorName", &PickerObject::imageBackgroundColorName,
                         &PickerObject::setImageBackgroundColorName),
            numberProperty("isSelected", &PickerObject::isSelected, &PickerObject::setIsSelected),
            {"selectedAsChecked", "NSNumber",
             [](const ns::Object& o) { return ns::Value(pickerObjectOf(o).selectedAsChecked()); },
             [](ns::Object& o, const ns::Value& v) { pickerObjectOf(o).setSelectedAsChecked(v.boolValue()); }},
            numberProperty("isProtected", &PickerObject::isProtected, &PickerObject::setIsProtected),
            {"object", "id", [](const ns::Object& o) { return pickerObjectOf(o).object(); },
             [](ns::Object& o, const ns::Value& v) { pickerObjectOf(o).setObject(v); }},
            {"image", "UIImage", [](const ns::Object& o) { return ns::Value(pickerObjectOf(o).image()); },
             [](ns::Object& o, const ns::Value& v) { pickerObjectOf(o).setImage(v.objectAs<ui::Image>()); }},
            {"modelDataPickerObjectsArray", "NSArray",
             [](const ns::Object& o) {
                 // Each read fills a new array, so adding to or removing from the result leaves
                 // the entry's own list alone, but the children in it are the same objects.
                 ns::Array items;
                 for (const auto& child : pickerObjectOf(o).modelDataPickerObjectsArray()) items.emplace_back(child);
                 return ns::Value(std::move(items));
             },
             [](ns::Object& o, const ns::Value& v) {
                 std::vector<Ptr> children;
                 // Items that are not picker entries are dropped: an array of two entries and a
                 // string stores two children. The new list replaces the old one as a whole.
                 for (const auto& item : v.array()) {
                     if (auto child = item.objectAs<ModelDataPickerObject>()) children.push_back(std::move(child));
                 }
                 pickerObjectOf(o).setModelDataPickerObjectsArray(std::move(children));
             }},
            numberProperty("bubbleNumber", &PickerObject::bubbleNumber, &PickerObject::setBubbleNumber),
        });
    return cls;
}

// A subclass has to override this with a class whose factory makes the subclass; otherwise copy()
// yields a plain ModelDataPickerObject and the overridden setters do not run.
const ns::Class& ModelDataPickerObject::objectClass() const { return staticClass(); }

ModelDataPickerObject::Ptr ModelDataPickerObject::copy() const {
    // The virtual objectClass picks the receiver's own class. If its factory gives nothing usable,
    // a base entry is made, so the result is never null.
    auto made = std::dynamic_pointer_cast<ModelDataPickerObject>(objectClass().create());
    if (!made) made = std::make_shared<ModelDataPickerObject>();
    // Through the setters, in declaration order: a subclass that derives fields from a setter recomputes them.
    made->setCode(m_code);
    // Later setters win: should an override of setCodeid also write descr, the next line puts the
    // receiver's own text back.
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
    // The vector is copied but its pointers are shared: a child selected through the copy is
    // selected in the receiver too, while replacing the list in one does not affect the other.
    made->setModelDataPickerObjectsArray(m_children);
    made->setBubbleNumber(m_bubbleNumber);
    // Fields that a subclass adds are not carried over unless one of the setters above derives
    // them.
    return made;
}

std::string ModelDataPickerObject::description() const {
    // The class name is fixed text, so a subclass that does not override this prints the same
    // name.
    return "<ModelDataPickerObject code=" + m_code + " descr=" + m_descr + ">";
}
