// The attendance start screen, driven by taps: the category and store it starts the attendance with, the record
// and change-log row it writes, the attendance it hands back once started, a failed start, the category buttons'
// captions and colours, and its pictures in both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include <algorithm>

#include "AttendanceScreenTestSupport.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVTextField.h"
#include "records/Attendance.h"
#include "records/Store.h"
#include "shell/AttendanceStartViewController.h"
#include "shell/AttendanceUsersCollectionViewCell.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/Label.h"
#include "ui/Nib.h"
#include "ui/TableViewCell.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class StartListener : public AttendanceStartViewControllerDelegate {
public:
    struct Call {
        std::shared_ptr<Attendance> attendance;
        bool check;
    };
    std::vector<Call> calls;
    void attendanceStartViewControllerDismissWithAttendance(AttendanceStartViewController&,
                                                            const std::shared_ptr<Attendance>& attendance,
                                                            bool check) override {
        calls.push_back({attendance, check});
    }
};

class AttendanceStartScreenTest : public AttendanceScreenTest {
protected:
    std::shared_ptr<AttendanceStartViewController> newScreen(bool initialLogin = true) {
        auto screen = ZOVViewController::newFromStoryboard<AttendanceStartViewController>();
        screen->setIsInitialLogin(initialLogin);
        screen->setDelegate(listener);
        return screen;
    }
    std::string titleOf(const std::shared_ptr<ZOVButton>& button) {
        return button && button->titleLabel() ? button->titleLabel()->text() : std::string();
    }

    // The visible texts of a view's labels, depth first, joined by "|".
    static std::string textsIn(const ui::ViewPtr& view) {
        std::string texts;
        if (!view || view->isHidden()) return texts;
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && !label->text().empty())
            texts = label->text();
        for (const auto& sub : view->subviews()) {
            const std::string inner = textsIn(sub);
            if (!inner.empty()) texts += (texts.empty() ? "" : "|") + inner;
        }
        return texts;
    }

    std::shared_ptr<StartListener> listener = std::make_shared<StartListener>();
};

TEST_F(AttendanceStartScreenTest, TheScreenComesFromTheUsersStoryboard) {
    auto screen = ZOVViewController::newFromStoryboard<AttendanceStartViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->nibName(), "AttendanceStartViewController");
    screen->loadViewIfNeeded();
    EXPECT_TRUE(screen->doneButton());
    EXPECT_TRUE(screen->storeTextField());
    EXPECT_TRUE(screen->workingStatusView());
    EXPECT_TRUE(screen->userView());
    EXPECT_EQ(screen->attendanceCategory(), 0) << "a user who taps nothing starts a working day";
}

// The category buttons and the store decide the record; the start writes it with its change-log row.
TEST_F(AttendanceStartScreenTest, StartsTheAttendanceWithTheChosenCategory) {
    const struct {
        const char* taps;  // w: working, o: offline
        std::int64_t category;
    } cases[] = {{"", 0}, {"o", 6}, {"ow", 0}, {"wo", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taps);
        listener->calls.clear();
        auto screen = newScreen();
        screen->loadWithIuserCode("U1", "S2");
        show(screen);
        for (const char* tapped = c.taps; *tapped; ++tapped)
            tap(*tapped == 'o' ? screen->offlineButton() : screen->workingDayButton());
        EXPECT_EQ(screen->workingDayButton()->isSelected(), c.category == 0);
        EXPECT_EQ(screen->offlineButton()->isSelected(), c.category == 6);
        tap(screen->doneButton());

        ASSERT_EQ(listener->calls.size(), 1u);
        EXPECT_FALSE(listener->calls[0].check);
        auto attendance = listener->calls[0].attendance;
        ASSERT_TRUE(attendance);
        EXPECT_EQ(screen->startAttendance(), attendance);
        const std::string attid = std::to_string(attendance->attid().integerValue());
        const auto rows = rawRows("SELECT * FROM attendance WHERE attid = " + attid);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("category"), std::to_string(c.category));
        EXPECT_EQ(rows[0].at("iuser"), "U1");
        EXPECT_EQ(rows[0].at("store"), "S2");
        EXPECT_EQ(rows[0].at("pda"), kDevice);
        EXPECT_EQ(rows[0].at("finish"), "NULL");
        EXPECT_EQ(rows[0].at("upddate"), "NULL");
        EXPECT_EQ(attendance->start(), Value(gmt(kNow)));
        EXPECT_EQ(attendance->curdate(), Value(gmt(kNow)));
        EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_log WHERE log_action = 'INSERT' AND attid = " + attid), 1);
        ASSERT_FALSE(recorder->events.empty());
        EXPECT_EQ(recorder->events.back().name, "Start_Attendance");
        EXPECT_EQ(recorder->events.back().status, 1);
        // Started: nothing more to choose, and a second tap starts nothing.
        EXPECT_FALSE(screen->doneButton()->isEnabled());
        EXPECT_FALSE(screen->offlineButton()->isEnabled());
        EXPECT_FALSE(screen->workingDayButton()->isEnabled());
        EXPECT_FALSE(screen->storeTextField()->isEnabled());
        tap(screen->doneButton());
        EXPECT_EQ(listener->calls.size(), 1u);
    }
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance"), 4);
}

