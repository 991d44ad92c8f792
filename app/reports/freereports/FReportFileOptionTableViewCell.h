// FReportFileOptionTableViewCell: one row of the report file options (a switch, a text or the zoom), built from the
// nib "FReportFileOptionTableViewCell", which holds the three content views; configuring the cell keeps the one its
// type needs and removes the others. The cell reads and writes its option in the file options record under the
// option's name, and marks the record changed ("applyChanges") with every edit.
//
//     auto cell = table.dequeueReusableCell(FReportFileOptionTableViewCell::kSwitchIdentifier, indexPath);
//     cell->configureCellWithType("switch", record, "landscape");
//     cell->setFReportFileOptionCellDelegate(screen);    // told of the orientation and title switches
//
// Texts are at most 100 characters on one line (the Done key ends editing). The zoom picker offers 25 % to 150 %
// in steps of 5; 100 % is "fit to page", whose switch cannot be turned off by a tap (it resets the zoom to 100).
// Ownership: the record and the delegate are weak. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVTableViewCell.h"
#include "ns/Value.h"
#include "ui/PickerView.h"
#include "ui/TextView.h"

class FReportFileOptionTableViewCell;
class ZOVImageView;
class ZOVLabel;
class ZOVPickerView;
class ZOVSwitch;
class ZOVTextView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

// The file options record: a dictionary shared by the preview, the options screen and its cells.
using FReportFileOptionsRecord = std::shared_ptr<ns::Value>;

// What an option cell tells the options screen; every operation optional.
class FReportFileOptionCellProtocol {
public:
    virtual ~FReportFileOptionCellProtocol() = default;
    // The orientation or title switch was tapped, or the text view began editing (the control is the sender).
    virtual void fReportFileOptionCellProtocolDidObjectTapped(FReportFileOptionTableViewCell& /*cell*/,
                                                              const std::shared_ptr<ui::View>& /*control*/,
                                                              const std::string& /*option*/) {}
};

