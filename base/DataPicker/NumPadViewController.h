// NumPadViewController: the on-screen numeric keypad. It edits one value at a time: a number (integer or decimal,
// optionally with a stepper or an amount/percentage switch), a PIN, a phone number or a plain digit string, and
// tells three delegates about it: the edit value delegate (should/did apply, as an edit cell does), the text
// editing delegate (begin, change, end) and its own NumPadViewControllerDelegate.
//
// Use:
//     auto pad = NumPadViewController::newNumPad();       // from the storyboard scene
//     pad->applyDecimalDigits(2); pad->applyMaxValue(100.0);
//     pad->setEditValueDelegate(cell);                    // also text-editing and keypad delegate when unset
//     pad->applySelectedString("12.5");                   // the starting value
//     ... pad->getNumberValue() is the result.
//
// Keys are picker values (ModelDataPickerObject): `code` is the key code, `descr` its label. A grid's key structure
// is an array of sections of slots; a slot holds one key or two alternatives (the first shown while the entry is
// empty, the second otherwise). A key may carry a list of values (the dial prefixes of a phone pad) with a chosen
// and a default value.
//
// Numbers that are not set are none (std::optional). The entry is kept as typed (without grouping separators); a
// starting value is kept unchanged.
// Ownership: the delegates, the text field, the record, the sender and the container screen are held weakly; the
// keypad owns its key structures and value lists. Main thread only, like every screen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVCollectionViewLayoutAttributes.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/IndexPath.h"
#include "ns/Value.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class EditDelegateMethodsValueProtocol;
class EditTextViewDelegateProtocol;
class NumPadCollectionViewCell;
class NumPadViewControllerDelegate;
class ZOVButton;
class ZOVCollectionView;
class ZOVLabel;
class ZOVTextField;
class ZOVView;
namespace ns {
class NumberFormatter;
}
namespace ui {
class LayoutConstraint;
}

// Key codes that are not digits (exported: the application names the dial-prefix key).
extern const char* const NUMPAD_BUTTON_PHONE_DIAL_PREFIX;  // "PLUS_SIGN"
extern const char* const NUMPAD_BUTTON_CLEAR_ALL;          // "C"
extern const char* const NUMPAD_BUTTON_CLEAR_ENTRY;        // "CE"
extern const char* const NUMPAD_BUTTON_DONE;               // "DONE"
extern const char* const NUMPAD_BUTTON_CLOSE;              // "CLOSE"
extern const char* const NUMPAD_BUTTON_AMOUNT;             // "AMOUNT"
extern const char* const NUMPAD_BUTTON_PERC;               // "PERC"
// No key: the code under which the keypad-wide value properties are stored.
extern const char* const NUMPAD_BUTTON_DEFAULT;  // "DEFAULT"
// The number of keys in a full line.
extern const std::uint64_t maxItemsPerLine;  // 3

// The position of a key in the number grid, handed to the key's value list as its user-info object.
class NumPadKeyIndexPath : public ns::Object {
public:
    explicit NumPadKeyIndexPath(ns::IndexPath indexPath) : m_indexPath(indexPath) {}
    ns::IndexPath indexPath() const { return m_indexPath; }

private:
    ns::IndexPath m_indexPath;
};

// The number the keypad hands to its modal container when "DONE" closes it (none: no number).
class NumPadReturnedValue : public ns::Object {
public:
    explicit NumPadReturnedValue(std::optional<double> number) : m_number(number) {}
    const std::optional<double>& number() const { return m_number; }

private:
    std::optional<double> m_number;
};

