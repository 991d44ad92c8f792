// The reference store screen: a customer list built the plain way on the themed classes, as every screen of the
// application is meant to be written (no hand corrections for the bar, the skin or the colours): a navigation bar
// with a title and Done, a search field, a count label, a table of code-built themed cells laid out with
// constraints, a button, the platform alert, the skinned alert, and a pushed customer card. Each state is drawn in
// both skins at phone and tablet size into build/screens/reference/ (for people to look at, with the audit's
// findings beside them in findings.txt), and each must pass the screen audit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Strings.h"
#include "ui/Button.h"
#include "ui/EventInjector.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/Keyboard.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationBar.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;
using Items = ZOVNavigationItemMethods;
using ui::kLayoutPriorityDefaultHigh;
using ui::kLayoutPriorityRequired;

struct Customer {
    const char* name;
    const char* card;
    const char* city;
    const char* points;
    bool female;
};

const Customer kCustomers[] = {
    {"Eleni Papadopoulou", "4000 1234", "Athens", "1,250 pts", true},
    {"Nikos Georgiou", "4000 5521", "Piraeus", "80 pts", false},
    {"Maria Konstantinou", "4000 7781", "Thessaloniki", "12,400 pts", true},
    {"Yannis Alexiou", "4000 0093", "Patras", "0 pts", false},
    {"Sofia Dimitriou", "4000 3310", "Heraklion", "560 pts", true},
    {"Kostas Ioannou", "4000 8842", "Larissa", "2,015 pts", false},
    {"Anna Vlachou", "4000 1177", "Volos", "45 pts", true},
    {"Dimitris Karras", "4000 9090", "Ioannina", "310 pts", false},
    {"Katerina Nikolaou", "4000 6606", "Chania", "7,730 pts", true},
    {"Petros Markou", "4000 4141", "Kalamata", "99 pts", false},
    {"Irini Stavrou", "4000 2323", "Rhodes", "1,000 pts", true},
    {"Giorgos Antoniou", "4000 5656", "Kavala", "150 pts", false},
    {"Despina Lazarou", "4000 7878", "Serres", "640 pts", true},
    {"Vasilis Pappas", "4000 1010", "Drama", "20 pts", false},
    {"Christina Mavridou", "4000 3434", "Xanthi", "3,300 pts", true},
    {"Michalis Zervos", "4000 6767", "Corfu", "410 pts", false},
};

// A round portrait placeholder, as the list shows for customers without a photo.
ui::ImagePtr portrait(bool female) {
    ui::ImageRenderer renderer({40, 40}, 2);
    return renderer.image([&](ui::GraphicsContext& c) {
        c.setFillColor(female ? ui::Color::rgba(0.8, 0.36, 0.5) : ui::Color::rgba(0.27, 0.48, 0.78));
        c.fillEllipse(ui::Rect(0, 0, 40, 40));
        c.setFillColor(ui::Color::whiteColor());
        c.fillEllipse(ui::Rect(13, 7, 14, 14));
        c.fillEllipse(ui::Rect(8, 25, 24, 15));
    });
}

