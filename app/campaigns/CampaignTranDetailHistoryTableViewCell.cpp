/*
 * Shows a campaign customer's recorded activities as a horizontal strip of cards under a caption,
 * inside one table row. The nib builder creates the caption and the strip, and awakeFromNib makes
 * the row the strip's data source and delegate. loadWithActivityStatus then copies the history and
 * status out of the row's model and reloads the strip, which asks back for the count, the cards
 * and their size. Those callbacks read the copied history and status, so a change in the model
 * shows up only after another load.
 */
#include "campaigns/CampaignTranDetailHistoryTableViewCell.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "campaigns/CampaignHelpers.h"
#include "campaigns/CampaignTranDetailHistoryCollectionViewCell.h"
#include "records/At.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignTranDetail.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace campaignphonehistory {
using namespace campaignhelpers;

// Margin on both sides of the caption; the strip itself runs edge to edge.
constexpr double kSide = 20;
constexpr const char* kTitleKey = "menuLabelUserTransactions";
constexpr const char* kCaptionColor = "campaignMainListCellDateLabelColor";
}  // namespace campaignphonehistory
namespace cph = campaignphonehistory;
namespace {
using namespace campaignhelpers;
}  // namespace

// The caption on top, the strip of cards below it to the row's bottom.
struct CampaignTranDetailHistoryTableViewCellNib {
    // Builds the row in code and ignores the owner argument. The 375 by 230 frame is just a
    // starting size, since the constraints below follow the content view's real width.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CampaignTranDetailHistoryTableViewCell>(ui::Rect(0, 0, 375, 230));
        const auto& content = cell->contentView();
        auto title = ui::View::create<ZOVLabel>();
        auto collection = ui::View::create<ZOVCollectionView>();
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        // With both spacings at zero neighbouring cards touch, so the timeline lines drawn at
        // their edges can meet without a gap.
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        collection->setCollectionViewLayout(layout);
        // Autoresizing masks are turned off because the constraints made from them would clash
        // with the explicit ones. Both views must be in the content view before activation, as a
        // constraint needs a common ancestor.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{title, collection}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // The trailing constraints start from the content view so that their constants stay
        // positive: in a row 375 wide the caption runs from x = 20 to 355. The strip has a fixed
        // height and hangs from the caption, so a taller caption pushes it down instead of
        // shrinking it.
        ui::LayoutConstraint::activateConstraints({
            title->topAnchor().constraintEqualToAnchor(content->topAnchor(), 16),
            title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), cph::kSide),
            content->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), cph::kSide),
            collection->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 12),
            collection->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(collection->trailingAnchor()),
            collection->heightAnchor().constraintEqualToConstant(CampaignTranDetailHistoryTableViewCell::kCardHeight),
        });
        cell->m_title = title;
        cell->m_collection = collection;
        return {cell};
    }
};

// The function-local static makes repeated calls harmless: the body runs once, whether the
// initialiser below or another caller comes first. The card's nib is registered here too, because
// awakeFromNib builds cards from it by name.
void CampaignTranDetailHistoryTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CampaignTranDetailHistoryTableViewCellNib::build);
        CampaignTranDetailHistoryCollectionViewCell::registerNib();
        (void)staticClass();
        return true;
    }();
    (void)registered;
}

namespace {
// Registers the nib during static initialisation, before any code has to ask for this row.
[[maybe_unused]] const bool kCampaignTranDetailHistoryTableViewCellRegistered =
    (CampaignTranDetailHistoryTableViewCell::registerNib(), true);
}  // namespace

// Needs the row to be owned by a shared_ptr already, because shared_from_this() is used below; it
// therefore cannot move into the constructor.
void CampaignTranDetailHistoryTableViewCell::awakeFromNib() {
    ZOVTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto collection = historyCollectionView();
    if (!collection) return;
    // The factory must be registered under the same identifier that cellForItemAtIndexPath
    // dequeues with.
    collection->registerCell(kCardIdentifier, [] {
        return std::static_pointer_cast<ui::CollectionViewCell>(
            ZOVCollectionViewCell::newFromXibName<CampaignTranDetailHistoryCollectionViewCell>(
                std::string(CampaignTranDetailHistoryCollectionViewCell::kNibName)));
    });
    auto self = std::static_pointer_cast<CampaignTranDetailHistoryTableViewCell>(shared_from_this());
    collection->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    collection->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    collection->setPagingEnabled(true);
}

