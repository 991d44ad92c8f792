// What the campaign row tests share: a real database file with the activity types, the campaigns (one run's, two
// repeated ones with their activities and status captions), the channels the consent rules know, records of a
// campaign transaction's customer and of repeated-campaign calls filled as the fetches fill them, the customer's
// activities within the campaign, the application's skins, pictures and strings, and a window. The host screen
// holds the rows as the campaign screens do: it owns the records, sizes the rows (65 points, the open panel
// 120 or 150 more, a call's other campaigns 65 each) and records what the rows tell it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AgendaTestSupport.h"
#include "AppTestSupport.h"
#include "Categories/UIViewConstraints.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "campaigns/CampaignTranTableViewCell.h"
#include "ns/Bundle.h"
#include "ns/Format.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "orm/NEBOrmModel.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignTranDetail.h"
#include "records/RecordValues.h"
#include "ui/LayoutConstraint.h"

namespace campaignrows {

// Whole seconds since 1970. It reads as 14:20 only because SetUp also switches the default time
// zone to GMT.
constexpr double kNow = 1773152400;  // 2026-03-10 14:20:00 GMT
constexpr double kRowHeight = 65;

// One row of the host: its record, its type and its open panel.
struct HostRow {
    // Not explicit, so a bare record pointer converts to a row: the campaign transaction type, no
    // panel open and no other campaigns.
    HostRow(std::shared_ptr<NEBOrmModel> r, std::int32_t t = CampaignTranTableViewCell::kTypeCampaignTran,
            std::string p = "", std::vector<std::shared_ptr<CampaignRepeatedTran>> o = {})
        : record(std::move(r)), type(t), panel(std::move(p)), others(std::move(o)) {}
    std::shared_ptr<NEBOrmModel> record;
    std::int32_t type{CampaignTranTableViewCell::kTypeCampaignTran};
    std::string panel;
    // These add height only while neither the history nor the more-info panel is open; see
    // heightOf.
    std::vector<std::shared_ptr<CampaignRepeatedTran>> others;
};

// The table asks this host for rows, heights and cells, and the cells report taps back to it. A
// tap changes the panel kept in `rows`, and the next height request reads it from there, so `rows`
// is the one place that decides how tall a row is.
class CampaignRowsHost : public ZOVViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public CampaignTranTableViewCellDelegate,
                         public ResizableTableViewCellDelegate {
public:
    std::vector<HostRow> rows;
    // Read once, in viewDidLoad, so it must be set before the view loads; show() does so.
    bool withHeader{false};
    std::shared_ptr<ZOVTableView> table;
    std::shared_ptr<CampaignTranTableViewCell> header;
    std::vector<std::string> chosen;   // panel strings told
    std::vector<std::string> resized;  // resize requests, by the panel open at the time
    std::vector<std::string> opened;   // customers asked for

    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        // With a header the table starts 65 points down and is 65 points shorter, which leaves the
        // strip's place free; without one it fills the view.
        const double top = withHeader ? kRowHeight : 0;
        table =
            ui::View::create<ZOVTableView>(ui::Rect(0, top, view()->bounds().width(), view()->bounds().height() - top));
        table->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        // One nib is registered under three identifiers, so a cell is reused only for rows of its
        // own type. A HostRow must have type 1, 2 or 3, because nothing is registered for another
        // identifier.
        for (std::int32_t type : {1, 2, 3}) table->registerNib(CampaignTranTableViewCell::kNibName, identifier(type));
        // shared_from_this needs the host to be owned by a shared_ptr already, so it has to be
        // made through create, as show() does, and not on the stack.
        table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
        view()->addSubview(table);
        if (withHeader) {
            // The host puts only the content view on screen, not the cell itself, so this field is
            // what the host holds the cell by after loading.
            header = ZOVTableViewCell::newFromXibName<CampaignTranTableViewCell>(
                std::string(CampaignTranTableViewCell::kNibName));
            header->loadAsHeader();
            // As the agenda's page places it: the header's content pinned to a strip over the list.
            auto strip = ui::View::create<ZOVView>();
            UIViewConstraints::addSubview(
                view(), strip, ns::Value{{"Top", 0}, {"Leading", 0}, {"Trailing", 0}, {"Height", kRowHeight}});
            auto content = header->myContentView();
            // The strip already fixes the height at 65 points. The content is pinned inside it, so
            // its own height constraint is switched off rather than left to compete.
            if (auto height = header->myContentViewHeightLayoutConstraint()) height->setActive(false);
            content->removeFromSuperview();
            UIViewConstraints::addSubview(strip, content, ns::Value());
        }
    }
    static std::string identifier(std::int32_t type) { return "campaignRow" + std::to_string(type); }

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(rows.size());
    }
    // An open panel wins over the other campaigns, which are then not counted. History gives 65 +
    // 150 = 215 and more info 65 + 120 = 185. With any other panel string, two other campaigns
    // give 65 + 2 * 65 = 195, and none gives the plain 65.
    double heightOf(const HostRow& row) const {
        if (row.panel == CampaignTranTableViewCell::kHistory) return kRowHeight + 150;
        if (row.panel == CampaignTranTableViewCell::kMoreInfo) return kRowHeight + 120;
        return kRowHeight + kRowHeight * static_cast<double>(row.others.size());
    }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath path) override {
        return static_cast<ui::Float>(heightOf(rows[static_cast<std::size_t>(path.row)]));
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t, ns::IndexPath path) override {
        const HostRow& entry = rows[static_cast<std::size_t>(path.row)];
        auto row =
            std::dynamic_pointer_cast<CampaignTranTableViewCell>(t.dequeueReusableCell(identifier(entry.type), path));
        // The cell may come back from another row, so each value is set every time, empty ones
        // included; skipping an empty panel or list would leave the previous row's state showing.
        row->setCustomerOtherCampaignArray(entry.others);
        row->setModelObject(ns::Value(std::static_pointer_cast<ns::Object>(entry.record)));
        // A campaign transaction's customer belongs to the one-run campaign of the fixtures. Only
        // a repeated call carries a campaign code of its own, and that replaces this default.
        std::string campaign = "SPRING";
        if (auto call = std::dynamic_pointer_cast<CampaignRepeatedTran>(entry.record))
            campaign = textOf(call->campaign());
        row->setCampaign(campaign);
        // The content and the separator together make 65 points. The constant does not follow
        // heightOf, so in a 215-point history row the other 150 points are left to the panel.
        if (auto height = row->myContentViewHeightLayoutConstraint())
            height->setConstant(kRowHeight - row->customSeparatorHeight());
        row->setSelectedButtonString(entry.panel);
        row->setCampaignTranCellType(entry.type);
        auto self = std::dynamic_pointer_cast<CampaignRowsHost>(shared_from_this());
        row->setTranDetailCellDelegate(self);
        row->setContainerViewController(self);
        return row;
    }
    // Gives rows.size() when the table has no path for the cell, so callers must compare the
    // result with rows.size() before indexing.
    std::size_t indexOf(ui::TableViewCell& cell) const {
        auto path = table->indexPathForCell(&cell);
        return path ? static_cast<std::size_t>(path->row) : rows.size();
    }
    bool answersCampaignTranTableViewCell(CampaignTranOperation) const override { return true; }
    // The string is recorded even when the cell has no index path, so `chosen` holds every
    // notification in the order it came.
    void campaignTranTableViewCellDidSelectButtonString(ZOVTableViewCell& row, const std::string& panel) override {
        chosen.push_back(panel);
        const std::size_t i = indexOf(row);
        // Only a row whose panel is already open switches to the new one here. A closed row stays
        // closed in `rows`, and it is the resize callback below that opens it.
        if (i < rows.size() && !rows[i].panel.empty()) rows[i].panel = panel;
        // An empty update pair makes the table ask for the heights again without reloading cells,
        // as in UIKit. The panel must therefore be stored before it.
        table->beginUpdates();
        table->endUpdates();
    }
    void zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell&,
                                                                         const std::string& code) override {
        opened.push_back(code);
    }
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button&) override {
        // A cast to a reference throws std::bad_cast for any other kind of cell, so a wrong sender
        // fails the test instead of being ignored.
        auto& row = dynamic_cast<CampaignTranTableViewCell&>(cell);
        const std::size_t i = indexOf(row);
        resized.push_back(row.selectedButtonString());
        // The cell's own selection is copied whether it is empty or not, so this callback can both
        // open and close a panel, unlike the one above.
        if (i < rows.size()) rows[i].panel = row.selectedButtonString();
        table->beginUpdates();
        table->endUpdates();
    }
    // Gives null when the table has no cell on screen for that index, so tests should check the
    // result before using it. The table exists only after viewDidLoad.
    std::shared_ptr<CampaignTranTableViewCell> rowAt(std::size_t i) const {
        return std::dynamic_pointer_cast<CampaignTranTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(static_cast<std::int64_t>(i), 0)));
    }
};

