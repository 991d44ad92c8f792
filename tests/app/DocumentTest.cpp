// Document types, kinds, transformations and view policies: transaction types and their texts, the offered types
// per edition, the report expression, the view-policy filters.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "records/AppNeighbours.h"
#include "records/Document.h"
#include "records/DocumentTransformation.h"
#include "records/DocumentType.h"
#include "records/DocumentViewPolicy.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class EditionDouble : public RecordRefreshService {
public:
    bool standard = true;
    bool retail = false;
    bool isOrvanProduct() override { return standard; }
    bool isRetailProduct() override { return retail; }
};

class DocumentTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppNeighbours::setRecordRefresh(edition);
        // code, type_group, view_in_app, is_opposite
        rawExecute(
            "INSERT INTO document (code, type, type_group, view_in_app, is_opposite) VALUES "
            "('RS', 3, 2, 3, 0), ('RR', 3, 3, 3, 0), ('IMP', 0, 5, 1, 0), ('EXP2', 0, 4, 3, 0), "
            "('EXP1', 0, 4, 2, 0), ('OPP', 0, 4, 3, 1), ('NEG', 0, -1, 3, 0), ('NUL', 0, NULL, 3, 0)");
    }
    std::shared_ptr<EditionDouble> edition = std::make_shared<EditionDouble>();

    static std::vector<std::string> codesOf(const std::optional<Document::Documents>& documents) {
        std::vector<std::string> codes;
        if (documents)
            for (const auto& d : *documents) codes.push_back(d->code().stringValue());
        return codes;
    }
};

TEST_F(DocumentTest, TransactionTypesAndTheirTexts) {
    struct Case {
        std::int64_t tranType;
        const char* single;
        const char* list;
        const char* color;
        bool customerSales;
    } cases[] = {
        {0, "labelInventory", "menuLabelInventory", "transactionInventoryBorderColor", false},
        {1, "labelOrder", "menuLabelOrder", "transactionOrderBorderColor", false},
        {2, "buttonSale", "labelSales", "transactionSaleBorderColor", true},
        {3, "labelReturn", "menuLabelReturn", "transactionReturnBorderColor", true},
        {4, "menuLabelExport", "menuLabelExport", "transactionExportBorderColor", false},
        {5, "menuLabelImport", "menuLabelImport", "transactionImportBorderColor", false},
        {6, "labelOrder", "menuLabelOrder", "transactionCustomerOrderBorderColor", true},
        {7, "labelInvoiced", "menuLabelInvoice", "transactionSellinBorderColor", false},
        {92, "menuLabelImportExport", "menuLabelImportExport", nullptr, false},
        {8, nullptr, nullptr, nullptr, false},
        {Document::kNoTransactionType, nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tranType);
        auto text = [](const char* t) { return t ? std::optional<std::string>(t) : std::nullopt; };
        EXPECT_EQ(Document::getTitleTranslationKeyForTransactionType(c.tranType), text(c.single));
        EXPECT_EQ(Document::getTitleTranslationKeyForTransactionType(c.tranType, false), text(c.list));
        EXPECT_EQ(Document::getColorForTransactionType(c.tranType), text(c.color));
        EXPECT_EQ(Document::isCustomerSalesGroupTranType(c.tranType), c.customerSales);
    }
    EXPECT_EQ(Document::getDocTypeGroupsForTransactionType(92), (std::vector<std::int64_t>{4, 5}));
    EXPECT_EQ(Document::getDocTypeGroupsForTransactionType(2), (std::vector<std::int64_t>{2}));
}

TEST_F(DocumentTest, UnsetOrNegativeGroupHasNoTransactionType) {
    for (const char* code : {"NEG", "NUL"}) {
        std::shared_ptr<Document> document = Document::cachedDocument(std::string(code));
        ASSERT_TRUE(document) << code;
        EXPECT_EQ(document->tranType(), Document::kNoTransactionType);
        EXPECT_FALSE(Document::getTitleTranslationKeyForTransactionType(document->tranType()));
    }
    EXPECT_EQ(Document::cachedDocument(std::string("RS"))->tranType(), 2);
    EXPECT_FALSE(Document::cachedDocument(std::string("NONE")));
    EXPECT_FALSE(Document::cachedDocument(std::nullopt));
    EXPECT_FALSE(Document::cachedDocumentsForTransactionType(Document::kNoTransactionType));
    EXPECT_FALSE(Document::fetchDocumentsForTransactionType(Document::kNoTransactionType));
}

TEST_F(DocumentTest, OfferedTypesFollowTheEdition) {
    // Standard edition: view_in_app 1 or 3; 92 lists export and import together by code; opposites never.
    EXPECT_EQ(codesOf(Document::fetchDocumentsForTypeGroups({4, 5})), (std::vector<std::string>{"EXP2", "IMP"}));
    EXPECT_EQ(codesOf(Document::cachedDocumentsForTransactionType(92)), (std::vector<std::string>{"EXP2", "IMP"}));
    NEBOrmClass::uncacheAllModelsDictionary();
    edition->standard = false;
    edition->retail = true;
    EXPECT_EQ(codesOf(Document::cachedDocumentsForTransactionType(92)), (std::vector<std::string>{"EXP1", "EXP2"}));
    EXPECT_EQ(Document::getDefaultDocumentCodeForTransactionType(92), std::optional<std::string>("EXP1"));
    EXPECT_FALSE(Document::getDocumentCodesForTransactionType(7));
    EXPECT_FALSE(Document::fetchDocumentsForTypeGroups({}));
}

