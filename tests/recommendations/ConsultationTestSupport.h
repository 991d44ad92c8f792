// What the consultation tests share: the customer screens' database, window and captions (a store, a user, the
// club GOLD) with a consultation set "BEAUTY" on GOLD: two list categories (skin type, fabrics), two button
// categories on the grid (eyes at position 1, lips at position 3), an inactive category, an inactive sub-category;
// a second club SILVER without consultation; customers C1 (female, with a stored consultation) and C2 (male, none).
#pragma once

#include <memory>
#include <string>

#include "CustomerAddressTestSupport.h"
#include "records/CustCategory.h"
#include "records/CustCategoryTran.h"
#include "records/CustRelCategory.h"
#include "records/CustSubCategory.h"
#include "records/Customer.h"

namespace consultationtest {

using customertest::rawExecute;

// The consultation set "BEAUTY": its categories (with descriptions in English and Greek), sub-categories and
// relations.
inline void insertConsultationReference() {
    rawExecute(
        "INSERT INTO custcategory (code, descr, active, sort, multiselect, photo_section, rgb_section) VALUES "
        "('SKIN', 'Skin type', 1, 1, 0, 0, '214|120|98'), ('FABRIC', 'Preferred fabrics', 1, 2, 1, 0, "
        "'90|140|200'), ('EYES', 'Eye colour', 1, 3, 0, 1, '60|150|110'), ('LIPS', 'Lip care', 1, 4, 1, 3, "
        "'190|70|140'), ('OLD', 'Old category', 0, 5, 1, 0, NULL)");
    rawExecute(
        "INSERT INTO custsubcategory (code, descr, active) VALUES ('DRY', 'Dry', 1), ('OILY', 'Oily', 1), "
        "('COTTON', 'Cotton', 1), ('LINEN', 'Linen', 1), ('SILK', 'Silk', 0), ('BLUE', 'Blue', 1), "
        "('GREEN', 'Green', 1), ('BALM', 'Balm', 1), ('GLOSS', 'Gloss', 1), ('RETIRED', 'Retired', 1)");
    rawExecute(
        "INSERT INTO custrelcategory (clubcategory, cc_code, csc_code) VALUES ('BEAUTY', 'SKIN', 'DRY'), "
        "('BEAUTY', 'SKIN', 'OILY'), ('BEAUTY', 'FABRIC', 'COTTON'), ('BEAUTY', 'FABRIC', 'LINEN'), "
        "('BEAUTY', 'FABRIC', 'SILK'), ('BEAUTY', 'EYES', 'BLUE'), ('BEAUTY', 'EYES', 'GREEN'), "
        "('BEAUTY', 'LIPS', 'BALM'), ('BEAUTY', 'LIPS', 'GLOSS'), ('BEAUTY', 'OLD', 'RETIRED')");
    // Descriptions in two languages: the screens offer both.
    rawExecute(
        "INSERT INTO custcategory_lang_descr (code, language, descr) VALUES ('SKIN', 'en', 'Skin type'), "
        "('FABRIC', 'en', 'Preferred fabrics'), ('EYES', 'en', 'Eye colour'), ('LIPS', 'en', 'Lip care'), "
        "('SKIN', 'el', 'Τύπος δέρματος'), ('FABRIC', 'el', 'Προτιμώμενα υφάσματα'), ('EYES', 'el', 'Χρώμα "
        "ματιών'), "
        "('LIPS', 'el', 'Περιποίηση χειλιών')");
}

class ConsultationTest : public customertest::CustomerScreenTest {
protected:
    static constexpr const char* kClubCategory = "BEAUTY";
    static constexpr const char* kRichCreamNote = "Needs a rich cream at night";

    void SetUp() override {
        CustomerScreenTest::SetUp();
        rawExecute("UPDATE club SET clubcategory = 'BEAUTY' WHERE code = 'GOLD'");
        rawExecute("INSERT INTO club (code, descr, active) VALUES ('SILVER', 'Silver', 1)");
        rawExecute(
            "INSERT INTO title (code, country, descr, gendre) VALUES ('MRS', 'GR', 'Mrs', 1), "
            "('MR', 'GR', 'Mr', 2)");
        rawExecute(
            "INSERT INTO customer (code, fname, lname, title, initialstore) VALUES ('C1', 'Eleni', 'Georgiou', 'MRS', "
            "'S1'), ('C2', 'John', 'Smith', 'MR', 'S1')");
        insertConsultationReference();
        insertStoredRows();
        apptest::addTranslations({
            {"menuLabelCustomerConsultation", "Consultation"},
            {"labelOverview", "Overview"},
            {"labelImageView", "Image view"},
            {"labelListView", "List view"},
            {"labelMessageNoParameterization", "No consultation is set up for this club."},
            {"labelConsultationDeclinedGDPR", "The customer declined the consultation."},
            {"alertTitleNoMoreProducts", "Too many choices"},
            {"alertMessageAvailableCategoriesToSelect", "You may choose up to %d answers (100%@ of the list)."},
            {"alertMessageRequireFilling", "Please fill in the required fields."},
        });
    }

    // C1's stored consultation: dry skin with a note, linen and cotton, and rows of an inactive sub-category and an
    // inactive category.
    void insertStoredRows() {
        rawExecute(std::string("INSERT INTO custcategory_tran (customer, cc_code, csc_code, clubcategory, notes, "
                               "curdate) VALUES ('C1', 'SKIN', 'DRY', 'BEAUTY', '") +
                   kRichCreamNote +
                   "', '2026-03-01 10:00:00'), ('C1', 'FABRIC', 'LINEN', 'BEAUTY', NULL, '2026-03-01 10:00:00'), "
                   "('C1', 'FABRIC', 'COTTON', 'BEAUTY', '', '2026-03-01 10:00:00'), "
                   "('C1', 'FABRIC', 'SILK', 'BEAUTY', 'kept', '2026-03-01 10:00:00'), "
                   "('C1', 'OLD', 'RETIRED', 'BEAUTY', 'kept', '2026-03-01 10:00:00')");
    }

    // The stored rows of a customer, as "cc_code/csc_code=notes" in code order.
    static std::vector<std::string> storedRows(const std::string& customer) {
        std::vector<std::string> rows;
        for (auto& row : apptest::rawRows("SELECT cc_code || '/' || csc_code || '=' || IFNULL(notes, '') AS r FROM "
                                          "custcategory_tran WHERE customer = '" +
                                          customer + "' ORDER BY cc_code, csc_code"))
            rows.push_back(row["r"]);
        return rows;
    }
};

}  // namespace consultationtest
