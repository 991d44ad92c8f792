/*
 * Shows a customer's group colours as a row of tags that scrolls sideways. Loading a customer,
 * club and field name drops the cached colour list and reloads. The item count, cells, tag sizes
 * and centring insets then all read one list, fetched on first use after each load, so they agree
 * with one another. A label that stays out of the strip measures each description before its cell
 * is laid out. awakeFromNib must run before the first load, because it makes the strip its own
 * data source and delegate.
 */
#include "customers/page/CustomerGroupColorCollectionView.h"

#include <cmath>

#include "GeneralClasses/GlobalMethods.h"
#include "ZOVClasses/ZOVLabel.h"
#include "customers/CustomerHelpers.h"
#include "customers/page/CustomerGroupColorCollectionViewCell.h"
#include "records/CustGroupColor.h"
#include "records/CustGroupColorCustomer.h"
#include "records/Customer.h"
#include "ui/Nib.h"

// Being its own data source needs shared_from_this, which works only once a shared_ptr owns the
// strip, so this can't move to a constructor.
void CustomerGroupColorCollectionView::awakeFromNib() {
    ZOVCollectionView::awakeFromNib();
    auto self = std::static_pointer_cast<CustomerGroupColorCollectionView>(shared_from_this());
    setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    if (ui::Nib::nibWithName(CustomerGroupColorCollectionViewCell::kNibName)) {
        registerCell(CustomerGroupColorCollectionViewCell::kReuseIdentifier, [] {
            return ZOVCollectionViewCell::newFromXibName<CustomerGroupColorCollectionViewCell>(
                CustomerGroupColorCollectionViewCell::kNibName);
        });
    }
    m_layout = std::make_shared<ui::CollectionViewFlowLayout>();
    m_layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    m_layout->setMinimumLineSpacing(kLineSpacing);
    m_layout->setMinimumInteritemSpacing(kItemSpacing);
    m_layout->setHeaderReferenceSize(ui::Size(0, 0));
    m_layout->setSectionInset(ui::EdgeInsets{kSectionInset, kSectionInset, kSectionInset, kSectionInset});
    setCollectionViewLayout(m_layout);
}

void CustomerGroupColorCollectionView::loadWithCustomer(const std::shared_ptr<Customer>& customer,
                                                        const std::string& clubCode, const std::string& fieldName) {
    // The same pointer, two nulls or two records that isEqual accepts all count as the same
    // customer. In the equal case the strip keeps the object it already holds.
    const bool sameCustomer = customer == m_customer || (customer && m_customer && customer->isEqual(*m_customer));
    if (sameCustomer && clubCode == m_clubCode && fieldName == m_fieldName) return;
    m_customer = customer;
    m_clubCode = clubCode;
    m_fieldName = fieldName;
    // The cache must go before reloadData, since the reload asks for the count and would otherwise
    // get the previous customer's colours.
    m_colors.reset();
    m_totalCellWidth = 0;
    reloadData();
}

const std::vector<std::shared_ptr<CustGroupColor>>& CustomerGroupColorCollectionView::customerGroupColorsArray() {
    if (m_colors) return *m_colors;
    // An empty list is stored before the checks, so "nothing to show" is cached too and the later
    // count, cell and size calls don't repeat the search. An unset optional means not built yet;
    // an empty vector means built with no colours.
    m_colors.emplace();
    if (!m_customer || m_clubCode.empty() || m_fieldName.empty()) return *m_colors;
    const bool first = m_fieldName == kFirstDimension;
    if (!first && m_fieldName != kSecondDimension) return *m_colors;
    const auto rows = first ? m_customer->getCustGroupColorArray() : m_customer->getCustGroupColor2Array();
    std::vector<std::string> codes;
    // The customer's rows cover several clubs. For club "GOLD", rows (GOLD, R1), (SILVER, R2),
    // (GOLD, R3) give the codes R1 and R3.
    for (const auto& row : rows)
        if (row && customerhelpers::stringOrEmpty(row->club()) == m_clubCode)
            codes.push_back(customerhelpers::stringOrEmpty(row->custgroupcolor()));
    // No codes would ask for every colour of the table.
    if (codes.empty()) return *m_colors;
    *m_colors = first ? CustGroupColor::fetchCustGroupColorsForCodes(codes)
                      : CustGroupColor2::fetchCustGroupColorsForCodes(codes);
    return *m_colors;
}

