// ModelCollectionViewCell: a tile bound to a record (or any object read by key). Setting the record redraws the
// tile through updateUI, which the application's tiles override (the base draws nothing), and makes the tile the
// record's delegate, so that the record's save reports reach the tile (see ModelDataPickerCollectionViewCell).
//
//     tile->setModelObject(item);       // held weakly; the tile becomes item's delegate
//
// A selected or deselected tile redraws too. Ownership: the record is held weakly. Main thread only; the record's
// reports may come from the thread that saves it (subclasses move their work to the main queue).
#pragma once

#include <memory>

#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "orm/NEBOrmModel.h"

class ModelCollectionViewCell : public ZOVCollectionViewCell, public NEBOrmModelDelegate {
public:
    std::shared_ptr<ns::Object> modelObject() const { return m_modelObject.lock(); }
    // Stores the record, makes the tile its delegate (when it is a database record) and calls updateUI.
    virtual void setModelObject(const std::shared_ptr<ns::Object>& record);
    // Hook: draws the record; nothing in the base.
    virtual void updateUI() {}
    // The base, then updateUI.
    void setSelected(bool selected) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::weak_ptr<ns::Object> m_modelObject;
};
