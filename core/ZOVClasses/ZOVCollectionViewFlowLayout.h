// ZOVCollectionViewFlowLayout: the themed flow layout of the application's grids and strips. It extends the
// platform flow layout in two independent ways:
//  - a precomputed custom layout, used when the platform's cannot give what is asked: a fixed number of lines and
//    columns per visible page (separately for portrait and landscape, item sizes derived from them), cells filled
//    line by line or column by column whatever the scroll direction, headers and footers beside or above/below
//    their section, sections centred in the visible area. Without any of these the platform layout works unchanged.
//    The custom layout is computed once per collection size and item counts and kept, so scrolling only filters
//    stored frames; paged with the non-default fill order, each page's lines start at that page.
//  - cell borders drawn as decoration views (ZOVCollectionReusableView painted from the attributes' theme): thin
//    strips on chosen sides of every cell or of cells in a given position (first or last of the section, first or
//    last line, first or last of its line), filtered by a border style so that a grid shows single lines between
//    cells (style 1), an outer frame (style 2) or a grid (style 3).
//
//     auto layout = std::make_shared<ZOVCollectionViewFlowLayout>();
//     layout->setPortraitColumns(3); layout->setPortraitLines(2);
//     layout->applyBoderStyle(3); layout->applyBorder(1); layout->applyBorder(2);
//     collection->setCollectionViewLayout(layout);
//
// Counts that are not set hold kNotSet (the platform's not-found value). Sizes come from myDelegate, else the
// collection view's delegate, when it implements ui::CollectionViewDelegateFlowLayout and answers.
// Ownership: the layout owns its attributes and border themes; delegate and collection view are weak. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/CollectionViewFlowLayout.h"

class ZOVThemeViewMethods;
class ZOVCollectionViewLayoutAttributes;

inline constexpr const char* LEFT_BORDER_DECORATION_VIEW_IDENTIFIER = "leftBorderDecorationView";
inline constexpr const char* RIGHT_BORDER_DECORATION_VIEW_IDENTIFIER = "rightBorderDecorationView";
inline constexpr const char* TOP_BORDER_DECORATION_VIEW_IDENTIFIER = "topBorderDecorationView";
inline constexpr const char* BOTTOM_BORDER_DECORATION_VIEW_IDENTIFIER = "bottomBorderDecorationView";

// One configured border side: its theme (whose object is the layout) and its width.
struct ZOVFlowLayoutBorder {
    std::shared_ptr<ZOVThemeViewMethods> borderThemeView;
    double borderWidth{1};
};

class ZOVCollectionViewFlowLayout : public ui::CollectionViewFlowLayout {
public:
    using Count = std::uint64_t;
    static constexpr Count kNotSet = 9223372036854775807ULL;
    using AttributesPtr = std::shared_ptr<ZOVCollectionViewLayoutAttributes>;
    using BorderThemes = std::map<std::string, ZOVFlowLayoutBorder>;  // decoration kind -> border

    ZOVCollectionViewFlowLayout();
    ~ZOVCollectionViewFlowLayout() override;

