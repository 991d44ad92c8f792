// ProgressBarView: a completion count against a total, as a horizontal bar with the completed share as a
// percentage beside it. The bar has three looks: in progress (the completion bar over the total bar), completed
// (once the count reaches the total, a full bar in the completed colour) and inactive (both the completion and the
// completed bar in the inactive colour). Campaign lists and screens and the user's targets use it.
//
//     auto bar = ui::View::create<ProgressBarView>(ui::Rect(0, 0, 240, 24));
//     bar->totalImageViewWidthConstraint()->setConstant(160);   // the bar's length: keep it equal to its width
//     bar->setTotalCount(ns::Value(20));                         // the total first:
//     bar->setCompletionCount(ns::Value(5));                     // setting the count updates the bar and label
//
// Its parts come from the nib "ProgressBarView" (the total bar with its width and height constraints, the
// completion bar whose width is the total's plus a constant, the completed bar over the total bar, and the label),
// loaded with the view as owner and pinned to its four edges. The completion bar's width is L × count / total,
// where L is the constant of totalImageViewWidthConstraint; above the total it grows past the total bar (and is
// hidden behind the completed look), below zero it is empty. The label shows the same share, held between 0 and
// 100 percent, through the display locale's decimal percent formatter.
// Ownership: the view owns its content; the outlets are weak. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVView.h"
#include "ns/Value.h"

class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

class ProgressBarView : public ZOVView {
public:
    // The nib's name.
    static std::string xibName() { return "ProgressBarView"; }
    static std::shared_ptr<ns::Bundle> getBundle();

    // ---- Counts ----
    const ns::Value& totalCount() const { return m_totalCount; }
    // Only stores the total: set it before the count.
    void setTotalCount(const ns::Value& total) { m_totalCount = total; }
    const ns::Value& completionCount() const { return m_completionCount; }
    // Stores the count and, when a total is set, updates the bars and the label.
    void setCompletionCount(const ns::Value& count);
    // Recomputes the completion bar's width, which bar shows, and the label's percentage. A total of 0 shows 0
    // percent and leaves the bars alone.
    void updateUI();

    // ---- Looks ----
    // The label's alternative style (inverted colour, extra small regular font); NO takes effect at the next
    // applySkin.
    bool isCustom() const { return m_isCustom; }
    void setIsCustom(bool custom);
    // The completion and completed bars in the inactive colour (NO: their own colours again).
    bool isInactive() const { return m_isInactive; }
    void setIsInactive(bool inactive);
    // Removes the label; later updates change only the bars.
    void removeCompletionDataLabel();

    // ---- Parts (from the nib) ----
    std::shared_ptr<ZOVView> contentView() const { return m_contentView; }
    std::shared_ptr<ZOVImageView> totalImageView() const { return m_totalImageView.lock(); }
    std::shared_ptr<ZOVImageView> completionImageView() const { return m_completionImageView.lock(); }
    std::shared_ptr<ZOVImageView> completedImageView() const { return m_completedImageView.lock(); }
    std::shared_ptr<ZOVLabel> completionDataLabel() const { return m_completionDataLabel.lock(); }
    // The total bar's height (for users; the view never changes it) and width (the bar's length).
    std::shared_ptr<ui::LayoutConstraint> totalImageViewHeightConstaint() const {
        return m_totalImageViewHeightConstaint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> totalImageViewWidthConstraint() const {
        return m_totalImageViewWidthConstraint.lock();
    }
    // Completion bar width = total bar width + constant.
    std::shared_ptr<ui::LayoutConstraint> proportionalCompletionWidthToTotalWidthConstraint() const {
        return m_proportionalCompletionWidthToTotalWidthConstraint.lock();
    }

    // ---- Hooks ----
    // Loads the nib with the view as owner and pins its first object to the four edges.
    void postInit() override;
    // Rounded bars in their colours; the label's colour and font unless it is custom.
    void applySkin() override;
    // After the base: commonInit.
    void awakeFromNib() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // The base initialiser (postInit), then commonInit for a view made in code.
    void initialize() override;

private:
    friend struct ProgressBarViewNib;
    // Language and skin, the completion bar shown and empty, the completed bar hidden, clipping, 0 percent.
    void commonInit();
    void showPercentOf(double fraction);

    std::shared_ptr<ZOVView> m_contentView;
    std::weak_ptr<ZOVImageView> m_totalImageView;
    std::weak_ptr<ZOVImageView> m_completionImageView;
    std::weak_ptr<ZOVImageView> m_completedImageView;
    std::weak_ptr<ZOVLabel> m_completionDataLabel;
    std::weak_ptr<ui::LayoutConstraint> m_totalImageViewHeightConstaint;
    std::weak_ptr<ui::LayoutConstraint> m_totalImageViewWidthConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_proportionalCompletionWidthToTotalWidthConstraint;
    ns::Value m_totalCount;
    ns::Value m_completionCount;
    bool m_isCustom{false};
    bool m_isInactive{false};
};
