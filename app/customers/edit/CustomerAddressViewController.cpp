/*
 * Edits an address as a list of rows and keeps a validation state, the coordinates and an optional
 * map in step with it. The rows come from the record's columns and the club's address scenario.
 * Typed and applied values pass through the value-delegate methods, which work out the state anew
 * and hand applied changes to the outer delegate. State and coordinates are stored in the record
 * and have hidden items, so their changes are reported the same way. The map gets search criteria
 * from the form and answers through callbacks that write into the record.
 */
#include "customers/edit/CustomerAddressViewController.h"

#include <algorithm>

#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/edit/CustomerAddressMoreInfoViewController.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "records/AppImageGroups.h"
#include "records/Country.h"
#include "records/CountryDialCode.h"
#include "records/CustParamAddress.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "ui/Animation.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"
#include "ui/TextInput.h"

namespace {

constexpr double kSearchViewHeight = 50;
constexpr double kStatusImageSide = 24;
constexpr double kSearchArrowSide = 24;
// The first field of a shared row takes 70 percent of the width, the second the rest.
constexpr double kSharedRowFirstRatio = 0.7;
constexpr double kNotesHeight = 100;
constexpr double kFloatingMoreInfoHeight = 80;
constexpr std::int64_t kNotesLimit = 1000;
constexpr double kMapAnimationSeconds = 0.4;
// Upper bound for the table while the map is shown, as a share of the screen's view; see
// applyTableHeight.
constexpr double kTableShareOfView = 4.0 / 9.0;
constexpr std::int64_t kKeyboardNumbers = 2;
// The status strip's colour: the navigation bar's.
constexpr std::int64_t kStripColor = 2;
// The low priority that lets the status strip sit on the bottom while the map is hidden.
constexpr ui::LayoutPriority kMapHiddenPriority = 250;

const std::vector<std::string> kFreeTextColumns{"freetext1", "freetext2", "freetext3", "freetext4"};
const std::vector<std::string> kValidatedColumns{"country", "area", "zip", "city", "address", "address_nr"};

bool isStringValue(const ns::Value& value) { return value.isString(); }

// The text of a string or number column value; "" for anything else.
std::string addressTextOf(const ns::Value& value) {
    if (value.isString()) return value.stringValue();
    if (value.isNumber()) return value.description();
    return {};
}

// The state as a number; nullopt for none or a value that is no number.
std::optional<std::int64_t> stateOf(const ns::Value& value) {
    if (value.isNumber()) return value.integerValue();
    if (value.isString() && !ns::isBlank(value.stringValue())) {
        try {
            // stoll skips leading blanks and stops at the first character that is no digit, so "
            // 2" gives 2. Text that does not start with a number, or one out of range, throws and
            // counts as no state.
            return std::stoll(value.stringValue());
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

// ---- Classes, scene and nib ----

const std::vector<std::string>& CustomerAddressViewController::hiddenFieldsArray() {
    // The order matters to appliedValue, which appends these columns in this sequence.
    static const std::vector<std::string> fields{"validate_address", "latitude", "longitude"};
    return fields;
}

const ns::Class& CustomerAddressViewController::staticClass() {
    // Creating the class by name goes through newViewController, so the caller gets the screen
    // that suits the device.
    static const ns::Class cls(
        "CustomerAddressViewController", &EditCustomListViewController::staticClass(),
        [] { return std::static_pointer_cast<ns::Object>(CustomerAddressViewController::newViewController()); },
        {
            {"clubCode", "NSString",
             [](const ns::Object& o) {
                 return ns::Value(static_cast<const CustomerAddressViewController&>(o).clubCode());
             },
             [](ns::Object& o, const ns::Value& v) {
                 // A value that is no string clears the club code.
                 static_cast<CustomerAddressViewController&>(o).setClubCode(v.isString() ? v.stringValue() : "");
             }},
            {"limitDisplay", "NSNumber",
             [](const ns::Object& o) {
                 return ns::Value(static_cast<const CustomerAddressViewController&>(o).limitDisplay());
             },
             [](ns::Object& o, const ns::Value& v) {
                 static_cast<CustomerAddressViewController&>(o).setLimitDisplay(v.boolValue());
             }},
            {"loadForView", "NSNumber",
             [](const ns::Object& o) {
                 return ns::Value(static_cast<const CustomerAddressViewController&>(o).loadForView());
             },
             [](ns::Object& o, const ns::Value& v) {
                 static_cast<CustomerAddressViewController&>(o).setLoadForView(v.boolValue());
             }},
        });
    return cls;
}
const ns::Class& CustomerAddressViewController::objectClass() const { return staticClass(); }

const ns::Class& CustomerAddressMBViewController::staticClass() {
    static const ns::Class cls("CustomerAddressMBViewController", &CustomerAddressViewController::staticClass(), [] {
        // Loads from the xib directly and so does not run the device choice of the parent's
        // factory again.
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<CustomerAddressMBViewController>());
    });
    return cls;
}
const ns::Class& CustomerAddressMBViewController::objectClass() const { return staticClass(); }

namespace {
// The comma expression runs the registration during static initialization and then yields true, so
// the scene and both classes are known before a screen is asked for.
const bool kCustomerAddressViewControllerScreensRegistered = (CustomerAddressViewController::registerScreens(), true);
}  // namespace

void CustomerAddressViewController::registerScreens() {
    // The function is called from the static initializer and again by each newViewController; the
    // static local makes the work happen once.
    static const bool registered = [] {
        EditTableViewController::registerNib();
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<CustomerAddressViewController>();
            // The scene uses the base editor's nib. make_shared runs the constructor only, so
            // postInit has to be called here, after the nib name is set.
            screen->setNibName(EditTableViewController::xibName());
            screen->postInit();
            return screen;
        });
        (void)staticClass();
        (void)CustomerAddressMBViewController::staticClass();
        return true;
    }();
    (void)registered;
    (void)kCustomerAddressViewControllerScreensRegistered;
}

std::shared_ptr<CustomerAddressViewController> CustomerAddressViewController::newViewController() {
    registerScreens();
    if (GlobalMethods::isIphoneDevice()) {
        const ns::Class* phone = ns::Class::named(kPhoneClassName);
        // On a phone the result is null when the phone class is not registered or creates
        // something that is no CustomerAddressViewController.
        return phone ? std::dynamic_pointer_cast<CustomerAddressViewController>(phone->create()) : nullptr;
    }
    return ZOVViewController::newFromStoryboard<CustomerAddressViewController>();
}

// ---- Views ----

std::shared_ptr<ZOVTableView> CustomerAddressViewController::addressTableView() const { return editTableView(); }

// Puts the status strip under the edit container and, where a map is possible, an initially closed
// map container under the strip. It needs the main and edit containers to exist already. A second
// call returns at once because the strip is found.
void CustomerAddressViewController::buildStatusViews() {
    auto main = mainContainerView();
    auto container = editContainerView();
    if (!main || !container || m_searchView.lock()) return;

    auto search = ui::View::create<ZOVView>();
    auto image = ui::View::create<ZOVImageView>();
    auto label = ui::View::create<ZOVLabel>();
    auto arrow = ui::View::create<ZOVImageView>();
    auto button = ui::View::create<ZOVButton>();
    auto shadow = ui::View::create<ZOVImageView>();
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{search, image, label, arrow, button, shadow})
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(1);
    main->addSubview(search);
    // The whole strip is the button: the status and the arrow are drawn inside it, and a touch anywhere on the
    // strip reaches it.
    search->addSubview(button);
    button->addSubview(image);
    button->addSubview(label);
    button->addSubview(arrow);
    // These views lie above the button's surface and would otherwise be candidates for the touch
    // themselves.
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{image, label, arrow}) v->setUserInteractionEnabled(false);
    main->addSubview(shadow);

    // The screen owns its views and through them the button's action, so a strong pointer captured
    // here would form a cycle and keep the screen alive.
    std::weak_ptr<CustomerAddressViewController> weak = addressSelf();
    button->addAction(
        [weak](ui::Control& sender, ui::Event*) {
            if (auto self = weak.lock()) self->didSearchViewButtonTapped(sender.shared_from_this());
        },
        ui::ControlEventTouchUpInside);

    // The container's former bottom constraint would compete with the chain built below:
    // container, strip, then map or bottom edge.
    if (auto bottom = editContainerViewBottomConstraint()) bottom->setActive(false);
    std::vector<ui::LayoutConstraintPtr> constraints{
        search->topAnchor().constraintEqualToAnchor(container->bottomAnchor()),
        search->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
        search->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
        search->heightAnchor().constraintEqualToConstant(kSearchViewHeight),
        image->leadingAnchor().constraintEqualToAnchor(button->leadingAnchor(), 16),
        image->centerYAnchor().constraintEqualToAnchor(button->centerYAnchor()),
        image->widthAnchor().constraintEqualToConstant(kStatusImageSide),
        image->heightAnchor().constraintEqualToConstant(kStatusImageSide),
        label->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), 10),
        label->centerYAnchor().constraintEqualToAnchor(button->centerYAnchor()),
        label->trailingAnchor().constraintEqualToAnchor(arrow->leadingAnchor(), -10),
        arrow->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor(), -16),
        arrow->centerYAnchor().constraintEqualToAnchor(button->centerYAnchor()),
        arrow->widthAnchor().constraintEqualToConstant(kSearchArrowSide),
        arrow->heightAnchor().constraintEqualToConstant(kSearchArrowSide),
        button->topAnchor().constraintEqualToAnchor(search->topAnchor()),
        button->bottomAnchor().constraintEqualToAnchor(search->bottomAnchor()),
        button->leadingAnchor().constraintEqualToAnchor(search->leadingAnchor()),
        button->trailingAnchor().constraintEqualToAnchor(search->trailingAnchor()),
        shadow->bottomAnchor().constraintEqualToAnchor(search->topAnchor()),
        shadow->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
        shadow->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
        shadow->heightAnchor().constraintEqualToConstant(customerhelpers::kShadowStripHeight),
    };
    if (hasMapContainer()) {
        auto map = ui::View::create<ZOVView>();
        map->setTranslatesAutoresizingMaskIntoConstraints(false);
        map->setClipsToBounds(true);
        main->addSubview(map);
        // Two layouts live in one set of constraints. While the map is hidden, these low-priority
        // ones hold the strip at the bottom and the map at height 0. While it is shown, the
        // required pair below outranks them: with 900 points from the container's top to the
        // bottom edge and a table height of 400, the strip takes 50 and the map gets 450.
        auto onBottom = search->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor());
        onBottom->setPriority(kMapHiddenPriority);
        auto noHeight = map->heightAnchor().constraintEqualToConstant(0);
        noHeight->setPriority(kMapHiddenPriority);
        constraints.insert(constraints.end(), {
                                                  map->topAnchor().constraintEqualToAnchor(search->bottomAnchor()),
                                                  map->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                                                  map->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                                                  onBottom,
                                                  noHeight,
                                              });
        // This constraint and the next are left out of the activated list, because
        // prepareToShowMapView switches them as a pair. The height stays 0 until applyTableHeight
        // has measured the table.
        m_heightConstraint = container->heightAnchor().constraintEqualToConstant(0);
        m_bottomConstraint = map->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor());
        m_mapContainerView = map;
    } else {
        // With no map below it, the strip is fixed to the bottom edge at full priority.
        constraints.push_back(search->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
    }
    ui::LayoutConstraint::activateConstraints(constraints);
    // The view tree owns the strip and this pointer is weak. Once set, it also marks the strip as
    // built for the check at the top.
    m_searchView = search;
    m_validateStatusImageView = image;
    m_validateStatusLabel = label;
    m_arrowImageView = arrow;
    m_searchViewButton = button;
    m_topShadowImageView = shadow;
}

