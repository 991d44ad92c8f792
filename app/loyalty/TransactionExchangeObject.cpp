/*
 * Holds the state of one gift exchange: the customer's clubs and balances, the gifts of each club,
 * the lines redeemed so far and the shipping row. The source is a document, reached through an
 * engine or directly, or just a customer while there is no document; getDt settles which, and the
 * other methods build on its answer. Clubs, balances and free gifts are built on first read and
 * then cached. refreshClubs drops the club caches, while adding or removing a line edits the free
 * gifts in place. Delegates are told of each such change. For a save, validation applies the
 * strictest club policy, and the redeemed points are moved into the balances.
 */
#include "loyalty/TransactionExchangeObject.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "documents/TransactionsObject.h"
#include "loyalty/LoyaltyValues.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordQueries.h"
#include "records/Club.h"
#include "records/CustParamRequiredColumn.h"
#include "records/CustParamScenario.h"
#include "records/Customer.h"
#include "records/CustomerLoyal.h"
#include "records/CustomerLoyalMethods.h"
#include "records/CustomerModelMethods.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/LoyalExchangeGift.h"
#include "records/LoyaltyPolicyScenario.h"
#include "records/RecordValues.h"

namespace {

// Registered when the library loads, so that the document checks find the model by its class name.
[[maybe_unused]] const ns::Class& kTransactionExchangeObjectRegistered = TransactionExchangeObject::staticClass();

// Null counts as zero, so a balance field that was never set is not taken for a pending change.
bool isZero(const ns::Value& value) { return value.isNull() || loyaltyvalues::numberOf(value) == 0; }

// calculateTotalLoyals and shouldModifyExchangedLoyal read these two keys by name, so a renamed
// key must change there as well.
ns::Value loyalsValue(double loyal, double exchange) {
    ns::Dictionary d;
    d[ns::Value("loyal")] = ns::Value(loyal);
    d[ns::Value("loyalExchange")] = ns::Value(exchange);
    return ns::Value(std::move(d));
}

// Catalogue order of available gifts given back after a removal: points, then item.
bool byLoyalThenItem(const std::shared_ptr<LoyalExchangeGift>& a, const std::shared_ptr<LoyalExchangeGift>& b) {
    // Points compare as numbers but items as text, so at equal points item "10" comes before item
    // "9".
    const double la = loyaltyvalues::numberOf(a->loyal()), lb = loyaltyvalues::numberOf(b->loyal());
    if (la != lb) return la < lb;
    return textOf(a->item()) < textOf(b->item());
}

std::string translated(const std::string& key) { return AppNeighbours::sessionRecords()->translate(key); }

}  // namespace

TransactionExchangeObject::~TransactionExchangeObject() = default;

const ns::Class& TransactionExchangeObject::staticClass() {
    // The class takes its name from the interface, so a lookup by that name yields this model. The
    // local static is built once, on the first call, which the registration constant above makes
    // at load time.
    static const ns::Class cls(LoyaltyExchangeModelInterface::kClassName, &ns::Class::rootClass(),
                               [] { return std::make_shared<TransactionExchangeObject>(); });
    return cls;
}
const ns::Class& TransactionExchangeObject::objectClass() const { return staticClass(); }

// Gives null when the model is null or of another class; otherwise the result shares ownership
// with the argument.
std::shared_ptr<TransactionExchangeObject> TransactionExchangeObject::from(
    const std::shared_ptr<LoyaltyExchangeModelInterface>& model) {
    return std::dynamic_pointer_cast<TransactionExchangeObject>(model);
}
TransactionExchangeObject* TransactionExchangeObject::from(LoyaltyExchangeModelInterface* model) {
    return dynamic_cast<TransactionExchangeObject*>(model);
}

// ---- Loading ---------------------------------------------------------------------------------------------------

void TransactionExchangeObject::loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine) {
    // The engine and the directly loaded header exclude each other. The header must be cleared
    // here because getDt prefers it and would go on answering with the old document.
    m_tranObject = engine;
    m_myDt.reset();
    checkAndReloadExchangedItems();
}

void TransactionExchangeObject::loadWithDt(const std::shared_ptr<Dt>& header) {
    m_myDt = header;
    m_tranObject.reset();
    checkAndReloadExchangedItems();
}

