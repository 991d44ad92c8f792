/*
 * Ties a tile to the object it shows: a new record and a selection change both end in the updateUI
 * hook.
 */
#include "ModelDataPicker/ModelCollectionViewCell.h"

// The record is stored first because an updateUI override reads it back through modelObject().
// Null or an object that is no NEBOrmModel skips the delegate step but still redraws.
void ModelCollectionViewCell::setModelObject(const std::shared_ptr<ns::Object>& record) {
    m_modelObject = record;
    if (auto model = std::dynamic_pointer_cast<NEBOrmModel>(record))
        model->setDelegate(std::dynamic_pointer_cast<NEBOrmModelDelegate>(shared_from_this()));
    updateUI();
}

void ModelCollectionViewCell::setSelected(bool selected) {
    ZOVCollectionViewCell::setSelected(selected);
    updateUI();
}

const ns::Class& ModelCollectionViewCell::staticClass() {
    static const ns::Class cls("ModelCollectionViewCell", &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<ModelCollectionViewCell>(); });
    return cls;
}
const ns::Class& ModelCollectionViewCell::objectClass() const { return staticClass(); }
