#include "Categories/UIViewBlurHelper.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "Categories/UIViewAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "Categories/UIViewTableView.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorAdditions.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ns/Dispatch.h"
#include "ui/CollectionView.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace {

constexpr std::int64_t kBackColors = 2;
constexpr double kBlurEffectAlpha = 0.7;
constexpr unsigned kFlexibleSize = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;

// The overlay's radius: the base (8 small, else 35 over a background like the skin's default, else 22), halved
// except on a tablet whose main screen has more than one pixel per point.
ui::Float blurRadius(bool small, bool similarBackground) {
    const ui::Float base = small ? 8 : (similarBackground ? 35 : 22);
    const bool pad = ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
    return pad && ui::Screen::mainScreen()->scale() > 1 ? base : base / 2;
}

bool skinIsDark() {
    std::string skin = SettingsBundle::skinSelection().stringValue();
    std::transform(skin.begin(), skin.end(), skin.begin(), [](unsigned char c) { return std::tolower(c); });
    return skin.find("dark") != std::string::npos;
}

// A themed cell of a themed table: the table's rectangle of the cell's row, seen from the blur view when the blur
// view is the table itself, else from the table's superview (where the table's scrolling and position are taken
// into account). The platform keeps its cells one wrapper view below the table, so the table is the cell's
// grandparent there; here cells are the table's direct subviews, so the table is also looked for as the parent.
// `container` becomes the table. None when this is not such a cell or its row is unknown.
std::optional<ui::Rect> rowRectOfThemedCell(const UIViewBlurHelper::ViewPtr& cell, UIViewBlurHelper::ViewPtr& container,
                                            const UIViewBlurHelper::ViewPtr& blurView) {
    if (!UIViewTheme::isSubClass(cell->objectClass(), {"ZOVTableViewCell"})) return std::nullopt;
    UIViewBlurHelper::ViewPtr table;
    for (const UIViewBlurHelper::ViewPtr& candidate : {container, cell->superview()}) {
        if (candidate && dynamic_cast<ui::TableView*>(candidate.get()) &&
            UIViewTheme::isSubClass(candidate->objectClass(), {"ZOVTableView"})) {
            table = candidate;
            break;
        }
    }
    if (!table) return std::nullopt;
    auto* list = static_cast<ui::TableView*>(table.get());
    std::optional<ns::IndexPath> indexPath = UIViewTableView::indexPathOfTableViewCell(cell);
    std::shared_ptr<ui::TableViewCell> rowCell = indexPath ? list->cellForRowAtIndexPath(*indexPath) : nullptr;
    if (!rowCell) return std::nullopt;
    // The row's rectangle in the table is where its cell is placed.
    const ui::Rect row = rowCell->frame();
    container = table;
    if (blurView == table) return row;
    const UIViewBlurHelper::ViewPtr tableSuperview = table->superview();
    return tableSuperview ? table->convertRectToView(row, tableSuperview.get()) : row;
}

}  // namespace

void UIViewBlurHelper::applyBlurOnTop(const ViewPtr& view, bool smallScaleRadius, const ViewPtr& exceptedView) {
    if (!view) return;
    const ui::ColorPtr background = view->backgroundColor();
    const bool similar = background && UIColorAdditions::isSimilarToColor(*background, UIColorSkin::colorTheme(0));
    ui::ColorPtr tint = UIColorSkin::colorThemeName(similar ? "blurInvertedTintColor" : "blurTintColor", kBackColors);

    ui::BlurView::setUpdatesEnabled(true);

    if (ViewPtr old = blurView(view)) {
        old->removeFromSuperview();
        if (ViewPtr onTop = visibleViewOnTopOfBlur(view)) onTop->removeFromSuperview();
    }

    auto blur = ui::View::create<ui::BlurView>(view->bounds());
    blur->setTag(kBlurViewTag);
    blur->setBlurTintColor(tint);
    blur->setIterations(kBlurIterations);
    blur->setBlurRadius(blurRadius(smallScaleRadius, similar));
    blur->setAlpha(0);
    if (exceptedView) importImageForExceptedView(exceptedView, blur);
    blur->setAutoresizingMask(kFlexibleSize);
    view->addSubview(blur);

    std::weak_ptr<ui::View> weakView = view;
    ui::View::animate(
        kBlurFadeDuration, [blur] { blur->setAlpha(1); },
        [weakView](bool) {
            ns::dispatchAfter(kBlurUpdatesStopDelay, ns::mainQueue(), [weakView] {
                if (auto v = weakView.lock()) setBlurViewUpdatesDisabled(v);
            });
        });
}

void UIViewBlurHelper::importImageForExceptedView(const ViewPtr& exceptedView, const ViewPtr& blurView) {
    if (!exceptedView || !blurView) return;
    auto picture = ui::View::create<ui::ImageView>();
    picture->setImage(UIViewAdditions::imageFromView(exceptedView));
    picture->setClipsToBounds(true);
    picture->setTag(kVisibleOnTopOfBlurTag);
    exceptedView->setTag(kExceptedViewTag);

    ViewPtr parent = exceptedView->superview();
    ViewPtr container = parent && parent->superview() ? parent->superview() : parent;
    if (!container) container = exceptedView;
    ui::Rect place;
    if (std::optional<ui::Rect> row = rowRectOfThemedCell(exceptedView, container, blurView)) {
        place = *row;
    } else {
        // The excepted view's place in the container: its frame moved by the container's origin.
        place = exceptedView->frame();
        place.origin.x += container->frame().origin.x;
        place.origin.y += container->frame().origin.y;
    }
    const ui::Float trailing = container->frame().size.width - place.origin.x - place.size.width;
    UIViewConstraints::addSubview(blurView, picture,
                                  ns::Value{{"Top", place.origin.y},
                                            {"Height", place.size.height},
                                            {"Leading", place.origin.x},
                                            {"Trailing", trailing}});
}