    // ---- Settings ----
    bool centerVertically() const { return m_centerVertically; }
    void setCenterVertically(bool center) { m_centerVertically = center; }
    bool centerHorizontally() const { return m_centerHorizontally; }
    void setCenterHorizontally(bool center) { m_centerHorizontally = center; }
    bool isCustomLayout() const { return m_isCustomLayout; }
    std::shared_ptr<ui::CollectionViewDelegateFlowLayout> myDelegate() const { return m_myDelegate.lock(); }
    void setMyDelegate(const std::shared_ptr<ui::CollectionViewDelegateFlowLayout>& delegate) { m_myDelegate = delegate; }
    // 0 default for the scroll direction, 1 line by line, 2 column by column.
    Count cellPresentation() const { return m_cellPresentation; }
    void setCellPresentation(Count presentation) { m_cellPresentation = presentation; }
    // 0 default, 1 beside the section (left / right), 2 above / below the section.
    Count headerPosition() const { return m_headerPosition; }
    void setHeaderPosition(Count position) { m_headerPosition = position; }
    Count footerPosition() const { return m_footerPosition; }
    void setFooterPosition(Count position) { m_footerPosition = position; }
    Count landscapeLines() const { return m_landscapeLines; }
    void setLandscapeLines(Count lines) { m_landscapeLines = lines; }
    Count landscapeColumns() const { return m_landscapeColumns; }
    void setLandscapeColumns(Count columns) { m_landscapeColumns = columns; }
    Count portraitLines() const { return m_portraitLines; }
    void setPortraitLines(Count lines) { m_portraitLines = lines; }
    Count portraitColumns() const { return m_portraitColumns; }
    void setPortraitColumns(Count columns) { m_portraitColumns = columns; }
    double headerSpace() const { return m_headerSpace; }
    void setHeaderSpace(double space) { m_headerSpace = space; }
    double footerSpace() const { return m_footerSpace; }
    void setFooterSpace(double space) { m_footerSpace = space; }
    double borderThickness() const { return m_borderThickness; }
    void setBorderThickness(double thickness) { m_borderThickness = thickness; }
    Count flowLayoutBorderStyle() const { return m_flowLayoutBorderStyle; }
    const std::vector<std::string>& activeBorderIdentifiersMutableArray() const { return m_activeBorderIdentifiers; }
    // The border theme used where no border entry gives one: created on first use, light border colour.
    std::shared_ptr<ZOVThemeViewMethods> borderThemeView();
    ui::Size customContentSize() const { return m_customContentSize; }
    ui::Size lastCollectionViewSize() const { return m_lastCollectionViewSize; }

