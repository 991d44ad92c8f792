// The class object of a themed screen that a menu entry can create from its class name alone.
//
// A menu entry names its screen by class name (ns::Class::named). A plain ns::Class can only make a screen with
// its plain factory; a themed screen class that wants to be opened from its own storyboard registers itself with
// ZOVScreenClass<T>, which also answers the two themed creations:
//
//     const ns::Class& CustomersViewController::staticClass() {
//         static const ZOVScreenClass<CustomersViewController> cls("CustomersViewController",
//                                                                  &ZOVViewController::staticClass());
//         return cls;
//     }
//
// A class object lives for the whole process. Main thread only, like the screens it makes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ZOVClasses/ZOVViewController.h"
#include "ns/Object.h"

class MenuScreenClass : public ns::Class {
public:
    using ns::Class::Class;

    // The scene `identifier` of the class's own storyboard (a plain new screen when the storyboard or the scene is
    // missing). Never null.
    virtual ui::ViewControllerPtr newWithKeyIdentifier(const std::string& identifier) const = 0;
    // The class's default creation: its storyboard and identifier when it names a storyboard, its nib otherwise.
    // Never null.
    virtual ui::ViewControllerPtr newViewController() const = 0;
};

template <class T>
class ZOVScreenClass final : public MenuScreenClass {
public:
    ZOVScreenClass(std::string name, const ns::Class* superclass, std::vector<Property> properties = {})
        : MenuScreenClass(
              std::move(name), superclass, [] { return ZOVViewController::create<T>(); }, std::move(properties)) {}

    ui::ViewControllerPtr newWithKeyIdentifier(const std::string& identifier) const override {
        return ZOVViewController::newWithKeyIdentifier<T>(identifier);
    }
    ui::ViewControllerPtr newViewController() const override { return ZOVViewController::newViewController<T>(); }
};