// ---- Hooks ----

void CustomerAddressViewController::postInit() {
    EditCustomListViewController::postInit();
    // The rows are placed by the order that buildEditViewController gives each item, not by the
    // sequence of adding.
    setUsingSortedItems(true);
}

void CustomerAddressViewController::viewDidLoad() {
    // The strip exists before the base builds the form and skins the screen.
    buildStatusViews();
    EditCustomListViewController::viewDidLoad();
    if (auto container = editContainerView()) container->setClipsToBounds(true);
    // The state is applied to itself: "always" is true because the icon has not been drawn yet
    // although the value is unchanged, and the map is not told because it is loaded only after the
    // first appearance.
    applyValidateAddress(validate_address(), true, false);
    if (auto record = std::dynamic_pointer_cast<NEBOrmModel>(model())) setIsUpdateActionEnabled(record->isNew());
    // Without a map (view only, or a phone) the strip has nothing to open: no arrow, no touch.
    if (m_loadForView || !hasMapContainer()) {
        if (auto arrow = arrowImageView()) arrow->removeFromSuperview();
        if (auto button = searchViewButton()) button->setUserInteractionEnabled(false);
    }
}

void CustomerAddressViewController::applySkin() {
    EditCustomListViewController::applySkin();
    // The strip's views are checked one by one, since the strip may not have been built and
    // viewDidLoad removes the arrow where there is no map to open.
    if (auto shadow = topShadowImageView()) {
        shadow->applyThemeBackgroundImageNameUsingRenderingMode(std::string("bottomShadow"), kImageGroupGlobal, false);
        shadow->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(ui::ViewContentMode::ScaleToFill));
    }
    if (auto arrow = arrowImageView()) {
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColor(std::string("downArrowButton"),
                                                                        kImageGroupGlobal, 0, 4, 2);
        UIViewTheme::applyLayerThemeWithColorTheme(arrow, 31, 7);
        UIViewTheme::applyLayerThemeWithColorTheme(arrow, 10, 7);
    }
    // The strip takes the bar's colour, on which the status reads in the inverted text colour.
    if (auto strip = m_searchView.lock()) UIViewTheme::applyThemeBackgroundColor(strip, kStripColor);
    if (auto label = validateStatusLabel()) UIViewTheme::applyThemeTextColor(label, 4);
    if (auto button = searchViewButton()) {
        button->applyThemeBackgroundColor(kStripColor, ui::ControlStateNormal);
        button->applyThemeBackgroundColor(13, ui::ControlStateHighlighted);
    }
}

