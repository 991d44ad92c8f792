// Pictures of the agenda pages in a host that plays the agenda screen, in both skins at phone and tablet size: the
// appointments page with the day's appointments read by the agenda engine from the database (its column-title row,
// hour headers and add menu), a pressed hour header and the date cover; and the list base with its filter column.
// Each picture is held to the screen audit; they are left under build/screens/agenda-pages/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaPagesTestSupport.h"
#include "HeaderViews/TableViewSectionHeaderView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/engine/UserAgendaMethods.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendapages;
using RowItem = CalendarTableViewItem;

// A page with a filter column of three sections, each holding the day's items of its key.
class FilteredPage : public AgendaDetailViewController {
public:
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("FilteredScreensTestPage", &AgendaDetailViewController::staticClass());
        return cls;
    }
    const Items& filterSectionsArray() override {
        if (AgendaDetailViewController::filterSectionsArray().empty()) {
            Items rows;
            for (const char* key : {"Phone calls", "Fittings", "Letters"}) {
                auto row = RowItem::create();
                row->setTitle(key);
                row->setSectionObject(ns::Value(key));
                row->setBackColorName("tintDefaultColor");
                rows.push_back(row);
            }
            setFilterSectionsArray(rows);
        }
        return AgendaDetailViewController::filterSectionsArray();
    }
    void refreshSectionsArrayWithDetailArray(const Items& items) override {
        filterSectionsArray();
        Sections sections;
        for (const Item& row : filterVisibleSectionsArray()) {
            Items members;
            for (const Item& i : items)
                if (i->sectionObject() == row->sectionObject()) members.push_back(i);
            sections.push_back(members);
            row->setItemArray(members);
        }
        setDetailSectionsArray(sections);
    }
};

class AgendaPagesScreensTest : public AgendaPagesTest {
protected:
    AgendaPagesScreensTest() : AgendaPagesTest("agenda-pages") {}
    void SetUp() override {
        AgendaPagesTest::SetUp();
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());
        clock->setNow(day("2026-03-02").addingTimeInterval(9 * 3600 + 5 * 60));
    }
    void expectClean(const std::string& name) {
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
};

TEST_F(AgendaPagesScreensTest, TheAppointmentsPagePassesTheAudit) {
    storedAgd(601, "C1", "2026-03-02 09:30:00");
    storedAgd(602, "C2", "2026-03-02 11:00:00");
    storedAgd(603, "C1", "2026-03-02 11:30:00");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-appointments";
            SCOPED_TRACE(name);
            auto engine = UserAgendaMethods::initWithMainFilter(UserAgendaMethods::kAppointments);
            auto shown = showPage<AgendaAppointmentViewController>(skin, form, engine);
            selectDay("2026-03-02");
            ASSERT_EQ(shown->getTotalItems(), 3) << "the engine reads the day's appointments";
            EXPECT_EQ(shown->getIndexPathForCalendarItem(shown->getCalendarItemsForSection(11).front())->section, 11);
            expectClean(name);

            // A pressed hour header takes the pressed colour, and the one at rest again when let go.
            auto table = detailTable();
            ASSERT_TRUE(table);
            auto header = std::dynamic_pointer_cast<AgendaAppointmentTableHeaderView>(table->headerViewForSection(10));
            ASSERT_TRUE(header);
            auto touch = ui::EventInjector::touchDown(*screens.window,
                                                      header->convertPointToView(header->bounds().center(), nullptr));
            ui::EventInjector::wait(0.5);
            EXPECT_EQ(header->longPressRecognizer()->state(), ui::GestureRecognizerState::Began);
            const auto pressed = header->contentView()->backgroundColor();
            expectClean(name + "-pressed");
            ui::EventInjector::touchUp(*screens.window, touch);
            settle();
            ASSERT_TRUE(pressed && header->contentView()->backgroundColor());
            EXPECT_NE(pressed->blue(), header->contentView()->backgroundColor()->blue());

            // The date cover while the calendar shows other days (tablets).
            if (form.idiom == ui::UserInterfaceIdiom::Pad) {
                shown->calendarCollectionViewDidEndScrollWithSelectedDateVisible(host->calendar.get(), false);
                settle();
                expectClean(name + "-cover");
            }
        }
    }
    screens.writeFindings();
}

TEST_F(AgendaPagesScreensTest, TheListWithItsFilterColumnPassesTheAudit) {
    auto days = std::make_shared<FixedDays>();
    for (const auto& [title, key] :
         std::vector<std::pair<const char*, const char*>>{{"Call Eleni about sizes", "Phone calls"},
                                                          {"Call Nikos back", "Phone calls"},
                                                          {"Fitting for Sofia", "Fittings"}}) {
        auto made = item(title);
        made->setSectionObject(ns::Value(key));
        days->days[day("2026-03-02")].push_back(made);
    }
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            if (form.idiom == ui::UserInterfaceIdiom::Phone) continue;  // the filter column is a tablet's
            const std::string name = std::string(skin) + "-" + form.name + "-filtered-list";
            SCOPED_TRACE(name);
            auto shown = showPage<FilteredPage>(skin, form, days);
            if (auto title = shown->filterHeaderLabel()) title->setText("Categories");
            selectDay("2026-03-02");
            expectClean(name);
            shown->setSelectedFilterItem(shown->filterVisibleSectionsArray()[2]);
            settle();
            expectClean(name + "-empty-section");
            // A row for every section: each section with rows under its title.
            auto all = RowItem::create();
            all->setTitle("All");
            shown->setSelectedFilterItem(all);
            settle();
            auto table = detailTable();
            ASSERT_TRUE(table);
            EXPECT_TRUE(std::dynamic_pointer_cast<TableViewSectionHeaderView>(table->headerViewForSection(0)));
            if (auto header = std::dynamic_pointer_cast<TableViewSectionHeaderView>(table->headerViewForSection(0))) {
                EXPECT_EQ(header->titleLabel()->text(), "Phone calls");
                EXPECT_DOUBLE_EQ(header->titleLabelLeadingConstraint()->constant(), 25);
                // Drawn over the header's opaque content view, not behind it.
                EXPECT_TRUE(header->titleLabel()->isDescendantOfView(header->contentView().get()));
            }
            expectClean(name + "-all-sections");
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