// The lines are loaded before the clubs are refreshed, because a finalised exchange takes its club
// list from the lines. A finalised document loads no shipping here;
// checkAndCreateExchangedItemsShipping fetches it on demand. A new document, or none at all, loads
// nothing and keeps the lines already held.
void TransactionExchangeObject::checkAndReloadExchangedItems() {
    if (isFinalized()) {
        loadExchangedItems();
    } else {
        std::shared_ptr<Dt> header = getDt();
        auto engine = tranObject();
        const bool isNewDocument = header && (header->isNew() || (engine && engine->isNewTransaction()));
        if (header && !isNewDocument) {
            loadExchangedItems();
            loadExchangedItemsShipping();
        }
    }
    refreshClubs();
}

void TransactionExchangeObject::loadCustomer(const std::shared_ptr<Customer>& customer,
                                             const std::vector<std::string>& clubs,
                                             const std::shared_ptr<NEBOrmModel>& campaignModel,
                                             const std::shared_ptr<NEBOrmModel>& campaignActivity) {
    // The filter is stored before setCustomer, whose refreshClubs notifies the delegates at once.
    // A delegate that reads the clubs in that call would otherwise get them under the previous
    // filter.
    m_filteredClubCodes = clubs;
    m_campaignModel = campaignModel;
    m_campaignActivity = campaignActivity;
    setCustomer(customer);
}

void TransactionExchangeObject::setCustomer(const std::shared_ptr<Customer>& customer) {
    m_customer = customer;
    refreshClubs();
}

// ---- Delegates -------------------------------------------------------------------------------------------------

void TransactionExchangeObject::addDelegate(const std::shared_ptr<TransactionExchangeDelegate>& delegate) {
    // Delegates are held weakly, so entries whose object has gone are swept out here. Adding the
    // same delegate twice has no effect, which keeps it from being called twice per change.
    if (!delegate) return;
    std::erase_if(m_delegates, [](const auto& d) { return d.expired(); });
    for (const auto& d : m_delegates)
        if (d.lock() == delegate) return;
    m_delegates.push_back(delegate);
}

void TransactionExchangeObject::removeDelegate(const TransactionExchangeDelegate* delegate) {
    // The pointer is only compared, not followed. A delegate can therefore remove itself from its
    // own destructor: its weak entry has expired by then and is dropped by the first test.
    std::erase_if(m_delegates, [&](const auto& d) {
        auto held = d.lock();
        return !held || held.get() == delegate;
    });
}

// The strong references keep each delegate alive until the round ends. One removed midway is still
// called in this round, and one added midway is first called in the next.
template <class F>
void TransactionExchangeObject::forEachDelegate(F&& f) {
    // Taken first, so a delegate may add or remove delegates while it is called.
    std::vector<std::shared_ptr<TransactionExchangeDelegate>> delegates;
    for (const auto& d : m_delegates)
        if (auto held = d.lock()) delegates.push_back(held);
    for (const auto& d : delegates) f(*d);
}

// ---- Document and key ------------------------------------------------------------------------------------------

std::shared_ptr<Dt> TransactionExchangeObject::getDt() const {
    // A directly loaded header wins over the engine's. Null means that no document exists yet, and
    // the model then works from the customer alone.
    if (m_myDt) return m_myDt;
    if (auto engine = tranObject()) return engine->dt();
    return nullptr;
}

bool TransactionExchangeObject::isFinalized() {
    std::shared_ptr<Dt> header = getDt();
    return header && header->isFinalized();
}

bool TransactionExchangeObject::isFromDt() const { return getDt() != nullptr; }

// Tells which family of records goes with the document: the Temp classes for a DtTemp, the plain
// ones otherwise. Lines and shipping must both follow this choice.
bool TransactionExchangeObject::isFromTempDt() const { return std::dynamic_pointer_cast<DtTemp>(getDt()) != nullptr; }

ns::Value TransactionExchangeObject::getMap() {
    if (std::shared_ptr<Dt> header = getDt()) return header->map();
    // Without a document the key is generated on first need and kept, so that everything stamped
    // with it before a document exists carries the same value. With neither document nor customer
    // the result stays null.
    if (m_map.isNull() && m_customer) m_map = ns::Value(GlobalMethods::keydate());
    return m_map;
}

std::string TransactionExchangeObject::getPda() const {
    if (std::shared_ptr<Dt> header = getDt()) return textOf(header->pda());
    if (m_customer) return Globals::sharedSingletonInstance()->pda();
    return {};
}

std::string TransactionExchangeObject::getCustomerCode() const {
    if (std::shared_ptr<Dt> header = getDt()) return textOf(header->customer());
    return m_customer ? textOf(m_customer->code()) : std::string();
}

// The loaded customer comes first here and the document second, the reverse of getCustomerCode.
std::string TransactionExchangeObject::getMainClubCode() const {
    if (m_customer) return m_customer->getMainClub();
    if (std::shared_ptr<Dt> header = getDt())
        if (std::shared_ptr<Customer> customer = header->customerModel()) return customer->getMainClub();
    return {};
}

