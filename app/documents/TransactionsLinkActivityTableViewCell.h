// TransactionsLinkActivityTableViewCell: one activity (At) in the activity links of a sale and in the selection list
// of the activities that may be linked: the start time, the activity type and the action, the type's icon and, while
// editing links, the source icon (new or existing activity) with the row coloured by it.
//
//     auto cell = ZOVTableViewCell::newFromXibName<TransactionsLinkActivityTableViewCell>(
//         TransactionsLinkActivityTableViewCell::nibNameForDevice());
//     cell->loadWithAtAsList(activity, false);   // editing: source icon and colours
//
// The nibs "TransactionsLinkActivityTableViewCell" and "TransactionsLinkActivityMBTableViewCell" are registered in
// code when the library loads. Ownership: the activity is held by the row's model object; outlets weak. Main thread
// only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ModelTableViewCell.h"

class At;
class ZOVImageView;
class ZOVLabel;
class ZOVView;

class TransactionsLinkActivityTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "TransactionsLinkActivityTableViewCell";
    static constexpr const char* kPhoneNibName = "TransactionsLinkActivityMBTableViewCell";

    using ModelTableViewCell::ModelTableViewCell;

    static void registerNib();
    static std::string nibNameForDevice();

    // Sets the list mode and the activity, which loads the row.
    void loadWithAtAsList(const std::shared_ptr<At>& activity, bool asList);
    bool loadAsList() const { return m_loadAsList; }
    // Texts and icon states of the activity; outside list mode also the source icon and the colours.
    void updateUI() override;

    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVImageView> typeImageView() const { return m_typeImage.lock(); }
    // Null once taken out of the row (list mode).
    std::shared_ptr<ZOVImageView> sourceImageView() const { return m_sourceImage.lock(); }
    std::shared_ptr<ZOVLabel> dateLabel() const { return m_date.lock(); }
    std::shared_ptr<ZOVLabel> activityLabel() const { return m_activity.lock(); }
    std::shared_ptr<ZOVLabel> actionLabel() const { return m_action.lock(); }
    // Whether the row is coloured as a new activity (true), an existing one (false); none in list mode.
    std::optional<bool> coloredAsNew() const { return m_coloredAsNew; }

    void layoutSubviews() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionsLinkActivityTableViewCellNib;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVImageView> m_typeImage;
    std::weak_ptr<ZOVImageView> m_sourceImage;
    std::weak_ptr<ZOVLabel> m_date;
    std::weak_ptr<ZOVLabel> m_activity;
    std::weak_ptr<ZOVLabel> m_action;
    std::optional<bool> m_coloredAsNew;
    bool m_loadAsList{true};
    bool m_phoneLayout{false};
};
