// TransactionSummaryCollectionViewCell: one tile of the document totals grid: a caption over (on detail rows:
// beside) a read-only value. A tile given neither caption nor value hides its content (the grid's blank tile).
//
//     cell->loadWithTranslationKey("labelValue", "1,234.50");
//     cell->hideValue(true);              // the value masked as "✱✱✱✱"
//     cell->applyMainInfoLayout(true);    // the main row's fonts and spacing
//
// The nib "TransactionSummaryCollectionViewCell" is registered in code when the library loads; the grid reuses the
// cells under "TransactionSummaryCellId".
// Ownership: the outlets weakly (the view tree owns them). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ui/LayoutConstraint.h"

class ZOVLabel;
class ZOVTextField;
class ZOVView;

class TransactionSummaryCollectionViewCell : public ZOVCollectionViewCell {
public:
    static constexpr const char* kNibName = "TransactionSummaryCollectionViewCell";
    static constexpr const char* kCellIdentifier = "TransactionSummaryCellId";
    // The top constraint of the content on a detail row.
    static constexpr double kDetailTopSpace = 16;

    static void registerNib();

    // The content shows (alpha 1) when a key or a text is given and hides (alpha 0) when both are missing; the
    // caption shows the key's translation, the value the text.
    void loadWithTranslationKey(const std::optional<std::string>& key, const std::optional<std::string>& value);
    // Masks the value or shows it; the value stays closed to input either way.
    void hideValue(bool hide);
    // Main row: fonts "transactionSummaryTitleFont" / "transactionSummaryValueFont", content flush with the top and
    // the bottom, caption over value. Detail row: "transactionSummaryDetailTitleFont" /
    // "transactionSummaryDetailValueFont", content 16 below the top (the bottom unchanged), caption beside value.
    void applyMainInfoLayout(bool mainInfo);
    bool isMainInfoLayout() const { return m_isMainInfoLayout; }

    void applySkin() override;

    std::shared_ptr<ZOVLabel> titleLabel() const { return m_titleLabel.lock(); }
    std::shared_ptr<ZOVTextField> valueTextField() const { return m_valueTextField.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainViewTopConstraint() const { return m_mainViewTopConstraint.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainViewBottomConstraint() const { return m_mainViewBottomConstraint.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionSummaryCollectionViewCellNib;

    std::weak_ptr<ZOVLabel> m_titleLabel;
    std::weak_ptr<ZOVTextField> m_valueTextField;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewTopConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewBottomConstraint;
    // The placements of caption and value: stacked (main row) or side by side (detail rows).
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_stackedConstraints;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_besideConstraints;
    bool m_isMainInfoLayout{true};
};