// ---- Clubs and points ------------------------------------------------------------------------------------------

void TransactionExchangeObject::buildCustomerLoyals() {
    if (m_customerLoyalsBuilt) return;
    // Leaves before the built flag is set, so a read made too early does not fix an empty list;
    // the next read after a document or customer arrives builds it.
    if (!getDt() && !m_customer) return;
    // Set before the fetch, so a fetch that returns no list is not repeated on every read. Only
    // refreshClubs clears the flag.
    m_customerLoyalsBuilt = true;
    const std::string customer = getCustomerCode();
    const std::string mainClub = m_useMainClubOnly ? getMainClubCode() : std::string();
    const bool finalized = isFinalized();
    Club::ClubList clubs = Club::fetchIuserClubsForCustomerCode(customer);
    if (!clubs) return;
    for (const auto& club : *clubs) {
        if (!club) continue;
        const std::string code = textOf(club->code());
        bool keep;
        // In main-club mode a known main club overrides the filter. If the customer has no main
        // club, the filter decides after all, and an empty filter lets every club through.
        if (!mainClub.empty())
            keep = mainClub == code;
        else
            keep = m_filteredClubCodes.empty() ||
                   std::find(m_filteredClubCodes.begin(), m_filteredClubCodes.end(), code) != m_filteredClubCodes.end();
        if (!keep) continue;
        std::shared_ptr<CustomerLoyal> loyal;
        if (finalized) {
            // A stored exchange shows only its own redeemed points: no balance is read.
            loyal = std::make_shared<CustomerLoyal>();
            loyal->setCustomer(ns::Value(customer));
            loyal->setClub(ns::Value(code));
        } else {
            loyal = CustomerLoyalMethods::getCustomerLoyalForCustomer(customer, code);
        }
        m_customerLoyals.emplace_back(code, loyal);
    }
}

std::shared_ptr<CustomerLoyal> TransactionExchangeObject::customerLoyalForClub(const std::string& club) {
    buildCustomerLoyals();
    for (const auto& [code, loyal] : m_customerLoyals)
        if (code == club) return loyal;
    return nullptr;
}

// A finalised exchange lists the clubs that have lines; an open one lists the clubs that passed
// the filter. The returned reference holds only until refreshClubs drops the cache, so copy the
// list before doing anything that may reload.
const std::vector<std::string>& TransactionExchangeObject::availableClubCodesArray() {
    if (!m_availableClubCodes) {
        std::vector<std::string> codes;
        if (isFinalized()) {
            for (const auto& [code, lines] : m_linesPerClub) codes.push_back(code);
        } else {
            buildCustomerLoyals();
            for (const auto& [code, loyal] : m_customerLoyals) codes.push_back(code);
        }
        m_availableClubCodes = std::move(codes);
    }
    return *m_availableClubCodes;
}

std::optional<std::string> TransactionExchangeObject::getDefaultClubCode() {
    const auto& clubs = availableClubCodesArray();
    if (clubs.empty()) return std::nullopt;
    // The main club is chosen only if it is in the list; otherwise the first club is. With clubs
    // A, B, C and main club B the default is B; with main club D it is A. A single club needs no
    // look-up of the main club.
    if (clubs.size() >= 2) {
        const std::string main = getMainClubCode();
        if (!main.empty() && std::find(clubs.begin(), clubs.end(), main) != clubs.end()) return main;
    }
    return clubs.front();
}

void TransactionExchangeObject::applyDefaultClubCode() { setSelectedClubCode(getDefaultClubCode()); }

void TransactionExchangeObject::setSelectedClubCode(const std::optional<std::string>& code) {
    // Choosing the selected club again is silent. Clearing is not: two empty codes do not count as
    // the same, so the delegates are told again, with a null club. The code is stored before they
    // are called, so they can already read the new selection.
    const bool same = m_selectedClubCode && code && *m_selectedClubCode == *code;
    m_selectedClubCode = code;
    if (!same) refreshSelectedClub();
}

void TransactionExchangeObject::refreshSelectedClub() {
    std::shared_ptr<Club> club = m_selectedClubCode ? Club::cachedClubWithCode(*m_selectedClubCode) : nullptr;
    forEachDelegate([&](TransactionExchangeDelegate& d) { d.transactionExchangeObjectDidSelectClub(*this, club); });
}

