// UserTransactionsTableViewCell: one entry of the user page's history (a document, an exchange, an activity or
// appointment, a new customer, a recommendation or a consultation): its time, its kind, the customer, the user, a
// cancelled mark, a sale mark for an activity linked to a sale, and an action button whose menu fits the entry.
// Made from its nib, and turned into the list's column header with loadAsHeaderView.
//
//     auto cell =
//     ZOVTableViewCell::newFromXibName<UserTransactionsTableViewCell>(UserTransactionsTableViewCell::kNibName);
//     cell->setTranObject(entry);            // fills every part anew (rows are reused)
//     cell->setHideUserLabel(justMe);
//     cell->setZovViewController(screen);    // the screen hears the menu's choice, with the entry as user info
//
// The menu is made afresh at each fill from the entry: a document or exchange offers view and cancel (view only
// once cancelled), an unfinished document edit and delete, any other entry edit and cancel (edit only once
// cancelled). On tablets an unfinished document gives its type column 120 points, no cancelled column and two
// lines of customer text; every other entry gets the usual widths and one line back.
// Ownership: the entry is held weakly (the screen keeps its entries); outlets weak. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ZOVClasses/ZOVTableViewCell.h"

class ActionMenuButton;
class UserTransactionsObject;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
class ZOVViewController;

class UserTransactionsTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "UserTransactionsTableViewCell";
    static constexpr const char* kCellIdentifier = "UserTransactionsCellIdentifier";
    static constexpr double kRowHeight = 50;
    // Tablet column widths: the usual ones, and an unfinished document's.
    static constexpr double kTypeWidth = 200;
    static constexpr double kCanceledWidth = 90;
    static constexpr double kTempTypeWidth = 120;
    // The narrowest time column, and the font theme of the header's captions.
    static constexpr double kTimeWidth = 60;
    static constexpr const char* kHeaderFontName = "labelTableViewHeader";
    // The time column of tablet rows and their header: the narrowest one, or wider for the header's caption in the
    // current language.
    static double dateColumnWidth();

    using ZOVTableViewCell::ZOVTableViewCell;

    static void registerNib();

    // ---- Content ----
    std::shared_ptr<UserTransactionsObject> tranObject() const { return m_tranObject.lock(); }
    // Fills the row from the entry: texts, marks, enabled state, the menu and the layout of its kind. Null leaves
    // the row as it is.
    void setTranObject(const std::shared_ptr<UserTransactionsObject>& entry);
    bool hideUserLabel() const { return m_hideUserLabel; }
    // Hides the user column and lets the customer text take its place.
    void setHideUserLabel(bool hide);
    std::shared_ptr<ZOVViewController> zovViewController() const { return m_zovViewController.lock(); }
    // Stores the screen and hands it to the action button.
    void setZovViewController(const std::shared_ptr<ZOVViewController>& screen);
    // The column captions "labelDate", "labelType", "customer", "labelIuser"; no marks, no button.
    void loadAsHeaderView();
    bool isHeader() const { return m_isHeader; }
    // As the base; on phones a disabled row keeps its cancelled mark above the overlay.
    void enableCell(bool enable) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVLabel> curdateLabel() const { return m_curdateLabel.lock(); }
    std::shared_ptr<ZOVLabel> typeLabel() const { return m_typeLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerLabel() const { return m_customerLabel.lock(); }
    std::shared_ptr<ZOVLabel> iuserDescrLabel() const { return m_iuserDescrLabel.lock(); }
    std::shared_ptr<ZOVLabel> canceledLabel() const { return m_canceledLabel.lock(); }
    std::shared_ptr<ZOVLabel> typeTitleLabel() const { return m_typeTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> iUserTitleLabel() const { return m_iUserTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerTitleLabel() const { return m_customerTitleLabel.lock(); }
    std::shared_ptr<ZOVImageView> salesImageView() const { return m_salesImageView.lock(); }
    std::shared_ptr<ActionMenuButton> actionButton() const { return m_actionButton.lock(); }
    // The tablet widths now in force.
    double typeWidth() const { return m_typeWidth; }
    double canceledWidth() const { return m_canceledWidth; }
    // Whether the customer text gives way to the hidden user column.
    bool descrTrailingActive() const { return m_hideUserLabel; }
    bool isPhoneLayout() const { return m_phoneLayout; }

    void applyLanguage() override;
    void applySkin() override;
    void layoutSubviews() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct UserTransactionsTableViewCellNib;
    void buildMenu(const UserTransactionsObject& entry, bool canceled);
    void placeLine(const std::vector<std::shared_ptr<ZOVLabel>>& labels, double x, double y, double available,
                   double height, std::size_t growing = SIZE_MAX);

    std::weak_ptr<UserTransactionsObject> m_tranObject;
    std::weak_ptr<ZOVViewController> m_zovViewController;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVView> m_shadowView;
    std::weak_ptr<ZOVLabel> m_curdateLabel;
    std::weak_ptr<ZOVLabel> m_typeLabel;
    std::weak_ptr<ZOVLabel> m_customerLabel;
    std::weak_ptr<ZOVLabel> m_iuserDescrLabel;
    std::weak_ptr<ZOVLabel> m_canceledLabel;
    std::weak_ptr<ZOVLabel> m_typeTitleLabel;
    std::weak_ptr<ZOVLabel> m_iUserTitleLabel;
    std::weak_ptr<ZOVLabel> m_customerTitleLabel;
    std::weak_ptr<ZOVImageView> m_salesImageView;
    std::weak_ptr<ActionMenuButton> m_actionButton;
    double m_typeWidth{kTypeWidth};
    double m_canceledWidth{kCanceledWidth};
    bool m_hideUserLabel{false};
    bool m_isHeader{false};
    bool m_phoneLayout{false};
};
