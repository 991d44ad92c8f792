// ModelSearchCollectionViewCell: a search result tile with a title, a value and a centred label and a delete
// button. No screen of the search machinery creates it: the nib or the subclass that uses it builds the views,
// connects the outlets below and fills the labels; its own updateUI draws nothing.
//
//     tile->setTitleDataLabel(title);   // outlets connected by the nib that uses the tile
//     tile->setModelObject(record);     // updateUI of the subclass fills them
//
// Ownership: the outlets are weak (the tile's view tree holds them). Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/SearchCollectionViewCell.h"

class ZOVButton;
class ZOVLabel;

class ModelSearchCollectionViewCell : public SearchCollectionViewCell {
public:
    std::shared_ptr<ZOVLabel> titleDataLabel() const { return m_titleDataLabel.lock(); }
    void setTitleDataLabel(const std::shared_ptr<ZOVLabel>& label) { m_titleDataLabel = label; }
    std::shared_ptr<ZOVLabel> valueDataLabel() const { return m_valueDataLabel.lock(); }
    void setValueDataLabel(const std::shared_ptr<ZOVLabel>& label) { m_valueDataLabel = label; }
    std::shared_ptr<ZOVLabel> centeredDataLabel() const { return m_centeredDataLabel.lock(); }
    void setCenteredDataLabel(const std::shared_ptr<ZOVLabel>& label) { m_centeredDataLabel = label; }
    std::shared_ptr<ZOVButton> deleteButton() const { return m_deleteButton.lock(); }
    void setDeleteButton(const std::shared_ptr<ZOVButton>& button) { m_deleteButton = button; }

    // Draws nothing; the nib or a subclass fills the labels.
    void updateUI() override {}

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::weak_ptr<ZOVLabel> m_titleDataLabel;
    std::weak_ptr<ZOVLabel> m_valueDataLabel;
    std::weak_ptr<ZOVLabel> m_centeredDataLabel;
    std::weak_ptr<ZOVButton> m_deleteButton;
};