// Besides returning the figures, this writes the pending amounts into the club's record, where
// getModifiedCustomerLoyalsArray later picks them up. An empty club code, or a club without a
// record, gives 0 and 0.
ns::Value TransactionExchangeObject::calculateLoyalsForClub(const std::string& club) {
    std::shared_ptr<CustomerLoyal> record = club.empty() ? nullptr : customerLoyalForClub(club);
    if (!record) return loyalsValue(0, 0);
    double redeemed = 0;
    if (auto lines = getExchangedItemsForClub(club))
        for (const auto& line : *lines) redeemed += loyaltyvalues::numberOf(line->loyal());
    std::shared_ptr<Dt> header = getDt();
    const bool finalized = header && header->isFinalized();
    // A finalised document has nothing pending, so its redeemed points are reported but not
    // subtracted again.
    const double notFinalizedExchange = finalized ? 0 : redeemed;
    double notFinalizedLoyal = 0;
    if (!finalized)
        if (auto engine = tranObject())
            notFinalizedLoyal = CustomerLoyalMethods::getNotFinalizedLoyalForDt(header, engine->ptModelsArray(), club);
    record->setNotFinalizedLoyal(ns::Value(notFinalizedLoyal));
    record->setNotFinalizedLoyalExchange(ns::Value(notFinalizedExchange));
    // With 500 points available, 40 pending from the open document and 120 redeemed on its lines,
    // "loyal" is 500 + 40 - 120 = 420 and "loyalExchange" is 120.
    return loyalsValue(record->totalAvailableLoyal() + notFinalizedLoyal - notFinalizedExchange, redeemed);
}

ns::Value TransactionExchangeObject::calculateTotalLoyals() {
    double loyal = 0, exchange = 0;
    const std::vector<std::string> clubs = availableClubCodesArray();
    for (const auto& club : clubs) {
        ns::Value points = calculateLoyalsForClub(club);
        loyal += points["loyal"].doubleValue();
        exchange += points["loyalExchange"].doubleValue();
    }
    return loyalsValue(loyal, exchange);
}

// Moves the pending amounts into the stored fields: a loyal_exchange of 200 with 120 pending
// becomes 320, and the pending amount becomes 0. Without that reset a second call would add the
// same points again. The records are changed in place, and only the changed ones are returned; no
// value means nothing changed.
std::optional<std::vector<std::shared_ptr<CustomerLoyal>>> TransactionExchangeObject::getModifiedCustomerLoyalsArray() {
    std::vector<std::shared_ptr<CustomerLoyal>> changed;
    for (const auto& [code, record] : m_customerLoyals) {
        if (!record) continue;
        bool modified = false;
        if (!isZero(record->notFinalizedLoyalExchange())) {
            record->setLoyal_exchange(ns::Value(loyaltyvalues::numberOf(record->loyal_exchange()) +
                                                loyaltyvalues::numberOf(record->notFinalizedLoyalExchange())));
            record->setNotFinalizedLoyalExchange(ns::Value(0));
            modified = true;
        }
        if (!isZero(record->notFinalizedLoyal())) {
            record->setLoyal(ns::Value(loyaltyvalues::numberOf(record->loyal()) +
                                       loyaltyvalues::numberOf(record->notFinalizedLoyal())));
            record->setNotFinalizedLoyal(ns::Value(0));
            modified = true;
        }
        if (!modified) continue;
        record->setLocal_data(ns::Value(1));
        changed.push_back(record);
    }
    if (changed.empty()) return std::nullopt;
    return changed;
}

std::optional<std::vector<std::shared_ptr<CustomerLoyal>>>
TransactionExchangeObject::getModifiedCustomerLoyalsArrayForSave() {
    // The balances hold what the last computation of each club left; a club whose strip cell was never built (or
    // whose lines changed since) would otherwise be saved without its redeemed points.
    std::vector<std::string> clubs;
    for (const auto& [code, lines] : m_linesPerClub) clubs.push_back(code);
    for (const auto& club : clubs) calculateLoyalsForClub(club);
    return getModifiedCustomerLoyalsArray();
}

void TransactionExchangeObject::refreshLoyals() {
    forEachDelegate([&](TransactionExchangeDelegate& d) { d.transactionExchangeObjectShouldRefreshLoyals(*this); });
}

void TransactionExchangeObject::refreshClubs() {
    // All club state is dropped before the delegates are called, so whatever they read is built
    // afresh. The selection is cleared without a transactionExchangeObjectDidSelectClub call; the
    // delegates must select a club again. Lines and gift lists are kept.
    m_availableClubCodes.reset();
    m_customerLoyals.clear();
    m_customerLoyalsBuilt = false;
    m_selectedClubCode.reset();
    forEachDelegate([&](TransactionExchangeDelegate& d) { d.transactionExchangeObjectShouldRefreshClubs(*this); });
}