void CustomerAddressViewController::loadEditViews() {
    EditCustomListViewController::loadEditViews();
    if (auto table = addressTableView()) setMainScrollView(table);
}

// The order of the calls counts. The table height must be measured before the map opens, and
// loadGoogleMap must have set m_map, or the simulated tap returns without doing anything. Passing
// the button as sender selects the toggle branch, and as the map starts hidden, that opens it. In
// view mode only the height is set.
void CustomerAddressViewController::viewDidAppearForFirstTime() {
    EditCustomListViewController::viewDidAppearForFirstTime();
    applyTableHeight();
    if (m_loadForView) return;
    loadGoogleMap();
    didSearchViewButtonTapped(searchViewButton());
}

void CustomerAddressViewController::viewWillAnimateToOrientation(ui::DeviceOrientation to,
                                                                 ui::TransitionCoordinator& context) {
    EditCustomListViewController::viewWillAnimateToOrientation(to, context);
    applyTableHeight();
}

// Sets the table height used while the map is shown: the content's height, but at most 4/9 of the
// view. In a view 900 high the limit is 400, so content of 250 gives 250 and content of 700 gives
// 400, with the rest reached by scrolling.
void CustomerAddressViewController::applyTableHeight() {
    if (GlobalMethods::isIphoneDevice() || !m_heightConstraint) return;
    auto table = addressTableView();
    if (!table || !isViewLoaded()) return;
    // The content size is only current after a layout pass.
    table->layoutIfNeeded();
    const double content = table->contentSize().height;
    // An unmeasured or empty table leaves the previous height in place.
    if (content <= 0) return;
    m_heightConstraint->setConstant(std::min(content, view()->bounds().size.height * kTableShareOfView));
}

// ---- Fields ----

bool CustomerAddressViewController::shouldAddItemWithColumnName(const std::string& column) {
    auto record = model();
    if (!record || column.empty() || !record->respondsToKey(column)) return false;
    // On a Customer record these two rows are left out, so they appear only for other kinds of
    // address record.
    if (std::dynamic_pointer_cast<Customer>(record) && (column == "notes" || column == "mobile")) return false;
    return true;
}

