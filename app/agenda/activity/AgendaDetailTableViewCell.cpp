/*
 * Links an agenda row to its item, its page and its optional action button. The page is held
 * weakly and serves twice, as the controller handed to the button and, when it implements the
 * interface, as the row's delegate. Page and button may arrive in either order, since each setter
 * completes the link with what is already there.
 */
#include "agenda/activity/AgendaDetailTableViewCell.h"

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/engine/CalendarTableViewItem.h"

namespace {
// Text colour theme 4 is the inverted one, for coloured rows; the list rows are light (or dark with the skin), so
// their texts take the default colour.
constexpr const char* kRowTextColor = "default";
constexpr const char* kRowBackgroundColor = "defaultListCellBackgroundColor";
constexpr const char* kMenuButtonDisabledTint = "buttonDisableColor";
}  // namespace

void AgendaDetailTableViewCell::setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) {
    m_calendarItem = item;
}

void AgendaDetailTableViewCell::setZovViewController(const std::shared_ptr<ZOVViewController>& controller) {
    m_zovViewController = controller;
    // The cast gives null for a page without the interface, which also clears the delegate left by
    // an earlier page.
    m_agendaDetailDelegate = std::dynamic_pointer_cast<AgendaDetailTableViewCellMethodsDelegate>(controller);
    if (m_menuActionButon) m_menuActionButon->setZovViewController(controller);
}

void AgendaDetailTableViewCell::setMenuActionButon(const std::shared_ptr<ActionMenuButton>& button) {
    m_menuActionButon = button;
    // Null has been stored by now, so the row forgets its button and there is nothing to style.
    if (!button) return;
    if (auto controller = zovViewController()) button->setZovViewController(controller);
    button->applyTheme(kMenuButtonTheme, nullptr);
    button->applyThemeTintColorName(kMenuButtonDisabledTint, kColorCategoryBack, ui::ControlStateDisabled);
    // shared_from_this needs a row already owned by a shared_ptr, so a constructor can't call this
    // setter.
    button->addDelegate(std::static_pointer_cast<ns::Object>(shared_from_this()));
}

void AgendaDetailTableViewCell::setIsForSummary(bool summary) {
    m_isForSummary = summary;
    // The highlight image is turned on whatever the flag's value.
    setEnableHighlightImageView(true);
}

void AgendaDetailTableViewCell::applySkin() {
    ResizableTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeTextColorName(self, kRowTextColor);
    UIViewTheme::applyThemeBackgroundColorName(self, kRowBackgroundColor);
}

const ns::Class& AgendaDetailTableViewCell::staticClass() {
    static const ns::Class cls("AgendaDetailTableViewCell", &ResizableTableViewCell::staticClass(),
                               [] { return std::make_shared<AgendaDetailTableViewCell>(); });
    return cls;
}
const ns::Class& AgendaDetailTableViewCell::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kAgendaDetailTableViewCellRegistered = AgendaDetailTableViewCell::staticClass();
}  // namespace