// ---- Gifts and lines -------------------------------------------------------------------------------------------

std::optional<TransactionExchangeObject::Gifts> TransactionExchangeObject::getLoyalExchangeGiftItemsForClub(
    const std::string& club) {
    if (club.empty()) return std::nullopt;
    // The fetched result is kept per club, so later calls do not go back to the records. Later
    // lists share these gift objects, which is why gifts can be compared by pointer elsewhere.
    auto found = m_giftsPerClub.find(club);
    if (found == m_giftsPerClub.end())
        found = m_giftsPerClub.emplace(club, LoyalExchangeGift::fetchLoyalExchangeGiftForClubCode(club)).first;
    return found->second;
}

std::optional<TransactionExchangeObject::Gifts> TransactionExchangeObject::getAvailableItemsForClub(
    const std::string& club) {
    // Built once from the catalogue less the redeemed items, then kept up to date by
    // addExchangeItem and removeExchangeItem. With gifts A, B, C and a line for B, it holds A and
    // C. A club whose gifts are all redeemed gives an empty list, whereas a club without a
    // catalogue gives no value.
    auto found = m_availablePerClub.find(club);
    if (found != m_availablePerClub.end()) return found->second;
    std::optional<Gifts> catalogue = getLoyalExchangeGiftItemsForClub(club);
    if (!catalogue || catalogue->empty()) return std::nullopt;
    Gifts available = *catalogue;
    if (auto lines = getExchangedItemsForClub(club))
        for (const auto& line : *lines) {
            const std::string item = textOf(line->item());
            // A line without an item must not count, or it would take every gift without an item
            // off the list.
            if (item.empty()) continue;
            std::erase_if(available, [&](const auto& gift) { return textOf(gift->item()) == item; });
        }
    return m_availablePerClub.emplace(club, std::move(available)).first->second;
}

std::optional<TransactionExchangeObject::Gifts> TransactionExchangeObject::getAvailableItemsForSelectedClub() {
    if (!m_selectedClubCode) return std::nullopt;
    // In this mode the whole catalogue is shown, redeemed gifts included, and
    // isActiveLoyalExchangeGift tells which of them can still be chosen.
    if (m_showExchangedItemsOnAvailableList) return getLoyalExchangeGiftItemsForClub(*m_selectedClubCode);
    return getAvailableItemsForClub(*m_selectedClubCode);
}

// No value means the club has no lines, since removeExchangeItem drops a club's entry along with
// its last line. The list is a copy; changing it does not change the exchange.
std::optional<TransactionExchangeObject::Gts> TransactionExchangeObject::getExchangedItemsForClub(
    const std::string& club) const {
    for (const auto& [code, lines] : m_linesPerClub)
        if (code == club) return lines;
    return std::nullopt;
}

std::optional<TransactionExchangeObject::Gts> TransactionExchangeObject::getExchangedItemsForSelectedClub() const {
    if (!m_selectedClubCode) return std::nullopt;
    return getExchangedItemsForClub(*m_selectedClubCode);
}

TransactionExchangeObject::Gts TransactionExchangeObject::getAllExchangedItemsArray() const {
    Gts all;
    for (const auto& [code, lines] : m_linesPerClub) all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

bool TransactionExchangeObject::addExchangeItem(const std::shared_ptr<Gt>& line,
                                                const std::shared_ptr<LoyalExchangeGift>& gift) {
    return addExchangeItem(line, true, gift);
}

// Returns false, with no line added, for a null line, a line without a club, or a line object
// already held. The last test compares pointers, so two separate lines for the same item are both
// accepted.
bool TransactionExchangeObject::addExchangeItem(const std::shared_ptr<Gt>& line, bool refresh,
                                                const std::shared_ptr<LoyalExchangeGift>& gift) {
    if (!line) return false;
    const std::string club = textOf(line->club());
    if (club.empty()) return false;
    auto entry =
        std::find_if(m_linesPerClub.begin(), m_linesPerClub.end(), [&](const auto& e) { return e.first == club; });
    if (entry == m_linesPerClub.end()) entry = m_linesPerClub.insert(m_linesPerClub.end(), {club, {}});
    Gts& lines = entry->second;
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) return false;
    auto available = m_availablePerClub.find(club);
    // A given gift is taken off the free list by pointer; without one, the line's item decides.
    // During a load neither happens, because loadExchangedItems has cleared the free lists. A list
    // not yet built needs no edit either, as getAvailableItemsForClub subtracts the lines when it
    // builds it.
    if (gift) {
        if (available != m_availablePerClub.end()) std::erase(available->second, gift);
    } else if (refresh && available != m_availablePerClub.end()) {
        const std::string item = textOf(line->item());
        std::erase_if(available->second, [&](const auto& g) { return textOf(g->item()) == item; });
    }
    lines.push_back(line);
    if (refresh) refreshLoyals();
    return true;
}