// When the device already has a store, the attendance starts in the presenter's store and the field is closed;
// otherwise the user picks one of the stores assigned to the user.
TEST_F(AttendanceStartScreenTest, TheStoreIsFixedOrChosen) {
    const struct {
        const char* name;
        std::optional<std::string> sessionStore;
        bool phone;
        bool editable;
        const char* started;
    } cases[] = {
        {"session store", std::string(kStore), true, false, "S2"},
        {"no store, phone", std::nullopt, true, true, "S2"},
        {"no store, tablet", std::nullopt, false, true, "S2"},
        {"blank session store", std::string(""), false, true, "S2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->calls.clear();
        session->setStoreCode(c.sessionStore);
        auto screen = newScreen(false);
        screen->loadWithIuserCode("U1", c.editable ? "" : "S2");  // the presenter's store
        show(testsupport::kScreenSkins[0], testsupport::kScreenForms[c.phone ? 0 : 1], screen, true);
        auto field = screen->storeTextField();
        EXPECT_EQ(field->isEnabled(), c.editable);
        EXPECT_EQ(screen->doneButton()->isEnabled(), !c.editable) << "start needs a store";
        tap(field);
        if (!c.editable) {
            EXPECT_FALSE(presented()) << "a closed store field opens nothing";
            tap(screen->doneButton());
        } else {
            // The picker lists the user's stores, by name; a tap on a row picks it.
            ui::ViewControllerPtr shown = presented();
            ASSERT_TRUE(shown);
            std::shared_ptr<ModelDataPickerTableViewController> list;
            if (c.phone) {
                auto container = std::dynamic_pointer_cast<TopContainerViewController>(shown);
                ASSERT_TRUE(container) << "a phone shows the list from the bottom";
                for (const auto& child : container->childViewControllers()) {
                    list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(child);
                    if (!list)
                        for (const auto& inner : child->childViewControllers())
                            if (!list) list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(inner);
                }
            } else {
                list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(shown);
                ASSERT_TRUE(list) << "a tablet shows the list as a popover";
                EXPECT_EQ(list->preferredContentSize(), (ui::Size{AttendanceStartViewController::kStorePopoverWidth,
                                                                  AttendanceStartViewController::kStorePopoverHeight}));
                EXPECT_EQ(list->modalPresentationStyle(), ui::ModalPresentationStyle::Popover);
            }
            ASSERT_TRUE(list);
            EXPECT_EQ(list->modelDataPicker()->navigationTitle(), "menuLabelStore");
            const ns::Array& rows = list->modelResultsMutableArray();
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0].objectAs<Store>()->code(), Value("S1"));  // "Athens Centre" before "Piraeus Port"
            EXPECT_TRUE(list->selectedItemsArray().empty()) << "no store to preselect";
            EXPECT_FALSE(screen->doneButton()->isEnabled());
            auto table = list->modelDataTableView();
            ASSERT_TRUE(table);
            screens.window->layoutIfNeeded();
            // The rows are the store rows of the selection lists (code, name, address), on a phone too.
            EXPECT_EQ(textsIn(table->cellForRowAtIndexPath(ns::IndexPath{0, 0})), "S1|Athens Centre|Ermou 12  GR");
            EXPECT_EQ(textsIn(table->cellForRowAtIndexPath(ns::IndexPath{0, 1})), "S2|Piraeus Port|Akti 3  GR");
            tap(table->cellForRowAtIndexPath(ns::IndexPath{0, 1}));
            ui::EventInjector::wait(1);
            screens.pump();
            EXPECT_EQ(screen->storeCode(), "S2");
            EXPECT_EQ(field->text(), "Piraeus Port");
            ASSERT_TRUE(screen->doneButton()->isEnabled());
            tap(screen->doneButton());
        }
        ASSERT_EQ(listener->calls.size(), 1u);
        EXPECT_EQ(listener->calls[0].attendance->store(), Value(c.started));
    }
}