// The list's cell, built in code: portrait, name over card and city, points at the trailing edge.
class CustomerCell : public ZOVTableViewCell {
public:
    void show(const Customer& customer) {
        m_portrait->setImage(portrait(customer.female));
        m_name->setText(customer.name);
        m_detail->setText(std::string("Card ") + customer.card + " \xC2\xB7 " + customer.city);
        m_points->setText(customer.points);
    }

protected:
    void initialize() override {
        ZOVTableViewCell::initialize();
        const auto& content = contentView();
        m_portrait = ui::View::create<ZOVImageView>();
        UIViewConstraints::addSubview(content, m_portrait,
                                      Value{{"leading", 16}, {"centerHorizontal", 0}, {"width", 40}, {"height", 40}});
        m_points = ui::View::create<ZOVLabel>();
        m_points->setTextAlignment(ui::TextAlignment::Right);
        m_points->setFont(ui::Font::systemFontOfSize(15));
        // The points keep their whole width; the name and the card line give way.
        m_points->setContentHuggingPriority(kLayoutPriorityDefaultHigh, ui::LayoutConstraintAxis::Horizontal);
        m_points->setContentCompressionResistancePriority(kLayoutPriorityRequired,
                                                          ui::LayoutConstraintAxis::Horizontal);
        UIViewConstraints::addSubview(content, m_points, Value{{"trailing", 16}, {"centerHorizontal", 0}});
        m_name = ui::View::create<ZOVLabel>();
        m_name->setFont(ui::Font::boldSystemFontOfSize(17));
        UIViewConstraints::addSubview(content, m_name, Value{{"top", 10}, {"height", 22}});
        UIViewConstraints::addConstraints(m_portrait, Value{{"leading", 12}}, m_name);
        UIViewConstraints::addConstraints(m_points, Value{{"trailing", 8}}, m_name);
        m_detail = ui::View::create<ZOVLabel>();
        m_detail->setFont(ui::Font::systemFontOfSize(13));
        UIViewConstraints::addSubview(content, m_detail, Value{{"height", 18}});
        UIViewConstraints::addConstraints(m_name, Value{{"top", 2}}, m_detail);
        UIViewConstraints::addConstraints(m_portrait, Value{{"leading", 12}}, m_detail);
        UIViewConstraints::addConstraints(m_points, Value{{"trailing", 8}}, m_detail);
    }

private:
    std::shared_ptr<ZOVImageView> m_portrait;
    std::shared_ptr<ZOVLabel> m_name;
    std::shared_ptr<ZOVLabel> m_detail;
    std::shared_ptr<ZOVLabel> m_points;
};

// The rows of the customers whose name, card or city holds the typed text (all of them while nothing is typed),
// compared without regard to case.
class CustomerRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    CustomerRows() { filter(""); }

    void filter(const std::string& typed) {
        const std::string needle = ns::lowercased(typed);
        m_shown.clear();
        for (const Customer& customer : kCustomers) {
            const std::string haystack =
                ns::lowercased(std::string(customer.name) + " " + customer.card + " " + customer.city);
            if (haystack.find(needle) != std::string::npos) m_shown.push_back(&customer);
        }
    }
    std::size_t count() const { return m_shown.size(); }

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(m_shown.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath path) override {
        auto cell = std::dynamic_pointer_cast<CustomerCell>(table.dequeueReusableCell("CustomerCell", path));
        if (cell && path.row >= 0 && static_cast<std::size_t>(path.row) < m_shown.size())
            cell->show(*m_shown[static_cast<std::size_t>(path.row)]);
        return cell;
    }

private:
    std::vector<const Customer*> m_shown;
};

// The list screen.
class CustomerListScreen : public ZOVViewController {
public:
    std::shared_ptr<ZOVTextField> search;
    std::shared_ptr<ZOVLabel> count;
    std::shared_ptr<ZOVTableView> table;
    std::shared_ptr<ZOVButton> newCustomer;

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        zovNavigationItem()->applyNavigationTitle("Customers");
        zovNavigationItem()->addNavigationItemType(Items::kDone);
        const auto root = view();