class NumPadViewController : public ZOVViewController,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate,
                             public ui::CollectionViewDelegateFlowLayout,
                             public ZOVCollectionViewLayoutAttributesDelegate,
                             public ModelDataPickerViewControllerDelegate {
public:
    using Ptr = std::shared_ptr<NumPadViewController>;
    using Key = ModelDataPickerObject::Ptr;
    using Slot = std::vector<Key>;
    using Section = std::vector<Slot>;
    using Structure = std::vector<Section>;

    // The value properties of a mode code.
    static constexpr const char* kDecimalDigitsProperty = "decimalDigits";
    static constexpr const char* kMinValueProperty = "minValue";
    static constexpr const char* kMaxValueProperty = "maxValue";
    // "Not found" of sections and indexes.
    static constexpr std::uint64_t kNotFound = 9223372036854775807ULL;

    NumPadViewController();
    ~NumPadViewController() override;

    static std::optional<std::string> storyboardName() { return "BaseClassesStoryboard"; }
    static std::optional<std::string> storyboardIdentifier() { return "NumPadViewControllerStoryboradID"; }
    // Registers the keypad's scene and its key cell's nib (done once; newNumPad does it).
    static void registerStoryboardScene();
    // A new keypad from its storyboard scene.
    static Ptr newNumPad();

    void postInit() override;

    // ---- Configuration ----
    bool overwriteString() const { return m_overwriteString; }
    void setOverwriteString(bool value) { m_overwriteString = value; }
    bool useStepperOnly() const { return m_useStepperOnly; }
    // YES also sets useStepper and isNumeric; a change reloads.
    void setUseStepperOnly(bool value);
    bool useStepper() const { return m_useStepper; }
    // Ignored while useStepperOnly; YES also sets isNumeric; a change reloads.
    void setUseStepper(bool value);
    bool useClearAll() const { return m_useClearAll; }
    void setUseClearAll(bool value);
    bool isNumeric() const { return m_isNumeric; }
    void setIsNumeric(bool value) { m_isNumeric = value; }
    bool isPhonePad() const { return m_isPhonePad; }
    // YES also makes the keypad non-numeric with 0 decimal digits; a change reloads.
    void setIsPhonePad(bool value);
    bool isPinPad() const { return m_isPinPad; }
    // YES also makes the keypad non-numeric with square keys and 0 decimal digits; a change reloads.
    void setIsPinPad(bool value);
    bool isNotificationPad() const { return m_isNotificationPad; }
    void setIsNotificationPad(bool value) { m_isNotificationPad = value; }
    bool isAddingValue() const { return m_isAddingValue; }
    // Also sets the height of the total line.
    void setIsAddingValue(bool value);
    bool enableNumButton() const { return m_enableNumButton; }
    // Stores the flag and shows or hides the num button (the delegate decides when it answers).
    void setEnableNumButton(bool value);
    bool enableRightLayout() const { return m_enableRightLayout; }
    void setEnableRightLayout(bool value) { m_enableRightLayout = value; }
    bool useAmountPerc() const { return m_useAmountPerc; }
    // YES also sets isNumeric and stores the properties of the two modes; it does not reload.
    void setUseAmountPerc(bool value);
    bool openingAsContainer() const { return m_openingAsContainer; }
    // Also sets the insets of the main view.
    void setOpeningAsContainer(bool value);
    bool hideNumLabelView() const { return m_hideNumLabelView; }
    void setHideNumLabelView(bool value) { m_hideNumLabelView = value; }
    bool emptyStringIsNull() const { return m_emptyStringIsNull; }
    void setEmptyStringIsNull(bool value) { m_emptyStringIsNull = value; }
    bool originalStringDidChanged() const { return m_originalStringDidChanged; }
    void setOriginalStringDidChanged(bool value) { m_originalStringDidChanged = value; }
    bool shouldReload() const { return m_shouldReload; }
    // YES drops both key structures and reloads the grids when the keypad shows (see the .cpp).
    void setShouldReload(bool value);
    bool shouldCheckButtonsState() const { return m_shouldCheckButtonsState; }

    std::shared_ptr<EditDelegateMethodsValueProtocol> editValueDelegate() const { return m_editValueDelegate.lock(); }
    // Also the text-editing delegate (and through it the keypad delegate) when none is set and the object is one.
    void setEditValueDelegate(const std::shared_ptr<EditDelegateMethodsValueProtocol>& delegate);
    std::shared_ptr<EditTextViewDelegateProtocol> editTextViewDelegate() const { return m_editTextViewDelegate.lock(); }
    // Also the keypad delegate when none is set and the object is one.
    void setEditTextViewDelegate(const std::shared_ptr<EditTextViewDelegateProtocol>& delegate);
    std::shared_ptr<NumPadViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<NumPadViewControllerDelegate>& delegate) { m_delegate = delegate; }

    const std::string& column() const { return m_column; }
    void setColumn(const std::string& column) { m_column = column; }
    std::shared_ptr<ns::Object> model() const { return m_model.lock(); }
    void setModel(const std::shared_ptr<ns::Object>& model) { m_model = model; }
    std::shared_ptr<ns::Object> sender() const { return m_sender.lock(); }
    void setSender(const std::shared_ptr<ns::Object>& sender) { m_sender = sender; }
    // The step of "-" and "+"; 0 reads as 1 (and stores it).
    std::uint64_t stepperValue();
    void setStepperValue(std::uint64_t value) { m_stepperValue = value; }
    // The screen value lists are presented from; the keypad itself when none is set.
    std::shared_ptr<ZOVViewController> containerViewController();
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& vc) { m_containerViewController = vc; }

    const std::string& numButtonImageName() const { return m_numButtonImageName; }
    void setNumButtonImageName(const std::string& name) { m_numButtonImageName = name; }
    const std::string& numButtonTintColorName() const { return m_numButtonTintColorName; }
    void setNumButtonTintColorName(const std::string& name) { m_numButtonTintColorName = name; }
    const std::optional<std::int64_t>& numButtonImageBundle() const { return m_numButtonImageBundle; }
    void setNumButtonImageBundle(std::optional<std::int64_t> group) { m_numButtonImageBundle = group; }
    const std::string& numPadCollectionViewBackgroundColorName() const {
        return m_numPadCollectionViewBackgroundColorName;
    }
    void setNumPadCollectionViewBackgroundColorName(const std::string& name) {
        m_numPadCollectionViewBackgroundColorName = name;
    }
    const std::string& numPadButtonBackgroundContainerViewColorName() const {
        return m_numPadButtonBackgroundContainerViewColorName;
    }
    void setNumPadButtonBackgroundContainerViewColorName(const std::string& name) {
        m_numPadButtonBackgroundContainerViewColorName = name;
    }
    // Translation key of the title line.
    const std::string& numPadTitle() const { return m_numPadTitle; }
    void setNumPadTitle(const std::string& key) { m_numPadTitle = key; }

    std::shared_ptr<ZOVTextField> textField() const { return m_textField.lock(); }
    // Binds the field weakly; a field also turns overwriting on and its text becomes the starting value.
    void setTextField(const std::shared_ptr<ZOVTextField>& field);

    // ---- Views (weak outlets of the scene) ----
    std::shared_ptr<ZOVCollectionView> numPadCollectionView() const { return m_numPadCollectionView.lock(); }
    std::shared_ptr<ZOVCollectionView> keyPadCollectionView() const { return m_keyPadCollectionView.lock(); }
    std::shared_ptr<ZOVLabel> numTitleLabel() const { return m_numTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> numLabel() const { return m_numLabel.lock(); }
    std::shared_ptr<ZOVLabel> totalLabel() const { return m_totalLabel.lock(); }
    std::shared_ptr<ZOVButton> numButton() const { return m_numButton.lock(); }
    std::shared_ptr<ZOVView> numLabelView() const { return m_numLabelView.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> totalLabelHeightConstraint() const { return m_totalLabelHeight; }
    std::shared_ptr<ui::LayoutConstraint> numButtonWidthRatioConstraint() const { return m_numButtonWidthRatio; }
    std::shared_ptr<ui::LayoutConstraint> mainViewTopConstraint() const { return m_mainViewTop; }
    std::shared_ptr<ui::LayoutConstraint> mainViewBottomConstraint() const { return m_mainViewBottom; }
    std::shared_ptr<ui::LayoutConstraint> mainViewLeadingConstraint() const { return m_mainViewLeading; }
    std::shared_ptr<ui::LayoutConstraint> mainViewTrailingConstraint() const { return m_mainViewTrailing; }
    std::shared_ptr<ui::LayoutConstraint> mainViewCenterConstraint() const { return m_mainViewCenter; }
    std::shared_ptr<ui::LayoutConstraint> mainViewWidthConstraint() const { return m_mainViewWidth; }
    std::shared_ptr<ui::LayoutConstraint> numPadCollectionViewTrailing() const { return m_numPadTrailing; }

    // ---- Value properties per mode code ("DEFAULT", "AMOUNT", "PERC") ----
    // A non-zero value also makes the keypad numeric without clear-all and phone pad; a new value reloads.
    void applyDecimalDigits(std::uint64_t digits);
    void applyMinValue(std::optional<double> value);
    void applyMaxValue(std::optional<double> value);
    // kNotFound removes the digits.
    void applyDecimalDigits(std::uint64_t digits, const std::string& code);
    void applyMinValue(std::optional<double> value, const std::string& code);
    void applyMaxValue(std::optional<double> value, const std::string& code);
    // Missing digits read 0.
    std::uint64_t decimalDigits() const { return decimalDigitsForButtonCode(NUMPAD_BUTTON_DEFAULT); }
    std::optional<double> minValue() const { return minValueForButtonCode(NUMPAD_BUTTON_DEFAULT); }
    std::optional<double> maxValue() const { return maxValueForButtonCode(NUMPAD_BUTTON_DEFAULT); }
    std::uint64_t decimalDigitsForButtonCode(const std::string& code) const;
    std::optional<double> minValueForButtonCode(const std::string& code) const;
    std::optional<double> maxValueForButtonCode(const std::string& code) const;
    // Nothing (and nil) for an empty property or code; a nil value removes the property.
    void applyValue(const ns::Value& value, const std::string& property, const std::string& code);
    ns::Value getValueProperty(const std::string& property, const std::string& code) const;

    // ---- Value ----
    // A starting value: the original and the entry both take it; the entry counts as unchanged.
    void applySelectedString(const std::optional<std::string>& value);
    // The number formatted by the keypad formatter as starting value (none stays none); turns overwriting on.
    void applySelectedNumber(std::optional<double> number);
    // The entry, marked as changed.
    void changeSelectedString(const std::optional<std::string>& value);
    // Stores the entry and shows it (entry line, total line, bound text field); tells the delegate of a change.
    void setSelectedString(const std::optional<std::string>& value);
    const std::optional<std::string>& selectedString() const { return m_selectedString; }
    const std::optional<std::string>& originalString() const { return m_originalString; }
    void setOriginalString(const std::optional<std::string>& value);
    // The entry, "" when none.
    std::string getSelectedString() const { return m_selectedString.value_or(""); }
    // Blank is empty: none with emptyStringIsNull, else "0" when numeric, else ""; any other text unchanged.
    std::optional<std::string> getNewStringFrom(const std::optional<std::string>& text) const;
    // The text's number without grouping separators, parsed by the keypad formatter; none when it does not parse.
    std::optional<double> getNewNumberFrom(const std::optional<std::string>& text) const;
    std::optional<double> getSelectedNumber() const { return getNewNumberFrom(m_selectedString); }
    std::optional<std::string> getOriginalString() const { return getNewStringFrom(m_originalString); }
    std::optional<double> getOriginalNumber() const { return getNewNumberFrom(m_originalString); }
    // The entry's number plus, once the entry was changed, the starting number (none counts as 0).
    double getTotalNumber() const;
    // The keypad's result: the total in adding mode, else the entry's number.
    std::optional<double> getNumberValue() const;
    // The result (numeric) or the entry (otherwise) as it is shown.
    ns::Value getDisplayValue() const;
    // A number formatted with the keypad formatter; any other value unchanged.
    ns::Value getDisplayValueForValue(const ns::Value& value) const;
    // The shared decimal formatter with decimal digits, else the shared number formatter.
    const std::shared_ptr<ns::NumberFormatter>& getNumFormatter() const;
    std::string decimalSeparator() const;

    // ---- Value lists per key ----
    // A non-empty list is stored; a chosen value not in it is cleared (with notification), so is a default value.
    // An empty list removes the list and clears both.
    void applyListArray(const std::vector<Key>& list, const std::string& code);
    // Stored when the key has no list or its list holds it; none removes it. The delegate hears of it in every
    // case (for a non-empty code).
    void applySelectedItem(const Key& item, const std::string& code);
    // Stored under the same rule; no notification.
    void applyDefaultItem(const Key& item, const std::string& code);
    // The key's list, or none.
    std::optional<std::vector<Key>> getListArrayForButton(const std::string& code) const;
    Key getSelectedItemForButton(const std::string& code) const;
    Key getDefautItemForButton(const std::string& code) const;

    // ---- Keys and grids ----
    // The key structure of the number grid and of the side grid, built on first read.
    const Structure& numPadButtonsArray();
    const Structure& keyPadButtonsArray();
    // Keys of the codes, each in a slot of its own (the dial prefix with clear-all paired as alternatives).
    Section getSectionArrayFrom(const std::vector<std::string>& codes);
    void applyPropertiesToButtonObject(const Key& key);
    // The structure of one of the two grids; none for any other view.
    const Structure* getAllButtonsArrayForCollectionView(const ui::CollectionView* collectionView);
    const Section* getButtonArrayForCollectionView(const ui::CollectionView* collectionView, std::uint64_t section);
    // The key at the position (the first alternative of a pair while the entry is empty); none out of range.
    Key getButtonObjectAtIndexPath(ns::IndexPath indexPath, const ui::CollectionView* collectionView);
    // Every key of a grid's structure (both alternatives); empty while neither structure is built.
    std::vector<Key> buttonObjectsForCollectionView(const ui::CollectionView* collectionView);
    void refreshView();
    // A tap on a key of the grid.
    void didSelectButtonObject(const Key& key, ns::IndexPath indexPath, ui::CollectionView* collectionView);
    // Types the code through the entry rules (see the .cpp).
    void numStringDidChange(const std::optional<std::string>& code, ns::IndexPath indexPath,
                            ui::CollectionView* collectionView);
    // A key typed on a hardware keyboard, handed on by the screen that holds the keypad: a character that is the
    // code of one of the number grid's keys (a digit, the decimal separator) is typed as a tap on that key would
    // type it, Backspace ("\b") as the clear-entry key. Answers whether the keypad took it.
    bool typeHardwareKey(const std::string& characters);
    // Switches between "AMOUNT" and "PERC".
    void applySelectedButtonCode(const std::string& code);
    const std::string& lastSelectedButtonCode() const { return m_lastSelectedButtonCode; }
    const std::string& selectedButtonCode() const { return m_lastSelectedButtonCode; }
    void checkAndApplyNumPadTitle();

    // ---- Actions ----
    void didNumButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // Inside the modal container: dismisses it with the result. Otherwise hands the result to the edit value
    // delegate when it has not had it yet, and closes without cancelling.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // From the bottom in the modal container, 400 points high, without bar or progress indicator.
    void presentAsKeyboardFromViewController(const std::shared_ptr<ui::ViewController>& vc);
    // A value chosen from the list opened for the key at the position of the number grid: it becomes the key's
    // chosen value; a phone pad's dial-prefix key shows it, any other key types the value's code (its own without).
    void didChooseListItem(const Key& item, ns::IndexPath indexPath);
    // The value list opened for a key reports its choice (the list's user-info object names the key's position).
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                            const ns::Value& item) override;

    // ---- Layout ----
    double itemWidthAndHeightRatio() const { return m_itemWidthAndHeightRatio; }
    void setItemWidthAndHeightRatio(double ratio) { m_itemWidthAndHeightRatio = ratio; }
    ui::EdgeInsets mainViewInsets() const { return m_mainViewInsets; }
    void setMainViewInsets(const ui::EdgeInsets& insets) { m_mainViewInsets = insets; }
    bool useSquareButtons() const { return m_itemWidthAndHeightRatio == 1.0; }
    // 298 x 398, or 170 x 153 when the number grid has one line in all.
    ui::Size preferredContentSize();
    void showNumButton(bool show);
    std::shared_ptr<ui::CollectionViewFlowLayout> flowLayoutForCollectionView(const ui::CollectionView* collectionView);
    std::uint64_t getTotalLinesForCollectionView(const ui::CollectionView* collectionView);
    std::uint64_t getNumOfLinesForCollectionView(const ui::CollectionView* collectionView, std::uint64_t section);
    std::uint64_t getNumOfItemsPerLineForCollectionView(const ui::CollectionView* collectionView,
                                                        std::uint64_t section);
    double getDefaultLineSpacingForCollectionView(const ui::CollectionView* collectionView, std::uint64_t section);
    double getDefaultItemSpacingForCollectionView(const ui::CollectionView* collectionView, std::uint64_t section);
    ui::EdgeInsets getDefaultInsetsForCollectionView(const ui::CollectionView* collectionView, std::uint64_t section);
    ui::Size getNetContentSizeForCollectionView(const ui::CollectionView* collectionView);
    ui::Size getDefaultItemSizeForCollectionView(const ui::CollectionView* collectionView, std::uint64_t section);
    ui::Size getRemainingContentSizeForCollectionView(const ui::CollectionView* collectionView, std::uint64_t section);
    ui::Size getItemSizeForCollectionView(const ui::CollectionView* collectionView, ns::IndexPath indexPath);
    ui::EdgeInsets getInsetForCollectionView(const ui::CollectionView* collectionView, std::uint64_t section);
    void loadCell(NumPadCollectionViewCell& cell, ns::IndexPath indexPath, const ui::CollectionView* collectionView);

    // ---- Grid data source and delegates ----
    long numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView& collectionView, ns::IndexPath indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout&,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& collectionView, ui::CollectionViewLayout&,
                                                         long section) override;
    std::optional<ui::Float> minimumLineSpacingForSectionAtIndex(ui::CollectionView& collectionView,
                                                                 ui::CollectionViewLayout&, long section) override;
    std::optional<ui::Float> minimumInteritemSpacingForSectionAtIndex(ui::CollectionView& collectionView,
                                                                      ui::CollectionViewLayout&, long section) override;
    void zovCollectionViewLayoutAttributesDidAppliedToReusableView(ZOVCollectionViewLayoutAttributes& attributes,
                                                                   ui::CollectionReusableView& view) override;

    // ---- Screen hooks ----
    void applySkin() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    struct ListProperties {
        std::optional<std::vector<Key>> list;
        Key selected;
        Key defaultItem;
        bool empty() const { return !list && !selected && !defaultItem; }
    };

    bool isDigitCode(const std::string& code) const;
    bool isOwnGrid(const ui::CollectionView* collectionView) const;
    bool isNumberGrid(const ui::CollectionView* collectionView) const;
    bool isSideGrid(const ui::CollectionView* collectionView) const;
    void prepareCollectionView(const std::shared_ptr<ZOVCollectionView>& grid, bool sideGrid);
    void applyMainViewInsets();
    void reloadGrids();
    void reloadTwoAlternativeSlots();
    // Opens the key's list: from the bottom on phones, as a popover on the key's cell on tablets.
    void presentListForKey(const Key& key, ns::IndexPath indexPath, ui::CollectionView* collectionView);
    // The result as the edit value delegate receives it: the number (numeric) or the entry's text.
    ns::Value currentValue() const;
    // Hands the result to the edit value delegate (should/did apply) unless it already has it.
    void handBackValueIfNeeded();
    void tellEntryChanged(const std::optional<std::string>& previous);
    ui::EdgeInsets tabletInsets() const;

    bool m_overwriteString{false};
    bool m_useStepperOnly{false};
    bool m_useStepper{false};
    bool m_useClearAll{false};
    bool m_isNumeric{false};
    bool m_isPhonePad{false};
    bool m_isPinPad{false};
    bool m_isNotificationPad{false};
    bool m_isAddingValue{false};
    bool m_enableNumButton{false};
    bool m_enableRightLayout{false};
    bool m_useAmountPerc{false};
    bool m_openingAsContainer{false};
    bool m_hideNumLabelView{false};
    bool m_emptyStringIsNull{false};
    bool m_originalStringDidChanged{false};
    bool m_shouldReload{false};
    bool m_shouldCheckButtonsState{false};

    std::weak_ptr<EditDelegateMethodsValueProtocol> m_editValueDelegate;
    std::weak_ptr<EditTextViewDelegateProtocol> m_editTextViewDelegate;
    std::weak_ptr<NumPadViewControllerDelegate> m_delegate;
    std::string m_column;
    std::weak_ptr<ns::Object> m_model;
    std::weak_ptr<ns::Object> m_sender;
    std::uint64_t m_stepperValue{0};
    std::weak_ptr<ZOVViewController> m_containerViewController;
    std::string m_numButtonImageName;
    std::string m_numButtonTintColorName;
    std::optional<std::int64_t> m_numButtonImageBundle;
    std::string m_numPadCollectionViewBackgroundColorName;
    std::string m_numPadButtonBackgroundContainerViewColorName;
    std::string m_numPadTitle;
    std::weak_ptr<ZOVTextField> m_textField;

    std::weak_ptr<ZOVCollectionView> m_numPadCollectionView;
    std::weak_ptr<ZOVCollectionView> m_keyPadCollectionView;
    std::weak_ptr<ZOVLabel> m_numTitleLabel;
    std::weak_ptr<ZOVLabel> m_numLabel;
    std::weak_ptr<ZOVLabel> m_totalLabel;
    std::weak_ptr<ZOVButton> m_numButton;
    std::weak_ptr<ZOVView> m_numLabelView;
    std::weak_ptr<ZOVView> m_mainView;
    // Constraints are kept strongly: the inactive ones must survive to be activated again.
    std::shared_ptr<ui::LayoutConstraint> m_totalLabelHeight;
    std::shared_ptr<ui::LayoutConstraint> m_numButtonWidthRatio;
    std::shared_ptr<ui::LayoutConstraint> m_titleHeight;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewTop;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewBottom;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewLeading;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewTrailing;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewCenter;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewWidth;
    std::shared_ptr<ui::LayoutConstraint> m_numPadTrailing;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_sideGridConstraints;

    std::optional<Structure> m_numPadButtonsArray;
    std::optional<Structure> m_keyPadButtonsArray;
    std::optional<std::string> m_selectedString;
    std::optional<std::string> m_originalString;
    std::map<std::string, ListProperties> m_listProperties;
    std::string m_lastSelectedButtonCode;
    std::map<std::string, std::map<std::string, ns::Value>> m_numPadProperties;
    double m_itemWidthAndHeightRatio{0};
    ui::EdgeInsets m_mainViewInsets;
    // The position of the key whose list is open, the list's user-info object (which the list holds weakly).
    std::shared_ptr<ns::Object> m_listUserInfo;
    // The result the edit value delegate last had (the starting value's until a key is applied).
    ns::Value m_handedBackValue;
};