class FReportFileOptionTableViewCell : public ZOVTableViewCell,
                                       public ui::TextViewDelegate,
                                       public ui::PickerViewDataSource,
                                       public ui::PickerViewDelegate {
public:
    static constexpr const char* kNibName = "FReportFileOptionTableViewCell";
    static constexpr const char* kSwitchIdentifier = "FReportOptionSwitchCellIdentifier";
    static constexpr const char* kTextIdentifier = "FReportOptionTextCellIdentifier";
    static constexpr const char* kZoomIdentifier = "FReportOptionZoomCellIdentifier";
    static constexpr const char* kSwitchType = "switch";
    static constexpr const char* kTextType = "text";
    static constexpr const char* kZoomType = "zoom";
    // Texts longer than this are refused.
    static constexpr std::size_t kMaxTextLength = 100;
    // The zoom picker: rows 0..25 are 25 % .. 150 %; row 15 is 100 % (fit to page).
    static constexpr int kZoomRows = 26;
    static constexpr int kZoomStep = 5;
    static constexpr int kZoomRowOffset = 5;
    static constexpr int kFitToPageRow = 15;
    static constexpr std::int64_t kFitToPageZoom = 100;
    static constexpr double kPhoneContainerInset = 15;

    static bool registerNib();
    // A cell from the nib (registering it first); null only if the nib is missing.
    static std::shared_ptr<FReportFileOptionTableViewCell> newFromXib();
    // The label key of an option: "label%@%@" (switch and zoom) or "labelReport%@%@" (text) with the name's first
    // letter in capitals and the rest ("applyTitles" -> "labelApplyTitles", "title" -> "labelReportTitle").
    static std::string labelKeyForOption(const std::string& option, bool textOption);

    // Keeps the type, record and option and shows the option's value (see the header comment).
    void configureCellWithType(const std::string& type, const FReportFileOptionsRecord& record,
                               const std::string& option);
    // Turns the switch on or off, writes its state under the option name and marks the record changed.
    void setShouldSwitchBeOn(bool on);
    // YES enables the switch, NO disables it.
    void setShouldSwitchBeDisabled(bool enabled);
    // The text view is editable when the flag is NO.
    void setShouldTextViewBeDisabled(bool disabled);
    void didOptionSwitchTapped(const std::shared_ptr<ui::View>& sender);
    void didFitToPageSwitchTapped();

    const std::string& cellType() const { return m_cellType; }
    const std::string& optionDescription() const { return m_optionDescription; }
    FReportFileOptionsRecord infoMutableDictionary() const { return m_info.lock(); }
    std::shared_ptr<FReportFileOptionCellProtocol> fReportFileOptionCellDelegate() const { return m_delegate.lock(); }
    void setFReportFileOptionCellDelegate(const std::shared_ptr<FReportFileOptionCellProtocol>& delegate) {
        m_delegate = delegate;
    }

    // ---- Outlets ----
    std::shared_ptr<ZOVView> switchCellView() const { return m_switchCellView.lock(); }
    std::shared_ptr<ZOVLabel> optionSwitchLabel() const { return m_optionSwitchLabel.lock(); }
    std::shared_ptr<ZOVSwitch> optionSwitch() const { return m_optionSwitch.lock(); }
    std::shared_ptr<ZOVView> textCellView() const { return m_textCellView.lock(); }
    std::shared_ptr<ZOVLabel> optionTextLabel() const { return m_optionTextLabel.lock(); }
    std::shared_ptr<ZOVTextView> optionTextView() const { return m_optionTextView.lock(); }
    std::shared_ptr<ZOVView> zoomCellView() const { return m_zoomCellView.lock(); }
    std::shared_ptr<ZOVLabel> optionZoomLabel() const { return m_optionZoomLabel.lock(); }
    std::shared_ptr<ZOVPickerView> zoomPickerView() const { return m_zoomPickerView.lock(); }
    std::shared_ptr<ZOVLabel> fitToPageLabel() const { return m_fitToPageLabel.lock(); }
    std::shared_ptr<ZOVSwitch> fitToPageSwitch() const { return m_fitToPageSwitch.lock(); }
    std::shared_ptr<ZOVImageView> shadowImageView() const { return m_shadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> borderImageView() const { return m_borderImageView.lock(); }

    // ---- Text view delegate ----
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    // At most 100 characters, no line break; the Done key (a lone line feed) ends editing.
    bool textViewShouldChangeTextInRange(ui::TextView& textView, ns::Range range,
                                         const std::string& replacement) override;

    // ---- Zoom picker ----
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return kZoomRows; }
    std::string pickerViewTitleForRow(ui::PickerView& picker, int row, int component) override;
    // The title in the skin's picker text colour.
    std::optional<ns::AttributedString> pickerViewAttributedTitleForRow(ui::PickerView& picker, int row,
                                                                        int component) override;
    void pickerViewDidSelectRow(ui::PickerView& picker, int row, int component) override;

    void applySkin() override;
    void applyLanguage() override;
    void awakeFromNib() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct FReportFileOptionTableViewCellNib;
    std::shared_ptr<FReportFileOptionTableViewCell> self();
    void markChanged(const FReportFileOptionsRecord& record);

    FReportFileOptionsRecord::weak_type m_info;
    std::string m_optionDescription;
    std::string m_cellType;
    std::weak_ptr<FReportFileOptionCellProtocol> m_delegate;
    bool m_shouldSwitchBeOn{false};
    bool m_shouldSwitchBeDisabled{false};
    bool m_shouldTextViewBeDisabled{false};

    std::weak_ptr<ZOVView> m_switchCellView;
    std::weak_ptr<ZOVLabel> m_optionSwitchLabel;
    std::weak_ptr<ZOVSwitch> m_optionSwitch;
    std::weak_ptr<ZOVView> m_textCellView;
    std::weak_ptr<ZOVLabel> m_optionTextLabel;
    std::weak_ptr<ZOVTextView> m_optionTextView;
    std::weak_ptr<ZOVView> m_zoomCellView;
    std::weak_ptr<ZOVLabel> m_optionZoomLabel;
    std::weak_ptr<ZOVPickerView> m_zoomPickerView;
    std::weak_ptr<ZOVLabel> m_fitToPageLabel;
    std::weak_ptr<ZOVSwitch> m_fitToPageSwitch;
    std::weak_ptr<ZOVImageView> m_shadowImageView;
    std::weak_ptr<ZOVImageView> m_borderImageView;
    std::weak_ptr<ui::LayoutConstraint> m_containerViewLeadingToSuperViewConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_containerViewTrailingToSuperViewConstraint;
};
