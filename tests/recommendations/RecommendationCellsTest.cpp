// The product cells of the personal recommendation screen: the stored times of a chosen line restored without a
// report and a change told, a note kept within 200 characters (typed or pasted), a photo arriving after the cell
// was reused for another product, and the item sizes as the device turns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecommendationTestSupport.h"
#include "recommendations/PersonalRecommendationCollectionViewCell.h"
#include "recommendations/PersonalRecommendationNotesTableViewCell.h"
#include "ui/Device.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace recommendationtest;
using ItemCell = PersonalRecommendationCollectionViewCell;
using NotesCell = PersonalRecommendationNotesTableViewCell;

// One object serves as delegate of both kinds of product cell. It counts reported time changes, so
// a test can tell a restored selection, which must report nothing, from a tap, which must report
// once.
class RecordingCellDelegate : public PersonalRecommendationCollectionViewCellDelegate,
                              public PersonalRecommendationNotesTableViewCellDelegate {
public:
    int changes{0};
    std::vector<std::string> texts;
    void didPersonalRecommendationCollectionViewCellChangedButtons(ItemCell&) override { ++changes; }
    void personalRecommendationNotesTableViewCellDidChangedNotesText(NotesCell&, const std::string& text) override {
        texts.push_back(text);
    }
};

class RecommendationCellsTest : public RecommendationTest {
protected:
    // Builds a chosen line for a product. The defaults go in first, so that they cannot replace
    // the values set after them. The line's usedDaily is what the user chose and is independent of
    // the item's own used_daily, which says which times the product allows.
    std::shared_ptr<PrTranDetail> lineOf(const std::shared_ptr<PrItem>& item, int usedDaily) {
        auto line = std::make_shared<PrTranDetail>();
        line->initWithDefaultValues();
        line->setPr_categ(ns::Value("C1"));
        line->setItem(item->item());
        line->setPrItem(item);
        line->setUsed_daily(ns::Value(usedDaily));
        return line;
    }
    // A failed expectation does not stop the test, so the frame is set only on a cell that loaded;
    // callers must still check for null before using the result.
    std::shared_ptr<ItemCell> itemCell() {
        auto cell = ZOVCollectionViewCell::newFromXibName<ItemCell>(ItemCell::kNibName);
        EXPECT_TRUE(cell);
        if (cell) cell->setFrame(ui::Rect(0, 0, 300, 160));
        return cell;
    }
    // Held by the fixture, so it outlives the cells made inside a test body, and each test starts
    // with a count of zero.
    std::shared_ptr<RecordingCellDelegate> recorder = std::make_shared<RecordingCellDelegate>();
};

TEST_F(RecommendationCellsTest, StoredTimesAreRestoredWithoutAReportAndAChangeIsTold) {
    struct Case {
        int allowed;  // the product's used_daily
        int chosen;   // the line's
        double amAlpha, pmAlpha;
        bool amSelected, pmSelected;
    };
    // The allowed value decides which buttons are visible, the chosen value which are selected: 1
    // is AM, 2 is PM, 3 is both, 0 is neither. For 3/2 both buttons show and only PM is selected;
    // for 2/0 PM shows but stays unselected.
    const std::vector<Case> cases{
        {1, 1, 1, 0, true, false},  // a new line of an AM product: AM alone, already chosen
        {3, 2, 1, 1, false, true},  // saved with PM of a product of both times
        {3, 3, 1, 1, true, true},  {0, 0, 0, 0, false, false}, {2, 0, 0, 1, false, false},
    };
    // A single cell runs through the cases, as a reused cell would. After 3/3 has selected both
    // buttons, 0/0 must clear and hide them again.
    auto cell = itemCell();
    ASSERT_TRUE(cell);
    cell->setIsTran(true);
    cell->setDelegate(recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allowed) + "/" + std::to_string(c.chosen));
        auto item = std::make_shared<PrItem>();
        item->setItem(ns::Value("PX"));
        item->setDescr(ns::Value("Product"));
        item->setUsed_daily(ns::Value(c.allowed));
        auto line = lineOf(item, c.chosen);
        cell->setPrTransaction(line);
        EXPECT_DOUBLE_EQ(cell->amButton()->alpha(), c.amAlpha);
        EXPECT_DOUBLE_EQ(cell->amTitleLabel()->alpha(), c.amAlpha);
        EXPECT_DOUBLE_EQ(cell->pmButton()->alpha(), c.pmAlpha);
        EXPECT_EQ(cell->amButton()->isSelected(), c.amSelected);
        EXPECT_EQ(cell->pmButton()->isSelected(), c.pmSelected);
        // Restoring the buttons must not write back to the line either, or merely showing a stored
        // choice would alter it.
        EXPECT_EQ(line->used_daily().integerValue(), c.chosen);
        EXPECT_EQ(recorder->changes, 0) << "restoring reports nothing";
    }
    // The user taps the chosen AM of an AM product: no time, told.
    auto item = std::make_shared<PrItem>();
    item->setItem(ns::Value("PA"));
    item->setUsed_daily(ns::Value(1));
    auto line = lineOf(item, 1);
    cell->setPrTransaction(line);
    // AM was the only chosen time, so taking it off turns the line's value from 1 to 0. The count
    // is exactly 1 because the cases above added nothing to it.
    cell->didTimeButtonTapped(cell->amButton());
    EXPECT_EQ(line->used_daily().integerValue(), 0);
    EXPECT_EQ(recorder->changes, 1);
    // A recommended product's cell has no times at all, for good.
    auto recommended = itemCell();
    recommended->setIsTran(false);
    recommended->setModelObject(item);
    EXPECT_FALSE(recommended->buttonsView()->superview());
}

