// PersonalRecommendationNotesTableViewCell: a chosen line of the personal recommendation screen as a row of its
// notes list: the product's photo and title beside a text view holding the line's note. The note is written into
// the line when its editing ends; a change that would make it longer than kMaxNotesLength characters (counted in
// UTF-16 units, typed or pasted) is undone in place and not told.
//
//     auto row = ZOVTableViewCell::newFromXibName<PersonalRecommendationNotesTableViewCell>(kNibName);
//     row->setDelegate(screen);
//     row->setModelObject(ns::Value(line));      // a PrTranDetail; the product comes from the product cache
//
// Ownership: the line weakly (the screen's selection holds it), its product (the cache's copy) strongly, the
// delegate weakly. Threads: main thread, except prItemDidLoadedImage (download thread; shown on the main queue).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ModelTableViewCell.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "records/PrItem.h"
#include "ui/TextView.h"

class PersonalRecommendationNotesTableViewCell;
class PrTranDetail;
class ZOVImageView;
class ZOVLabel;
class ZOVTextView;
class ZOVView;

class PersonalRecommendationNotesTableViewCellDelegate {
public:
    virtual ~PersonalRecommendationNotesTableViewCellDelegate() = default;
    virtual void personalRecommendationNotesTableViewCellDidBeginEditing(PersonalRecommendationNotesTableViewCell&,
                                                                         ZOVTextView&) {}
    virtual void personalRecommendationNotesTableViewCellDidEndEditing(PersonalRecommendationNotesTableViewCell&,
                                                                       ZOVTextView&) {}
    virtual void personalRecommendationNotesTableViewCellDidChangedNotesText(PersonalRecommendationNotesTableViewCell&,
                                                                             const std::string&) {}
};

class PersonalRecommendationNotesTableViewCell : public ModelTableViewCell,
                                                 public PrItemModelDelegate,
                                                 public ui::TextViewDelegate,
                                                 public ZOVTextMethodsDelegate {
public:
    static constexpr const char* kNibName = "PersonalRecommendationNotesTableViewCell";
    static constexpr std::size_t kMaxNotesLength = 200;
    static void registerNib();

    using ModelTableViewCell::ModelTableViewCell;

    std::shared_ptr<PersonalRecommendationNotesTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<PersonalRecommendationNotesTableViewCellDelegate>& d) { m_delegate = d; }
    // The line shown; null when none (or it went away).
    std::shared_ptr<PrTranDetail> prTransaction() const;
    // The product shown (the cache's copy, whose photo delegate this row is).
    const std::shared_ptr<PrItem>& prItem() const { return m_prItem; }

    void updateUI() override;
    void prItemDidLoadedImage(PrItem& item) override;

    // ---- The text view ----
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    void editTextViewDidTextChangedTo(ui::View& editTextView, const std::string& text,
                                      const std::optional<std::string>& previous) override;

    void applySkin() override;
    void applyLanguage() override;

    // ---- Outlets ----
    std::shared_ptr<ZOVTextView> notesTextView() const { return m_notesTextView.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVImageView> itemImageView() const { return m_itemImageView.lock(); }
    std::shared_ptr<ZOVLabel> titleDataLabel() const { return m_titleDataLabel.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct PersonalRecommendationNotesTableViewCellNib;
    std::shared_ptr<PersonalRecommendationNotesTableViewCell> rowSelf();

    std::weak_ptr<PersonalRecommendationNotesTableViewCellDelegate> m_delegate;
    std::shared_ptr<PrItem> m_prItem;
    std::weak_ptr<ZOVTextView> m_notesTextView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVImageView> m_itemImageView;
    std::weak_ptr<ZOVLabel> m_titleDataLabel;
};
