// The development web service's demo consultations: the first club's set has list categories and button categories
// on distinct positions of the 3 x 3 face grid, the second club has a set of its own, every category and answer has
// its English and Greek name and every relation names rows that exist.
#include <gtest/gtest.h>

#include <string>

#include "../devserver/DemoDatabaseTest.h"

namespace {
namespace ORVAN_TEST_FILE {

class ConsultationDemoDataTest : public demotest::DemoDatabaseTest {};

TEST_F(ConsultationDemoDataTest, BothClubsHaveAConsultationWithListsAndButtons) {
    struct Case {
        const char* club;
        long long lists;
        long long buttons;
    };
    for (const Case& c : {Case{"CL01", 2, 3}, Case{"CL02", 2, 0}}) {
        SCOPED_TRACE(c.club);
        const std::string set = "(SELECT clubcategory FROM club WHERE code = '" + std::string(c.club) + "')";
        const std::string categories =
            "SELECT count(DISTINCT k.code) FROM custcategory k JOIN custrelcategory r ON r.cc_code = k.code WHERE "
            "r.clubcategory = " +
            set;
        EXPECT_EQ(count(categories + " AND k.photo_section = 0"), c.lists);
        EXPECT_EQ(count(categories + " AND k.photo_section > 0"), c.buttons);
    }
    // Button positions lie on the grid and do not share a cell; every category has its colour.
    EXPECT_EQ(count("SELECT count(*) FROM custcategory WHERE photo_section > 0 AND photo_section <= 9"),
              count("SELECT count(DISTINCT photo_section) FROM custcategory WHERE photo_section > 0"));
    EXPECT_EQ(count("SELECT count(*) FROM custcategory WHERE photo_section > 9 OR rgb_section IS NULL"), 0);
}

TEST_F(ConsultationDemoDataTest, NamesInBothLanguagesAndRelationsToRowsThatExist) {
    for (const char* table : {"custcategory", "custsubcategory"})
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(table) + " " + language);
            EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table + " t WHERE NOT EXISTS (SELECT 1 FROM " +
                            table + "_lang_descr d WHERE d.code = t.code AND d.language = '" + language + "')"),
                      0);
        }
    EXPECT_EQ(count("SELECT count(*) FROM custrelcategory r WHERE NOT EXISTS (SELECT 1 FROM custcategory k WHERE "
                    "k.code = r.cc_code) OR NOT EXISTS (SELECT 1 FROM custsubcategory s WHERE s.code = r.csc_code)"),
              0);
    // The customers' stored consultations name offered answers.
    EXPECT_EQ(count("SELECT count(*) FROM custcategory_tran t WHERE NOT EXISTS (SELECT 1 FROM custrelcategory r "
                    "WHERE r.clubcategory = t.clubcategory AND r.cc_code = t.cc_code AND r.csc_code = t.csc_code)"),
              0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