// The phone's own store cell takes over once its nib is registered, with its row height.
TEST_F(AttendanceStartScreenTest, APhoneUsesTheStoreCellOnceItsNibIsRegistered) {
    ui::Nib::registerNib("StoreMBTableViewCell", [](const std::shared_ptr<ns::Object>&) {
        return std::vector<std::shared_ptr<ns::Object>>{ui::View::create<ZOVTableViewCell>()};
    });
    session->setStoreCode(std::nullopt);
    auto screen = newScreen(false);
    screen->loadWithIuserCode("U1", "");
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0], screen, true);
    screen->presentStoreSelectionPopover();
    screens.pump();
    ui::Nib::unregisterNib("StoreMBTableViewCell");
    std::shared_ptr<ModelDataPickerTableViewController> list;
    std::vector<ui::ViewControllerPtr> pending{presented()};
    while (!pending.empty() && !list) {
        ui::ViewControllerPtr next = pending.back();
        pending.pop_back();
        if (!next) continue;
        list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(next);
        for (const auto& child : next->childViewControllers()) pending.push_back(child);
    }
    ASSERT_TRUE(list);
    EXPECT_EQ(list->modelDataPicker()->cellIdentifier(), "StoreMBTableViewCell");
    EXPECT_EQ(list->modelDataPicker()->cellHeight(), 65);
    // The presentation's animation ends on the test's clock; left pending, it would keep the screens alive.
    clock->advance(1);
    screens.pump();
}

// Opening the picker without a store takes the session's store first, and preselects it.
TEST_F(AttendanceStartScreenTest, ThePickerStartsFromTheSessionStore) {
    session->setStoreCode(std::string("S2"));
    auto screen = newScreen();
    screen->loadWithIuserCode("U1", "");
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[1], screen, true);
    EXPECT_FALSE(screen->doneButton()->isEnabled());
    screen->presentStoreSelectionPopover();
    screens.pump();
    EXPECT_EQ(screen->storeCode(), "S2");
    EXPECT_EQ(screen->storeTextField()->text(), "Piraeus Port");
    EXPECT_TRUE(screen->doneButton()->isEnabled());
    auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(presented());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->selectedItemsArray().size(), 1u);
    EXPECT_EQ(list->selectedItemsArray()[0].objectAs<Store>()->code(), Value("S2"));

    // Only a store is taken from the list.
    screen->didModelDataPickerDoneButtonTappedWithSelectedItem(*list, Value("S1"));
    EXPECT_EQ(screen->storeCode(), "S2");
}

