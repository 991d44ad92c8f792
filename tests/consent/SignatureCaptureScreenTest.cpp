// The phone's signature capture screen: the first stroke enables clear and hides the prompt, every stroke stores
// the whole drawing as a JPEG of the drawing view's size with the time of drawing, clear empties the drawing and
// the record's image but keeps the date, reopening after the record lost its image shows an empty drawing, and Done
// tells the delegate and closes the modal container; drawn in both skins.
#include <gtest/gtest.h>

#include "SignaturePagesTestSupport.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "consent/SignatureViewViewController.h"
#include "records/CustomerSignature.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

class DoneListener : public SignatureViewViewControllerDelegate {
public:
    int done = 0;
    void signatureViewViewControllerDidDoneButtonTapped(SignatureViewViewController&) override { ++done; }
};

class SignatureCaptureScreenTest : public signaturetest::SignaturePagesTest {
protected:
    void SetUp() override {
        SignaturePagesTest::SetUp();
        signature = std::make_shared<CustomerSignature>();
        signature->initWithDefaultValues();
        signature->setCustomer(ns::Value("C1"));
    }
    std::shared_ptr<SignatureViewViewController> present(const char* skin = testsupport::kScreenSkins[0]) {
        openScreen(skin, testsupport::kScreenForms[0]);
        if (!capture) {
            capture = ZOVViewController::newFromXib<SignatureViewViewController>();
            capture->setSignatureViewDelegate(listener);
            capture->setCustomerSignature(signature);
        }
        capture->updateLanguage(std::string("en"));
        container = TopContainerViewController::presentFromBottomVC(capture, root);
        settle();
        return capture;
    }
    // The record's curdate lies between `before` and now: the time the stroke ended.
    void expectDrawnSince(const ns::Date& before) const {
        ASSERT_TRUE(signature->curdate().isDate());
        EXPECT_LE(before, signature->curdate().dateValue());
        EXPECT_LE(signature->curdate().dateValue(), clock->now());
    }
    ns::Data stored() const { return signature->signature().isData() ? signature->signature().data() : ns::Data(); }

    std::shared_ptr<CustomerSignature> signature;
    std::shared_ptr<DoneListener> listener = std::make_shared<DoneListener>();
    std::shared_ptr<SignatureViewViewController> capture;
    std::shared_ptr<TopContainerViewController> container;
};

TEST_F(SignatureCaptureScreenTest, StrokesStoreTheWholeDrawingAndClearEmptiesIt) {
    auto screen = present();
    auto pad = screen->signatureView();
    ASSERT_TRUE(pad && pad->window()) << "the drawing view is on screen";
    EXPECT_FALSE(screen->clearSignatureButton()->isEnabled());
    EXPECT_EQ(screen->signatureLabel()->alpha(), 1);

    const ns::Date firstStart = clock->now();
    stroke(pad, {0.1, 0.5}, {0.5, 0.3});
    EXPECT_TRUE(screen->clearSignatureButton()->isEnabled());
    EXPECT_EQ(screen->signatureLabel()->alpha(), 0);
    const ns::Data first = stored();
    ASSERT_FALSE(first.empty());
    auto image = ui::Image::imageWithData(first);
    ASSERT_TRUE(image) << "the stored bytes are an image";
    EXPECT_EQ(image->size().width, pad->bounds().size.width);
    EXPECT_EQ(image->size().height, pad->bounds().size.height);
    EXPECT_EQ(first, SignatureViewViewController::signatureJpegData(*pad, 0.0)) << "quality 0.0";
    expectDrawnSince(firstStart);

    clock->advance(7);
    const ns::Date secondStart = clock->now();
    stroke(pad, {0.5, 0.7}, {0.9, 0.4});
    EXPECT_TRUE(screen->clearSignatureButton()->isEnabled());
    EXPECT_EQ(screen->signatureLabel()->alpha(), 0);
    EXPECT_NE(stored(), first) << "the second stroke replaces the image with the whole drawing";
    expectDrawnSince(secondStart);
    const ns::Value drawn = signature->curdate();

    tap(screen->clearSignatureButton());
    settle();
    EXPECT_FALSE(pad->isSigned());
    EXPECT_TRUE(signature->signature().isNull());
    EXPECT_FALSE(screen->clearSignatureButton()->isEnabled());
    EXPECT_EQ(screen->signatureLabel()->alpha(), 1);
    EXPECT_EQ(signature->curdate(), drawn) << "clear keeps the date";
}

TEST_F(SignatureCaptureScreenTest, DoneTellsTheDelegateClosesAndReopeningFollowsTheRecord) {
    auto screen = present();
    stroke(screen->signatureView(), {0.2, 0.2}, {0.8, 0.8});
    ASSERT_FALSE(stored().empty());
    screen->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(listener->done, 1);
    EXPECT_FALSE(screen->isViewControllerVisible()) << "the container closed";

    // Still signed: the drawing stays.
    present();
    EXPECT_TRUE(screen->signatureView()->isSigned());
    screen->didDoneButtonTapped(nullptr);
    settle();

    // The record lost its image (the page cleared it): the drawing is empty on the next appearance.
    signature->setSignature(ns::Value());
    present();
    EXPECT_FALSE(screen->signatureView()->isSigned());
    EXPECT_FALSE(screen->clearSignatureButton()->isEnabled());
    screen->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(listener->done, 3);
    EXPECT_TRUE(signature->signature().isNull()) << "Done on an empty drawing leaves no image";
}

TEST_F(SignatureCaptureScreenTest, ScreenPassesTheAuditInBothSkins) {
    for (const char* skin : testsupport::kScreenSkins) {
        capture.reset();
        auto screen = present(skin);
        stroke(screen->signatureView(), {0.15, 0.6}, {0.45, 0.35});
        stroke(screen->signatureView(), {0.45, 0.35}, {0.85, 0.55});
        const std::string name = std::string(skin) + "-phone-signature-capture";
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