TEST_F(RecommendationCellsTest, AnEmptyDescriptionShowsTheTitle) {
    struct Case {
        const char* descr;
        const char* full;
        const char* shown;
    };
    auto cell = itemCell();
    // A null description and an empty one both fall back to the title; with both texts empty the
    // label is empty too.
    for (const Case& c :
         {Case{"Scrub", "", "Scrub"}, Case{"Gel", nullptr, "Gel"}, Case{"", "", ""}, Case{"Gel", "A gel", "A gel"}}) {
        auto item = std::make_shared<PrItem>();
        item->setItem(ns::Value("PD"));
        item->setDescr(ns::Value(c.descr));
        item->setFull_descr(c.full ? ns::Value(c.full) : ns::Value());
        cell->setIsTran(false);
        cell->setModelObject(item);
        EXPECT_EQ(cell->itemDescriptionLabel()->text(), c.shown);
        // The title shows at first; the info button swaps in the description.
        EXPECT_DOUBLE_EQ(cell->itemTitleLabel()->alpha(), 1);
        EXPECT_DOUBLE_EQ(cell->itemDescriptionLabel()->alpha(), 0);
    }
    // The cell still shows the last case. The tap must swap the constraints along with the alpha,
    // so that the cell is laid out by the description and no longer by the title.
    cell->showHideDescriptionButtonTapped(nullptr);
    EXPECT_DOUBLE_EQ(cell->itemDescriptionLabel()->alpha(), 1);
    EXPECT_TRUE(cell->superViewToDescriptionConstraint()->isActive());
    EXPECT_FALSE(cell->superViewToTitleConstriant()->isActive());
}

TEST_F(RecommendationCellsTest, ALatePhotoIsShownOnlyByTheCellStillShowingItsProduct) {
    auto first = PrItem::getCachedPrItemForCode("P1");
    auto second = PrItem::getCachedPrItemForCode("P2");
    ASSERT_TRUE(first && second);
    auto cell = itemCell();
    cell->setIsTran(false);
    cell->setModelObject(first);
    const auto placeholder = cell->itemImageView()->image();
    // Showing a product makes the cell that item's delegate, which is how a photo loaded later
    // gets back to it.
    EXPECT_EQ(first->prItemObjectDelegate().get(), cell.get());
    // Reused for the second product before the first one's photo arrived.
    cell->setModelObject(second);
    const auto secondImage = cell->itemImageView()->image();
    // The arrival is played by hand: the image is put on the item, then the cell is told. The cell
    // now shows the second product, so it has to compare the reporting item with its own and leave
    // its picture alone.
    first->setPrItemImage(ui::Image::fromPixels(2, 2, 1, std::vector<std::uint32_t>(4, 0xFF3366AAu)));
    cell->prItemDidLoadedImage(*first);
    screens.pump();
    EXPECT_EQ(cell->itemImageView()->image(), secondImage);
    // The photo of the shown product is shown.
    auto photo = ui::Image::fromPixels(2, 2, 1, std::vector<std::uint32_t>(4, 0xFF22AA44u));
    second->setPrItemImage(photo);
    cell->prItemDidLoadedImage(*second);
    screens.pump();
    EXPECT_EQ(cell->itemImageView()->image(), photo);
    (void)placeholder;
}