TEST_F(DocumentTest, CachedListsAreReadOnceUntilTheCachesAreCleared) {
    EXPECT_EQ(codesOf(Document::cachedDocumentsForTransactionType(2)), (std::vector<std::string>{"RS"}));
    rawExecute("INSERT INTO document (code, type_group, view_in_app, is_opposite) VALUES ('RS2', 2, 3, 0)");
    EXPECT_EQ(codesOf(Document::cachedDocumentsForTransactionType(2)), (std::vector<std::string>{"RS"}));
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(codesOf(Document::cachedDocumentsForTransactionType(2)), (std::vector<std::string>{"RS", "RS2"}));
}

TEST_F(DocumentTest, ReportSalesValueFollowsTheRetailKind) {
    struct Case {
        int pricelist;
        int vat;
        std::optional<std::string> expected;
    } cases[] = {
        {0, 0, "(pt.exp_value - pt.imp_value)"},
        {0, 1, "(pt.exp_value - pt.imp_value) + ((document.exp_val - document.imp_val) *  pt.vat_value)"},
        {1, 1,
         "(case when pt.pricelist = 1 then (pt.exp_value - pt.imp_value) else (document.exp_val - document.imp_val) *  "
         "((pt.qty - pt.qty_gift) * ifnull(pt.price1, 0.00)) end)"},
        {5, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pricelist);
        NEBOrmClass::uncacheAllModelsDictionary();
        rawExecute("DELETE FROM document_type");
        rawExecute("INSERT INTO document_type (codeid, calc_report_pricelist, calc_report_vat) VALUES (3, " +
                   std::to_string(c.pricelist) + ", " + std::to_string(c.vat) + ")");
        EXPECT_EQ(DocumentType::getReportSalesValueString(), c.expected);
    }
    std::optional<std::string> four = [] {
        NEBOrmClass::uncacheAllModelsDictionary();
        rawExecute("UPDATE document_type SET calc_report_pricelist = 4, calc_report_vat = 1");
        return DocumentType::getReportSalesValueString();
    }();
    ASSERT_TRUE(four);
    EXPECT_NE(four->find("ifnull(pt.price4, 0.00)))  -  ((ifnull"), std::string::npos);
    EXPECT_NE(four->find(" + (case when pt.pricelist = 4 then"), std::string::npos);
    EXPECT_FALSE(DocumentType::getCachedDocumentTypeForCodeId(Value::null()));
    EXPECT_FALSE(DocumentType::getCachedDocumentTypeForCodeId(Value(99)));
}

TEST_F(DocumentTest, TransformationsAndViewPolicies) {
    rawExecute(
        "INSERT INTO document_transformation (doccode_from, doccode_to, recalc, transfer_qty) VALUES "
        "('ORD', 'RS', 1, 1), ('QUO', 'RS', 0, 0), ('ORD', 'RR', 0, 0)");
    EXPECT_EQ(DocumentTransformation::fetchDoccodeFromForDocode("RS").size(), 2u);
    EXPECT_TRUE(DocumentTransformation::initWithDoccodeFrom("ORD", "RR"));
    EXPECT_FALSE(DocumentTransformation::initWithDoccodeFrom("RR", "ORD"));

    rawExecute(
        "INSERT INTO document_view_policy (doccode, fieldname, no_visible, no_view, no_edit) VALUES "
        "('RS', 'price', 1, 0, 1), ('RS', 'disc', 0, 1, 0), ('RS', 'brand', 1, 1, 0), ('RR', 'price', 0, 0, 0)");
    const auto rows = DocumentViewPolicy::fetchDocumentViewPolicyForDoc("RS");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(DocumentViewPolicy::getNoVisibleColumnsArray(rows), (std::vector<std::string>{"brand", "price"}));
    EXPECT_EQ(DocumentViewPolicy::getNoViewColumnsArray(rows), (std::vector<std::string>{"brand", "disc"}));
    // None flagged: nothing, not an empty list; a name that is no flag column filters nothing.
    EXPECT_FALSE(DocumentViewPolicy::getNoVisibleColumnsArray(DocumentViewPolicy::fetchDocumentViewPolicyForDoc("RR")));
    EXPECT_FALSE(DocumentViewPolicy::getColumnsArrayFrom(rows, "1=1 or no_visible"));
    EXPECT_EQ(rows.front()->getEditAll(), Value(0));
    EXPECT_TRUE(rows.front()->getEditMutableArray().isArray());
}

TEST_F(DocumentTest, PastedCodesStayValues) {
    useOneConnection();
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Document::cachedDocument(text));
        EXPECT_TRUE(DocumentViewPolicy::fetchDocumentViewPolicyForDoc(text).empty());
        EXPECT_TRUE(DocumentTransformation::fetchDoccodeFromForDocode(text).empty());
        auto policy = std::make_shared<DocumentViewPolicy>();
        policy->setDoccode(Value(text));
        policy->setFieldname(Value(text));
        policy->setNo_visible(Value(1));
        policy->saveOnConnection(nullptr);
        const auto rows = DocumentViewPolicy::fetchDocumentViewPolicyForDoc(text);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(DocumentViewPolicy::getNoVisibleColumnsArray(rows), std::vector<std::string>{text});
    }
    EXPECT_EQ(rawScalar("SELECT count(*) FROM document"), 8);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