// A column the record does not have reads as an empty value, so callers may ask for optional
// columns without checking first.
ns::Value CustomerAddressViewController::readValueForColumnName(const std::string& column) const {
    auto record = model();
    if (!record || column.empty() || !record->respondsToKey(column)) return {};
    return record->valueForKey(column);
}

// Makes an item but does not add it to the form. The caller can still change it or attach it to
// another row, and then has to add it.
EditTableViewController::ItemPtr CustomerAddressViewController::addAddressItem(const std::string& column,
                                                                               std::int64_t order) {
    auto item = EditTableViewItem::initWithColumnName(column, model());
    item->setTitle(CustomerModelMethods::getTranslationForCustomerField(column).value_or(column));
    if (auto image = CustomerModelMethods::getImageNameForFieldIdentifier(column))
        item->setLeftImageName(*image, AppImageGroups::kCustomer);
    item->setOrder(order);
    item->setIsDisplayOnly(m_loadForView);
    item->setSection(0);
    return item;
}

void CustomerAddressViewController::buildEditViewController() {
    EditCustomListViewController::buildEditViewController();
    // The form may be built more than once, so the running totals start again from zero.
    m_fieldsHeight = 0;
    m_largestOrder = 0;
    auto record = model();
    if (!record) return;

    const auto orderOf = [this](const std::string& column) {
        return CustParamAddress::getAddressOrderForColumn(column, m_clubCode);
    };
    // An address field needs both: the record has the column, and the club's scenario gives it a
    // place.
    const auto inScenario = [&](const std::string& column) {
        return shouldAddItemWithColumnName(column) && orderOf(column) != CustParamAddress::kNotFound;
    };
    const auto add = [this](const ItemPtr& item) {
        addCellItem(item, 0);
        // A shared row is a chain of items, so the whole chain is walked for the largest order,
        // while the row's height is counted once.
        for (ItemPtr part = item; part; part = part->secondEditTableViewItem()) {
            m_largestOrder = std::max(m_largestOrder, part->order());
        }
        m_fieldsHeight += item->getItemHeight();
    };

    if (inScenario("country")) {
        auto country = addAddressItem("country", orderOf("country"));
        country->applyListSelectClass(&Country::staticOrmClass());
        add(country);
    }
    // Zip and street number take the order of the field before them: on a tablet they share its row, on a phone
    // they follow it on a row of their own.
    const auto addPair = [&](const ItemPtr& first, const ItemPtr& second) {
        // Without a first field the second one keeps its own order and takes a whole row.
        if (!first) {
            if (second) add(second);
            return;
        }
        if (second) {
            // With area at order 3 and zip at order 4, zip becomes 3 as well. On a shared row area
            // then takes 0.7 of the width with zip beside it; otherwise both are rows of order 3,
            // added one after the other.
            second->setOrder(first->order());
            if (sharesAddressRows()) {
                first->setItemWidthRatio(kSharedRowFirstRatio);
                first->setSecondEditTableViewItem(second);
            }
        }
        add(first);
        if (second && !sharesAddressRows()) add(second);
    };
    ItemPtr area = inScenario("area") ? addAddressItem("area", orderOf("area")) : nullptr;
    ItemPtr zip = inScenario("zip") ? addAddressItem("zip", orderOf("zip")) : nullptr;
    if (zip) zip->setKeyboardType(kKeyboardNumbers);
    addPair(area, zip);
    if (inScenario("city")) add(addAddressItem("city", orderOf("city")));
    if (inScenario("address")) {
        auto address = addAddressItem("address", orderOf("address"));
        address->setIsRequiredField(true);
        ItemPtr number;
        if (inScenario("address_nr")) {
            // Takes the street's order at once; addPair would set the same value again.
            number = addAddressItem("address_nr", address->order());
            number->setKeyboardType(kKeyboardNumbers);
        }
        addPair(address, number);
    }
    // The row "address_freetexts" stands for a group of columns, so the record is asked for
    // freetext1 and the scenario for the group's own name.
    if (shouldAddItemWithColumnName("freetext1") && orderOf("address_freetexts") != CustParamAddress::kNotFound) {
        auto more = addAddressItem("address_freetexts", orderOf("address_freetexts"));
        more->setItemType(EditTableViewItem::kItemTypeTextView);
        // Under the floating caption (phones) the row is taller, so that its arrow stays inside the text.
        if (more->isFloatingViewEnabled()) more->setDefaultItemHeight(kFloatingMoreInfoHeight);
        auto screen = ZOVViewController::newFromXib<CustomerAddressMoreInfoViewController>();
        // The club code has to be there before the record is loaded, since the order of the lines
        // depends on it.
        screen->setClubCode(m_clubCode);
        screen->loadWithModel(record);
        more->setCustomListViewController(screen);
        // The joined text is made by the inner screen and is not read from a column of the record.
        // It is applied by hand and then taken as the initial value, so that the row starts out
        // unchanged.
        more->applyColumnValueAndRefreshDisplayValue(screen->displayValue(), true);
        more->setInitialValue(more->getColumnValue());
        add(more);
    }
    // Gives rows without a scenario entry a place after everything added so far. If the largest
    // order is 6, mobile gets 7; adding it raises the largest order to 7, so notes then gets 8.
    const auto laterOrder = [&](const std::string& column) {
        const std::int64_t order = orderOf(column);
        return order != CustParamAddress::kNotFound ? order : m_largestOrder + 1;
    };
    // Unlike the address fields, mobile and notes do not need a scenario entry; it is enough that
    // the record has the column.
    if (shouldAddItemWithColumnName("mobile")) {
        auto mobile = addAddressItem("mobile", laterOrder("mobile"));
        mobile->setItemType(EditTableViewItem::kItemTypePhone);
        CountryDialCode::preparePhoneTableViewItem(mobile, std::nullopt, addressSelf());
        add(mobile);
    }
    if (shouldAddItemWithColumnName("notes")) {
        auto notes = addAddressItem("notes", laterOrder("notes"));
        notes->setItemType(EditTableViewItem::kItemTypeTextView);
        notes->setLimit(kNotesLimit);
        notes->setItemHeight(kNotesHeight);
        notes->setLeftImageName("notesButton", kImageGroupGlobal);
        add(notes);
    }
    // Hidden items go past the add helper, so they count neither for the height nor for the
    // largest order and share one order after the last row. They are needed by
    // applyValueForColumnName, which finds them to detect and report a change.
    for (const std::string& column : hiddenFieldsArray()) {
        if (!record->respondsToKey(column)) continue;
        auto hidden = EditTableViewItem::initWithColumnName(column, record);
        hidden->setIsHidden(true);
        hidden->setOrder(m_largestOrder + 1);
        addCellItem(hidden, 0);
    }
    // The form starts with the map closed. No layout is forced here, as the form may be built
    // before the view is ready.
    if (!GlobalMethods::isIphoneDevice() && m_fieldsHeight > 0) prepareToShowMapView(false, false);
}

