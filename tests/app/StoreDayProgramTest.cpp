// A store day in the shipped program, as one employee works it on a tablet: the program started through its start
// function with the shipped bundle (its synchronisation lists, menu list and settings, nothing overridden) against
// the development web service. By taps, pans and typing the employee creates a customer in a club with a card and a
// drawn signature, finds the customer by name, sells two lines (one with a discount), records an activity from the
// customer's row, sets a price in the price list,
// adds a discount value, marks an inbox card read and ends the shift. Then the central database is read: every row
// the day wrote must be there, with its values. Pictures go to build/screens/store-day/.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "CustomerPageRoads.h"
#include "DataPicker/NumPadViewController.h"
#include "DocumentRoads.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "InboxRoads.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextView.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "consent/CustomerSignatureTermsAndChannelsViewController.h"
#include "consent/SignatureChannelsCollectionViewCell.h"
#include "consent/SignatureChannelsTableViewCell.h"
#include "consent/SignaturePaintViewCollectionViewCell.h"
#include "consent/SignatureTermDialogView.h"
#include "consent/SignatureTermsAndLoyalsCollectionViewCell.h"
#include "criteria/ModelSearchView.h"
#include "customers/edit/CustomerCardDetailViewController.h"
#include "customers/edit/CustomerCardEditViewController.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "documents/ItemSearchViewController.h"
#include "documents/TransactionItemsTableViewCell.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsViewController.h"
#include "loyalty/DiscPolicyDataEditViewController.h"
#include "loyalty/DiscountPoliciesAddViewController.h"
#include "loyalty/DiscountPoliciesViewController.h"
#include "loyalty/ItemPriceListSearchTableViewCell.h"
#include "loyalty/ItemPriceListSearchViewController.h"
#include "loyalty/MultipleCellSelectionBarView.h"
#include "records/At.h"
#include "records/Attendance.h"
#include "records/Club.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/Notification.h"
#include "records/Pt.h"
#include "records/RecordValues.h"
#include "shell/LoggedInUsersCollectionViewCell.h"
#include "shell/LoggedInUsersViewController.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "ui/EventInjector.h"
#include "ui/Image.h"
#include "ui/PopoverPresentationController.h"
#include "ui/SignatureView.h"
#include "utilities/UserNotificationModelCollectionViewCell.h"
#include "utilities/UserNotificationsViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

constexpr const char* kFirstName = "Irini";
constexpr const char* kLastName = "Storeday";
constexpr const char* kMobile = "6944123987";
constexpr const char* kClub = "CL01";
constexpr const char* kCardNumber = "7700112233";
// The activity recorded for the customer: a phone call (no action groups), its action and a note with a quote and a
// semicolon.
constexpr const char* kActivityType = "CALL";
constexpr const char* kActivityAction = "FOLLOW";
constexpr const char* kActivityNotes = "Sent the spring catalogue; she'll call back";
// The demo notification that comes unread.
constexpr std::int64_t kUnreadNotification = 904;

template <class T>
std::shared_ptr<T> findView(const ui::ViewPtr& root, const std::function<bool(T&)>& accept = nullptr) {
    if (!root) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(root); found && (!accept || accept(*found))) return found;
    for (const auto& sub : root->subviews())
        if (auto found = findView<T>(sub, accept)) return found;
    return nullptr;
}

class StoreDayProgramTest : public programtest::RoadTest<::testing::Test> {
protected:
    StoreDayProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/store-day") {}

