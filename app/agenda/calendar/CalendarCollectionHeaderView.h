// CalendarCollectionHeaderView: the header that names the month and year of what a calendar shows. A calendar makes
// one as its header and one as the overlay it shows while dragging; the class operation builds the text for other
// agenda screens too.
//
//     auto header = CalendarCollectionHeaderView::newFromXib<CalendarCollectionHeaderView>();
//     header->loadWithDateArray({first, last});   // "March   2025", "28 Apr - 4 May   2025"
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVCollectionReusableView.h"
#include "ns/AttributedString.h"
#include "ns/Date.h"
#include "ui/Font.h"

class ZOVLabel;

class CalendarCollectionHeaderView : public ZOVCollectionReusableView {
public:
    static std::string xibName() { return "CalendarCollectionHeaderView"; }
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // Clears the label, then shows the text of the dates (format "MMMM") in the view's fonts.
    void loadWithDateArray(const std::vector<ns::Date>& dates);
    // The header text: none without dates; the middle date's year for three dates or more; for one or two, the
    // month name and the year, or both days with their months across months, each year where the years differ.
    static std::optional<ns::AttributedString> calendarHeaderForDateArray(const std::vector<ns::Date>& dates,
                                                                          const std::string& monthFormat,
                                                                          ui::FontPtr monthFont, ui::FontPtr yearFont);
    void clearLabelTexts();
    void applySkin() override;
    void applySkinForDisabledView();
    void applyLanguage() override;

    std::shared_ptr<ZOVLabel> monthYearLabel() const { return m_monthYearLabel.lock(); }
    // The narrowest view that shows its label (a page's section header is narrower).
    static constexpr double kMinimumLabelWidth = 40;
    const std::vector<ns::Date>& dateArray() const { return m_dateArray; }

protected:
    void layoutSubviews() override;

private:
    friend struct CalendarCollectionHeaderViewNib;
    std::weak_ptr<ZOVLabel> m_monthYearLabel;
    std::vector<ns::Date> m_dateArray;
    ui::FontPtr m_monthFont;
    ui::FontPtr m_yearFont;
};
