/*
 * Builds, registers, styles and fills a table row that shows one alert as an icon and a message.
 * Loading the library registers the nib builder under the row's name and creates the class object,
 * so that a table can make the row by name. The builder stores the icon and the label in the cell;
 * the skin step and updateUI reach them through accessors that may give null, and skip what is
 * gone. updateUI reads the model object set on the row, and an object of another type leaves the
 * row as it was.
 */
#include "documents/TransactionItemsAlertTableViewCell.h"

#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kAlertSideMargin = 12;
constexpr double kAlertIconSide = 24;
constexpr double kAlertGap = 10;
constexpr std::int64_t kMessageFontStyle = 2;
constexpr std::int64_t kMessageFontSize = 4;
constexpr std::int64_t kAlertTintCategory = 2;
}  // namespace

// The icon at the leading edge, the message beside it, both centred vertically.
struct TransactionItemsAlertTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<TransactionItemsAlertTableViewCell>(ui::Rect(0, 0, 300, 55));
        const auto& content = cell->contentView();
        auto icon = ui::View::create<ZOVImageView>();
        auto label = ui::View::create<ZOVLabel>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{icon, label}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // The label has no fixed height: it fills the row less 4 points above and below, so its
        // middle is level with the icon's. In a content view 300 wide it starts at 12 + 24 + 10 =
        // 46 and ends 12 before the edge, which leaves it 242 points.
        ui::LayoutConstraint::activateConstraints({
            icon->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kAlertSideMargin),
            icon->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            icon->widthAnchor().constraintEqualToConstant(kAlertIconSide),
            icon->heightAnchor().constraintEqualToConstant(kAlertIconSide),
            label->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), kAlertGap),
            content->trailingAnchor().constraintEqualToAnchor(label->trailingAnchor(), kAlertSideMargin),
            label->topAnchor().constraintEqualToAnchor(content->topAnchor(), 4),
            content->bottomAnchor().constraintEqualToAnchor(label->bottomAnchor(), 4),
        });
        cell->m_alertImageView = icon;
        cell->m_alertLabel = label;
        return {cell};
    }
};

namespace {
// The comma expression runs the registration while this constant is initialised, so the name is
// known without a call from elsewhere.
const bool kTransactionItemsAlertTableViewCellNibRegistered = (TransactionItemsAlertTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kTransactionItemsAlertTableViewCellRegistered =
    TransactionItemsAlertTableViewCell::staticClass();
}  // namespace

void TransactionItemsAlertTableViewCell::registerNib() {
    // The local static runs the lambda on the first call; later calls find it done and register
    // nothing again.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionItemsAlertTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kTransactionItemsAlertTableViewCellNibRegistered;
}

void TransactionItemsAlertTableViewCell::awakeFromNib() {
    ModelDataPickerTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto separator = separatorImageView()) separator->removeFromSuperview();
}

void TransactionItemsAlertTableViewCell::applySkin() {
    ModelDataPickerTableViewCell::applySkin();
    if (auto label = alertLabel()) {
        label->setNumberOfLines(2);
        UIViewTheme::applyThemeFontStyle(label, kMessageFontStyle, kMessageFontSize);
        label->setTextAlignment(GlobalMethods::isIphoneDevice() ? ui::TextAlignment::Center : ui::TextAlignment::Left);
    }
}

void TransactionItemsAlertTableViewCell::updateUI() {
    const auto entry = modelObject().objectAs<ModelDataPickerObject>();
    if (!entry) return;
    if (auto label = alertLabel()) label->applyTranslationKey(entry->translationKey());
    // The icon is looked up in group 1 when the entry names no bundle path.
    if (auto icon = alertImageView())
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            entry->imageName(), entry->imageBundlePath().value_or(1), 0, entry->imageTintColorName(),
            kAlertTintCategory);
}

const ns::Class& TransactionItemsAlertTableViewCell::staticClass() {
    static const ns::Class cls("TransactionItemsAlertTableViewCell", &ModelDataPickerTableViewCell::staticClass(),
                               [] { return ZOVTableViewCell::newFromXib<TransactionItemsAlertTableViewCell>(); });
    return cls;
}

const ns::Class& TransactionItemsAlertTableViewCell::objectClass() const { return staticClass(); }
