// AttendanceShiftTypesCollectionView: the legend of the shift schedule, one chip per active attendance shift
// category with its translated name on its colour. The schedule screen creates it in code beside its month title:
//
//     auto legend = AttendanceShiftTypesCollectionView::initWithFrame(titleFrame,
//     std::make_shared<ui::CollectionViewFlowLayout>()); monthView->addSubview(legend); legend->reloadData();
//
// The chips fill the strip's width: as many 100-point chips with their 8-point gaps as fit on a line (at least one,
// at most every category); a strip taller than 44 points that cannot show every chip on one line uses two lines of
// half its height (at most half the categories a line) and scrolls for the rest. Sizes follow the frame alone; the
// layout is worked out again whenever the frame changes.
//
// The categories are read once, on first use, and kept for the strip's life.
// Ownership: the strip holds its categories and layout, and is its own data source and layout delegate.
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ui/CollectionViewFlowLayout.h"

class AttendanceShiftCategory;
class ZOVLabel;
class ZOVView;

// A chip of the legend: the category's colour (typeView) under its name (typeLabel).
class AttendanceShiftTypesCollectionViewCell : public ZOVCollectionViewCell {
public:
    static constexpr const char* kNibName = "AttendanceShiftTypesCollectionViewCell";
    static constexpr const char* kReuseIdentifier = "AttendanceShiftTypeCellIdentifier";
    // Registers the nib (done once when the library loads).
    static void registerNib();

    // Shows the category: its translated name on its colour (again at every skin change).
    void setCategory(std::shared_ptr<AttendanceShiftCategory> category);
    const std::shared_ptr<AttendanceShiftCategory>& category() const { return m_category; }
    const std::shared_ptr<ZOVView>& typeView() const { return m_typeView; }
    const std::shared_ptr<ZOVLabel>& typeLabel() const { return m_typeLabel; }
    // The base's skin, then text colour index 4 on the name and layer theme 34 on the chip, and the category's
    // colour.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct AttendanceShiftTypesCollectionViewCellNib;
    std::shared_ptr<ZOVView> m_typeView;
    std::shared_ptr<ZOVLabel> m_typeLabel;
    std::shared_ptr<AttendanceShiftCategory> m_category;
};

class AttendanceShiftTypesCollectionView : public ZOVCollectionView,
                                           public ui::CollectionViewDataSource,
                                           public ui::CollectionViewDelegate,
                                           public ui::CollectionViewDelegateFlowLayout {
public:
    using Categories = std::vector<std::shared_ptr<AttendanceShiftCategory>>;

    // The layout's settings and the chip size asked for when the strip has no size yet.
    static constexpr double kLineSpacing = 2;
    static constexpr double kItemSpacing = 8;
    static constexpr double kItemWidth = 100;
    static constexpr double kItemHeight = 50;
    // A strip taller than this may use two lines.
    static constexpr double kSingleLineMaxHeight = 44;

    // The strip with that frame; the layout when it is a flow layout, else a new one; vertical, no header, the
    // spacings above. Its own data source and delegate; the chip's nib registered.
    static std::shared_ptr<AttendanceShiftTypesCollectionView> initWithFrame(
        ui::Rect frame, const std::shared_ptr<ui::CollectionViewLayout>& layout);

    // The categories shown: on first read the active ones ordered by description (an error reading them shows
    // none, logged).
    const Categories& typesListArray();
    void setTypesListArray(Categories categories) { m_types = std::move(categories); }
    // The frame for which the chip sizes were last worked out.
    ui::Rect currentRect() const { return m_currentRect; }
    void setCurrentRect(ui::Rect rect) { m_currentRect = rect; }

    // ---- As its own data source and layout delegate ----
    using ui::CollectionView::cellForItemAtIndexPath;
    using ui::CollectionView::numberOfItemsInSection;
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    // The chip size for the strip's frame (see the top of this file); 100 × 50 while the strip has no size.
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // The base's layout, then a new layout pass of the chips when the frame has a size and changed.
    void layoutSubviews() override;

private:
    std::optional<Categories> m_types;
    ui::Rect m_currentRect;
    std::shared_ptr<ui::CollectionViewFlowLayout> m_flowLayout;
};