        search = ui::View::create<ZOVTextField>();
        search->applyTheme(12, nullptr);
        search->setPlaceholder("Search by name, card or phone");
        UIViewConstraints::addSubview(root, search, Value{{"leading", 16}, {"trailing", 16}, {"height", 40}});
        search->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor(), 12)->setActive(true);

        // Each change of the typed text narrows the list and its count.
        search->addAction([this](ui::Control&, ui::Event*) { showMatches(); }, ui::ControlEventEditingChanged);

        count = ui::View::create<ZOVLabel>();
        UIViewConstraints::addSubview(root, count, Value{{"leading", 16}, {"trailing", 16}, {"height", 20}});
        UIViewConstraints::addConstraints(search, Value{{"top", 8}}, count);

        newCustomer = ui::View::create<ZOVButton>();
        newCustomer->setTitle("New customer", ui::ControlStateNormal);
        UIViewConstraints::addSubview(root, newCustomer, Value{{"leading", 16}, {"trailing", 16}, {"height", 48}});
        newCustomer->bottomAnchor()
            .constraintEqualToAnchor(root->safeAreaLayoutGuide()->bottomAnchor(), -16)
            ->setActive(true);

        table = ui::View::create<ZOVTableView>();
        table->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
        table->setRowHeight(64);
        table->registerCell("CustomerCell", [] { return ui::View::create<CustomerCell>(); });
        table->setDataSource(m_rows);
        table->setDelegate(m_rows);
        UIViewConstraints::addSubview(root, table, Value{{"leading", 0}, {"trailing", 0}});
        UIViewConstraints::addConstraints(count, Value{{"top", 8}}, table);
        UIViewConstraints::addConstraints(newCustomer, Value{{"bottom", 12}}, table);
        showMatches();
    }

private:
    void showMatches() {
        m_rows->filter(search->text());
        count->setText(std::to_string(m_rows->count()) + " customers");
        table->reloadData();
    }

    std::shared_ptr<CustomerRows> m_rows = std::make_shared<CustomerRows>();
};

// The pushed card of one customer.
class CustomerCardScreen : public ZOVViewController {
protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        // A card to read: the bar keeps its first place for the way back (a screen with its own first button there
        // gets none).
        zovNavigationItem()->applyNavigationTitle("Customer card");
        const auto root = view();
        auto name = ui::View::create<ZOVLabel>();
        name->setText(kCustomers[0].name);
        name->setFont(ui::Font::boldSystemFontOfSize(22));
        UIViewConstraints::addSubview(root, name, Value{{"leading", 16}, {"trailing", 16}, {"height", 30}});
        name->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor(), 20)->setActive(true);
        auto card = ui::View::create<ZOVLabel>();
        card->setText(std::string("Card ") + kCustomers[0].card + " \xC2\xB7 " + kCustomers[0].points);
        UIViewConstraints::addSubview(root, card, Value{{"leading", 16}, {"trailing", 16}, {"height", 22}});
        UIViewConstraints::addConstraints(name, Value{{"top", 8}}, card);
    }
};

class ReferenceScreenTest : public testsupport::ScreenTest {
protected:
    ReferenceScreenTest() : ScreenTest("reference") {}
    void SetUp() override { testsupport::useBundleFonts(); }

    // The list in the skin and form, shown in a new window.
    void show(const char* skin, const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        list = ZOVViewController::create<CustomerListScreen>();
        nav = ZOVNavigationController::createWithRoot(list);
        showInWindow(nav);
        window->layoutIfNeeded();
    }

    // The alert shown over the list (presented by the list or by its navigation controller).
    void dismissAlert() {
        for (ui::ViewControllerPtr presenter : {ui::ViewControllerPtr(list), ui::ViewControllerPtr(nav)}) {
            if (presenter->presentedViewController()) presenter->dismissViewControllerAnimated(false, nullptr);
        }
        pump();
    }