    // The demo login of the store whose consent the demo content parameterises.
    static devserver::DemoLogin storeLogin() {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == "ST01") return login;
        return {};
    }
    static std::shared_ptr<CustomerSearchViewController> searchScreen() {
        auto w = Person::window();
        return w ? findScreen<CustomerSearchViewController>(w->rootViewController()) : nullptr;
    }
    static void tapBarButton(ZOVViewController& screen, bool right, std::size_t index = 0) {
        auto button = barButton(screen, right, index);
        ASSERT_TRUE(button) << screen.objectClass().name() << (right ? " right" : " left") << " bar button " << index;
        Person::tapView(button);
    }
    // Taps the form row's field, then the digits on the keypad it opens under the field.
    static void tapDigitsInto(EditTableViewController& form, const char* column, const std::string& digits) {
        auto cell = Person::formRowOf(form, column);
        ASSERT_TRUE(cell) << column << " has no row on screen";
        Person::tapView(cell->editTextField());
        Person::settle(0.3);
        for (char digit : digits) {
            auto key = findView<NumPadCollectionViewCell>(form.view(), [&](NumPadCollectionViewCell& k) {
                return k.window() && k.buttonObject() && k.buttonObject()->code() == std::string(1, digit);
            });
            ASSERT_TRUE(key) << "the keypad of " << column << " shows " << digit;
            Person::tapView(key);
            Person::settle(0.05);
        }
    }
    // A finger draws the points on the view, one move event per point, as the window host delivers a mouse drag.
    static void drawStroke(const std::shared_ptr<ui::View>& view, const std::vector<ui::Point>& points) {
        auto window = Person::window();
        auto at = [&](ui::Point p) { return view->convertPointToView(p, window.get()); };
        auto touch = ui::EventInjector::touchDown(*window, at(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i) {
            ui::EventInjector::wait(0.016);
            ui::EventInjector::touchMove(*window, touch, at(points[i]));
            Person::pump();
        }
        ui::EventInjector::touchUp(*window, touch);
        Person::pump();
    }
    // The line's field tapped, the keys typed on the keypad it opens, the keypad closed by a tap outside it.
    static void setLineField(TransactionsViewController& screen, std::int64_t line, const char* column,
                             const std::string& keys) {
        auto row = documentroads::lineRow(screen, line);
        ASSERT_TRUE(row) << "line " << line;
        auto field = row->getTextEditViewForColumn(column);
        ASSERT_TRUE(field && field->window()) << "line " << line << " shows " << column;
        Person::tapView(field);
        Person::settle();
        auto keypad = std::dynamic_pointer_cast<NumPadViewController>(topScreen());
        ASSERT_TRUE(keypad) << column << " opens the keypad";
        for (char key : keys) ASSERT_TRUE(keypad->typeHardwareKey(std::string(1, key))) << key;
        Person::settle(0.3);
        ASSERT_TRUE(keypad->popoverPresentationController());
        ASSERT_TRUE(keypad->popoverPresentationController()->userRequestedDismissal());
        Person::settle();
    }
    // The form's field: its keypad's keys where it opens one, else the text typed.
    static void tapDigitsOrType(EditTableViewController& form, const char* column, const std::string& text) {
        auto cell = Person::formRowOf(form, column);
        ASSERT_TRUE(cell) << column << " has no row on screen";
        auto field = cell->editTextField();
        ASSERT_TRUE(field) << column;
        Person::tapView(field);
        Person::settle(0.3);
        const auto inlineKey = [&](char key) {
            return findView<NumPadCollectionViewCell>(form.view(), [&](NumPadCollectionViewCell& k) {
                return k.window() && k.buttonObject() && k.buttonObject()->code() == std::string(1, key);
            });
        };
        if (inlineKey(text.front())) {
            for (char key : text) {
                auto cellKey = inlineKey(key);
                ASSERT_TRUE(cellKey) << "the keypad of " << column << " shows " << key;
                Person::tapView(cellKey);
                Person::settle(0.05);
            }
            return;
        }
        if (auto keypad = std::dynamic_pointer_cast<NumPadViewController>(topScreen())) {
            for (char key : text) ASSERT_TRUE(keypad->typeHardwareKey(std::string(1, key))) << key;
            Person::settle(0.3);
            if (keypad->popoverPresentationController())
                keypad->popoverPresentationController()->userRequestedDismissal();
            Person::settle();
            return;
        }
        ASSERT_TRUE(ui::EventInjector::typeText(text));
        ui::EventInjector::typeText("\n");
        Person::settle(0.3);
    }
    // The customer's signature image in the central database holds ink along the whole stroke drawn on a pad of
    // the bounds: at every tenth point of the stroke, some dark pixel lies within a few points of it.
    static void expectInkAlong(const programtest::Program& program, const std::string& code,
                               const std::vector<ui::Point>& stroke, const ui::Rect& pad) {
        ns::Error error;
        auto rows = program.central()->queryCentral(
            "SELECT signature FROM customer_signature WHERE customer = '" + code + "'", &error);
        ASSERT_TRUE(rows && !rows->empty())
            << "the signature reached the central database " << error.localizedDescription();
        const ns::Value blob = (*rows)[0].dictionary().at("signature");
        ASSERT_TRUE(blob.isData()) << blob.description().substr(0, 80);
        auto image = ui::Image::imageWithData(blob.data());
        ASSERT_TRUE(image) << "the stored signature is an image";
        const int w = image->pixelWidth();
        const int h = image->pixelHeight();
        const double sx = w / pad.width();
        const double sy = h / pad.height();
        auto dark = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h) return false;
            const std::uint32_t p = image->pixels()[static_cast<std::size_t>(y) * w + x];
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff, a = (p >> 24) & 0xff;
            return a > 128 && r + g + b < 3 * 128;
        };
        int inked = 0, sampled = 0;
        for (std::size_t i = 0; i < stroke.size(); i += 4) {
            ++sampled;
            const int cx = static_cast<int>(stroke[i].x * sx);
            const int cy = static_cast<int>(stroke[i].y * sy);
            const int reach = static_cast<int>(4 * std::max(sx, sy)) + 1;
            bool found = false;
            for (int y = cy - reach; y <= cy + reach && !found; ++y)
                for (int x = cx - reach; x <= cx + reach && !found; ++x) found = dark(x, y);
            inked += found;
        }
        EXPECT_EQ(inked, sampled) << "ink along the stroke in the stored " << w << "x" << h << " image";
    }
    // Waits until the central database answers `expected` for the query, at most `seconds` of real time.
    std::string waitForCentral(const std::string& sql, const std::string& expected, double seconds = 120) {
        std::string answer;
        Person::waitFor(
            [&] {
                Person::settle(0.5);
                answer = program.centralText(sql);
                return answer == expected;
            },
            seconds);
        return answer;
    }
};