TEST_F(RecommendationCellsTest, ANoteKeepsToTwoHundredCharactersTypedOrPasted) {
    auto screen = shownScreen("PLAIN");
    ASSERT_TRUE(screen);
    screen->selectRecommendedItemAtIndexPath(pathOfRecommended(*screen, "P1"));
    // Choosing P1 created this line under category C1; the notes table edits the same record, so
    // its text can be checked directly.
    auto line = screen->selectionOfGroup("G1")->at("C1").front();
    struct Case {
        const char* name;
        std::string before;
        std::string typed;
        std::string after;
    };
    const std::string full(200, 'a');
    const std::string greek = "Κρέμα";  // five letters, ten bytes: counted as five
    // An insertion that would pass the limit is refused whole, not cut to fit: 190 plus 11 makes
    // 201, so the note stays at 190 although ten more would fit. 195 plus the five Greek letters
    // makes exactly 200 and is accepted.
    const std::vector<Case> cases{
        {"the 201st character", full, "b", full},
        {"a paste past the limit", std::string(190, 'a'), std::string(11, 'c'), std::string(190, 'a')},
        {"up to the limit", std::string(195, 'a'), greek, std::string(195, 'a') + greek},
    };
    screen->addNotesButtonTapped();
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line->setNotes(ns::Value(c.before));
        screen->selectedItemsNotesTableView()->reloadData();
        settle();
        // Fetched again for each case, after the reload, so that the row shows the note just put
        // on the line.
        auto row = std::dynamic_pointer_cast<NotesCell>(
            screen->selectedItemsNotesTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        ASSERT_TRUE(row);
        auto notes = row->notesTextView();
        ASSERT_EQ(notes->text(), c.before);
        ASSERT_TRUE(notes->becomeFirstResponder());
        // Puts the caret at the end of the text. Ranges count UTF-16 units, hence utf16Length and
        // not the byte length of the string.
        notes->setSelectedRange(ns::Range{ns::utf16Length(c.before), 0});
        type(c.typed);
        EXPECT_EQ(notes->text(), c.after);
        // The record is compared after editing has ended, so the check covers the text that leaves
        // the field as well as the text on screen.
        notes->resignFirstResponder();
        screens.pump();
        EXPECT_EQ(line->notes().stringValue(), c.after);
    }
}

TEST_F(RecommendationCellsTest, ItemSizesTurnFromPortraitToLandscape) {
    auto screen = shownScreen("PLAIN");
    ASSERT_TRUE(screen);
    auto list = screen->recommendedItemsCollectionView();
    auto layout = list->collectionViewLayout();
    const double w = list->bounds().size.width;
    const double h = list->bounds().size.height;
    ASSERT_GT(w, 0);
    struct Case {
        ui::DeviceOrientation orientation;
        ui::Size size;
    };
    // Both orientations have three columns, with four rows in portrait and three in landscape,
    // less the spacing. A list of 750 by 900 gives 237.5 by 205 in portrait and 225 by 280 in
    // landscape.
    for (const Case& c : {Case{ui::DeviceOrientation::Portrait, ui::Size(w / 3 - 12.5, h / 4 - 20)},
                          Case{ui::DeviceOrientation::LandscapeLeft, ui::Size(w / 3 - 25, h / 3 - 20)}}) {
        // Only the device's orientation changes here; the window is not resized, so the width and
        // height read above still hold for both cases.
        ui::Device::currentDevice()->setOrientation(c.orientation);
        const auto size = screen->sizeForItemAtIndexPath(*list, *layout, ns::IndexPath{0, 0});
        ASSERT_TRUE(size);
        EXPECT_DOUBLE_EQ(size->width, c.size.width);
        EXPECT_DOUBLE_EQ(size->height, c.size.height);
    }
    // The panel's lines: one column collapsed, a grid once expanded.
    auto selected = screen->selectedItemsCollectionView();
    const double sw = selected->bounds().size.width;
    EXPECT_DOUBLE_EQ(screen->sizeForItemAtIndexPath(*selected, *layout, ns::IndexPath{0, 0})->width, sw - 100);
    screen->showHideSelectedItemsAction();
    settle();
    EXPECT_TRUE(screen->isPanelExpanded());
    EXPECT_TRUE(screen->showHideButton()->isEnabled()) << "an expanded panel can always be collapsed";
    // Read again because expanding changes the panel's width. Four columns share it: a width of
    // 800 gives items of 180.
    const double ew = selected->bounds().size.width;
    EXPECT_DOUBLE_EQ(screen->sizeForItemAtIndexPath(*selected, *layout, ns::IndexPath{0, 0})->width, ew / 4 - 20);
    screen->showHideSelectedItemsAction();
    settle();
    EXPECT_FALSE(screen->showHideButton()->isEnabled()) << "collapsed with nothing chosen";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
