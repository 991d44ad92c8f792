/*
 * Builds the clubs section of a filter from the club codes of the logged-in users and keeps it in
 * step with user changes. Each code becomes a picker entry, and the entries go to the FilterButton
 * base, which holds the list and the selection. m_clubsFilterSection is the shared state: it tells
 * where the section lies and whether it is on, and it guards against a second build. The first
 * successful build also starts the observation that later leads back into the same build.
 */
#include "agenda/main/UsersAndClubsFilterButton.h"

#include <string>
#include <vector>

#include "GeneralClasses/Globals.h"
#include "records/Club.h"
#include "records/Iuser.h"

const ns::Class& UsersAndClubsFilterButton::staticClass() {
    static const ns::Class cls("UsersAndClubsFilterButton", &FilterButton::staticClass(),
                               [] { return ui::View::create<UsersAndClubsFilterButton>(); });
    return cls;
}
const ns::Class& UsersAndClubsFilterButton::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kUsersAndClubsFilterButtonRegistered = UsersAndClubsFilterButton::staticClass();
}

UsersAndClubsFilterButton::~UsersAndClubsFilterButton() {
    // The token is set only once a build has found clubs, so a button without them has nothing to
    // remove.
    if (m_observing) ns::NotificationCenter::defaultCenter().removeObserver(m_userObserver);
}

void UsersAndClubsFilterButton::customInit() {
    FilterButton::customInit();
    m_clubsFilterSection = kNotFound;
}

void UsersAndClubsFilterButton::setZovViewController(const std::shared_ptr<ZOVViewController>& screen) {
    FilterButton::setZovViewController(screen);
    if (screen && delegate() != std::static_pointer_cast<ns::Object>(screen)) setDelegate(screen);
}

FilterViewController::Value UsersAndClubsFilterButton::getSelectedClubsFilterObject() {
    if (!isClubsFilterEnabled()) return nullptr;
    return getSelectedFilterObjectAtSection(m_clubsFilterSection);
}

void UsersAndClubsFilterButton::enableClubsFilterAtSection(std::uint64_t section) {
    if (section == kNotFound || isClubsFilterEnabled()) return;
    FilterArray entries;
    for (const std::string& code : Iuser::getLoginUsersClubCodesArray().value_or(std::vector<std::string>{})) {
        auto entry = ModelDataPickerObject::create();
        entry->setCode(code);
        auto club = Club::cachedClubWithCode(code);
        const std::string descr = club ? Club::getDescrForClub(club.get()) : std::string();
        // A club that is not cached, or whose description is empty, is shown by its code.
        entry->setDescr(descr.empty() ? code : descr);
        if (club) entry->setObject(ns::Value(club));
        entries.push_back(entry);
    }
    if (!entries.empty()) {
        auto all = ModelDataPickerObject::create();
        all->setTranslationKey(kAllKey);
        entries.insert(entries.begin(), all);
        applyFilterArray(entries, section);
        applySelectedFilterArray({all}, section);
        m_clubsFilterSection = section;
    }
    if (!isClubsFilterEnabled()) return;
    applyHeaderTranslationKey(kClubsHeaderKey, section);
    // A rebuild after a user change passes here again; the flag keeps it from adding a second
    // observer.
    if (m_observing) return;
    m_observing = true;
    // Weak, since a strong pointer in the handler would keep the button alive and the destructor
    // that ends the observation would not run.
    std::weak_ptr<ns::Object> weak = weak_from_this();
    m_userObserver = ns::NotificationCenter::defaultCenter().addObserver(
        weak, UpdateCurrentUserNotif, ns::Value(), [weak](const ns::Notification& notification) {
            if (auto self = std::static_pointer_cast<UsersAndClubsFilterButton>(weak.lock()))
                self->notificationCenter(notification);
        });
}

void UsersAndClubsFilterButton::notificationCenter(const ns::Notification& notification) {
    if (!isClubsFilterEnabled() || notification.name != UpdateCurrentUserNotif) return;
    const std::uint64_t section = m_clubsFilterSection;
    // Cleared first, because enableClubsFilterAtSection returns at once while a section is set.
    m_clubsFilterSection = kNotFound;
    enableClubsFilterAtSection(section);
}

void UsersAndClubsFilterButton::didPeriodsFilterEnabledAtSection(std::uint64_t section) {
    FilterButton::didPeriodsFilterEnabledAtSection(section);
    applyHeaderTranslationKey(kPeriodsHeaderKey, section);
}
