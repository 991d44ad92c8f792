/*
 * Binds a row to its entry and redraws it through the updateUI hook, then adds the row's own text
 * colour theme on top of the base's skin.
 */
#include "ModelDataPicker/ModelTableViewCell.h"

#include "ThemeCategories/UIViewTheme.h"

void ModelTableViewCell::setModelObject(const ns::Value& entry) {
    // Stored before the redraw, because overrides of updateUI read the entry back through
    // modelObject().
    m_modelObject.set(entry);
    updateUI();
}

void ModelTableViewCell::applySkin() {
    ResizableTableViewCell::applySkin();
    UIViewTheme::applyThemeTextColor(std::static_pointer_cast<ui::View>(shared_from_this()), kTextColorIndex);
}

const ns::Class& ModelTableViewCell::staticClass() {
    static const ns::Class cls("ModelTableViewCell", &ResizableTableViewCell::staticClass(),
                               [] { return ui::View::create<ModelTableViewCell>(); });
    return cls;
}
const ns::Class& ModelTableViewCell::objectClass() const { return staticClass(); }
