// PersonalRecommendationHeaderReusableView: the section header of both product lists of the personal
// recommendation screen: a coloured bar and a title (a collection's or a category's name). The screen sets the
// texts and colours; the view only lays them out.
//
//     list->registerSupplementaryView(ui::kCollectionElementKindSectionHeader, "HeaderView",
//         [] { return ZOVCollectionReusableView::newFromXibName<PersonalRecommendationHeaderReusableView>(kNibName);
//         });
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVCollectionReusableView.h"

class ZOVImageView;
class ZOVLabel;

class PersonalRecommendationHeaderReusableView : public ZOVCollectionReusableView {
public:
    static constexpr const char* kNibName = "PersonalRecommendationHeaderReusableView";
    static void registerNib();

    std::shared_ptr<ZOVLabel> headerTitleLabel() const { return m_headerTitleLabel.lock(); }
    std::shared_ptr<ZOVImageView> headerImageView() const { return m_headerImageView.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct PersonalRecommendationHeaderReusableViewNib;
    std::weak_ptr<ZOVLabel> m_headerTitleLabel;
    std::weak_ptr<ZOVImageView> m_headerImageView;
};
