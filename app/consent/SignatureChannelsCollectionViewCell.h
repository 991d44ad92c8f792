// SignatureChannelsCollectionViewCell: the consent screen's page of communication channels. It shows the title, the
// text of the consent record's communication parameter and the parameter's active channels, each accepted or
// declined with its row's button; with two channels or more, the entries "all no" and "all yes" come first, then a
// header over the channels. A channel whose kind of contact the customer lacks (no e-mail address for an e-mail
// channel) is shown disabled and is never accepted.
//
// The answer goes straight into the consent record's communication_preferred: the codes of the accepted channels
// in list order joined by ",", "" when every channel is declined, absent while unanswered (a new customer's record
// stays absent until a channel is accepted or "all no" chosen). Every answer is reported to the consent screen with
// both flags equal (YES when there is an answer).
//
// The page is a cell of the consent screen's collection, made from the nib of its class name; the consent screen
// drives it through the page base.
//
// Ownership: the page owns its entries ("0": the two made entries, "1": the channels); the records and views as the
// page base. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "consent/CustomerSignatureCollectionViewCell.h"
#include "consent/SignatureChannelsTableViewCell.h"
#include "ui/TableView.h"

class CommunicationWay;
class ZOVTableView;
class ZOVTextView;

class SignatureChannelsCollectionViewCell : public CustomerSignatureCollectionViewCell,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate,
                                            public SignatureChannelsTableViewCellDelegate {
public:
    static constexpr const char* kClassName = "SignatureChannelsCollectionViewCell";
    static constexpr const char* kRowIdentifier = "signatureChannelsCellIdentifier";
    // The keys of the entries: the two made entries and the channels.
    static constexpr const char* kAllEntriesKey = "0";
    static constexpr const char* kChannelsKey = "1";
    static constexpr const char* kAllNoCode = "labelAllNo";
    static constexpr const char* kAllYesCode = "labelAllYes";
    static constexpr double kPhoneRowHeight = 56;
    static constexpr double kTabletRowHeight = 60;
    static constexpr double kHeaderHeight = 55;

    using Ways = std::vector<std::shared_ptr<CommunicationWay>>;
    using ChannelsDictionary = std::map<std::string, Ways>;

    // The entries by key; none when the parameter or its channels are missing.
    const std::optional<ChannelsDictionary>& channelsDictionary() const { return m_channelsDictionary; }
    const std::string& headerTranslation() const { return m_headerTranslation; }

    // Whether the customer can be reached by a channel of that kind: true for a kind without customer columns, else
    // when one of its columns holds a value (a non-text value, or a text that is not blank).
    static bool isChannelKindAvailableForCustomer(const std::string& typeway, const Customer& customer);

    // ---- Page hooks ----
    // The parameter's text and the entries (nothing without a term parameter or a consent record). Made entries
    // that existed keep their states and only take their captions again.
    void initializeSignatureCollectionViewCellForCustomerTerm() override;
    // The entries' states from communication_preferred and the customer's contact data; the list reloads. A stored
    // answer of a re-asked consent is reported once the page is closed and its arrow hidden.
    void initializeSignatureCollectionViewCellForCustomer() override;
    // The base's, then the entries and their states again.
    void refreshSignatureCellForNewLanguageAndTranslationDict() override;
    // The larger of the text's and the title's height, the text's top, a margin of 35 and the list's height.
    float recalculateCellHeightForContent() override;

    // ---- Rows ----
    // The answer of a row: the made entries reset, all-yes / all-no applied to the available channels, the
    // accepted codes stored, the consent screen told and the list reloaded.
    void signatureChannelsTableViewCellDidAcceptOrDeclineCommynication(
        SignatureChannelsTableViewCell& cell, const std::shared_ptr<CommunicationWay>& way) override;

    // ---- List ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;

    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;

    // ---- Outlets ----
    std::shared_ptr<ui::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ui::View> closedCellView() const { return m_closedCellView.lock(); }
    std::shared_ptr<ui::View> openedCellView() const { return m_openedCellView.lock(); }
    std::shared_ptr<ZOVLabel> channelsTopTitleLabel() const { return m_channelsTopTitleLabel.lock(); }
    std::shared_ptr<ZOVTextView> channelsTopTextView() const { return m_channelsTopTextView.lock(); }
    std::shared_ptr<ZOVTableView> channelsTableView() const { return m_channelsTableView.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct SignatureChannelsCollectionViewCellNib;

    // The sections' keys, "0" before "1", of those present.
    std::vector<std::string> sectionKeys() const;
    const Ways* entriesOfSection(std::int64_t section) const;
    double rowHeight() const;
    void reloadList();

    std::optional<ChannelsDictionary> m_channelsDictionary;
    std::string m_headerTranslation;

    std::weak_ptr<ui::View> m_containerView;
    std::weak_ptr<ui::View> m_closedCellView;
    std::weak_ptr<ui::View> m_openedCellView;
    std::weak_ptr<ZOVLabel> m_channelsTopTitleLabel;
    std::weak_ptr<ZOVTextView> m_channelsTopTextView;
    std::weak_ptr<ZOVTableView> m_channelsTableView;
    std::weak_ptr<ZOVView> m_alertBand;
    std::weak_ptr<ui::LayoutConstraint> m_channelsTableViewCenterConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_channelsTableViewProportionalWidthConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_channelsTableViewBottomConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_topTitleLabelAlignToTextViewConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_topTitleLabelTrailingToTextViewConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_channelsTopTextViewLeadingToAlertViewTrailingConsrtraint;
    std::weak_ptr<ui::LayoutConstraint> m_alertViewTopConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_channelsTableViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_channelsTopTextViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_topTitleLabelWidthConstraint;
    bool m_phoneLayoutApplied{false};
};