// ---- Values ----

void CustomerAddressViewController::applyValueForColumnName(const ns::Value& value, const std::string& column) {
    // Writes straight into the record, and does nothing for a column the record lacks.
    auto record = model();
    if (!record || column.empty() || !record->respondsToKey(column)) return;
    auto item = getItemForColumn(column, record);
    // Has to be asked before the write below, while the old value is still there to compare with.
    const bool changes = item && item->valueWillChangeWithValue(value);
    record->setValueForKey(value, column);
    // A hidden item has no visible cell to report its change, so the delegate method is called
    // from here. That method skips validateAddressForColumn for hidden items; without this,
    // writing validate_address would lead back into the state calculation.
    if (item && item->isHidden() && changes) editDelegateValueDidApplyValue(this, value, value, column, record, item);
}

// When this form was opened from a row of another form, the delegate of that row's cell is the one
// to tell. Without such a row, or while the row has no EditTableViewCell, the form's own delegate
// is used.
std::shared_ptr<EditDelegateMethodsValueProtocol> CustomerAddressViewController::getValueDelegate() {
    if (auto item = editTableViewItem()) {
        if (auto cell = std::dynamic_pointer_cast<EditTableViewCell>(item->cellDelegate()))
            return cell->valueDelegate();
    }
    return editValueDelegate();
}

// No state and a state that cannot be read both count as 0.
std::int64_t CustomerAddressViewController::currentState() const { return stateOf(validate_address()).value_or(0); }

// Works out the state after a column took a new text. With a picked search result, a text that
// differs from the result's value gives 2, and otherwise the state stays. Without one, a positive
// state becomes 2 once the text departs from the loaded value: with state 1 and a loaded city
// "Athens", typing "Athen" gives 2. Typing "Athens" again does not restore 1, because the state is
// by then 2 and is kept.
void CustomerAddressViewController::validateAddressForColumn(const std::string& column, const ns::Value& value) {
    // These columns say nothing about the location, so editing them leaves the state alone.
    if (column.empty() || column == "notes" || column == "address_freetexts" || column == "mobile") return;
    const std::optional<std::int64_t> before = stateOf(validate_address());
    const std::string typed = addressTextOf(value);
    std::optional<std::int64_t> next;
    if (m_lastSelectedSearchResult) {
        auto found = m_lastSelectedSearchResult->find(column);
        if (found != m_lastSelectedSearchResult->end() && !found->second.empty() && found->second != typed) next = 2;
    } else if (before.value_or(0) > 0) {
        next = before;
        if (auto record = std::dynamic_pointer_cast<NEBOrmModel>(model())) {
            // The comparison is with the values as loaded, not with the record's current ones,
            // which may already hold the new text.
            const auto& loaded = record->originalRecordDictionary();
            if (loaded) {
                auto found = loaded->find(ns::Value(column));
                const std::string original = found == loaded->end() ? std::string() : addressTextOf(found->second);
                // A field that was empty when loaded is not compared, so filling it in does not
                // change a positive state.
                if (!original.empty() && original != typed) next = 2;
            }
        }
    } else {
        next = before;
    }
    // Reached without a value when the text agrees with the picked result, the result has nothing
    // for this column, or there was no state to begin with.
    if (!next) return;
    applyValidateAddress(ns::Value(*next));
    // Results found for the former address no longer fit. Emptying the list also lets the next
    // opening of the map start a new search, which didSearchViewButtonTapped does only when there
    // are no results.
    if (next != before && m_map.interface) m_map.interface->resetSearchResults();
}