// Loading the codes again while the screen holds its open attendance hands that attendance back (check YES) and
// inserts nothing; another user gets an attendance of their own.
TEST_F(AttendanceStartScreenTest, HandsBackTheAttendanceItStarted) {
    rawExecute("INSERT INTO iuser (code, descr, country) VALUES ('U2', 'Nikos Georgiou', 'GR')");
    auto screen = newScreen();
    screen->loadWithIuserCode("U1", "S1");
    show(screen);
    tap(screen->doneButton());
    ASSERT_EQ(listener->calls.size(), 1u);
    auto first = listener->calls[0].attendance;

    const struct {
        const char* user;
        bool check;
        long long attendances;
    } cases[] = {{"U1", true, 1}, {"U1", true, 1}, {"U2", false, 2}, {"U2", true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        screen->loadWithIuserCode(c.user, "S1");
        EXPECT_TRUE(screen->doneButton()->isEnabled());
        tap(screen->doneButton());
        EXPECT_EQ(listener->calls.back().check, c.check);
        EXPECT_EQ(listener->calls.back().attendance->iuser(), Value(c.user));
        EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance"), c.attendances);
    }
    EXPECT_EQ(listener->calls[1].attendance, first);

    // An attendance that has been closed meanwhile is not handed back.
    screen->startAttendance()->setFinish(gmt(kNow));
    screen->loadWithIuserCode("U2", "S1");
    tap(screen->doneButton());
    EXPECT_FALSE(listener->calls.back().check);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance"), 3);
}

// Without a user or a store nothing starts; a refused insert shows its error, keeps the screen choosing and tells
// the delegate nothing.
TEST_F(AttendanceStartScreenTest, AFailedStartShowsTheErrorAndKeepsChoosing) {
    auto screen = newScreen();
    show(screen);
    screen->didDoneButtonTapped(nullptr);
    EXPECT_TRUE(screen->doneButton()->isEnabled()) << "no user: back to choosing";
    EXPECT_TRUE(listener->calls.empty());

    rawExecute("CREATE TRIGGER refuse BEFORE INSERT ON attendance BEGIN SELECT RAISE(ABORT, 'refused'); END");
    screen->loadWithIuserCode("U1", "S1");
    tap(screen->offlineButton());
    tap(screen->doneButton());
    EXPECT_TRUE(listener->calls.empty());
    EXPECT_FALSE(screen->startAttendance());
    EXPECT_TRUE(screen->doneButton()->isEnabled());
    EXPECT_TRUE(screen->offlineButton()->isEnabled());
    EXPECT_TRUE(screen->offlineButton()->isSelected()) << "the choice is kept";
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.back().status, 0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_log"), 0);
    auto alert = shownAlert();
    ASSERT_TRUE(alert) << "the save error is shown";
    EXPECT_NE(alert->message().value_or("").find("refused"), std::string::npos) << alert->message().value_or("");
    alert->dismissViewControllerAnimated(false, nullptr);
    screens.pump();

    rawExecute("DROP TRIGGER refuse");
    tap(screen->doneButton());
    ASSERT_EQ(listener->calls.size(), 1u);
    EXPECT_EQ(listener->calls[0].attendance->category(), Value(6));
}

// The category buttons take their captions and selected colours from the shift categories, or the built-in ones
// (captions "segmentWorking" and "segmentOffline", skin colours) when the table has no row 0 or 6.
TEST_F(AttendanceStartScreenTest, CategoryButtonsFollowTheShiftCategories) {
    const struct {
        const char* name;
        const char* rows;
        const char* working;
        const char* offline;
        const char* workingColour;  // a skin colour name, or null for a literal colour (a picture of it)
        const char* offlineColour;
    } cases[] = {
        {"built in", "", "Working", "Offline", "loginOnlineButtonColor", "loginOfflineButtonColor"},
        {"stored", "(0, 'On the floor', 1, '10|20|30'), (6, 'Away', 1, 'loginButtonColor')", "On the floor", "Away",
         nullptr, "loginButtonColor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.rows) {
            rawExecute(std::string("INSERT INTO attendance_shift_category (codeid, descr, active, rgb) VALUES ") +
                       c.rows);
            NEBOrmClass::uncacheAllModelsDictionary();
        }
        auto screen = newScreen();
        screen->loadWithIuserCode("U1", "S1");
        show(screen);
        EXPECT_EQ(screen->workingDayButton()->titleForState(ui::ControlStateNormal).value_or(""), c.working);
        EXPECT_EQ(screen->offlineButton()->titleForState(ui::ControlStateNormal).value_or(""), c.offline);
        const std::pair<std::shared_ptr<ZOVButton>, const char*> buttons[] = {
            {screen->workingDayButton(), c.workingColour}, {screen->offlineButton(), c.offlineColour}};
        for (const auto& [button, colour] : buttons) {
            if (colour) {
                auto selected = button->getThemeViewForState(ui::ControlStateSelected);
                ASSERT_TRUE(selected && selected->backgroundColor()) << colour;
                EXPECT_TRUE(
                    selected->backgroundColor()->isEqual(*UIColorSkin::colorThemeName(colour, kColorCategoryBack)))
                    << colour;
            } else {
                EXPECT_TRUE(button->backgroundImageForState(ui::ControlStateSelected));
            }
        }
        tap(screen->offlineButton());
        EXPECT_TRUE(screen->offlineButton()->isSelected());
        EXPECT_FALSE(screen->workingDayButton()->isSelected());
    }
}

// The chosen category looks chosen and the other one plainly open, whichever is chosen: the chosen one is filled in
// a clear colour (not the grey of a disabled control) with a check mark before its caption, the other one is
// filled otherwise, without the mark, and stays enabled. Drawn in both skins on a phone and a tablet.
TEST_F(AttendanceStartScreenTest, TheChosenCategoryLooksChosenAndTheOtherOpen) {
    // The fill of a button: the window's pixel just inside its leading edge, at mid height.
    auto fillOf = [this](const ui::Image& picture, const std::shared_ptr<ZOVButton>& button) {
        const ui::Rect frame = button->convertRectToView(button->bounds(), screens.window.get());
        return picture.colorAtPixel(static_cast<int>((frame.minX() + 5) * 2), static_cast<int>(frame.midY() * 2));
    };
    auto saturation = [](const ui::ColorPtr& c) {
        const double high = std::max({c->red(), c->green(), c->blue()});
        const double low = std::min({c->red(), c->green(), c->blue()});
        return high > 0 ? (high - low) / high : 0.0;
    };
    const std::string mark = "\u2713 ";
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (bool offline : {true, false}) {
                const std::string name =
                    std::string("start-chosen-") + (offline ? "offline-" : "working-") + skin + "-" + form.name;
                SCOPED_TRACE(name);
                auto screen = newScreen(false);
                screen->loadWithIuserCode("U1", "S1");
                show(skin, form, screen, true);
                if (offline) tap(screen->offlineButton());
                auto chosen = offline ? screen->offlineButton() : screen->workingDayButton();
                auto other = offline ? screen->workingDayButton() : screen->offlineButton();
                ASSERT_TRUE(chosen->isSelected());
                ASSERT_FALSE(other->isSelected());
                EXPECT_TRUE(other->isEnabled());
                EXPECT_EQ(titleOf(chosen).rfind(mark, 0), 0u) << titleOf(chosen);
                EXPECT_EQ(titleOf(other).find(mark), std::string::npos) << titleOf(other);
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
                screens.window->layoutIfNeeded();
                auto picture =
                    ui::ImageRenderer(screens.window->bounds().size, 2, true).image([&](ui::GraphicsContext& c) {
                        screens.window->layer()->renderInContext(c);
                    });
                const ui::ColorPtr chosenFill = fillOf(*picture, chosen);
                const ui::ColorPtr otherFill = fillOf(*picture, other);
                EXPECT_GE(saturation(chosenFill), 0.35) << "the chosen category is not a disabled grey";
                EXPECT_FALSE(chosenFill->isEqual(*otherFill)) << "the two fills differ";
            }
        }
    }
    screens.writeFindings();
}

// Every look of the screen, in both skins on a phone and a tablet, passes the audit.
TEST_F(AttendanceStartScreenTest, PicturesPassTheAudit) {
    const struct {
        const char* name;
        bool initialLogin;
        const char* store;
    } looks[] = {
        {"start-login", true, "S1"},
        {"start-login-nostore", true, ""},
        {"start-user", false, "S2"},
        {"start-user-nostore", false, ""},
    };
    session->setStoreCode(std::nullopt);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const auto& look : looks) {
                const std::string name = std::string(look.name) + "-" + skin + "-" + form.name;
                SCOPED_TRACE(name);
                auto screen = newScreen(look.initialLogin);
                screen->loadWithIuserCode("U1", look.store);
                show(skin, form, screen, true);
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    screens.writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