    // Every state of the screen in every skin and form; answers the audits by state name.
    std::vector<std::pair<std::string, testsupport::ScreenAuditReport>> shootEveryState() {
        std::vector<std::pair<std::string, testsupport::ScreenAuditReport>> out;
        for (const char* skin : testsupport::kScreenSkins) {
            for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
                const std::string prefix = std::string(skin) + "-" + form.name + "-";
                show(skin, form);
                out.emplace_back(prefix + "list", shoot(prefix + "list"));

                // Typing into the search field.
                list->search->becomeFirstResponder();
                ui::EventInjector::typeText("Pap");
                out.emplace_back(prefix + "search", shoot(prefix + "search"));
                list->search->resignFirstResponder();
                ui::Keyboard::sharedKeyboard().hide(0);

                AlertControllerMethods::showAlert(kAlertKindOKCancel, "alertTitleError", "errorMail", list);
                out.emplace_back(prefix + "alert", shoot(prefix + "alert"));
                dismissAlert();

                ZOVAlertControllerMethods::showAlert(kAlertKindOKCancel, "alertTitleError", "errorMail", list);
                out.emplace_back(prefix + "skinned-alert", shoot(prefix + "skinned-alert"));
                dismissAlert();

                nav->pushViewController(ZOVViewController::create<CustomerCardScreen>(), false);
                out.emplace_back(prefix + "pushed", shoot(prefix + "pushed"));
                if (!showsBackControl()) m_withoutBack.push_back(prefix + "pushed");
            }
        }
        writeFindings();
        return out;
    }

    // Whether the shown bar has a visible control in its leading third (the way back), with a title or an image.
    bool showsBackControl() const {
        std::shared_ptr<ui::View> bar = nav->customNavigationBarView();
        if (!bar || bar->isHidden()) bar = nav->navigationBar();
        std::function<bool(const std::shared_ptr<ui::View>&)> search = [&](const std::shared_ptr<ui::View>& view) {
            if (view->isHidden() || view->alpha() < 0.01) return false;
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
                const ui::Rect frame = button->convertRectToView(button->bounds(), bar.get());
                const bool shows = !button->currentTitle().value_or("").empty() || button->currentImage();
                if (shows && frame.width() > 0 && frame.midX() < bar->bounds().width() / 3) return true;
            }
            for (const auto& sub : view->subviews())
                if (search(sub)) return true;
            return false;
        };
        return bar && search(bar);
    }

    std::shared_ptr<CustomerListScreen> list;
    std::shared_ptr<ZOVNavigationController> nav;
    // The pushed states whose bar shows no way back.
    std::vector<std::string> m_withoutBack;
};

// The pictures people look at: every state drawn in both skins and forms, with its list and its bar in place.
TEST_F(ReferenceScreenTest, EveryStateIsDrawnInBothSkinsAndForms) {
    const auto shots = shootEveryState();
    ASSERT_EQ(shots.size(), std::size(testsupport::kScreenSkins) * std::size(testsupport::kScreenForms) * 5);
    for (const auto& [name, report] : shots) {
        auto image = ui::Image::imageWithContentsOfFile(screensDir() + "/" + name + ".png");
        ASSERT_NE(image, nullptr) << name;
        EXPECT_GT(image->pixelWidth(), 700) << name;
    }
    show("ZV", testsupport::kScreenForms[0]);
    EXPECT_FALSE(list->table->visibleCells().empty()) << "rows are shown";
    EXPECT_EQ(list->count->text(), "16 customers");
}

// Typing narrows the list to the customers that match, as the search picture shows; clearing it shows all again.
TEST_F(ReferenceScreenTest, TypedTextNarrowsTheList) {
    show("ZV", testsupport::kScreenForms[0]);
    list->search->becomeFirstResponder();
    ui::EventInjector::typeText("Pap");
    window->layoutIfNeeded();
    EXPECT_EQ(list->count->text(), "2 customers");
    EXPECT_EQ(list->table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(list->table->visibleCells().size(), 2u);
    list->search->setText("");
    list->search->sendActionsForControlEvents(ui::ControlEventEditingChanged);
    EXPECT_EQ(list->count->text(), "16 customers");
}

// Every state passes the audit, and a pushed screen shows the way back.
TEST_F(ReferenceScreenTest, EveryStatePassesTheScreenAudit) {
    for (const auto& [name, report] : shootEveryState())
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    for (const std::string& name : m_withoutBack)
        ADD_FAILURE() << name << ": the pushed screen's bar shows no way back";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
