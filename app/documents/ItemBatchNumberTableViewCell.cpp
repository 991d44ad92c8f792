/*
 * Builds and fills a list row that shows a batch's number and expiry date. The nib builder makes
 * the cell, lays out its two labels and stores them in the cell's weak outlets; updateUI() later
 * reads the model object and writes both texts through those outlets. Two namespace-scope
 * constants register the nib and the class during static initialisation, so no separate set-up
 * call is needed.
 */
#include "documents/ItemBatchNumberTableViewCell.h"

#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/ItemBatchNumber.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kBatchRowSideMargin = 12;
constexpr double kBatchDateWidth = 120;
}  // namespace

// The number at the leading edge, the date at the trailing edge, on one line.
struct ItemBatchNumberTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<ItemBatchNumberTableViewCell>(ui::Rect(0, 0, 320, 50));
        const auto& content = cell->contentView();
        auto number = ui::View::create<ZOVLabel>();
        auto date = ui::View::create<ZOVLabel>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{number, date}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        date->setTextAlignment(ui::TextAlignment::Right);
        // The date has a fixed width and the number takes the rest. With a content view 320 wide,
        // the date runs from 188 to 308 and the number from 12 to 176, which leaves 164 for the
        // number.
        ui::LayoutConstraint::activateConstraints({
            number->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kBatchRowSideMargin),
            number->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            date->leadingAnchor().constraintEqualToAnchor(number->trailingAnchor(), kBatchRowSideMargin),
            content->trailingAnchor().constraintEqualToAnchor(date->trailingAnchor(), kBatchRowSideMargin),
            date->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            date->widthAnchor().constraintEqualToConstant(kBatchDateWidth),
        });
        // The outlets are weak; the labels stay alive because addSubview() has already put them in
        // the content view.
        cell->m_batchNumberLabel = number;
        cell->m_expiredDateLabel = date;
        return {cell};
    }
};

namespace {
const bool kItemBatchNumberTableViewCellNibRegistered = (ItemBatchNumberTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kItemBatchNumberTableViewCellRegistered = ItemBatchNumberTableViewCell::staticClass();
}  // namespace

void ItemBatchNumberTableViewCell::registerNib() {
    // The function-local static runs the lambda once, so a repeated call does not register the nib
    // again.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &ItemBatchNumberTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kItemBatchNumberTableViewCellNibRegistered;
}

void ItemBatchNumberTableViewCell::updateUI() {
    const auto batch = modelObject().objectAs<ItemBatchNumber>();
    if (!batch) return;
    const ns::Value number = batch->batch_number();
    const ns::Value expires = batch->expired_date();
    // A value of another type writes an empty text, so a reused row does not keep the previous
    // batch's number.
    if (auto label = batchNumberLabel()) label->setText(number.isString() ? number.stringValue() : "");
    if (auto label = expiredDateLabel())
        label->setText(expires.isDate() ? GlobalFormatters::displayDateFormatter()->stringFromDate(expires.dateValue())
                                        : "");
}

const ns::Class& ItemBatchNumberTableViewCell::staticClass() {
    static const ns::Class cls("ItemBatchNumberTableViewCell", &ModelDataPickerTableViewCell::staticClass(),
                               [] { return ZOVTableViewCell::newFromXib<ItemBatchNumberTableViewCell>(); });
    return cls;
}

const ns::Class& ItemBatchNumberTableViewCell::objectClass() const { return staticClass(); }