// Stores a state and shows it in the strip. An unchanged state is skipped unless "always" is set,
// and "tellMap" is false when the map itself is the source or is not there yet.
void CustomerAddressViewController::applyValidateAddress(const ns::Value& state, bool always, bool tellMap) {
    const std::optional<std::int64_t> next = stateOf(state);
    if (next != stateOf(validate_address()) || always) {
        // The value is stored as a number whatever form it came in, so the text "3" becomes 3;
        // something unreadable is stored as an empty value.
        applyValueForColumnName(next ? ns::Value(*next) : ns::Value(), "validate_address");
        if (tellMap) {
            // The null sender tells the map that the state comes from the form, so it takes the
            // state over without reporting it back.
            if (auto map = mapDelegate()) map->googleMapViewControllerDidApplyValidateAddress(nullptr, state);
        }
        if (auto image = validateStatusImageView()) {
            const auto& images = CustomerModelMethods::validateAddressImagesArray();
            // State 0, no state and a state without an image make the icon transparent. The view
            // stays in place because the label is aligned to it.
            if (!next || *next == 0 || *next < 0 || *next >= static_cast<std::int64_t>(images.size())) {
                image->setAlpha(0);
            } else {
                image->applyThemeBackgroundImageNameUsingRenderingMode(images[*next], AppImageGroups::kCustomer, false);
                image->setAlpha(1);
            }
        }
    }
    // Reads the state back from the record, so it has to come after the write above. It also runs
    // when the state is unchanged.
    refreshValidateStatusLabel();
}

void CustomerAddressViewController::refreshValidateStatusLabel() {
    static const char* const keys[] = {"labelAddressNotValidated", "labelAddressValidated", "labelAddressInValid",
                                       "labelAddressUserValidated"};
    auto label = validateStatusLabel();
    if (!label) return;
    const std::int64_t state = currentState();
    // Guards the index into the four keys; for a state outside 0 to 3 the label keeps its text.
    if (state < 0 || state > 3) return;
    label->applyTranslationKey(keys[state], currentLanguage());
}

ns::Value CustomerAddressViewController::displayValue() {
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(model());
    if (!record) return {};
    // The free-text columns are left out here, while appliedValue below includes them.
    return ns::Value(CustParamAddress::getFullDescriptionOfAddressForModelExcludeColumns(
        record.get(), m_clubCode, "edit", kFreeTextColumns, m_limitDisplay));
}

// Makes a text that changes whenever the address does, even if only the marker moved. The state
// and the coordinates are appended to the full description, for example ", 3, 37.9, 23.7", and
// columns that hold neither a number nor a string add nothing.
ns::Value CustomerAddressViewController::appliedValue() {
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(model());
    if (!record) return {};
    std::string text = CustParamAddress::getFullDescriptionOfAddressForModel(record.get(), m_clubCode, "edit", false);
    for (const std::string& column : hiddenFieldsArray()) {
        const ns::Value value = readValueForColumnName(column);
        if (value.isNumber()) {
            text += ", " + value.description();
        } else if (isStringValue(value)) {
            text += ", " + value.stringValue();
        }
    }
    return ns::Value(text);
}

bool CustomerAddressViewController::checkValidCustomerMobileAndShowAlertIfNeeded() {
    auto mobile = getItemForColumn("mobile", model());
    // Without a mobile row, as on a Customer record, there is nothing to check.
    if (!mobile) return true;
    // Takes over text still in the field before its value is read for the check.
    mobile->acceptText();
    if (CountryDialCode::checkAndValidatePhoneString(addressTextOf(mobile->getColumnValue()), mobile)) return true;
    AlertControllerMethods::showAlertWithTitle("alertTitleTransactionsAnonymousMobileValidation",
                                               "messageCustomerValidationPhone", addressSelf());
    return false;
}

bool CustomerAddressViewController::shouldDismissAndApplyValue() {
    // The mobile is checked before anything is handed back: the parent never receives an invalid number.
    if (!m_loadForView) {
        checkAndHideKeyboard();
        if (!checkValidCustomerMobileAndShowAlertIfNeeded()) return false;
    }
    return EditCustomListViewController::shouldDismissAndApplyValue();
}

// ---- Value delegate ----

bool CustomerAddressViewController::editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value,
                                                                   const std::string& column,
                                                                   const std::shared_ptr<ns::Object>& record,
                                                                   const ItemPtr& item) {
    bool valid = EditCustomListViewController::editDelegateValueValidateValue(sender, value, column, record, item);
    // For a phone row both the base check and the dial code's rules must accept the number.
    if (item && item->itemType() == EditTableViewItem::kItemTypePhone)
        valid = valid && CountryDialCode::checkAndValidatePhoneString(addressTextOf(value), item);
    return valid;
}

std::string CustomerAddressViewController::editDelegateValueValidationMessageForColumn(
    ns::Object* sender, const std::string& column, const std::shared_ptr<ns::Object>& record, const ItemPtr& item) {
    // Matches the extra phone check in editDelegateValueValidateValue, so that a rejected number
    // gets the message about phones.
    if (item && item->itemType() == EditTableViewItem::kItemTypePhone) return "messageCustomerValidationPhone";
    return EditCustomListViewController::editDelegateValueValidationMessageForColumn(sender, column, record, item);
}

bool CustomerAddressViewController::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                                      const ns::Value& displayValue,
                                                                      const std::string& column,
                                                                      const std::shared_ptr<ns::Object>& record,
                                                                      const ItemPtr& item) {
    if (!EditCustomListViewController::editDelegateValueShouldApplyValue(sender, value, displayValue, column, record,
                                                                         item))
        return false;
    // The base and the outer delegate must both agree. A refusal by the base is final and the
    // outer delegate is not asked; having no outer delegate counts as consent.
    auto delegate = getValueDelegate();
    return !delegate || delegate->editDelegateValueShouldApplyValue(sender, value, displayValue, column, record, item);
}

