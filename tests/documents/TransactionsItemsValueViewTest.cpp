// The value strip of the document lines on a real document database: the total width it writes into its row's
// constraint closed and opened (the view policy's hidden column takes neither width nor gap while closed), masked
// values that take no touch while closed, a sample line's blank columns, the header strip's matching columns,
// and a model without a document header that builds nothing until one exists.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DocumentsTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "documents/TransactionsItemsValueObject.h"
#include "documents/TransactionsItemsValueView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"

namespace {
namespace ORVAN_TEST_FILE {

using documentstest::kItemA;

// Lays out real value strips in a host view and reads back frames, alpha values and the width
// constraint. strip() loads a model for the first line or as a header, gives the view its
// constraint and runs a layout pass, after which a test can open and close the strip with
// showDetails(). Policies and sample flags have to be in place before strip() is called, since the
// load takes them into account. The current host is kept by the fixture, and the engine by the
// test.
class TransactionsItemsValueViewTest : public documentstest::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        apptest::rawExecute(
            "INSERT INTO document (code, descr, type, type_group, isvat, pricelist, imp_qty, imp_val, exp_qty, "
            "exp_val, merge_qty, default_qty) VALUES ('INV', 'Count', 3, 0, 0, 1, 0, 0, 0, 0, 0, 1)");
    }

    // Holds the parts a test inspects after the load. The width is kept apart from the view
    // because the view writes its total into this constraint.
    struct Strip {
        std::shared_ptr<TransactionsItemsValueObject> model;
        std::shared_ptr<TransactionsItemsValueView> view;
        std::shared_ptr<ui::LayoutConstraint> width;
    };

    // A strip in a host view, loaded for the engine's first line (or as the header).
    Strip strip(const std::shared_ptr<TransactionsObject>& engine, bool asHeader) {
        Strip s;
        s.model = std::make_shared<TransactionsItemsValueObject>();
        // The condition covers both parts of the or, so a header or a document without lines
        // passes an empty line pointer, and front() is never called on an empty array.
        s.model->loadWithTransactionObject(
            engine, asHeader || engine->ptModelsArray().empty() ? nullptr : engine->ptModelsArray().front());
        s.view = ui::View::create<TransactionsItemsValueView>();
        // The host is 72 high, and the vertical positions checked below are worked out from that
        // height.
        host = ui::View::create<ui::View>(ui::Rect(0, 0, 800, 72));
        s.view->setTranslatesAutoresizingMaskIntoConstraints(false);
        host->addSubview(s.view);
        // The constant starts at 0, so any width read later was written by the view.
        s.width = s.view->widthAnchor().constraintEqualToConstant(0);
        // Top, bottom and trailing edge are tied to the host, but the leading edge is left free.
        // The width constraint alone decides how far the strip reaches, and it grows to the left.
        ui::LayoutConstraint::activateConstraints({
            s.width,
            s.view->topAnchor().constraintEqualToAnchor(host->topAnchor()),
            host->bottomAnchor().constraintEqualToAnchor(s.view->bottomAnchor()),
            host->trailingAnchor().constraintEqualToAnchor(s.view->trailingAnchor()),
        });
        // The constraint is handed over before the load, because the load already writes the total
        // width into it.
        s.view->setContainerViewWidthConstraint(s.width);
        s.view->loadWithTranItemValueObject(s.model, asHeader);
        // Frames are valid after a layout pass, so it runs here once for each caller.
        host->layoutIfNeeded();
        return s;
    }

    std::shared_ptr<TransactionsObject> sale() {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(documentstest::kSale, customer(documentstest::kCustomer));
        engine->addItemModels({item(kItemA)});
        return engine;
    }

    // Keeps the host of the latest strip alive for further layout passes. A second call of strip()
    // replaces it, so a test that compares two strips must hold the first host itself.
    std::shared_ptr<ui::View> host;
};

TEST_F(TransactionsItemsValueViewTest, ClosedAndOpenedWidths) {
    struct Case {
        const char* name;
        const char* policy;  // rows for "RS"
        double closed;
        double opened;
    };
    // The hidden discount takes away its own 60 and one gap of 8, so 377 becomes 309. A masked
    // price keeps its place, and opening brings each case to the full 377.
    const Case cases[] = {
        {"no policy", "", 377, 377},  // 75 + 45 + 75 + 60 + 90 and four gaps of 8
        {"discount hidden", "('RS', 'disc_perc', 1, 0, 0)", 309, 377},
        {"price masked", "('RS', 'price', 0, 1, 0)", 377, 377},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::rawExecute("DELETE FROM document_view_policy");
        if (*c.policy)
            apptest::rawExecute("INSERT INTO document_view_policy (doccode, fieldname, no_visible, no_view, no_edit) "
                                "VALUES " + std::string(c.policy));
        // The engine is made after the policy rows are written and anew for each case, since a
        // document reads its policy once.
        auto engine = sale();
        Strip s = strip(engine, false);
        EXPECT_DOUBLE_EQ(s.width->constant(), c.closed);
        EXPECT_DOUBLE_EQ(s.view->frame().size.width, c.closed);
        s.view->showDetails(true, false);
        host->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(s.width->constant(), c.opened);
        // Closing again must return to the first width, so opening may not alter what the closed
        // state is computed from.
        s.view->showDetails(false, false);
        EXPECT_DOUBLE_EQ(s.width->constant(), c.closed);
    }
}

