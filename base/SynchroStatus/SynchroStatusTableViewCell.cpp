#include "SynchroStatus/SynchroStatusTableViewCell.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "Methods/DateTimeMethods.h"
#include "Synchro/SynchroStatus.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr std::int64_t kStatusFontStyle = 2;  // regular
constexpr std::int64_t kStatusFontSize = 3;   // medium
constexpr const char* kArrowImageName = "rightArrowButton";
constexpr const char* kArrowColorName = "editArrowListColor";
constexpr const char* kErrorImageName = "synchroError";
constexpr const char* kOkImageName = "synchroOk";
constexpr const char* kPacketKeyPrefix = "synchroPacket_";

// The nib's layout.
constexpr double kStatusSideMargin = 12;
constexpr double kSymbolSide = 22;
constexpr double kArrowSide = 16;
constexpr double kGap = 8;
constexpr double kMinimumTextScale = 0.7;

}  // namespace

struct SynchroStatusTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build() {
        auto cell = ui::View::create<SynchroStatusTableViewCell>(ui::Rect(0, 0, 320, 40));
        const auto& content = cell->contentView();

        auto symbol = ui::View::create<ZOVImageView>();
        symbol->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        content->addSubview(symbol);
        UIViewConstraints::addConstraints(content,
                                          ns::Value{{"leading", kStatusSideMargin},
                                                    {"centerHorizontal", 0},
                                                    {"width", kSymbolSide},
                                                    {"height", kSymbolSide}},
                                          symbol);

        auto arrow = ui::View::create<ZOVImageView>();
        arrow->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        content->addSubview(arrow);
        auto arrowPins = UIViewConstraints::addConstraints(content,
                                                           ns::Value{{"trailing", kStatusSideMargin},
                                                                     {"centerHorizontal", 0},
                                                                     {"width", kArrowSide},
                                                                     {"height", kArrowSide}},
                                                           arrow);

        auto date = ui::View::create<ZOVLabel>();
        date->setTextAlignment(ui::TextAlignment::Right);
        date->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(date);
        auto packet = ui::View::create<ZOVLabel>();
        packet->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(packet);
        ui::LayoutConstraint::activateConstraints({
            packet->leadingAnchor().constraintEqualToAnchor(symbol->trailingAnchor(), kGap),
            packet->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            packet->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            date->leadingAnchor().constraintGreaterThanOrEqualToAnchor(packet->trailingAnchor(), kGap),
            date->trailingAnchor().constraintEqualToAnchor(arrow->leadingAnchor(), -kGap),
            date->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            date->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
        });
        // The date keeps its whole width; a long packet name gives way.
        date->setContentCompressionResistancePriority(ui::kLayoutPriorityRequired - 1,
                                                      ui::LayoutConstraintAxis::Horizontal);
        date->setContentHuggingPriority(ui::kLayoutPriorityDefaultHigh, ui::LayoutConstraintAxis::Horizontal);

        // A long packet name (or date, in a wordy locale) shrinks a little rather than being cut off; a packet's
        // name may take a second line on a narrow screen.
        for (const auto& label : {packet, date}) {
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(kMinimumTextScale);
        }
        packet->setNumberOfLines(2);
        cell->m_statusImageView = symbol;
        cell->m_accessoryImageView = arrow;
        cell->m_accessoryImageViewWidthConstaint = arrowPins["width"];
        cell->m_packetDataLabel = packet;
        cell->m_statusDateDataLabel = date;
        return {cell};
    }
};

namespace {

std::vector<std::shared_ptr<ns::Object>> buildCell(const std::shared_ptr<ns::Object>&) {
    return SynchroStatusTableViewCellNib::build();
}

const bool kSynchroStatusTableViewCellNibRegistered = (SynchroStatusTableViewCell::registerNib(), true);

}  // namespace

void SynchroStatusTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, buildCell);
        return true;
    }();
    (void)registered;
    (void)kSynchroStatusTableViewCellNibRegistered;
}

void SynchroStatusTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    UIViewTheme::applyThemeFontStyleOnViews(kStatusFontStyle, kStatusFontSize,
                                            {packetDataLabel(), statusDateDataLabel()});
    if (auto arrow = accessoryImageView())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kArrowImageName, kImageGroupGlobal, 0,
                                                                            kArrowColorName, kColorCategoryBack);
}

void SynchroStatusTableViewCell::updateUI() {
    ModelTableViewCell::updateUI();
    auto status = modelObject().objectAs<SynchroStatus>();
    const bool hasError = status && status->synchroHasError();
    if (auto arrow = accessoryImageView()) arrow->setAlpha(hasError ? 1 : 0);
    if (auto symbol = statusImageView())
        symbol->applyThemeBackgroundImageName(hasError ? kErrorImageName : kOkImageName, kImageGroupSettings);
    if (auto packet = packetDataLabel())
        packet->setText(status ? packetDisplayName(status->packet().stringValue()) : std::string());
    if (auto date = statusDateDataLabel()) {
        std::optional<std::string> text;
        if (status && status->status_date().isDate())
            text = DateTimeMethods::getDisplayDateTimeStringFromDate(status->status_date().dateValue());
        date->setText(text.value_or(""));
    }
}

std::string SynchroStatusTableViewCell::packetDisplayName(const std::string& packet) {
    if (packet.empty()) return packet;
    const std::string key = kPacketKeyPrefix + packet;
    const std::string phrase = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
    return phrase.empty() || phrase == key ? packet : phrase;
}

const ns::Class& SynchroStatusTableViewCell::staticClass() {
    static const ns::Class cls("SynchroStatusTableViewCell", &ModelTableViewCell::staticClass(),
                               [] { return ui::View::create<SynchroStatusTableViewCell>(); });
    return cls;
}

const ns::Class& SynchroStatusTableViewCell::objectClass() const { return staticClass(); }