void CustomerAddressViewController::editDelegateValueDidChangedText(ns::Object* sender, const std::string& text,
                                                                    const std::string& currentText,
                                                                    const std::string& column,
                                                                    const std::shared_ptr<ns::Object>& record,
                                                                    const ItemPtr& item) {
    EditCustomListViewController::editDelegateValueDidChangedText(sender, text, currentText, column, record, item);
    // The state follows the typing and does not wait until the value is applied. The text is
    // passed along because the record may still hold the former value.
    validateAddressForColumn(column, ns::Value(text));
}

void CustomerAddressViewController::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                                   const ns::Value& displayValue,
                                                                   const std::string& column,
                                                                   const std::shared_ptr<ns::Object>& record,
                                                                   const ItemPtr& item) {
    EditCustomListViewController::editDelegateValueDidApplyValue(sender, value, displayValue, column, record, item);
    bool handOver = true;
    // Hidden items carry the state and the coordinates themselves; judging them as address text
    // would start the calculation again from its own result.
    if (item && !item->isHidden()) validateAddressForColumn(column, value);
    if (item && item->itemType() == EditTableViewItem::kItemTypePhone) {
        // The dial code is settled first, because the validation that follows works on the same
        // item.
        CountryDialCode::checkAndApplyDialCodeWithPhoneString(addressTextOf(value), item);
        // An invalid number stays here until it is corrected: the parent only hears of valid ones.
        handOver = CountryDialCode::checkAndValidatePhoneString(addressTextOf(value), item);
    }
    if (!handOver) return;
    if (auto delegate = getValueDelegate())
        delegate->editDelegateValueDidApplyValue(sender, value, displayValue, column, record, item);
}

void CustomerAddressViewController::numPadViewControllerDidApplySelectedItem(
    NumPadViewController& numPad, const std::shared_ptr<ModelDataPickerObject>& entry, const std::string& buttonCode) {
    // Other keys of the phone pad, and pads that are not for phones, need no change of mask.
    if (!numPad.isPhonePad() || buttonCode != NUMPAD_BUTTON_PHONE_DIAL_PREFIX) return;
    auto item = getItemForColumn(numPad.column(), model());
    if (!item) return;
    auto dialCode = CountryDialCode::dialCodeForKeypadEntry(entry);
    // An entry without a dial code clears the mask, so the one of the former country does not
    // remain.
    item->setEditMask(dialCode ? dialCode->mobileEditMask() : std::string());
    item->refreshDisplayValue();
    const std::string text = addressTextOf(item->getColumnValue());
    // An empty number is not checked, so choosing a prefix before typing does not mark the field
    // as invalid.
    if (!text.empty()) item->checkValueValidation();
}

// ---- Cells ----

void CustomerAddressViewController::editTableViewCellEditViewDidSelected(EditTableViewCell& cell, ui::View* editView,
                                                                         const ItemPtr& item) {
    EditCustomListViewController::editTableViewCellEditViewDidSelected(cell, editView, item);
    if (!m_map.interface) return;
    // The key is labelled for what editTableViewCellEditViewDidEnterKeyTapped does with it when
    // there is a map: start a search.
    if (auto input = dynamic_cast<ui::TextInput*>(editView)) input->setReturnKeyType(ui::ReturnKeyType::Search);
}

void CustomerAddressViewController::editTableViewCellEditViewDidEnterKeyTapped(EditTableViewCell& cell,
                                                                               ui::View* editView,
                                                                               const ItemPtr& item) {
    EditCustomListViewController::editTableViewCellEditViewDidEnterKeyTapped(cell, editView, item);
    // The null sender selects the search branch and not the toggle, so the enter key never closes
    // an open map.
    if (m_map.interface) didSearchViewButtonTapped(nullptr);
}

// ---- Map ----

std::shared_ptr<GoogleGeocodingApiInterface> CustomerAddressViewController::getSearchCriteriaObject() {
    if (!model()) return nullptr;
    // The keyboard is closed before the fields are read, so that an edit in progress can reach the
    // record first.
    checkAndHideKeyboard();
    auto criteria = GoogleGeocodingApiInterface::newSearch();
    if (!criteria) return nullptr;
    criteria->setCountry(addressTextOf(readValueForColumnName("country")));
    criteria->setCity(addressTextOf(readValueForColumnName("city")));
    // The form's column "area" is the search's region; a column the record lacks goes in as empty
    // text.
    criteria->setRegion(addressTextOf(readValueForColumnName("area")));
    criteria->setZipCode(addressTextOf(readValueForColumnName("zip")));
    criteria->setStreet(addressTextOf(readValueForColumnName("address")));
    criteria->setStreetNumber(addressTextOf(readValueForColumnName("address_nr")));
    return criteria;
}

void CustomerAddressViewController::loadGoogleMap() {
    auto container = mapContainerView();
    // No container exists where the form has no map, and the map screen is not created before the
    // container is in a window.
    if (!container || !container->window()) return;
    auto map = GoogleMapViewControllerInterface::newMapScreen();
    // newMapScreen fills both parts or neither, so testing the screen also covers the interface
    // used below.
    if (!map.screen) return;
    m_map = map;
    map.interface->setDelegate(addressSelf());
    // The same object is kept a second time as a delegate; applyValidateAddress uses it to pass
    // state changes to the map.
    m_mapDelegate = map.interface;
    const std::string latitude = addressTextOf(readValueForColumnName("latitude"));
    const std::string longitude = addressTextOf(readValueForColumnName("longitude"));
    // The map gets its position and state before it is put on screen. Both calls leave the
    // delegate alone, so loading is not mistaken for a change by the user.
    map.interface->applyLatitude(latitude, longitude);
    map.interface->applyValidateAddress(validate_address());
    setChildViewController(map.screen, container);
    if (latitude.empty() || longitude.empty()) prepareToShowMapView(false, true);
}