    // ---- Platform overrides ----
    void prepareLayout() override;
    ui::Size collectionViewContentSize() override;
    ui::CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(ns::IndexPath indexPath) override;
    std::vector<ui::CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const ui::Rect& rect) override;
    ui::CollectionViewLayoutAttributesPtr layoutAttributesForDecorationViewOfKind(const std::string& kind,
                                                                                 ns::IndexPath indexPath) override;
    bool shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) override;
    void setScrollDirection(ui::CollectionViewScrollDirection direction) override;

    // ---- Borders ----
    // Sides: 0 all four (top, bottom, left, right), 1 left, 2 right, 3 top, 4 bottom. Cell positions: 0 every cell,
    // 1 first of its section, 2 last of its section, 3 in the first line, 4 in the last line, 5 first of its line,
    // 6 last of its line. A width of 0 keeps an existing width (1 for a new side); no colour name takes the light
    // border colour; an image is used when a group is given and the name is present.
    void applyBoderStyle(Count style) { m_flowLayoutBorderStyle = style; }
    void applyBorder(Count side, Count cellPosition, double width, const std::optional<std::string>& imageName,
                     Count imageGroup, const std::optional<std::string>& colorName);
    void applyBorder(Count side) { applyBorder(side, 0, 0, std::nullopt, kNotSet, std::nullopt); }
    void applyBorder(Count side, Count cellPosition) {
        applyBorder(side, cellPosition, 0, std::nullopt, kNotSet, std::nullopt);
    }
    void applyBorder(Count side, const std::string& colorName) {
        applyBorder(side, 0, 0, std::nullopt, kNotSet, colorName);
    }
    void applyBorder(Count side, Count cellPosition, double width, const std::string& colorName) {
        applyBorder(side, cellPosition, width, std::nullopt, kNotSet, colorName);
    }
    void applyBorder(Count side, double width, const std::string& imageName, Count imageGroup) {
        applyBorder(side, 0, width, imageName, imageGroup, std::nullopt);
    }
    void applyBorder(Count side, Count cellPosition, double width, const std::string& imageName, Count imageGroup) {
        applyBorder(side, cellPosition, width, imageName, imageGroup, std::nullopt);
    }
    // Makes the kind of side 1..4 active once (registering the border view class for it).
    void addBorderIdentifierForBorderPosition(Count side);
    // The kind of side 1..4; empty otherwise.
    static std::optional<std::string> getBorderIdentifierForBorderPosition(Count side);
    // The border entries that apply to the cell: position 0, then 1..6 where the cell is in that position.
    BorderThemes getBorderThemesForIndexPath(ns::IndexPath indexPath);

    // ---- Helpers (subclasses replace or use them) ----
    virtual ui::Size getCollectionViewSize();
    virtual std::shared_ptr<ui::CollectionViewDelegateFlowLayout> getMyDelegate() const;
    virtual ui::Size getItemSizeForIndexPath(ns::IndexPath indexPath);
    virtual ui::Size getHeaderSizeForSection(Count section);
    virtual ui::Size getFooterSizeForSection(Count section);
    virtual ui::EdgeInsets getEdgeInsetsForSection(Count section);
    virtual double getItemSpaceForSection(Count section);
    virtual double getLineSpaceForSection(Count section);
    Count getNumberOfSections();
    Count getNumberOfItemsInSection(Count section);
    Count getCellPresentation() const;
    Count getHeaderPosition() const;
    Count getFooterPosition() const;
    Count getMaxVisibleLines() const;
    Count getMaxVisibleColumns() const;
    Count getMaxVisibleLinesAtSection(Count section);
    Count getMaxVisibleColumnsAtSection(Count section);
    Count getSubSectionForItem(Count item) const;
    Count getSubSectionLineForItem(Count item, Count section);
    Count getSubSectionColumnForItem(Count item, Count section);
    static bool isLayoutAttribute(const ui::CollectionViewLayoutAttributesPtr& attributes, const ui::Rect& rect);
    void refreshCustomLayoutInfo();
    bool shouldPrepareCustomLayout() const;

    bool isFirstInSectionIndexPath(ns::IndexPath indexPath);
    bool isLastInSectionIndexPath(ns::IndexPath indexPath);
    bool isInFirstLineOfSectionIndexPath(ns::IndexPath indexPath);
    bool isInLastLineOfSectionIndexPath(ns::IndexPath indexPath);
    bool isFirstInLineIndexPath(ns::IndexPath indexPath);
    bool isLastInLineIndexPath(ns::IndexPath indexPath);

protected:
    static bool isSet(Count value) { return value != kNotSet; }
    static bool isUsable(Count value) { return value != kNotSet && value != 0; }
    // The element with the border decorations of its cells after it (border kinds already in the list dropped).
    std::vector<ui::CollectionViewLayoutAttributesPtr> addBorders(std::vector<ui::CollectionViewLayoutAttributesPtr> elements);

private:
    void prepareCustomLayout();
    bool borderStyleDraws(const std::string& kind, ns::IndexPath indexPath);

    bool m_centerVertically{false};
    bool m_centerHorizontally{false};
    bool m_isCustomLayout{false};
    std::weak_ptr<ui::CollectionViewDelegateFlowLayout> m_myDelegate;
    Count m_cellPresentation{0};
    Count m_headerPosition{0};
    Count m_footerPosition{0};
    Count m_landscapeLines{kNotSet};
    Count m_landscapeColumns{kNotSet};
    Count m_portraitLines{kNotSet};
    Count m_portraitColumns{kNotSet};
    double m_headerSpace{0};
    double m_footerSpace{0};
    std::vector<std::string> m_activeBorderIdentifiers;
    Count m_flowLayoutBorderStyle{0};
    std::map<Count, std::vector<AttributesPtr>> m_cellAttributes;
    std::map<Count, AttributesPtr> m_headerAttributes;
    std::map<Count, AttributesPtr> m_footerAttributes;
    std::map<Count, BorderThemes> m_borders;
    double m_borderThickness{1.0};
    std::shared_ptr<ZOVThemeViewMethods> m_borderThemeView;
    ui::Size m_customContentSize;
    ui::Size m_lastCollectionViewSize;
};
