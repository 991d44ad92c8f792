// CustomerCardEditViewController: one loyalty card: its number (typed for a new card, or read from a barcode by the
// sales documents' scanner where the program has it), its date and its store. The number field takes the focus
// when the screen appears; existing cards show read-only.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditCustomListViewController.h"
#include "customers/edit/BarcodeScannerInterface.h"

class EditTableViewCell;

class CustomerCardEditViewController : public EditCustomListViewController,
                                       public BarcodeScannerViewControllerDelegate {
public:
    static constexpr std::int64_t kCardNumberLimit = 50;

    // Adds the read-only rows of a card or a note to the form's section 0: its date and its store (by name).
    static void addDateAndStoreRows(EditTableViewController& form, const std::shared_ptr<ns::Object>& record,
                                    std::int64_t firstOrder);

    void buildEditViewController() override;
    void viewDidAppear(bool animated) override;
    // The card's number; nil when the record is no card.
    ns::Value displayValue() override;

    // On a phone with a camera, the number field gets a bar above its keyboard with the scan button; a keyboard that
    // lies mostly below the screen counts as hidden.
    void keyboardWillShow(const ns::Notification& notification) override;
    // The scan button: the scanner in place of the keyboard, or the keyboard back.
    void didScannerButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // The keyboard comes back in place of the scanner before it hides.
    void checkAndHideKeyboard() override;
    // The scanner's texts: the first replaces the card number when it passes the checks a typed number gets (its
    // characters and the field's length); otherwise the field shows why it was refused and keeps its number.
    void barcodeScannerViewControllerDidOutputWithMetadataObjects(ns::Object* scanner,
                                                                  const std::vector<std::string>& texts) override;
    // A card number, typed or scanned, is refused with the field's alert when it holds a control character (a line
    // break, a tab, NUL...) or bytes that are not UTF-8.
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const std::shared_ptr<EditTableViewItem>& item) override;
    // Why the number cannot be the item's value (a message key): characters a card number cannot hold, then the
    // checks of typed text (the length); none when it can.
    static std::optional<std::string> refusalOfNumber(const std::string& number, EditTableViewItem& item);

    // The scanner shown in place of the keyboard; empty while the keyboard shows.
    const BarcodeScannerInterface::Scanner& barcodeScanner() const { return m_scanner; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    // The number field when it is being edited; null otherwise.
    std::shared_ptr<ui::View> editedNumberField() const;
    // The row of the item on screen; null when it has none.
    std::shared_ptr<EditTableViewCell> visibleCellOfItem(const std::shared_ptr<EditTableViewItem>& item) const;

    BarcodeScannerInterface::Scanner m_scanner;
};
