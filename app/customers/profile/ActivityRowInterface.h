// What the customer profile's activity card asks of the agenda's activity row (nib "ActivityTableViewCell"): a
// header of column captions, and one activity per row. The customer screens link no agenda code: they load the row
// by its nib and talk to it through this interface; without the nib, or a row lacking the interface, the card
// shows no rows.
//
//     table->registerNib(ActivityRowInterface::kNibName, identifier);
//     if (auto* row = ActivityRowInterface::of(table->dequeueReusableCell(identifier, path).get()))
//         row->loadWithAt(activity);
//     auto header = ActivityRowInterface::newRow();   // a row from the nib, then ->loadAsHeader()
//
// Threads: main thread only, as the rows.
#pragma once

#include <memory>

#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ResizableTableViewCell.h"
#include "ZOVClasses/ZOVTableViewCell.h"

class At;
class ZOVView;
class ZOVViewController;

class ActivityRowInterface {
public:
    static constexpr const char* kNibName = "ActivityTableViewCell";
    static constexpr double kExpandedRowHeight = 150;
    static constexpr double kPhoneExpandedRowHeight = 260;
    // The height of an opened row: its main area and the extra area under it (on phones in more lines).
    static double expandedRowHeight() {
        return GlobalMethods::isIphoneDevice() ? kPhoneExpandedRowHeight : kExpandedRowHeight;
    }

    virtual ~ActivityRowInterface() = default;
    // Lays the row out as the list's column header (captions instead of values).
    virtual void loadAsHeader() = 0;
    // Fills the row from the activity.
    virtual void loadWithAt(const std::shared_ptr<At>& activity) = 0;
    // The row's main area (the header's captions, which the card moves into its title area).
    virtual std::shared_ptr<ZOVView> mainView() const = 0;
    // The height of the row's main area, above the part that opens.
    virtual void setMainViewHeight(double height) = 0;
    // The main area's height the loaded row needs at that width: the given height, or more where the row's texts
    // take more lines than it holds (a phone's long action). Lays the row out at that width.
    virtual double mainViewHeightFitting(double width, double height) = 0;
    // The screen from which the row's menus present.
    virtual void setZovViewController(const std::shared_ptr<ZOVViewController>& screen) = 0;

    // The row's interface; null for a null cell or one without it.
    static ActivityRowInterface* of(ui::TableViewCell* cell) { return dynamic_cast<ActivityRowInterface*>(cell); }
    // A new row from the nib; null when the nib is missing or its row lacks the interface.
    static std::shared_ptr<ResizableTableViewCell> newRow() {
        auto row = ZOVTableViewCell::newFromXibName<ResizableTableViewCell>(std::string(kNibName));
        return of(row.get()) ? row : nullptr;
    }
};
