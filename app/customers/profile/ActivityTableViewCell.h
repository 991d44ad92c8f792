// ActivityTableViewCell: the row of an activity (At) in the customer's activity lists: the activity type, the start
// date and time, the action and, for an appointment with its own finish, the finish; expanding the row shows the
// notes. loadAsHeader turns a row into the list's column header (captions instead of values).
//
//     auto row = table->dequeueReusableCell(identifier, path);             // nib "ActivityTableViewCell"
//     static_cast<ActivityTableViewCell&>(*row).loadWithAt(activity);
//     header->loadAsHeader();                                               // the captions of the columns
//
// A row reacts to touches only when it has an activity; the customer's own name is not shown (the list is the
// customer's). Ownership: the activity weakly (the list holds it), the outlets weakly. Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ResizableTableViewCell.h"

class At;
class ZOVButton;
class ZOVLabel;
class ZOVView;
class ZOVViewController;
namespace ui {
class LayoutConstraint;
}

class ActivityTableViewCell : public ResizableTableViewCell {
public:
    static constexpr const char* kNibName = "ActivityTableViewCell";
    static constexpr double kDefaultMainViewHeight = 50;

    using ResizableTableViewCell::ResizableTableViewCell;
    static void registerNib();
    static std::string xibName() { return kNibName; }

    // The row's column captions; a header row never reacts to touches.
    void loadAsHeader();
    // Fills the row from the activity (null empties it).
    void loadWithAt(const std::shared_ptr<At>& activity);
    std::shared_ptr<At> activity() const { return m_activity.lock(); }
    bool isHeader() const { return m_isHeader; }

    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    void setMainViewHeight(double height);
    std::shared_ptr<ZOVViewController> zovViewController() const { return m_zovViewController.lock(); }
    void setZovViewController(const std::shared_ptr<ZOVViewController>& controller) { m_zovViewController = controller; }

    std::shared_ptr<ZOVLabel> typeLabel() const { return m_typeLabel.lock(); }
    std::shared_ptr<ZOVLabel> startLabel() const { return m_startLabel.lock(); }
    std::shared_ptr<ZOVLabel> actionLabel() const { return m_actionLabel.lock(); }
    std::shared_ptr<ZOVLabel> finishLabel() const { return m_finishLabel.lock(); }
    std::shared_ptr<ZOVLabel> notesLabel() const { return m_notesLabel.lock(); }

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ActivityTableViewCellNib;

    std::weak_ptr<At> m_activity;
    std::weak_ptr<ZOVViewController> m_zovViewController;
    bool m_isHeader{false};
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVButton> m_infoButton;
    std::weak_ptr<ZOVLabel> m_typeLabel;
    std::weak_ptr<ZOVLabel> m_startLabel;
    std::weak_ptr<ZOVLabel> m_actionLabel;
    std::weak_ptr<ZOVLabel> m_finishLabel;
    std::weak_ptr<ZOVLabel> m_notesLabel;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewHeightConstraint;
};