bool TransactionExchangeObject::removeExchangeItem(const std::shared_ptr<Gt>& line) {
    if (!line) return false;
    const std::string club = textOf(line->club());
    if (club.empty()) return false;
    auto entry =
        std::find_if(m_linesPerClub.begin(), m_linesPerClub.end(), [&](const auto& e) { return e.first == club; });
    if (entry == m_linesPerClub.end()) return false;
    auto position = std::find(entry->second.begin(), entry->second.end(), line);
    if (position == entry->second.end()) return false;

    const std::string item = textOf(line->item());
    if (std::optional<Gifts> catalogue = getLoyalExchangeGiftItemsForClub(club)) {
        Gifts back;
        for (const auto& gift : *catalogue)
            if (textOf(gift->item()) == item) back.push_back(gift);
        if (!back.empty()) {
            Gifts& available = m_availablePerClub[club];
            available.insert(available.end(), back.begin(), back.end());
            // Sorting puts a returned gift back in its place: one of 200 points lands between
            // those of 100 and 300 instead of at the end.
            std::stable_sort(available.begin(), available.end(), byLoyalThenItem);
        }
    }
    entry->second.erase(position);
    // An empty entry must not stay behind, because a finalised exchange and the save both take
    // their clubs from these entries.
    if (entry->second.empty()) m_linesPerClub.erase(entry);
    refreshLoyals();
    return true;
}

bool TransactionExchangeObject::isActiveLoyalExchangeGift(const std::shared_ptr<LoyalExchangeGift>& gift) {
    if (!gift) return false;
    const std::string club = textOf(gift->club());
    if (club.empty()) return false;
    // In the normal mode the list shows only free gifts, so a gift with a club is active without a
    // look-up. Only when redeemed gifts are listed too must the free list be asked.
    if (!m_showExchangedItemsOnAvailableList) return true;
    std::optional<Gifts> available = getAvailableItemsForClub(club);
    return available && std::find(available->begin(), available->end(), gift) != available->end();
}

std::shared_ptr<Gt> TransactionExchangeObject::getExchangeItemForLoyalExchangeGift(
    const std::shared_ptr<LoyalExchangeGift>& gift) const {
    if (!gift) return nullptr;
    if (auto lines = getExchangedItemsForClub(textOf(gift->club())))
        for (const auto& line : *lines)
            if (textOf(line->item()) == textOf(gift->item())) return line;
    // Matching is by item text within the gift's club, and the first matching line wins.
    return nullptr;
}

void TransactionExchangeObject::loadExchangedItems() {
    // The free lists are cleared together with the lines, since they were computed from them; the
    // next read subtracts the new lines.
    m_linesPerClub.clear();
    m_availablePerClub.clear();
    Gts lines;
    auto engine = tranObject();
    // An engine's own lines are used as they are, so the model works on the same line objects as
    // the transaction. Only without an engine are they fetched by key, from the Temp or the plain
    // records.
    if (engine) {
        if (auto gifts = engine->gtModelsArray()) lines = *gifts;
    } else {
        const ns::Value map = getMap();
        const std::string pda = getPda();
        lines = isFromTempDt() ? GtTemp::fetchGtForMap(map, pda) : Gt::fetchGtForMap(map, pda);
    }
    // Lines are added without a refresh so that the delegates get one call at the end, not one per
    // line.
    for (const auto& line : lines) addExchangeItem(line, false, nullptr);
    if (!lines.empty()) refreshLoyals();
}

void TransactionExchangeObject::loadExchangedItemsShipping() {
    std::shared_ptr<Dt> header = getDt();
    auto engine = tranObject();
    // An open document that is still new has no stored shipping row to look for.
    // checkAndCreateExchangedItemsShipping makes one when it is needed.
    if (!isFinalized() && header && (header->isNew() || (engine && engine->isNewTransaction()))) return;
    const ns::Value map = getMap();
    const std::string pda = getPda();
    if (map.isNull() || pda.empty()) return;
    if (engine) {
        m_gtShipping = engine->gtShippingModel();
        return;
    }
    // A stored exchange without a shipping row loads with none (the screen then hides the address).
    if (isFromTempDt())
        m_gtShipping = AppRecordQueries::loadByKey<GtShippingTemp>([&](GtShippingTemp& s) {
            s.setMap(map);
            s.setPda(ns::Value(pda));
        });
    else
        m_gtShipping = GtShipping::initWithMap(map, pda);
}

