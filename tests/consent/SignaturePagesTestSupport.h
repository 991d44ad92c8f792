// What the tests of the signature page, the channels page and the signature capture screen share: a host that
// records what the pages report, a page shown in a window as the consent screen drives it (delegate, language,
// container, status, term parameter, then the consent record, the customer and the reload of the customer values),
// and fingers on the window (taps and strokes) that go through the same path as a person's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConsentTestSupport.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/CustomerSignatureCollectionViewCell.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace signaturetest {

// The consent screen's side of a page: every report, in order.
class RecordingHost : public CustomerSignatureCollectionViewCellDelegate {
public:
    struct Report {
        bool allAnswered;
        bool shouldContinue;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
    void customerSignatureCollectionViewCellDidCheckAllOptions(CustomerSignatureCollectionViewCell&, bool all,
                                                               bool shouldContinue) override {
        reports.push_back({all, shouldContinue});
    }
};

class SignaturePagesTest : public consenttest::ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        apptest::addTranslations({
            {"labelContactWays", "Contact channels"},
            {"labelMultipleChoiseContactWays", "Choose how we may contact you"},
            {"labelAllNo", "None of them"},
            {"labelAllYes", "All of them"},
            {"labelSignature", "Signature"},
            {"labelSignatureMessage", "Please sign here"},
            {"labelTapSignatureMessage", "Tap here to sign"},
            {"labelHandModeSignature", "Signed on paper"},
            {"labelSingatureInHandMode", "The customer signed on paper"},
            {"labelSingatureOnServer", "The signature is kept on the server"},
            {"labelOnlineConsentSignature", "The consent was signed online"},
            {"labelReadMore", "Read more"},
            {"messageEditRequiredField", "Required"},
        });
    }

    // Opens a window in the skin and form with a plain screen, the container of the pages.
    void openScreen(const char* skin, const testsupport::ScreenForm& form) {
        screens.openWindow(skin, form);
        root = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(root);
    }

    // The page of the nib, placed in the screen at the screen's width and driven as the consent screen does, with
    // status 2 (opened).
    template <class Page>
    std::shared_ptr<Page> showPage(const std::string& nib, const std::shared_ptr<TermParam>& param,
                                   const std::shared_ptr<CustomerTerm>& term, const std::shared_ptr<Customer>& customer,
                                   std::int64_t status = 2, const std::function<void(Page&)>& byKey = {}) {
        auto page = ZOVCollectionViewCell::newFromXibName<Page>(nib);
        EXPECT_TRUE(page) << nib;
        if (!page) return page;
        const double width = root->view()->bounds().size.width;
        page->setFrame(ui::Rect(0, 0, width, root->view()->bounds().size.height));
        root->view()->addSubview(page);
        page->setSignatureCollectionCellDelegate(host);
        page->setSelectedLanguage("en");
        page->setContainerViewController(root);
        page->setStatus(status);
        if (status > 0) page->setTermParam(param);
        page->setCustomerTerm(term);
        page->setCustomer(customer);
        if (byKey) byKey(*page);
        page->reloadSignatureCellForCustomerValues();
        settle();
        fit(*page);
        return page;
    }
    // Gives the page the height it reports, as the consent screen's layout does.
    void fit(CustomerSignatureCollectionViewCell& page) {
        const float height = page.recalculateCellHeightForContent();
        page.setFrame(ui::Rect(0, 0, root->view()->bounds().size.width, height));
        settle();
    }

    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<ZOVViewController> root;
};

}  // namespace signaturetest
