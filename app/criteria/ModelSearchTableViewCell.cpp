/*
 * Supplies the plain result row: a nib built in code and registered once under the row's name, the
 * row's skin and its class object.
 */
#include "criteria/ModelSearchTableViewCell.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ui/Nib.h"

namespace {

// The plain result row: the derived rows bring their own nibs and contents.
std::vector<std::shared_ptr<ns::Object>> buildModelSearchTableViewCellNib(const std::shared_ptr<ns::Object>&) {
    return {ui::View::create<ModelSearchTableViewCell>(ui::Rect(0, 0, 320, 120))};
}

// Initializing this constant makes the registration happen during static initialization, so the
// nib name is known without a screen calling registerNib first.
const bool kModelSearchTableViewCellNibRegistered = (ModelSearchTableViewCell::registerNib(), true);

}  // namespace

void ModelSearchTableViewCell::registerNib() {
    // The local static makes repeated calls harmless: the load-time call and any later one
    // register the builder a single time.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, buildModelSearchTableViewCellNib);
        return true;
    }();
    (void)registered;
    (void)kModelSearchTableViewCellNibRegistered;
}

void ModelSearchTableViewCell::applySkin() {
    // The base goes first so that the two backgrounds set below have the last word.
    SearchTableViewCell::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(std::static_pointer_cast<ui::View>(shared_from_this()),
                                               kBackgroundColorName);
    setSelectedBackgroundView(createSelectedBackgoundImageView());
}

const ns::Class& ModelSearchTableViewCell::staticClass() {
    static const ns::Class cls("ModelSearchTableViewCell", &SearchTableViewCell::staticClass(),
                               [] { return ui::View::create<ModelSearchTableViewCell>(); });
    return cls;
}
const ns::Class& ModelSearchTableViewCell::objectClass() const { return staticClass(); }