// Opens or closes the map by switching the height and bottom constraints together; with only one
// active, neither layout would be complete. Both are null where there is no map container. With
// "layout" false the change waits for the caller, which can then animate it.
void CustomerAddressViewController::prepareToShowMapView(bool show, bool layout) {
    if (m_heightConstraint) m_heightConstraint->setActive(show);
    if (m_bottomConstraint) m_bottomConstraint->setActive(show);
    if (layout && isViewLoaded()) view()->layoutIfNeeded();
}

// Serves two actions. With a sender it is a tap on the strip, which toggles the map. With a null
// sender it is a request to search, which opens the map if needed and leaves an open one open.
void CustomerAddressViewController::didSearchViewButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (!m_map.interface) return;
    checkAndHideKeyboard();
    const bool noCoordinates = addressTextOf(readValueForColumnName("latitude")).empty() ||
                               addressTextOf(readValueForColumnName("longitude")).empty();
    // The active height constraint is the only record of whether the map is open.
    const bool shown = m_heightConstraint && m_heightConstraint->isActive();
    if (sender) {
        prepareToShowMapView(!shown, false);
        // Opening the map searches only when that can add something: no complete coordinates, a
        // street is filled in, and no results from an earlier search.
        if (!shown && noCoordinates && !addressTextOf(readValueForColumnName("address")).empty() &&
            m_map.interface->searchResultsMutableArray().empty())
            m_map.interface->searchAddressWith(getSearchCriteriaObject());
        std::weak_ptr<ui::View> root = view();
        // The constraints have already been switched; doing the layout inside the block is what
        // animates the move. The weak pointer avoids keeping the view alive for it.
        ui::View::animate(kMapAnimationSeconds, [root] {
            if (auto v = root.lock()) v->layoutIfNeeded();
        });
        return;
    }
    // An open map needs no new layout, only the search.
    if (shown) {
        m_map.interface->searchAddressWith(getSearchCriteriaObject());
        return;
    }
    prepareToShowMapView(true, false);
    m_map.interface->searchAddressWith(getSearchCriteriaObject());
    view()->layoutIfNeeded();
}

std::shared_ptr<GoogleGeocodingApiInterface>
CustomerAddressViewController::googleMapViewControllerGetSearchCiteriaObject(ns::Object*) {
    // The criteria are built anew for each request, so a search started on the map uses the fields
    // as they are now.
    return getSearchCriteriaObject();
}

// Copies a picked result into the form, remembers it for later comparison and takes over the state
// the map gives it.
void CustomerAddressViewController::googleMapViewControllerDidSelectSearchResult(
    ns::Object*, const std::shared_ptr<GoogleGeocodingApiInterface>& result, const ns::Value& validateAddress) {
    if (!result) return;
    // Starts an empty set before any field is written. If writing a field leads back to
    // validateAddressForColumn, the text is then not compared with the previous result, and a
    // column's new value is added only after it has been applied.
    m_lastSelectedSearchResult.emplace();
    auto record = model();
    const std::pair<const char*, std::string> fields[] = {
        {"address", result->street()}, {"address_nr", result->streetNumber()},
        {"city", result->city()},      {"area", result->region()},
        {"zip", result->zipCode()},
    };
    for (const auto& [column, value] : fields) {
        auto item = getItemForColumn(column, record);
        // A column without a row is neither filled nor remembered.
        if (!item) continue;
        item->applyColumnValueAndRefreshDisplayValue(ns::Value(value), true);
        // An empty part of the result clears its field but is not remembered, so the user can fill
        // it in later without the state becoming 2.
        if (!value.empty()) (*m_lastSelectedSearchResult)[column] = value;
    }
    const std::string country = result->country();
    // The country is written only when it differs, yet it is remembered below in either case, so a
    // later change of country is noticed.
    if (country != addressTextOf(readValueForColumnName("country"))) {
        if (auto item = getItemForColumn("country", record)) {
            item->applyColumnValueAndRefreshDisplayValue(country.empty() ? ns::Value() : ns::Value(country), false);
            item->refreshDisplayValue();
        }
    }
    if (!country.empty()) (*m_lastSelectedSearchResult)["country"] = country;
    applyValueForColumnName(ns::Value(result->resultLatitude()), "latitude");
    applyValueForColumnName(ns::Value(result->resultLongitude()), "longitude");
    // Comes last, so the result's state replaces whatever the field changes above may have caused.
    // The map supplied the state and is not told again.
    applyValidateAddress(validateAddress, false, false);
}

void CustomerAddressViewController::googleMapViewControllerDidApplyLatitude(ns::Object*, const std::string& latitude,
                                                                            const std::string& longitude) {
    // Only the coordinates are stored here; the state that goes with a dragged marker arrives
    // through googleMapViewControllerDidApplyValidateAddress. Both columns have hidden items, so a
    // real change also reaches the outer delegate.
    applyValueForColumnName(ns::Value(latitude), "latitude");
    applyValueForColumnName(ns::Value(longitude), "longitude");
}

void CustomerAddressViewController::googleMapViewControllerDidApplyValidateAddress(ns::Object*,
                                                                                   const ns::Value& validateAddress) {
    // Leaving the map out here keeps form and map from passing the same state back and forth.
    applyValidateAddress(validateAddress, false, false);
}