class CampaignRowsTest : public apptest::AppRecordsTest {
protected:
    explicit CampaignRowsTest(const std::string& area) : screens(area) {}

    void SetUp() override {
        // The base goes first: the clock and the database used further down come from it.
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        // The resources are linked into the bundle directory, not copied. A link that exists is
        // kept, and since TearDown does not remove them, later tests find them in place.
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(bundle / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                bundle / resource);
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        AppImageGroups::install();
        // The default zone is global to the process, so it is remembered here and put back in
        // TearDown; otherwise GMT would leak into later tests.
        m_zone = ns::TimeZone::defaultTimeZone();
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());
        clock->setNow(ns::Date::fromTimeIntervalSince1970(kNow));
        apptest::rawExecute(
            "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'GOLD')");
        apptest::rawExecute("INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold club', 1)");
        apptest::rawExecute(
            "INSERT INTO activity (code, descr, type, type_group) VALUES ('CALL', 'Phone call', 6, 2), "
            "('APP', 'Appointment in store', 1, 1), ('SMS', 'Text message', 4, 2)");
        // Only WEEKLY and BIRTH have `repeated` set to 1. SPRING, with 0, is the campaign the host
        // gives to rows that are not repeated calls.
        apptest::rawExecute(
            "INSERT INTO campaign (code, descr, repeated, sort) VALUES ('SPRING', 'Spring offers', 0, 1), "
            "('WEEKLY', 'Weekly calls', 1, 2), ('BIRTH', 'Birthday wishes', 1, 3)");
        apptest::rawExecute(
            "INSERT INTO campaign_activity (campaign, activity, status, contact_way) VALUES "
            "('WEEKLY', 'CALL', 1, 1), ('WEEKLY', 'SMS', 3, 3), ('BIRTH', 'CALL', 1, 1), ('SPRING', 'CALL', 1, 1)");
        // Code 1 is the one line() gives a customer by default. The NOCHECK that call() uses is
        // deliberately absent from this table's rows here.
        apptest::rawExecute(
            "INSERT INTO communication_way (code, descr, typeway, active) VALUES ('1', 'E-mail', 'email', 1), "
            "('2', 'Phones', 'phones', 1)");
        // The rows above were written with plain SQL, past the record layer, so models it may have
        // cached are dropped before a test reads them.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        // The window goes first, while the database and the GMT zone that its screens were built
        // with are still there.
        screens.TearDown();
        ns::TimeZone::setDefaultTimeZone(m_zone);
        AppRecordsTest::TearDown();
    }

    template <class R>
    static void fillCustomer(R& r, const std::string& name, const std::string& codes) {
        // These values are set on the object in memory only. Both record types have the same
        // setters, which is why one template serves them.
        r.setCustomerFullName(ns::Value(name));
        r.setCustomerCommunicationPreferred(ns::Value(std::string("E-mail, Phones")));
        r.setCustomerFullPhone(ns::Value(std::string("2101234567")));
        r.setCustomerFullMobile(ns::Value(std::string("6912345678")));
        r.setCustomerEmail(ns::Value(std::string("eleni@example.com")));
        r.setCustomerAddress(ns::Value(std::string("Ermou 12, Athens")));
        r.setCustomerCommunicationCodes(ns::Value(codes));
    }
    // A campaign transaction's customer, stored.
    static std::shared_ptr<CampaignTranDetail> line(const std::string& customer, const std::string& name,
                                                    int status = 2, const std::string& codes = "1") {
        auto l = std::make_shared<CampaignTranDetail>();
        l->initWithDefaultValues();
        // Every line gets map 7, so several lines in one test share that number and are told apart
        // by customer.
        l->setMap(ns::Value(7));
        l->setCustomer(ns::Value(customer));
        l->setClub(ns::Value(std::string("GOLD")));
        l->setMore_info(ns::Value(std::string("Asked about the new coats")));
        l->setNotes(ns::Value(std::string("Call after six")));
        l->setStatus(ns::Value(status));
        l->saveOnConnection(nullptr);
        // Filled after the save, so the save above does not see these values; a record read again
        // from the table would need filling again.
        fillCustomer(*l, name, codes);
        return l;
    }
    // A repeated-campaign call, stored.
    static std::shared_ptr<CampaignRepeatedTran> call(std::int64_t map, const std::string& customer,
                                                      const std::string& campaign, const std::string& name,
                                                      int status = 0) {
        apptest::rawExecute(ns::format(
            "INSERT INTO campaign_repeated_tran (map, pda, store, customer, club, campaign, insdate, iscanceled, "
            "iuser, curdate, status) VALUES (%@, 'SRV', 'S1', '%@', 'GOLD', '%@', '2026-03-10 09:00:00', 0, 'U1', "
            "'2026-03-01 00:00:00', %@)",
            map, customer, campaign, status));
        // The call is read back by the same map, pda and customer that were just inserted, so the
        // 'SRV' here must match the one in the INSERT. The result is null if no row is found, and
        // the caller then gets null.
        auto c = CampaignRepeatedTran::initWithMap(ns::Value(map), "SRV", customer);
        if (c) fillCustomer(*c, name, "NOCHECK");
        return c;
    }
    // An activity of the customer within the line's campaign transaction.
    static std::shared_ptr<At> activity(const CampaignTranDetail& l, const std::string& code, const std::string& when,
                                        const std::string& notes, const std::string& start = "") {
        auto a = std::make_shared<At>();
        a->initWithDefaultValues();
        a->setCustomer(l.customer());
        a->setActivity(ns::Value(code));
        // The map and pda copied from the line tie the activity to its campaign transaction, and
        // the customer narrows it to that line.
        a->setMap_campaign(l.map());
        a->setPda_campaign(l.pda());
        a->setNotes(ns::Value(notes));
        a->setCurdate(ns::Value(apptest::gmt(when)));
        // Without a start text the field keeps what the default values gave it.
        if (!start.empty()) a->setStart(ns::Value(apptest::gmt(start)));
        a->saveOnConnection(nullptr);
        // The record layer stamps the recording time on a new activity: the test's own comes back afterwards.
        apptest::rawExecute(ns::format("UPDATE at SET curdate = '%@' WHERE atid = %@ AND pda = '%@'", when, a->atid(),
                                       textOf(a->pda())));
        // The UPDATE changed only the stored row, so the object is set to match. `when` is used
        // both as SQL text and through apptest::gmt, so its format must suit both, such as
        // 2026-03-10 09:00:00.
        a->setCurdate(ns::Value(apptest::gmt(when)));
        return a;
    }

    std::shared_ptr<CampaignRowsHost> show(const char* skin, const testsupport::ScreenForm& form,
                                           std::vector<HostRow> rows, bool withHeader = false) {
        screens.openWindow(skin, form);
        auto host = ZOVViewController::create<CampaignRowsHost>();
        // Rows and header flag go in before the host is shown, because showing it loads the view,
        // which reads the flag and lets the table ask for rows.
        host->rows = std::move(rows);
        host->withHeader = withHeader;
        screens.showInWindow(ZOVNavigationController::createWithRoot(host));
        settle();
        return host;
    }
    void settle() {
        // Four rounds of half a second move the clock on by 2 seconds, so after show() it stands
        // at 14:20:02. Several rounds let work started by one pump or layout finish in the next.
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }

    testsupport::ScreenWindow screens;

private:
    ns::TimeZone m_zone;
};

}  // namespace campaignrows
