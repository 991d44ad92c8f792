// PersonalRecommendationCollectionViewCell: one product of the personal recommendation screen, in its recommended
// list (a product not chosen yet) or in the customer's selection (a chosen line with the times of day it is to be
// used). It shows the product's photo, its title, and on a tap of its info button the description in the title's
// place; a chosen line also shows the AM and PM marks, which write the line's used_daily (0 none, 1 AM, 2 PM, 3
// both) as they are tapped.
//
//     auto cell = ZOVCollectionViewCell::newFromXibName<PersonalRecommendationCollectionViewCell>(kNibName);
//     cell->setIsTran(true);                 // before the content: a recommended cell loses its AM/PM strip
//     cell->setDelegate(screen);             // told of a change of the times made by the user
//     cell->setPrTransaction(line);          // shows line->prItem(); restores the line's stored times
//
// Restoring the stored times taps the marks in code and reports nothing; only a change made afterwards is told.
// A product's photo may arrive later (prItemDidLoadedImage, on the download thread): it is shown, on the main
// queue, only while the cell still shows that product.
// Ownership: the product and the line weakly (the screen's lists hold them); the delegate weakly.
// Threads: main thread, except prItemDidLoadedImage.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelCollectionViewCell.h"
#include "records/PrItem.h"

class PrTranDetail;
class PersonalRecommendationCollectionViewCell;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
class View;
}  // namespace ui

class PersonalRecommendationCollectionViewCellDelegate {
public:
    virtual ~PersonalRecommendationCollectionViewCellDelegate() = default;
    // The user changed the chosen times of the cell's line.
    virtual void didPersonalRecommendationCollectionViewCellChangedButtons(
        PersonalRecommendationCollectionViewCell& /*cell*/) {}
};

class PersonalRecommendationCollectionViewCell : public ModelCollectionViewCell, public PrItemModelDelegate {
public:
    static constexpr const char* kNibName = "PersonalRecommendationCollectionViewCell";
    static constexpr double kShowHideDescriptionDuration = 0.4;
    static void registerNib();

    bool isTran() const { return m_isTran; }
    void setIsTran(bool isTran) { m_isTran = isTran; }
    std::shared_ptr<PrTranDetail> prTransaction() const { return m_prTransaction.lock(); }
    // Stores the line and shows its product.
    void setPrTransaction(const std::shared_ptr<PrTranDetail>& line);
    std::shared_ptr<PersonalRecommendationCollectionViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<PersonalRecommendationCollectionViewCellDelegate>& d) { m_delegate = d; }
    bool buttonsViewUpdated() const { return m_buttonsViewUpdated; }
    // The product shown (the model object).
    std::shared_ptr<PrItem> prItem() const;

    // The base's, then the cell becomes the product's photo delegate.
    void setModelObject(const std::shared_ptr<ns::Object>& record) override;
    void updateUI() override;
    void resetCellView();
    void updateButtonView();
    // Shows the description in the title's place, or back; animated when a sender is given.
    void showHideDescriptionButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // A tap of the AM or PM mark (also in code while the stored times are restored).
    void didTimeButtonTapped(const std::shared_ptr<ZOVButton>& button);
    void prItemDidLoadedImage(PrItem& item) override;

    void applySkin() override;
    void applyLanguage() override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> itemImageContainerView() const { return m_itemImageContainerView.lock(); }
    std::shared_ptr<ZOVImageView> itemImageView() const { return m_itemImageView.lock(); }
    std::shared_ptr<ZOVView> detailView() const { return m_detailView.lock(); }
    std::shared_ptr<ZOVLabel> itemTitleLabel() const { return m_itemTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> itemDescriptionLabel() const { return m_itemDescriptionLabel.lock(); }
    std::shared_ptr<ZOVButton> showDescriptionButton() const { return m_showDescriptionButton.lock(); }
    // Held strongly: a recommended cell takes it out of its tree for good.
    const std::shared_ptr<ZOVView>& buttonsView() const { return m_buttonsView; }
    std::shared_ptr<ZOVLabel> amTitleLabel() const { return m_amTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> pmTitleLabel() const { return m_pmTitleLabel.lock(); }
    std::shared_ptr<ZOVButton> amButton() const { return m_amButton.lock(); }
    std::shared_ptr<ZOVButton> pmButton() const { return m_pmButton.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& superViewToDescriptionConstraint() const {
        return m_superViewToDescriptionConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& superViewToTitleConstriant() const {
        return m_superViewToTitleConstriant;
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct PersonalRecommendationCollectionViewCellNib;
    std::shared_ptr<PersonalRecommendationCollectionViewCell> cellSelf();
    void applyDescriptionShown(bool animated);

    bool m_isTran{false};
    bool m_buttonsViewUpdated{false};
    std::weak_ptr<PrTranDetail> m_prTransaction;
    std::shared_ptr<PrItem> m_shownPrItem;  // the cache's product of a line without one
    std::weak_ptr<PersonalRecommendationCollectionViewCellDelegate> m_delegate;

    std::weak_ptr<ZOVView> m_itemImageContainerView;
    std::weak_ptr<ZOVImageView> m_itemImageView;
    std::weak_ptr<ZOVView> m_detailView;
    std::weak_ptr<ZOVLabel> m_itemTitleLabel;
    std::weak_ptr<ZOVLabel> m_itemDescriptionLabel;
    std::weak_ptr<ZOVButton> m_showDescriptionButton;
    std::shared_ptr<ZOVView> m_buttonsView;
    // The photo's bottom at the cell's bottom, once the strip is taken out.
    std::shared_ptr<ui::LayoutConstraint> m_imageToBottomConstraint;
    std::weak_ptr<ZOVLabel> m_amTitleLabel;
    std::weak_ptr<ZOVLabel> m_pmTitleLabel;
    std::weak_ptr<ZOVButton> m_amButton;
    std::weak_ptr<ZOVButton> m_pmButton;
    std::shared_ptr<ui::LayoutConstraint> m_superViewToDescriptionConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_superViewToTitleConstriant;
};
