/*
 * Shows lists of picker values as sections of a collection and passes taps on them to a delegate.
 * Each list is stored under a caller's key, and m_sections, rebuilt from those keys, turns a shown
 * section number into its key. Cells are registered separately and looked up by the shown section
 * number, with section 0 as the fallback. Applying a list marks a reload as pending;
 * checkAndReload() carries it out once section 0 has a cell, so lists and cells may arrive in
 * either order.
 */
#include "DataPicker/DataPickerCollectionView.h"

#include "DataPicker/DataPickerCollectionViewCell.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Nib.h"

std::string DataPickerCollectionView::cellIdentifierForSection(std::int64_t section) {
    return "DATA_PICKER_COLLECTIONVIEWCELL_IDENTIFIER_FOR_SECTION_" + std::to_string(section);
}

bool DataPickerCollectionView::scrollsHorizontally() const {
    // Another kind of layout makes the cast null and counts as not horizontal.
    auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(collectionViewLayout());
    return flow && flow->scrollDirection() == ui::CollectionViewScrollDirection::Horizontal;
}

void DataPickerCollectionView::awakeFromNib() {
    ZOVCollectionView::awakeFromNib();
    // The nibs have to be registered first, since registerCellNib() drops a name that ui::Nib does
    // not find.
    DataPickerCollectionViewCell::registerNibs();
    registerCellNib(scrollsHorizontally() ? DataPickerCollectionViewCell::kHorizontalNibName
                                          : DataPickerCollectionViewCell::xibName());
}

void DataPickerCollectionView::registerCellNib(const std::string& nibName, std::int64_t section) {
    if (section == kSectionNotFound || !ui::Nib::nibWithName(nibName)) return;
    const std::string identifier = cellIdentifierForSection(section);
    // The builder is kept for later use, so it holds its own copy of the name instead of the
    // reference parameter.
    registerCell(identifier, [nibName]() -> std::shared_ptr<ui::CollectionViewCell> {
        auto object = ZOVNibFactory::firstObjectOfNib(nibName, ZOVNibFactory::mainBundle());
        if (auto themed = std::dynamic_pointer_cast<ZOVCollectionViewCell>(object)) {
            themed->postNewFromXib();
            return themed;
        }
        if (auto cell = std::dynamic_pointer_cast<ui::CollectionViewCell>(object)) return cell;
        // A nib that builds no cell shows an empty one rather than failing the whole list.
        return ui::View::create<ui::CollectionViewCell>();
    });
    m_registrations[section] = identifier;
    // Catches up on a list that was applied before section 0 had its cell.
    if (m_shouldReload) checkAndReload();
}

void DataPickerCollectionView::applyDataPickerArray(const std::optional<ValueList>& values, std::int64_t sectionKey) {
    if (sectionKey == kSectionNotFound) return;
    // An empty list is stored and still takes up a section with no items, whereas nullopt makes
    // the section disappear and later ones move up.
    if (values)
        m_values[sectionKey] = *values;
    else
        m_values.erase(sectionKey);
    // Keys 0 and 5 give {0, 5}, so shown section 1 reads key 5; erasing key 0 leaves {5}, and the
    // same list becomes section 0.
    m_sections.clear();
    for (const auto& entry : m_values) m_sections.push_back(entry.first);  // the map keeps its keys ascending
    m_shouldReload = true;
    checkAndReload();
}

std::optional<DataPickerCollectionView::ValueList> DataPickerCollectionView::getDataPickerArrayAtSection(
    std::int64_t section) const {
    if (section < 0 || section >= static_cast<std::int64_t>(m_sections.size())) return std::nullopt;
    auto found = m_values.find(m_sections[static_cast<std::size_t>(section)]);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> DataPickerCollectionView::getRegisteredCellIdentifierAtSection(std::int64_t section) const {
    if (section == kSectionNotFound) return std::nullopt;
    if (auto own = m_registrations.find(section); own != m_registrations.end()) return own->second;
    // Section 3 without a cell of its own borrows that of section 0, which itself has nothing to
    // fall back on.
    if (section != 0) {
        if (auto first = m_registrations.find(0); first != m_registrations.end()) return first->second;
    }
    return std::nullopt;
}

void DataPickerCollectionView::checkAndReload() {
    // Section 0 needs a cell even when other sections have their own. If it is missing, the mark
    // stays set and a later registration tries again.
    if (!m_shouldReload || !getRegisteredCellIdentifier()) return;
    // The view must already be owned by a shared_ptr here, so this cannot run from a constructor.
    auto self = std::static_pointer_cast<DataPickerCollectionView>(shared_from_this());
    if (!dataSource()) setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    if (!delegate()) setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    reloadData();
    m_shouldReload = false;
}

ModelDataPickerObject::Ptr DataPickerCollectionView::valueAt(ns::IndexPath indexPath) const {
    auto values = getDataPickerArrayAtSection(indexPath.section);
    // A null entry inside a list also comes back as null, so callers have one check for both
    // cases.
    if (!values || indexPath.item() < 0 || indexPath.item() >= static_cast<std::int64_t>(values->size())) {
        return nullptr;
    }
    return (*values)[static_cast<std::size_t>(indexPath.item())];
}

long DataPickerCollectionView::numberOfSectionsInCollectionView(ui::CollectionView&) {
    return static_cast<long>(m_sections.size());
}

long DataPickerCollectionView::numberOfItemsInSection(ui::CollectionView&, long section) {
    auto values = getDataPickerArrayAtSection(section);
    return values ? static_cast<long>(values->size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell> DataPickerCollectionView::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    auto identifier = getRegisteredCellIdentifierAtSection(indexPath.section);
    if (!identifier) return nullptr;
    auto cell = collectionView.dequeueReusableCell(*identifier, indexPath);
    if (auto dataCell = std::dynamic_pointer_cast<DataPickerCollectionViewCell>(cell)) {
        // The direction goes first because filling the cell picks the bubble's look and width by
        // it. A null value then clears what a reused cell showed before.
        dataCell->setHorizontalPresentation(scrollsHorizontally());
        dataCell->setDataPickerObject(valueAt(indexPath));
    }
    return cell;
}

bool DataPickerCollectionView::shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath indexPath) {
    auto delegate = dataPickerDelegate();
    auto value = valueAt(indexPath);
    // With no delegate or no value there is nothing to ask, so the selection goes ahead and
    // didSelectItemAtIndexPath() reports nothing.
    if (!delegate || !value) return true;
    return delegate->modelDataPickerObjectSenderShouldSelectModelDataPickerObject(*this, value);
}

void DataPickerCollectionView::didSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath indexPath) {
    auto delegate = dataPickerDelegate();
    auto value = valueAt(indexPath);
    if (delegate && value) delegate->modelDataPickerObjectSenderDidSelectModelDataPickerObject(*this, value);
}

const ns::Class& DataPickerCollectionView::staticClass() {
    static const ns::Class cls("DataPickerCollectionView", &ZOVCollectionView::staticClass(),
                               [] { return ui::View::create<DataPickerCollectionView>(); });
    return cls;
}
const ns::Class& DataPickerCollectionView::objectClass() const { return staticClass(); }