void TransactionExchangeObject::checkAndCreateExchangedItemsShipping() {
    // A row already held is kept, so the customer's edits survive repeated calls. For a finalised
    // exchange the row is only loaded, never made up, and may stay null.
    if (m_gtShipping) return;
    if (isFinalized()) {
        loadExchangedItemsShipping();
        return;
    }
    if (std::shared_ptr<Dt> header = getDt()) {
        if (isFromTempDt()) {
            auto shipping = std::make_shared<GtShippingTemp>();
            shipping->fillFromCustomer(header->customerModel().get());
            shipping->setMap(header->map());
            shipping->setPda(header->pda());
            m_gtShipping = shipping;
        } else {
            m_gtShipping = GtShipping::initWithDt(header);
        }
        return;
    }
    m_gtShipping = GtShipping::initWithCustomer(m_customer);
    // The row gets the same generated key that getMap gives to everything else while no document
    // exists.
    if (m_gtShipping) m_gtShipping->setMap(getMap());
}

double TransactionExchangeObject::loyalForQty(double qty, double unitQty, double unitLoyal) {
    // Only full units earn points. For a quantity of 7, units of 2 and 12.5 points per unit,
    // floor(3.5) = 3 units give 37.5, rounded to 38. A zero unit would divide by zero, so it
    // yields 0 points.
    if (unitQty == 0) return 0;
    return std::round(std::floor(qty / unitQty) * unitLoyal);
}

bool TransactionExchangeObject::shouldModifyExchangedLoyal(double oldLoyal, const std::optional<std::string>& club,
                                                           double newLoyal) {
    if (!club || club->empty()) return true;
    // The line's old points are already off the balance, so they are added back before the new
    // ones are subtracted. With a balance of 30, going from 100 to 120 leaves 10 and is allowed;
    // going to 140 leaves -10 and is refused. Lowering a line is allowed even when the balance
    // stays negative, or the customer could not correct an overdraft.
    const double current = calculateLoyalsForClub(*club)["loyal"].doubleValue();
    return current + oldLoyal - newLoyal >= 0 || oldLoyal - newLoyal >= 0;
}

// ---- Shipping and validation -----------------------------------------------------------------------------------

std::shared_ptr<LoyaltyPolicyScenario> TransactionExchangeObject::getLoyaltyPolicyScenarioFromClubs(
    const std::vector<std::string>& clubs, std::optional<std::string>* selectedClubCode) {
    if (selectedClubCode) selectedClubCode->reset();
    std::shared_ptr<LoyaltyPolicyScenario> held;
    bool holding = false;
    for (const auto& code : clubs) {
        std::shared_ptr<Club> club = Club::cachedClubWithCode(code);
        const std::string scenarioCode = club ? textOf(club->loyalty_policy_scenario()) : std::string();
        // A club without a known scenario counts as having none.
        std::shared_ptr<LoyaltyPolicyScenario> scenario =
            scenarioCode.empty() ? nullptr : LoyaltyPolicyScenario::cachedLoyaltyPolicyScenario(scenarioCode);
        const double value = scenario ? loyaltyvalues::numberOf(scenario->shipping_address_validation()) : 0;
        const double heldValue = held ? loyaltyvalues::numberOf(held->shipping_address_validation()) : 0;
        // The highest validation value wins, and on a tie the earlier club. For clubs with none,
        // 1, 2 and 2, the third is held. The separate flag is needed because the first club may
        // hold a null scenario and must still be reported as the deciding club.
        if (!holding || (scenario && value > heldValue)) {
            held = scenario;
            holding = true;
            if (selectedClubCode) *selectedClubCode = code;
        }
    }
    return held;
}

std::optional<std::int64_t> TransactionExchangeObject::loyaltyPolicyAddressValidationFromClubs(
    const std::vector<std::string>& clubs, std::optional<std::string>* selectedClubCode) {
    // No clubs gives no value, while clubs without a scenario give 0; callers can tell the two
    // apart.
    if (clubs.empty()) {
        if (selectedClubCode) selectedClubCode->reset();
        return std::nullopt;
    }
    std::shared_ptr<LoyaltyPolicyScenario> scenario = getLoyaltyPolicyScenarioFromClubs(clubs, selectedClubCode);
    if (selectedClubCode && !*selectedClubCode) *selectedClubCode = clubs.front();
    return scenario ? static_cast<std::int64_t>(loyaltyvalues::numberOf(scenario->shipping_address_validation())) : 0;
}

