/*
 * Turns a two-button segmented control into a choice of users filter. Two static functions
 * translate between filter values and segment indexes, and both directions of travel use them: a
 * default filter coming in selects a segment, and a tapped segment goes out as a filter. The view
 * acts as the delegate of its own base class to hear the taps, then passes them to a separate
 * users delegate that it holds weakly. The class object also exposes that delegate and the default
 * by key.
 */
#include "agenda/main/UsersSelectionView.h"

#include <utility>

#include "ThemeCategories/UIFontSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "records/AppImageGroups.h"

const ns::Class& UsersSelectionView::staticClass() {
    // The screens that find the class by name (the appointment screen) hand it its delegate and default by key.
    static const ns::Class cls(
        "UsersSelectionView", &SegmentedButtonsView::staticClass(), [] { return ui::View::create<UsersSelectionView>(); },
        {{"usersSelectionDelegate", "UsersFilterDelegate",
          [](const ns::Object& o) {
              // UsersFilterDelegate is cast across to ns::Object because a Value carries objects;
              // an expired delegate reads as an empty value.
              auto d = static_cast<const UsersSelectionView&>(o).usersSelectionDelegate();
              return d ? ns::Value(std::dynamic_pointer_cast<ns::Object>(d)) : ns::Value();
          },
          [](ns::Object& o, const ns::Value& v) {
              static_cast<UsersSelectionView&>(o).setUsersSelectionDelegate(
                  std::dynamic_pointer_cast<UsersFilterDelegate>(v.objectAs<ns::Object>()));
          }},
         {"defaultSelection", "NSNumber",
          [](const ns::Object& o) { return ns::Value(static_cast<const UsersSelectionView&>(o).defaultSelection()); },
          [](ns::Object& o, const ns::Value& v) {
              // Negative numbers are dropped before the cast, which would turn -1 into
              // 18446744073709551615.
              if (v.isNumber() && v.integerValue() >= 0)
                  static_cast<UsersSelectionView&>(o).setDefaultSelection(static_cast<std::uint64_t>(v.integerValue()));
          }}});
    return cls;
}
const ns::Class& UsersSelectionView::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kUsersSelectionViewRegistered = UsersSelectionView::staticClass();
}

void UsersSelectionView::postInit() {
    SegmentedButtonsView::postInit();
    setShowSelectedLine(false);
    // The segments must exist before captions and icons are applied to indexes 0 and 1.
    setSegments(2);
    applyTranslationKey(std::string(kJustMeKey), std::nullopt, std::string(kJustMeImage), AppImageGroups::kUser, 0);
    applyTranslationKey(std::string(kStoreKey), std::nullopt, std::string(kStoreImage), AppImageGroups::kUser, 1);
    // The icons are drawn in the colours of their captions (the skin's unselected and selected text colours), so
    // that they read on the skin's background as the captions do: their own colours are dark, lost on a dark skin.
    const std::pair<const char*, std::uint64_t> icons[] = {{kJustMeImage, 0}, {kStoreImage, 1}};
    for (const auto& [image, segment] : icons)
        if (auto button = getButtonForIndex(segment))
            button->applyThemeImageName(std::string(image), AppImageGroups::kUser, std::nullopt,
                                        ui::ControlStateNormal, true, true);
    // From here a tap reaches segmentedButtonsViewDidButtonTapped. It needs shared_from_this, so
    // it belongs in postInit: no shared_ptr owns the view yet during construction.
    SegmentedButtonsView::setDelegate(std::static_pointer_cast<UsersSelectionView>(shared_from_this()));
    applySkin();
}

void UsersSelectionView::applySkin() {
    SegmentedButtonsView::applySkin();
    applyThemeFontStyle(kFontStyleRegular, 1, ui::ControlStateNormal);
}

std::uint64_t UsersSelectionView::segmentForUsersFilter(std::int64_t usersFilter) {
    if (usersFilter == UsersFilterDelegate::kFilterJustMe) return 0;
    if (usersFilter == UsersFilterDelegate::kFilterStore) return 1;
    return kNotFound;
}

std::int64_t UsersSelectionView::usersFilterForSegment(std::uint64_t segment) {
    if (segment == 0) return UsersFilterDelegate::kFilterJustMe;
    if (segment == 1) return UsersFilterDelegate::kFilterStore;
    return UsersFilterDelegate::kFilterOther;
}

void UsersSelectionView::setUsersSelectionDelegate(const std::shared_ptr<UsersFilterDelegate>& delegate) {
    m_usersSelectionDelegate = delegate;
    if (!delegate) return;
    // The delegate is already stored when it is asked, and it is asked inside this call, so it
    // must be ready to answer. With an answer of 2, segment 1 becomes the default.
    const std::uint64_t segment = segmentForUsersFilter(delegate->usersFilterViewApplyDefaultUsersFilter(this));
    if (segment != kNotFound) setDefaultSegment(segment);
}

void UsersSelectionView::setDefaultSelection(std::uint64_t usersFilter) {
    m_defaultSelection = usersFilter;
    const std::uint64_t segment = segmentForUsersFilter(static_cast<std::int64_t>(usersFilter));
    if (segment != kNotFound) setDefaultSegment(segment);
}

void UsersSelectionView::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&, const std::shared_ptr<ZOVButton>&,
                                                             std::uint64_t newSegment, std::uint64_t) {
    const std::int64_t filter = usersFilterForSegment(newSegment);
    // kFilterOther marks a segment without a filter of its own, so the delegate is not told of it.
    if (filter == UsersFilterDelegate::kFilterOther) return;
    if (auto delegate = m_usersSelectionDelegate.lock()) delegate->usersFilterViewDidSelectedUsersFilter(this, filter);
}
