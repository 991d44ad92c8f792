// DataPickerCollectionView: a collection of picker values in sections, one DataPickerCollectionViewCell per value,
// that tells its delegate which value the user taps after letting it refuse the tap.
//
// Use: the view comes from the screen's nib (or is built in code and sent awakeFromNib, which registers its cell for
// section 0 after the layout's scroll direction); the holder gives it the lists and a delegate:
//     list->setDataPickerDelegate(screen);
//     list->applyDataPickerArray(colours);             // section key 0
//     list->applyDataPickerArray(sizes, 5);             // shown as the second section (keys in ascending order)
// Nothing is shown until a list is applied and section 0 has a registered cell; the view then becomes its own data
// source and delegate (unless the holder set others) and reloads.
// Ownership: the lists (and so the values, which cells hold weakly) are held strongly; the delegate weakly.
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/ModelDataPickerObjectDelegate.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVCollectionView.h"

class DataPickerCollectionView : public ZOVCollectionView,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate {
public:
    using ValueList = std::vector<ModelDataPickerObject::Ptr>;
    // The not-found section: the registration and list operations ignore it.
    static constexpr std::int64_t kSectionNotFound = std::numeric_limits<std::int64_t>::max();

    bool shouldReload() const { return m_shouldReload; }
    std::shared_ptr<ModelDataPickerObjectDelegate> dataPickerDelegate() const { return m_dataPickerDelegate.lock(); }
    void setDataPickerDelegate(const std::shared_ptr<ModelDataPickerObjectDelegate>& delegate) {
        m_dataPickerDelegate = delegate;
    }
    const std::map<std::int64_t, ValueList>& dataPickerMutableDictionary() const { return m_values; }
    const std::map<std::int64_t, std::string>& nibRegistrationsMutableDictionary() const { return m_registrations; }
    // The section keys in ascending order: the n-th is shown as section n.
    const std::vector<std::int64_t>& sectionsArray() const { return m_sections; }

    // Registers the cell nib for section 0: the horizontal cell for a horizontally scrolling layout.
    void awakeFromNib() override;

    void registerCellNib(const std::string& nibName) { registerCellNib(nibName, 0); }
    // Ignored for a nib that is not registered and for kSectionNotFound; else registers it under the section's reuse
    // identifier and reloads when a reload is pending.
    void registerCellNib(const std::string& nibName, std::int64_t section);

    void applyDataPickerArray(const std::optional<ValueList>& values) { applyDataPickerArray(values, 0); }
    // Stores the list under the section key (nullopt removes the key) and reloads when it can; kSectionNotFound is
    // ignored.
    void applyDataPickerArray(const std::optional<ValueList>& values, std::int64_t sectionKey);
    // The list of the shown section (its key is sectionsArray()[section]); nullopt outside.
    std::optional<ValueList> getDataPickerArrayAtSection(std::int64_t section) const;

    std::optional<std::string> getRegisteredCellIdentifier() const { return getRegisteredCellIdentifierAtSection(0); }
    // The section's own identifier, else (for a section other than 0) that of section 0; nullopt for
    // kSectionNotFound.
    std::optional<std::string> getRegisteredCellIdentifierAtSection(std::int64_t section) const;
    // The reuse identifier a section's own cell registers under.
    static std::string cellIdentifierForSection(std::int64_t section);

    // With a pending reload and a cell for section 0: becomes its own data source and delegate where none is set,
    // reloads and clears the mark. Otherwise nothing.
    void checkAndReload();

    // ---- As its own data source and delegate ----
    using ui::CollectionView::cellForItemAtIndexPath;
    using ui::CollectionView::numberOfItemsInSection;
    long numberOfSectionsInCollectionView(ui::CollectionView&) override;
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath indexPath) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    bool scrollsHorizontally() const;
    // The value at the index path; null outside its list.
    ModelDataPickerObject::Ptr valueAt(ns::IndexPath indexPath) const;

    bool m_shouldReload{false};
    std::weak_ptr<ModelDataPickerObjectDelegate> m_dataPickerDelegate;
    std::map<std::int64_t, ValueList> m_values;
    std::map<std::int64_t, std::string> m_registrations;
    std::vector<std::int64_t> m_sections;
};