std::optional<std::string> TransactionExchangeObject::addressValidationClubCode() {
    std::optional<std::string> club;
    // Considers every available club, whereas validateExchangedItems looks only at clubs that have
    // lines, so the two may name different clubs.
    loyaltyPolicyAddressValidationFromClubs(availableClubCodesArray(), &club);
    return club;
}

std::optional<std::int64_t> TransactionExchangeObject::loyaltyPolicyAddressValidation() {
    if (isFinalized()) return std::nullopt;
    return loyaltyPolicyAddressValidationFromClubs(availableClubCodesArray(), nullptr);
}

void TransactionExchangeObject::validateExchangedItemsWithError(ns::Error* error) {
    if (error) *error = ns::Error();
    if (isFinalized()) return;
    validateExchangedItems(getAllExchangedItemsArray(), m_gtShipping, error);
}

// Checks the lines and shipping row passed in, not the model's own. Unlike
// validateExchangedItemsWithError it neither resets the error first nor skips a finalised
// exchange.
void TransactionExchangeObject::validateExchangedItemsAndGtShipping(const Gts& gifts,
                                                                    const std::shared_ptr<GtShipping>& shipping,
                                                                    ns::Error* error) {
    validateExchangedItems(gifts, shipping, error);
}

void TransactionExchangeObject::validateExchangedItems(const Gts& lines, const std::shared_ptr<GtShipping>& shipping,
                                                       ns::Error* error) {
    if (lines.empty()) return;
    std::vector<std::string> clubs;
    for (const auto& line : lines) {
        const std::string club = line ? textOf(line->club()) : std::string();
        if (!club.empty() && std::find(clubs.begin(), clubs.end(), club) == clubs.end()) clubs.push_back(club);
    }
    std::optional<std::string> decidingClub;
    const std::optional<std::int64_t> rule = loyaltyPolicyAddressValidationFromClubs(clubs, &decidingClub);
    // Only the value 2 leads to the checks below. An empty rule also differs from 2 and returns
    // here.
    if (rule != 2) return;
    if (!shipping || loyaltyvalues::numberOf(shipping->validate_address()) <= 0) {
        if (error) *error = ns::Error("alertMessageExchangeShippingAddress", -1);
        return;
    }
    // The required columns come from the club whose policy decided, not from every club on the
    // lines.
    if (!decidingClub) return;
    std::shared_ptr<Club> club = Club::cachedClubWithCode(*decidingClub);
    const std::string scenarioCode = club ? textOf(club->cust_param_scenario()) : std::string();
    // A club without a customer-parameter scenario checks no required columns.
    std::shared_ptr<CustParamScenario> scenario =
        scenarioCode.empty() ? nullptr : CustParamScenario::cachedScenarioWithCode(scenarioCode);
    if (!scenario || loyaltyvalues::numberOf(scenario->check_required()) == 0) return;
    std::shared_ptr<CustParamRequiredColumn> required =
        CustParamRequiredColumn::cachedCustParamRequiredColumnForScenario(scenarioCode, std::string("GtShipping"));
    if (!required) return;
    const ns::Value logic = required->logictype();
    if (textOf(logic).empty()) return;
    // A true result means the shipping row satisfies the logic. Otherwise the message lists the
    // columns named in the logic, one per line; a column without a caption is left out, though the
    // error is still reported.
    if (CustParamRequiredColumn::evaluateLogicType(logic, std::static_pointer_cast<NEBOrmModel>(shipping))) return;
    std::string message = translated("alertMessageGtShippingRequiredFields");
    if (auto columns = CustParamRequiredColumn::getColumnsFromLogicType(logic))
        for (const auto& column : *columns)
            if (auto caption = CustomerModelMethods::getTranslationForCustomerField(column))
                message += "\n" + translated(*caption);
    if (error) *error = ns::Error(message, -1);
}

// ---- Campaign --------------------------------------------------------------------------------------------------

std::optional<TransactionExchangeObject::Models> TransactionExchangeObject::getActivityModelsArray() {
    if (!m_campaignModel || !m_campaignActivity) return std::nullopt;
    std::optional<Models> models;
    forEachDelegate([&](TransactionExchangeDelegate& d) {
        // The first delegate that returns models wins, and the rest are not asked.
        if (!models) models = d.transactionExchangeObjectGetCampaignActivityModels(*this);
    });
    if (!models) return std::nullopt;
    for (const auto& model : *models) {
        // Only the first "At" model receives the exchange's key, in map_gt and pda_gt, which ties
        // the activity to this exchange. The other models are returned unchanged.
        if (!model || model->objectClass().name() != "At") continue;
        model->setValueForKey(getMap(), "map_gt");
        model->setValueForKey(ns::Value(getPda()), "pda_gt");
        break;
    }
    return models;
}