TEST_F(TransactionsItemsValueViewTest, AHiddenColumnLeavesNoGapAndFinalValueFollowsPrice) {
    apptest::rawExecute("INSERT INTO document_view_policy (doccode, fieldname, no_visible, no_view, no_edit) VALUES "
                        "('RS', 'disc_perc', 1, 0, 0)");
    auto engine = sale();
    Strip s = strip(engine, false);
    const auto price = s.view->getTextFieldForColumn("price");
    const auto value = s.view->getTextFieldForColumn("finalValue");
    const auto discount = s.view->getTextFieldForColumn("disc_perc");
    // The hidden field still exists and can be looked up. It is closed by a width of 0 and an
    // alpha of 0, which lets opening restore it without building anything.
    EXPECT_DOUBLE_EQ(discount->frame().size.width, 0);
    EXPECT_DOUBLE_EQ(discount->alpha(), 0);
    // The price is 75 wide and one gap of 8 follows. Had the hidden column kept its gap, the final
    // value would start 8 further right.
    EXPECT_DOUBLE_EQ(value->frame().origin.x, price->frame().origin.x + 75 + 8);
    // Closed: values centred, captions hidden; opened: the captions above the values.
    EXPECT_DOUBLE_EQ(s.view->labelsContainerView()->alpha(), 0);
    // A container 30 high in the 72 high host leaves 42, so it starts at 21 when centred.
    EXPECT_DOUBLE_EQ(s.view->textFieldsContainerView()->frame().origin.y, (72 - 30) / 2.0);
    s.view->showDetails(true, false);
    // Opening changes the constraints, and the frames read below follow with this layout pass.
    host->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(s.view->labelsContainerView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(discount->frame().size.width, 60);
    EXPECT_DOUBLE_EQ(discount->alpha(), 1);
    EXPECT_DOUBLE_EQ(s.view->textFieldsContainerView()->frame().origin.y,
                     s.view->labelsContainerView()->frame().origin.y + 21 + 4);
}

TEST_F(TransactionsItemsValueViewTest, AMaskedValueShowsStarsAndTakesNoTouchWhileClosed) {
    apptest::rawExecute("INSERT INTO document_view_policy (doccode, fieldname, no_visible, no_view, no_edit) VALUES "
                        "('RS', 'price', 0, 1, 0)");
    auto engine = sale();  // the model holds its engine weakly
    Strip s = strip(engine, false);
    const auto price = s.view->getTextFieldForColumn("price");
    // The field still holds the real text while it is masked. Masking affects how it is drawn, so
    // code that reads the text gets 10.00 and not stars.
    EXPECT_EQ(price->text(), "10.00");
    EXPECT_TRUE(price->showSecureText());
    EXPECT_FALSE(price->isUserInteractionEnabled());
    EXPECT_FALSE(s.view->getTextFieldForColumn("qty")->showSecureText());
    EXPECT_TRUE(s.view->getTextFieldForColumn("qty")->isUserInteractionEnabled());
    EXPECT_FALSE(s.view->getTextFieldForColumn("finalValue")->isUserInteractionEnabled());  // not editable
    s.view->showDetails(true, false);
    // Opening lifts both limits together, and the price can then be read and edited like the other
    // fields.
    EXPECT_FALSE(price->showSecureText());
    EXPECT_TRUE(price->isUserInteractionEnabled());
}

// A blank column differs from a hidden one: its alpha is 0 but its width stays. The total remains
// 377, and the quantities of sample and normal lines stay under the same caption.
TEST_F(TransactionsItemsValueViewTest, ASampleLineKeepsTheRoomOfItsBlankColumns) {
    auto engine = sale();
    // The flag is set before the strip is built, so the load already sees a sample line.
    engine->ptModelsArray().front()->setItemIsSample(ns::Value(1));
    Strip s = strip(engine, false);
    EXPECT_DOUBLE_EQ(s.width->constant(), 377);
    EXPECT_DOUBLE_EQ(s.view->getTextFieldForColumn("qty")->alpha(), 1);
    for (const char* column : {"qty_gift", "price", "disc_perc", "finalValue"}) {
        EXPECT_DOUBLE_EQ(s.view->getTextFieldForColumn(column)->alpha(), 0) << column;
        EXPECT_DOUBLE_EQ(s.view->getTextFieldForColumn(column)->frame().size.width,
                         TransactionsItemsValueView::columnWidth(column))
            << column;
    }
}

TEST_F(TransactionsItemsValueViewTest, TheHeaderStripLinesUpWithTheLines) {
    auto engine = sale();
    Strip line = strip(engine, false);
    // The next strip() call overwrites the fixture's host. This copy keeps the first one alive
    // while the frames of both strips are compared.
    auto lineHost = host;
    Strip header = strip(engine, true);
    // A header strip builds captions and no value fields, so asking it for a field gives null.
    EXPECT_EQ(header.view->textFieldsContainerView(), nullptr);
    EXPECT_EQ(header.view->getTextFieldForColumn("qty"), nullptr);
    EXPECT_DOUBLE_EQ(header.width->constant(), line.width->constant());
    // Captions and values come from two separate views, so position and width are compared column
    // by column. Equal totals alone would not show a swapped or shifted column.
    for (const char* column : {"qty", "qty_gift", "price", "disc_perc", "finalValue"}) {
        const auto caption = header.view->getLabelForColumn(column);
        const auto value = line.view->getTextFieldForColumn(column);
        EXPECT_DOUBLE_EQ(caption->frame().origin.x, value->frame().origin.x) << column;
        EXPECT_DOUBLE_EQ(caption->frame().size.width, value->frame().size.width) << column;
        EXPECT_DOUBLE_EQ(caption->alpha(), 1) << column;
    }
    EXPECT_DOUBLE_EQ(header.view->alpha(), 1);
    EXPECT_EQ(header.view->getLabelForColumn("qty")->translationKey(), "labelQuantity");
}

TEST_F(TransactionsItemsValueViewTest, ColumnsOfAStockCountAndCaptionsOnTwoLines) {
    auto engine = newEngine();
    engine->createTransactionWithDocCode("INV", customer(documentstest::kCustomer));
    engine->addItemModels({item(kItemA)});
    Strip s = strip(engine, false);
    // Three columns of 75 and two gaps of 8 make 241.
    EXPECT_DOUBLE_EQ(s.width->constant(), 75 * 3 + 8 * 2);
    EXPECT_EQ(s.view->getTextFieldForColumn("stock")->text(), "5");
    EXPECT_EQ(s.view->getLabelForColumn("qty")->numberOfLines(), 1);  // "Quantity"
    auto ord = newEngine();
    ord->createTransactionWithDocCode(documentstest::kOrder, customer(documentstest::kCustomer));
    ord->addItemModels({item(kItemA)});
    Strip order = strip(ord, false);
    // The month caption contains a line break and gets two lines. The number of lines is set per
    // label, so stock in the same strip keeps one.
    EXPECT_EQ(order.view->getLabelForColumn("firstQty")->numberOfLines(), 2);  // "Sales\n<month>"
    EXPECT_EQ(order.view->getLabelForColumn("stock")->numberOfLines(), 1);
}

// The engine exists here but has no header yet, so the first load leaves the view unbuilt and a
// later load can still build it. No width constraint is given either, and the loads have to work
// without one.
TEST_F(TransactionsItemsValueViewTest, NothingIsBuiltBeforeTheDocumentExists) {
    auto engine = newEngine();
    auto model = std::make_shared<TransactionsItemsValueObject>();
    model->loadWithTransactionObject(engine, std::shared_ptr<Pt>());
    auto view = ui::View::create<TransactionsItemsValueView>(ui::Rect(0, 0, 400, 72));
    view->loadWithTranItemValueObject(model, false);
    EXPECT_FALSE(view->didInitialized());
    EXPECT_TRUE(view->labelsMutableDictionary().empty());
    view->refreshValues();  // nothing to refresh, nothing breaks
    engine->createTransactionWithDocCode(documentstest::kSale, customer(documentstest::kCustomer));
    // The model is loaded again after the header is created, because its first load found no
    // document to take columns from. The view is then loaded from the renewed model.
    model->loadWithTransactionObject(engine, std::shared_ptr<Pt>());
    view->loadWithTranItemValueObject(model, false);
    EXPECT_TRUE(view->didInitialized());
    EXPECT_EQ(view->textFieldsMutableDictionary().size(), 5u);
    // Built once: a later load keeps the same fields.
    const auto qty = view->getTextFieldForColumn("qty");
    // Repeating the load must not replace the fields, since a caller may still hold a pointer to
    // one of them.
    view->loadWithTranItemValueObject(model, false);
    EXPECT_EQ(view->getTextFieldForColumn("qty"), qty);
    EXPECT_EQ(view->getTextFieldForColumn(""), nullptr);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