// Uses the same theme as the label inside the cell. If the two differed, the measured widths would
// no longer fit the drawn text.
const std::shared_ptr<ZOVLabel>& CustomerGroupColorCollectionView::helpDescrLabel() {
    if (!m_helpDescrLabel) {
        m_helpDescrLabel = ui::View::create<ZOVLabel>();
        auto self = std::static_pointer_cast<CustomerGroupColorCollectionView>(shared_from_this());
        // The measuring label takes the default text theme of the tags.
        m_helpDescrLabel->applyTheme(customerhelpers::kGroupColorTagLabelTheme, self);
    }
    return m_helpDescrLabel;
}

// ---- Data source and layout ----

long CustomerGroupColorCollectionView::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(customerGroupColorsArray().size());
}

std::shared_ptr<ui::CollectionViewCell> CustomerGroupColorCollectionView::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomerGroupColorCollectionViewCell>(
        collectionView.dequeueReusableCell(CustomerGroupColorCollectionViewCell::kReuseIdentifier, indexPath));
    const auto& colours = customerGroupColorsArray();
    // A negative item turns into a huge unsigned value here, so the one comparison with the size
    // rejects both ends of the range.
    const auto item = static_cast<std::size_t>(indexPath.item());
    if (cell && item < colours.size()) cell->setCustColor(colours[item]);
    return cell;
}

std::optional<ui::Size> CustomerGroupColorCollectionView::sizeForItemAtIndexPath(ui::CollectionView&,
                                                                                 ui::CollectionViewLayout&,
                                                                                 ns::IndexPath indexPath) {
    const auto& colours = customerGroupColorsArray();
    const auto item = static_cast<std::size_t>(indexPath.item());
    const std::string descr = item < colours.size() && colours[item] ? colours[item]->getDescr() : std::string();
    // A description measuring 62 gives a tag of 112 by 25; a missing colour or an empty
    // description gives 50 by 25.
    double width = kTagPadding;
    if (!descr.empty()) {
        const auto& label = helpDescrLabel();
        label->setText(descr);
        label->sizeToFit();
        width += label->frame().width();
    }
    return ui::Size(width, kTagHeight);
}

std::optional<ui::EdgeInsets> CustomerGroupColorCollectionView::insetForSectionAtIndex(ui::CollectionView&,
                                                                                       ui::CollectionViewLayout& layout,
                                                                                       long section) {
    auto* flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout);
    const ui::EdgeInsets insets = flow ? flow->sectionInset() : ui::EdgeInsets{};
    if (!m_isInMainDetail || !GlobalMethods::isIphoneDevice()) return insets;
    // The whole row of tags, centred: the sum of the tags' widths, measured now (the layout may ask for the sizes
    // more than once, or after the insets).
    double total = 0;
    const long count = static_cast<long>(customerGroupColorsArray().size());
    for (long item = 0; item < count; ++item)
        total += sizeForItemAtIndexPath(*this, layout, ns::IndexPath::forRow(item, section))->width;
    m_totalCellWidth = total;
    // The gaps are counted with the left inset, which matches kLineSpacing (both 1), so change
    // them together. In a strip 320 wide, tags of 60, 70 and 80 total 210, the gaps 2, and each
    // side gets floor((320 - 212) * 0.5) = 54. Without tags the count check keeps the gaps from
    // going negative.
    const double gaps = count > 0 ? std::floor(insets.left * static_cast<double>(count - 1)) : 0;
    const double side = std::floor((std::floor(bounds().width()) - (gaps + total)) * 0.5);
    ui::EdgeInsets centred = insets;
    // A row wider than the strip makes side negative: tags totalling 400 with gaps of 2 in 320
    // give -41. The layout's own inset of 1 then wins and the row starts at the edge and scrolls.
    centred.left = std::max(side, insets.left);
    centred.right = std::max(side, insets.right);
    return centred;
}

const ns::Class& CustomerGroupColorCollectionView::staticClass() {
    static const ns::Class cls("CustomerGroupColorCollectionView", &ZOVCollectionView::staticClass(),
                               [] { return ui::View::create<CustomerGroupColorCollectionView>(); });
    return cls;
}
const ns::Class& CustomerGroupColorCollectionView::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerGroupColorCollectionViewRegistered =
    CustomerGroupColorCollectionView::staticClass();
}  // namespace
