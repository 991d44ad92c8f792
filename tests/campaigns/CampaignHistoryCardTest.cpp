// The history cards of a campaign customer: the status icon only on the last card and by the row's status, the line
// to the next card and the shadow; the appointment's start only for an activity of type group 1; a card without a
// recording date; the day-and-time form of the tablet and the phone; and the status icon readable on the last card in
// both skins.
#include <gtest/gtest.h>

#include "CampaignRowsTestSupport.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "campaigns/CampaignTranDetailHistoryCollectionViewCell.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace campaignrows;
using Card = CampaignTranDetailHistoryCollectionViewCell;

class CampaignHistoryCardTest : public CampaignRowsTest {
protected:
    CampaignHistoryCardTest() : CampaignRowsTest("campaign-history") {}
    std::shared_ptr<Card> card(const char* skin = "ZV",
                               const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        screens.openWindow(skin, form);
        auto c = ZOVCollectionViewCell::newFromXibName<Card>(std::string(Card::kNibName));
        EXPECT_TRUE(c);
        return c;
    }
};

TEST_F(CampaignHistoryCardTest, TheLastCardCarriesTheRowsStatusIcon) {
    const struct {
        const char* name;
        ns::Value status;
        bool last;
        const char* image;
    } cases[] = {
        {"completed", ns::Value(1), true, "completedImageView"},
        {"pending", ns::Value(2), true, "statusPendingImageView"},
        {"rejected", ns::Value(3), true, "canceledImageView"},
        {"no status", ns::Value(0), true, "canceledImageView"},
        {"none at all", ns::Value(), true, "canceledImageView"},
        {"an earlier card", ns::Value(1), false, "completedImageView"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = card();
        shown->setIsLastAction(c.last);
        shown->setStatus(c.status);
        EXPECT_EQ(shown->statusImageName(), c.image);
        EXPECT_EQ(shown->statusImageView()->alpha(), c.last ? 1 : 0);
        EXPECT_EQ(shown->cellLineImageRightView()->alpha(), c.last ? 0 : 1) << "no line after the last card";
    }
}

TEST_F(CampaignHistoryCardTest, TheLastCardsStatusIconStandsOutFromWhatIsBehindIt) {
    // The icon is drawn in its status colour over its own background, or over the card's when that is clear.
    const auto opaque = [](const ui::ColorPtr& colour) { return colour && colour->alpha() > 0.99; };
    for (const char* skin : testsupport::kScreenSkins) {
        for (int status : {1, 2, 3}) {
            SCOPED_TRACE(std::string(skin) + " status " + std::to_string(status));
            auto shown = card(skin);
            shown->setIsLastAction(true);
            shown->setStatus(ns::Value(status));
            const ui::ColorPtr icon = shown->statusImageView()->tintColor();
            const ui::ColorPtr own = shown->statusImageView()->backgroundColor();
            const ui::ColorPtr behind = opaque(own) ? own : shown->containerView()->backgroundColor();
            ASSERT_TRUE(opaque(icon) && opaque(behind));
            const double ratio = testsupport::ScreenAudit::contrastRatio(
                icon->red(), icon->green(), icon->blue(), behind->red(), behind->green(), behind->blue());
            EXPECT_GE(ratio, 3.0) << "the icon blends into the card";
        }
    }
}

TEST_F(CampaignHistoryCardTest, TheAppointmentDateShowsOnlyForAnAppointment) {
    auto l = line("C1", "Eleni Georgiou");
    const struct {
        const char* name;
        const char* activity;
        const char* tablet;
        const char* phone;
        const char* appointment;
    } cases[] = {
        {"a call", "CALL", "Mar 02 - 10:15", "Mar 02 10:15", ""},
        {"an appointment", "APP", "Mar 02 - 10:15", "Mar 02 10:15", "Mar 12 - 17:00"},
        {"an unknown code", "ZZZ", "Mar 02 - 10:15", "Mar 02 10:15", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = activity(*l, c.activity, "2026-03-02 10:15:00", "  ", "2026-03-12 17:00:00");
        for (const auto& form : testsupport::kScreenForms) {
            const bool phone = std::string(form.name) == "phone";
            auto shown = card("ZV", form);
            shown->setModelObject(a);
            EXPECT_EQ(shown->dateTimeDataLabel()->attributedText().string(), phone ? c.phone : c.tablet);
            const std::string appointment = shown->appointmentDateDataLabel()->attributedText().string();
            EXPECT_EQ(appointment.empty(), std::string(c.appointment).empty()) << appointment;
            EXPECT_EQ(shown->atNotesLabel()->text(), "") << "blank notes show nothing";
            if (std::string(c.activity) == "ZZZ") {
                EXPECT_EQ(shown->atTitleLabel()->text(), "ZZZ") << "a code without a type shows itself";
            }
            if (phone) {
                EXPECT_FALSE(shown->arrowImageview()) << "phone cards have no pointer";
            }
        }
    }
    // Without a recording date the card shows no date.
    auto a = activity(*l, "CALL", "2026-03-02 10:15:00", "No answer");
    a->setCurdate(ns::Value());
    auto shown = card();
    shown->setModelObject(a);
    EXPECT_EQ(shown->dateTimeDataLabel()->attributedText().string(), "");
    EXPECT_EQ(shown->atNotesLabel()->text(), "No answer");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