void UIViewBlurHelper::dismissBlur(const ViewPtr& view) {
    std::shared_ptr<ui::BlurView> blur = blurView(view);
    if (!blur) return;
    std::weak_ptr<ui::View> weakView = view;
    ui::View::animate(
        kBlurFadeDuration, [blur] { blur->setAlpha(0); },
        [blur, weakView](bool) {
            blur->removeFromSuperview();
            auto v = weakView.lock();
            if (!v) return;
            if (ViewPtr onTop = visibleViewOnTopOfBlur(v)) onTop->removeFromSuperview();
            if (ViewPtr excepted = v->viewWithTag(kExceptedViewTag)) excepted->setTag(0);
        });
}

std::shared_ptr<ui::BlurView> UIViewBlurHelper::blurView(const ViewPtr& view) {
    return view ? std::dynamic_pointer_cast<ui::BlurView>(view->viewWithTag(kBlurViewTag)) : nullptr;
}

UIViewBlurHelper::ViewPtr UIViewBlurHelper::visibleViewOnTopOfBlur(const ViewPtr& view) {
    return view ? view->viewWithTag(kVisibleOnTopOfBlurTag) : nullptr;
}

void UIViewBlurHelper::setBlurViewUpdatesDisabled(const ViewPtr&) { ui::BlurView::setUpdatesEnabled(false); }

bool UIViewBlurHelper::isViewSubClass(const ViewPtr& view) {
    return !(dynamic_cast<ui::TableView*>(view.get()) || dynamic_cast<ui::CollectionView*>(view.get()) ||
             dynamic_cast<ui::ImageView*>(view.get()));
}

UIViewBlurHelper::ViewPtr UIViewBlurHelper::viewToAddBlurImageView(const ViewPtr& view) {
    if (!view || isViewSubClass(view)) return view;
    ViewPtr superview = view->superview();
    if (superview && isViewSubClass(superview)) return superview;
    // Nested list or image views: the nearest ancestor of another kind; the view itself when there is none.
    for (ViewPtr ancestor = superview; ancestor; ancestor = ancestor->superview())
        if (isViewSubClass(ancestor)) return ancestor;
    return view;
}

UIViewBlurHelper::ViewPtr UIViewBlurHelper::applyBlurImageView(const ViewPtr& view) {
    ViewPtr holder = viewToAddBlurImageView(view);
    if (!holder) return nullptr;
    if (ViewPtr existing = holder->viewWithTag(kVisibleOnTopOfBlurTag); existing && existing != holder) return existing;

    auto cover = ui::View::create<ZOVImageView>(view->bounds());
    cover->setAlpha(0);
    cover->setTag(kVisibleOnTopOfBlurTag);
    cover->setAutoresizingMask(kFlexibleSize);
    if (holder == view) {
        view->addSubview(cover);
    } else {
        // Above the branch of the holder that contains the view, over the view's place.
        ViewPtr branch = view;
        while (branch->superview() != holder) branch = branch->superview();
        cover->setFrame(view->convertRectToView(view->bounds(), holder.get()));
        holder->insertSubviewAbove(cover, branch.get());
    }
    // By name along the view's own class chain: a class registers its name only once it is first used, so a
    // lookup of the name could miss a bar whose class nobody has asked for yet.
    if (!UIViewTheme::isSubClass(view->objectClass(), {"UINavigationBar"}))
        UIViewConstraints::addConstraints(
            view, ns::Value{{"alignleft", 0}, {"alignright", 0}, {"aligntop", 0}, {"alignbottom", 0}}, cover);

    applyBlurEffect(cover, skinIsDark() ? ui::BlurEffectStyle::Dark : ui::BlurEffectStyle::Light);
    cover->setUserInteractionEnabled(true);  // the views under it receive no touches
    ui::View::animate(kBlurImageViewFadeDuration, [cover] { cover->setAlpha(1); });
    return cover;
}

void UIViewBlurHelper::dismissBlurImageView(const ViewPtr& view) {
    ViewPtr holder = viewToAddBlurImageView(view);
    if (!holder) return;
    for (const ViewPtr& candidate : UIViewAdditions::getAllSubviewsOfClass(holder, ZOVImageView::staticClass())) {
        const auto& subviews = candidate->subviews();
        if (!subviews.empty() && dynamic_cast<ui::VisualEffectView*>(subviews.front().get()))
            candidate->removeFromSuperview();
    }
}

std::shared_ptr<ui::VisualEffectView> UIViewBlurHelper::applyBlurEffect(const ViewPtr& view,
                                                                        ui::BlurEffectStyle style) {
    if (!view) return nullptr;
    view->setBackgroundColor(ui::Color::clearColor());
    auto effect = ui::View::create<ui::VisualEffectView>(view->bounds(), style);
    effect->setAutoresizingMask(kFlexibleSize);
    effect->setAlpha(kBlurEffectAlpha);
    view->insertSubviewAt(effect, 0);
    return effect;
}

void UIViewBlurHelper::removeAllBlurEffects(const ViewPtr& view) {
    if (!view) return;
    std::vector<ViewPtr> effects;
    for (const ViewPtr& subview : view->subviews())
        if (dynamic_cast<ui::VisualEffectView*>(subview.get())) effects.push_back(subview);
    for (const ViewPtr& effect : effects) effect->removeFromSuperview();
}