TEST_F(StoreDayProgramTest, WhatAnEmployeeDoesReachesTheCentralDatabase) {
    const devserver::DemoLogin demo = storeLogin();
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    options.device = "tablet";
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        auto search = searchScreen();
        ASSERT_TRUE(search);
        shoot("01-search");

        // ---- A new customer in the club: the consent first, then the form with a card and a signature ----
        customerroads::startNewCustomerInClub(*search, kClub);
        std::shared_ptr<CustomerSignatureTermsAndChannelsViewController> consent;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                consent =
                    findScreen<CustomerSignatureTermsAndChannelsViewController>(Person::window()->rootViewController());
                return consent != nullptr || Person::alert();
            },
            30));
        ASSERT_TRUE(consent) << Person::alertText();
        Person::settle();
        shoot("02-consent-first");
        auto collection = consent->signatureCollectionView();
        ASSERT_TRUE(collection);
        auto terms = findView<SignatureTermsAndLoyalsCollectionViewCell>(collection);
        ASSERT_TRUE(terms && terms->termsYesButton());
        Person::tapView(terms->termsYesButton());
        Person::settle(0.3);
        for (const auto& dialog : terms->dialogs()) {
            auto answer = dialog->termYesButton();
            ASSERT_TRUE(answer);
            Person::scrollToAndTap(*collection, answer);
            if (Person::alert()) Person::answerAlert("buttonOK");
        }
        tapBarButton(*consent, true);
        std::shared_ptr<CustomerNewPageViewController> pages;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                Person::settle(0.2);
                pages = findScreen<CustomerNewPageViewController>(Person::window()->rootViewController());
                return pages != nullptr || Person::alert();
            },
            30))
            << "Next opens the new customer's pages";
        ASSERT_TRUE(pages) << Person::alertText();
        auto form = pages->customerEditViewController();
        ASSERT_TRUE(form);
        auto customer = form->customer();
        ASSERT_TRUE(customer);
        Person::typeIntoRow(*form, "fname", kFirstName);
        Person::typeIntoRow(*form, "lname", kLastName);
        tapDigitsInto(*form, "mobile", kMobile);
        shoot("03-form-typed");

        // A card: the cards row opens the customer's cards, whose add opens a new card.
        {
            auto cardsRow = Person::formRowOf(*form, "cardnumber");
            ASSERT_TRUE(cardsRow) << "the form shows the cards row";
            Person::tapView(cardsRow->editTextView() ? std::static_pointer_cast<ui::View>(cardsRow->editTextView())
                                                     : std::static_pointer_cast<ui::View>(cardsRow));
            Person::settle();
            auto navigation = pages->navigationController();
            ASSERT_TRUE(navigation);
            auto cards = std::dynamic_pointer_cast<CustomerCardDetailViewController>(navigation->topViewController());
            ASSERT_TRUE(cards && cards->addActionView()) << "the row opens the cards";
            Person::tapView(cards->addActionView()->actionViewButton());
            Person::settle();
            auto card = std::dynamic_pointer_cast<CustomerCardEditViewController>(navigation->topViewController());
            ASSERT_TRUE(card) << "Add opens a new card; top " << navigation->topViewController()->objectClass().name();
            Person::typeIntoRow(*card, "cardnumber", kCardNumber);
            shoot("03b-card");
            tapBarButton(*card, false);
            Person::settle();
            ASSERT_FALSE(Person::alert()) << Person::alertText();
            ASSERT_EQ(navigation->topViewController(), cards);
            shoot("03c-cards");
            tapBarButton(*cards, false);
            Person::settle();
            ASSERT_EQ(navigation->topViewController(), pages);
        }

        // The consent row: the signature drawn on the pad.
        auto consentRow = Person::formRowOf(*form, "termsAndSignature");
        ASSERT_TRUE(consentRow && consentRow->editTextView()) << "the form shows the consent row";
        Person::tapView(std::static_pointer_cast<ui::View>(consentRow->editTextView()));
        std::shared_ptr<SignaturePaintViewCollectionViewCell> pad;
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                // The consent screen pushed over the form (the first view of the consent lies below it).
                auto navigation =
                    form->navigationController() ? form->navigationController() : pages->navigationController();
                consent = std::dynamic_pointer_cast<CustomerSignatureTermsAndChannelsViewController>(
                    navigation ? navigation->topViewController() : nullptr);
                if (!consent || !consent->signatureCollectionView()) return false;
                auto signatures = consent->signatureCollectionView();
                return true;
            },
            30);
        ASSERT_TRUE(consent) << "the consent row opens the consent";
        {
            // A new customer's signature opens once the contact channels are answered: all of them.
            auto signatures = consent->signatureCollectionView();
            std::shared_ptr<SignatureChannelsCollectionViewCell> channels;
            for (double y = 0; !channels && y < signatures->contentSize().height;
                 y += signatures->bounds().height() / 2) {
                signatures->setContentOffset({0, y}, false);
                Person::settle(0.3);
                channels = findView<SignatureChannelsCollectionViewCell>(
                    signatures,
                    [](SignatureChannelsCollectionViewCell& c) { return c.channelsTableView() != nullptr; });
            }
            ASSERT_TRUE(channels) << "the consent shows the contact channels";
            auto table = channels->channelsTableView();
            const ui::Rect frame = table->convertRectToView(table->bounds(), signatures.get());
            signatures->setContentOffset(
                {0, std::max(0.0, std::min(frame.origin.y - 40,
                                           signatures->contentSize().height - signatures->bounds().height()))},
                false);
            Person::settle(0.3);
            shoot("04-channels");
            auto all = std::dynamic_pointer_cast<SignatureChannelsTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath{0, 1}));
            ASSERT_TRUE(all && all->channelAcceptButton()) << "the channels offer All of them";
            ASSERT_EQ(all->channelTitleLabel()->text(), "All of them");
            Person::tapView(all->channelAcceptButton());
            Person::settle();
            if (Person::alert()) Person::answerAlert("buttonOK");
            // The pages scrolled to the end, where the signature stands.
            Person::waitFor(
                [&] {
                    signatures->setContentOffset(
                        {0, std::max(0.0, signatures->contentSize().height - signatures->bounds().height())}, false);
                    Person::settle(0.3);
                    pad = findView<SignaturePaintViewCollectionViewCell>(
                        signatures, [](SignaturePaintViewCollectionViewCell& p) {
                            return p.signatureView() && p.signatureView()->window() &&
                                   p.signatureView()->bounds().height() > 40;
                        });
                    return pad != nullptr;
                },
                10);
        }
        if (!pad) shoot("04-no-pad");
        ASSERT_TRUE(pad) << "the consent row opens the signature page; top " << topScreen()->objectClass().name()
                         << (consent ? " modules " + std::to_string(consent->signatureModulesArray().size()) : "");
        shoot("04-signature-page");
        auto paper = pad->signatureView();
        ASSERT_TRUE(paper);
        {
            // The paper shown whole before drawing.
            auto signatures = consent->signatureCollectionView();
            const ui::Rect frame = paper->convertRectToView(paper->bounds(), signatures.get());
            signatures->setContentOffset({0, std::max(0.0, frame.origin.y - 40)}, false);
            Person::settle(0.3);
        }
        const ui::Rect bounds = paper->bounds();
        std::vector<ui::Point> stroke;
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            stroke.push_back({bounds.width() * (0.15 + 0.7 * t),
                              bounds.height() * (0.5 + 0.3 * std::sin(t * 2 * std::numbers::pi))});
        }
        const double offsetBefore = consent->signatureCollectionView()->contentOffset().y;
        drawStroke(paper, stroke);
        Person::settle(0.5);
        EXPECT_EQ(consent->signatureCollectionView()->contentOffset().y, offsetBefore) << "the page stays put";
        shoot("05-signed");
        EXPECT_EQ(consent->customerTerm()->accepted_sign(), ns::Value(1)) << "drawn";
        // Back to the form with the answers.
        tapBarButton(*consent, false);
        Person::settle();
        if (Person::alert()) shoot("05b-alert");
        ASSERT_FALSE(Person::alert()) << Person::alertText();

        // Saved: the form and its pages close.
        tapBarButton(*pages, true);
        const bool closed = Person::waitFor(
            [&] {
                Person::settle(0.2);
                return !findScreen<CustomerNewPageViewController>(Person::window()->rootViewController()) ||
                       Person::alert();
            },
            30);
        if (!closed) shoot("06-not-saved");
        ASSERT_TRUE(closed);
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        const std::string code = textOf(customer->code());
        ASSERT_FALSE(code.empty());
        EXPECT_EQ(deviceText("SELECT lname FROM customer WHERE code = '" + code + "'"), kLastName);

        // ---- Found by name ----
        ASSERT_TRUE(customerroads::searchFor(*search, kLastName)) << "the search ends";
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        ASSERT_EQ(search->tableViewRowCount(), 1) << "the new customer is found by name";
        ASSERT_TRUE(search->customerAtRow(0));
        EXPECT_EQ(textOf(search->customerAtRow(0)->code()), code);
        shoot("07-found");
        auto found = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
            search->searchResultsTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        ASSERT_TRUE(found);

        // ---- A sale of two lines, the second with a discount typed on its keypad ----
        customerroads::tapRowAction(found, "buttonSale");
        auto sale = waitForScreen<TransactionsViewController>(60);
        ASSERT_TRUE(sale) << Person::alertText();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        const auto engine = sale->tranObject();
        ASSERT_TRUE(engine && engine->dt());
        EXPECT_EQ(textOf(engine->dt()->customer()), code);
        const ns::Array items = deviceRows(
            "SELECT i.code FROM item i WHERE EXISTS (SELECT 1 FROM item_pricelist_collection p WHERE p.item = i.code "
            "AND p.price > 0) ORDER BY i.code LIMIT 2");
        ASSERT_EQ(items.size(), 2u) << "two priced items";
        std::vector<std::string> codes;
        for (const auto& row : items) codes.push_back(textOf(row.dictionary().at("code")));
        for (const auto& item : codes) documentroads::typeItem(*sale, item);
        ASSERT_EQ(sale->activeItemsArray().size(), 2u);
        setLineField(*sale, 0, "qty", "3");
        setLineField(*sale, 1, "disc_perc", "25");
        {
            // The totals' detail rows are cut while their area is closed (it shows the main row), on purpose.
            auto summary = sale->transactionSummaryContainerView();
            ASSERT_TRUE(summary);
            const ui::Rect f = summary->convertRectToView(summary->bounds(), nullptr);
            const std::string place = "{" + std::to_string(static_cast<int>(f.minX())) + "," +
                                      std::to_string(static_cast<int>(f.minY())) + " ";
            shoot("08-sale", [&](const testsupport::ScreenFinding& finding) {
                return finding.kind == testsupport::ScreenFinding::Kind::OutsideClippingAncestor &&
                       finding.view.find(place) != std::string::npos;
            });
        }
        const auto lines = engine->ptModelsArray();
        ASSERT_EQ(lines.size(), 2u);
        const double price2 = lines[1]->price().doubleValue();
        const double qty2 = lines[1]->qty().doubleValue();
        EXPECT_EQ(lines[0]->qty().doubleValue(), 3);
        EXPECT_EQ(lines[1]->disc_perc().doubleValue(), 25) << "the discount typed on the keypad";
        const double expectedDiscount = std::round(qty2 * price2 * 25) / 100;
        EXPECT_NEAR(lines[1]->disc_value().doubleValue(), expectedDiscount, 0.005) << "the discount is applied";
        const std::string map = engine->dt()->map().description();
        tapBarButton(*sale, true);
        Person::settle();
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        Person::waitFor([&] { return !Person::shown<TransactionsViewController>() || Person::alert(); }, 30);
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_EQ(deviceText("SELECT count(*) FROM pt WHERE map = " + map), "2");

        // ---- An activity recorded from the customer's row: a phone call with its action and a note ----
        // The search still lists the customer after the sale.
        ASSERT_EQ(search->tableViewRowCount(), 1);
        ASSERT_TRUE(search->customerAtRow(0));
        ASSERT_EQ(textOf(search->customerAtRow(0)->code()), code);
        found = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
            search->searchResultsTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        ASSERT_TRUE(found);
        customerroads::tapRowAction(found, CustomerSearchViewController::kActionActivity);
        auto activityForm = waitForScreen<CustomerActivityEditViewController>(30);
        ASSERT_TRUE(activityForm) << "the row's action entry opens the activity editor " << Person::alertText();
        Person::settle();
        shoot("08b-activity-new");
        const auto choose = [&](const char* column, const char* code) {
            auto item = activityForm->getItemForColumn(column);
            ASSERT_TRUE(item) << column;
            bool offered = false;
            for (const ns::Value& entry : item->listArray().value_or(ns::Array{}))
                offered = offered || textOf(EditTableViewItem::entryValueForKey(entry, "code")) == code;
            ASSERT_TRUE(offered) << column << " offers " << code;
            item->refreshWithColumnValue(ns::Value(code));
            activityForm->refreshEditView();
            Person::settle();
        };
        choose("activity", kActivityType);
        choose("action", kActivityAction);
        {
            // The notes are a text view: tapped, typed into, its editing ended.
            auto notesRow = Person::formRowOf(*activityForm, "notes");
            ASSERT_TRUE(notesRow && notesRow->editTextView()) << "the form shows the notes";
            Person::tapAndType(notesRow->editTextView(), kActivityNotes);
            notesRow->editTextView()->resignFirstResponder();
            Person::settle(0.3);
        }
        shoot("08c-activity-filled");
        ASSERT_TRUE(activityForm->isUpdateActionEnabled());
        tapBarButton(*activityForm, true);
        Person::waitFor([&] { return !Person::shown<CustomerActivityEditViewController>() || Person::alert(); }, 30);
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        const std::string activityId = activityForm->customerAt()->atid().description();
        EXPECT_EQ(deviceText("SELECT customer || '/' || activity || '/' || action FROM at WHERE atid = " + activityId),
                  code + "/" + kActivityType + "/" + kActivityAction);

        // ---- A price set in the price list ----
        chooseMenuEntry("priceListMenuID");
        auto prices = waitForScreen<ItemPriceListSearchViewController>(30);
        ASSERT_TRUE(prices) << "the entry opens the price list";
        waitForIndicator(*prices);
        auto priceField = prices->searchView()->searchTextField();
        ASSERT_TRUE(priceField);
        Person::tapAndType(priceField, codes[0]);
        ui::EventInjector::typeText("\n");
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                return !prices->listedItems().empty();
            },
            60);
        waitForIndicator(*prices);
        ASSERT_FALSE(prices->listedItems().empty());
        const std::string pricedItem = textOf(prices->listedItems().front()->code());
        auto priceRow = std::dynamic_pointer_cast<ItemPriceListSearchTableViewCell>(
            prices->searchResultsTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(priceRow);
        // The row tapped: its price's keypad, closed by a tap outside it.
        // The first tap ends the search's editing (on the blur over the list while it is typed), the second opens
        // the row's price on the keypad.
        Person::tapView(priceRow);
        Person::settle();
        Person::tapView(priceRow);
        Person::settle();
        auto priceKeypad = waitForScreen<NumPadViewController>();
        if (!priceKeypad) shoot("09b-no-keypad");
        ASSERT_TRUE(priceKeypad) << "the row opens the price's keypad";
        for (const char* key : {"2", "4", ".", "5", "0"}) ASSERT_TRUE(priceKeypad->typeHardwareKey(key)) << key;
        Person::settle(0.3);
        ASSERT_TRUE(priceKeypad->popoverPresentationController());
        ASSERT_TRUE(priceKeypad->popoverPresentationController()->userRequestedDismissal());
        Person::settle();
        waitForIndicator(*prices);
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        shoot("09-price-set");

        // ---- A discount value for a brand ----
        chooseMenuEntry("discountPoliciesMenuID");
        auto discounts = waitForScreen<DiscountPoliciesViewController>(30);
        ASSERT_TRUE(discounts);
        Person::tapView(discounts->footerAddView()->actionViewButton());
        Person::settle();
        auto picker = waitForScreen<DiscountPoliciesAddViewController>(10);
        ASSERT_TRUE(picker);
        std::optional<std::int64_t> twoDimensions;
        const ns::Array& offered = picker->modelResultsMutableArray();
        for (std::size_t i = 0; i < offered.size(); ++i)
            if (auto policy = offered[i].objectAs<DiscPolicy>(); policy && !textOf(policy->dim2()).empty())
                twoDimensions = static_cast<std::int64_t>(i);
        ASSERT_TRUE(twoDimensions);
        Person::tapView(picker->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, *twoDimensions}));
        Person::settle();
        tapBarButton(*picker, true);
        Person::settle();
        auto valueForm = waitForScreen<DiscPolicyDataEditViewController>(10);
        ASSERT_TRUE(valueForm && valueForm->discPolicyData());
        const std::string policyCode = textOf(valueForm->discPolicyData()->code());
        auto brands = valueForm->getItemForColumn("dim2");
        ASSERT_TRUE(brands);
        std::string brand;
        for (const ns::Value& entry : brands->listArray().value_or(ns::Array{})) {
            const std::string candidate = textOf(EditTableViewItem::entryValueForKey(entry, "code"));
            if (brand.empty() && program.centralText("SELECT count(*) FROM disc_policy_data WHERE code = '" +
                                                     policyCode + "' AND dim2 = '" + candidate + "'") == "0")
                brand = candidate;
        }
        ASSERT_FALSE(brand.empty());
        brands->refreshWithColumnValue(ns::Value(brand));
        valueForm->refreshEditView();
        Person::settle();
        tapDigitsOrType(*valueForm, "value", "12");
        shoot("10-discount-value");
        tapBarButton(*valueForm, true);
        Person::settle(2);
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_EQ(deviceText("SELECT value FROM disc_policy_data WHERE code = '" + policyCode + "' AND dim2 = '" +
                             brand + "' AND iscancelrow = 0"),
                  "12");

        // ---- An inbox card read: pulled up ----
        auto bar = main->getMenuUserBarButtonItemView();
        ASSERT_TRUE(bar && bar->notificationsButton());
        Person::tapView(bar->notificationsButton());
        auto inbox = waitForScreen<UserNotificationsViewController>(30);
        ASSERT_TRUE(inbox);
        auto unread = inboxroads::card(*inbox, kUnreadNotification);
        ASSERT_TRUE(unread);
        ASSERT_EQ(unread->notification()->reading().integerValue(), 0);
        Person::pullView(unread->notifView(), -unread->notifView()->bounds().height() / 3);
        EXPECT_EQ(unread->notification()->reading().integerValue(), 1);
        shoot("11-inbox");
        // The bell again closes the panel.
        Person::tapView(bar->notificationsButton());
        Person::settle();
        ASSERT_FALSE(findScreen<UserNotificationsViewController>(Person::window()->rootViewController()))
            << "the bell closes the inbox";

        // ---- The shift ended: the user's card closed from the users' list ----
        ASSERT_TRUE(bar->usersButton());
        Person::tapView(bar->usersButton());
        auto users = waitForScreen<LoggedInUsersViewController>(10);
        ASSERT_TRUE(users) << "the user's button opens the users";
        std::shared_ptr<LoggedInUsersCollectionViewCell> mine;
        for (const auto& cell : users->loggedInUsersCollectionView()->visibleCells())
            if (auto c = std::dynamic_pointer_cast<LoggedInUsersCollectionViewCell>(cell);
                c && c->attendance() && textOf(c->attendance()->iuser()) == demo.user)
                mine = c;
        ASSERT_TRUE(mine && mine->closeShiftButton());
        shoot("12-users");
        Person::tapView(mine->closeShiftButton());
        Person::settle();
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        // The shift's end waits for the device's changes to be sent, then closes the program.
        Person::waitFor([&] { return !users->isWaitingForSending(); }, 120);
        Person::settle(6);
        EXPECT_EQ(deviceText("SELECT count(*) FROM attendance WHERE iuser = '" + demo.user + "' AND finish IS NULL"),
                  "0");

        // ---- The central database ----
        const std::string c = "'" + code + "'";
        EXPECT_EQ(waitForCentral("SELECT lname || '/' || mobile FROM customer WHERE code = " + c,
                                 std::string(kLastName) + "/" + kMobile),
                  std::string(kLastName) + "/" + kMobile);
        EXPECT_EQ(program.centralText("SELECT count(*) FROM club_customer WHERE customer = " + c + " AND club = '" +
                                      kClub + "'"),
                  "1")
            << "the membership";
        EXPECT_EQ(program.centralText("SELECT cardnumber FROM customer_card WHERE customer = " + c), kCardNumber);
        EXPECT_EQ(program.centralText("SELECT accepted_sign FROM customer_term WHERE customer = " + c), "1");
        expectInkAlong(program, code, stroke, bounds);
        EXPECT_EQ(program.centralText("SELECT customer FROM dt WHERE map = " + map), code) << "the sale";
        EXPECT_EQ(program.centralText("SELECT count(*) FROM pt WHERE map = " + map), "2");
        EXPECT_EQ(program.centralText("SELECT qty FROM pt WHERE map = " + map + " AND item = '" + codes[0] + "'"), "3");
        EXPECT_EQ(program.centralText("SELECT disc_perc FROM pt WHERE map = " + map + " AND item = '" + codes[1] + "'"),
                  "25");
        const std::string centralDiscount =
            program.centralText("SELECT disc_value FROM pt WHERE map = " + map + " AND item = '" + codes[1] + "'");
        EXPECT_NEAR(std::atof(centralDiscount.c_str()), expectedDiscount, 0.005) << centralDiscount;
        EXPECT_NE(program.centralText("SELECT count(*) FROM pt_sales WHERE map = " + map), "0");
        EXPECT_EQ(program.centralText("SELECT price FROM item_pricelist_collection WHERE store = '" + demo.store +
                                      "' AND item = '" + pricedItem + "'"),
                  "24.5");
        EXPECT_EQ(program.centralText("SELECT value FROM disc_policy_data WHERE code = '" + policyCode +
                                      "' AND dim2 = '" + brand + "' AND iscancelrow = 0"),
                  "12");
        EXPECT_EQ(program.centralText("SELECT customer || '/' || activity || '/' || action || '/' || notes FROM at "
                                      "WHERE atid = " +
                                      activityId),
                  code + "/" + kActivityType + "/" + kActivityAction + "/" + kActivityNotes)
            << "the activity, its note as typed";
        EXPECT_EQ(program.centralText("SELECT reading FROM notification WHERE codeid = " +
                                      std::to_string(kUnreadNotification)),
                  "1");
        EXPECT_EQ(program.centralText("SELECT count(*) FROM attendance WHERE iuser = '" + demo.user +
                                      "' AND finish IS NOT NULL"),
                  "1");
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