// Accepts two kinds of model, a CampaignTranDetail or a CampaignRepeatedTran. A null status, a
// null model or any other type leaves the history empty and the status blank, so the strip shows
// no cards.
void CampaignTranDetailHistoryTableViewCell::loadWithActivityStatus(
    const std::shared_ptr<CustomerActivityStatusObject>& status) {
    m_status = status;
    // Cleared first so that a reused row cannot keep the previous customer's cards when neither
    // cast below matches.
    m_history.clear();
    m_recordStatus = ns::Value();
    auto shown = status ? status->mainModel() : nullptr;
    if (auto line = std::dynamic_pointer_cast<CampaignTranDetail>(shown)) {
        m_history = line->customerAtHistoryArray();
        m_recordStatus = line->status();
    } else if (auto call = std::dynamic_pointer_cast<CampaignRepeatedTran>(shown)) {
        m_history = call->customerAtHistoryArray();
        m_recordStatus = call->status();
    }
    if (auto collection = historyCollectionView()) {
        collection->reloadData();
        // Returns to the first card without animation; otherwise a reused row would open at the
        // previous customer's scroll position.
        collection->setContentOffset({0, 0}, false);
    }
}

long CampaignTranDetailHistoryTableViewCell::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(m_history.size());
}

std::shared_ptr<ui::CollectionViewCell> CampaignTranDetailHistoryTableViewCell::cellForItemAtIndexPath(
    ui::CollectionView& collection, ns::IndexPath indexPath) {
    auto cell = collection.dequeueReusableCell(kCardIdentifier, indexPath);
    auto card = std::dynamic_pointer_cast<CampaignTranDetailHistoryCollectionViewCell>(cell);
    // An index past the end, or a cell of another type, returns the dequeued cell unfilled instead
    // of reading outside the history.
    const auto i = static_cast<std::size_t>(indexPath.item());
    if (!card || i >= m_history.size()) return cell;
    // With three activities only index 2 is marked as last; with a single one, index 0 is both
    // first and last. The flag and status are set before the model so that the redraw it triggers
    // already sees them. Both are set on every card, since a reused one may still hold another
    // position's values.
    card->setIsLastAction(i + 1 == m_history.size());
    card->setStatus(m_recordStatus);
    card->setModelObject(m_history[i]);
    card->updateUI();
    // The timeline starts at the first card: nothing comes before it.
    if (auto line = card->cellLineImageLeftView()) line->setHidden(i == 0);
    return cell;
}

// The width left after the left inset is shared equally among the cards of a page, so it depends
// on the strip's current bounds; the height is fixed.
std::optional<ui::Size> CampaignTranDetailHistoryTableViewCell::sizeForItemAtIndexPath(ui::CollectionView& collection,
                                                                                       ui::CollectionViewLayout&,
                                                                                       ns::IndexPath) {
    const double width = collection.bounds().width();
    return ui::Size{static_cast<ui::Float>((width - kInsetLeft) / kCardsPerPage), static_cast<ui::Float>(kCardHeight)};
}

// Card widths derive from the strip's width, so the layout is invalidated on each pass; without
// this, cards would keep their old width after a rotation or resize.
void CampaignTranDetailHistoryTableViewCell::layoutSubviews() {
    ZOVTableViewCell::layoutSubviews();
    // The cards follow the row's width.
    if (auto collection = historyCollectionView())
        if (auto layout = collection->collectionViewLayout()) layout->invalidateLayout();
}

void CampaignTranDetailHistoryTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    if (auto label = historyTitleLabel()) label->applyTranslationKey(cph::kTitleKey);
}

void CampaignTranDetailHistoryTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    UIViewTheme::applyThemeTextColorName(historyTitleLabel(), cph::kCaptionColor);
    UIViewTheme::applyThemeFontStyle(historyTitleLabel(), kFontDemiBold, kSizeSmall);
}

const ns::Class& CampaignTranDetailHistoryTableViewCell::staticClass() {
    // The parent class and the factory let the row be created from its class object; the static
    // local gives every caller the same instance.
    static const ns::Class cls("CampaignTranDetailHistoryTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<CampaignTranDetailHistoryTableViewCell>(); });
    return cls;
}
const ns::Class& CampaignTranDetailHistoryTableViewCell::objectClass() const { return staticClass(); }
