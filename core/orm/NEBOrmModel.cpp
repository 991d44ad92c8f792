#include "orm/NEBOrmModel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Categories/NSDateAdditions.h"
#include "Categories/NSNumberAdditions.h"
#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Bundle.h"
#include "ns/Crypto.h"
#include "ns/Format.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "ns/TimeZone.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmSelectStatement.h"
#include "orm/NEBSqlDeleteStatement.h"
#include "orm/NEBSqlInsertStatement.h"
#include "orm/NEBSqlSelectStatement.h"
#include "orm/NEBSqlUpdateStatement.h"
#include "orm/OrmHelpers.h"

const char* const SyncLogInsert = "INSERT";
const char* const SyncLogUpdate = "UPDATE";
const char* const SyncLogDelete = "DELETE";
const char* const SyncLogNullColumn = "[[NULL]]";

namespace {

// Keys that every record answers by key besides its fields.
constexpr std::string_view kKeyIsNew = "isNew";
constexpr std::string_view kKeySaved = "saved";
constexpr std::string_view kKeyPrimaryKeyString = "primaryKeyString";
constexpr std::string_view kKeyHashCode = "hashCode";
constexpr std::string_view kKeyOriginalRecord = "originalRecordDictionary";
constexpr std::string_view kKeyLastRecord = "lastRecordDictionary";

constexpr const char* kUndefinedPrimaryKey = "Undefined_Primary_Key";

std::string withoutLeadingUnderscore(std::string_view name) {
    if (!name.empty() && name.front() == '_') name.remove_prefix(1);
    return std::string(name);
}

// Every record class in the order it was built (the library's load order), for the lookups that walk all classes.
struct RecordClassList {
    std::mutex mutex;
    std::vector<const NEBOrmClass*> classes;
};

RecordClassList& recordClassList() {
    static auto* list = new RecordClassList;  // never destroyed: class descriptions unregister until exit
    return *list;
}

}  // namespace

// ---- NEBOrmClass ----------------------------------------------------------------------------------------------

// Which hooks a class of the chain set itself. A hook set by an ancestor is inherited with the ancestor's value;
// one that nobody set takes its default, worked out for each class (the table is the class's own name, the key
// decides auto-increment, and so on).
struct NEBOrmClass::Explicit {
    bool table{false};
    bool primaryKey{false};
    bool dataSource{false};
    bool notNull{false};
    bool autoIncremented{false};
    bool saveable{false};
    bool langDescrModelClass{false};
    bool logModelClass{false};
    bool logDeleteInsertOnUpdate{false};
    bool enableLastRecord{false};
    bool enableOriginalRecord{false};
    bool dateFormatterDictionary{false};
    bool modelOnly{false};
    bool excludeUpdateTrace{false};
    bool excludeUpdateTransfer{false};
    bool excludeInsertTransfer{false};
    bool logOnly{false};
    bool lengthLimit{false};
    bool descriptionColumns{false};
};

NEBOrmClass::NEBOrmClass(std::string name, const NEBOrmClass* parent, ModelFactory factory,
                         std::span<const NEBOrmColumnDecl> ownFields, std::size_t slotBase, const Configure& configure)
    : ns::Class(std::move(name), parent ? static_cast<const ns::Class*>(parent) : &ns::Class::rootClass(),
                [factory] { return factory ? std::static_pointer_cast<ns::Object>(factory()) : nullptr; }),
      m_parent(parent),
      m_modelFactory(std::move(factory)),
      m_explicit(std::make_shared<Explicit>()) {
    // 1. What the ancestors set themselves is inherited.
    if (m_parent) {
        *m_explicit = *m_parent->m_explicit;
        m_table = m_parent->m_table;
        m_primaryKey = m_parent->m_primaryKey;
        m_dataSource = m_parent->m_dataSource;
        m_notNull = m_parent->m_notNull;
        m_autoIncremented = m_parent->m_autoIncremented;
        m_saveable = m_parent->m_saveable;
        m_langDescrModelClassName = m_parent->m_langDescrModelClassName;
        m_logModelClassName = m_parent->m_logModelClassName;
        m_logDeleteInsertOnUpdate = m_parent->m_logDeleteInsertOnUpdate;
        m_enableLastRecord = m_parent->m_enableLastRecord;
        m_enableOriginalRecord = m_parent->m_enableOriginalRecord;
        m_makeDateFormatters = m_parent->m_makeDateFormatters;
        m_modelOnly = m_parent->m_modelOnly;
        m_excludeUpdateTrace = m_parent->m_excludeUpdateTrace;
        m_excludeUpdateTransfer = m_parent->m_excludeUpdateTransfer;
        m_excludeInsertTransfer = m_parent->m_excludeInsertTransfer;
        m_logOnly = m_parent->m_logOnly;
        m_lengthLimit = m_parent->m_lengthLimit;
        m_descriptionColumns = m_parent->m_descriptionColumns;
    }

    // 2. The class's own hooks.
    if (configure) configure(*this);

    // 3. Defaults for the hooks nobody in the chain set.
    const Explicit& set = *m_explicit;
    if (!set.table) m_table = this->name();
    if (!set.primaryKey) m_primaryKey = {"pk"};
    if (!set.dataSource) m_dataSource = nullptr;
    if (!set.notNull) m_notNull.clear();
    if (!set.autoIncremented) m_autoIncremented = m_primaryKey.size() == 1;
    if (!set.saveable) m_saveable = true;
    if (!set.langDescrModelClass) m_langDescrModelClassName.clear();
    if (!set.logModelClass) m_logModelClassName.clear();
    if (!set.logDeleteInsertOnUpdate) m_logDeleteInsertOnUpdate = false;
    if (!set.enableLastRecord) m_enableLastRecord = false;
    if (!set.enableOriginalRecord) m_enableOriginalRecord = !m_logModelClassName.empty() || m_enableLastRecord;
    if (!set.dateFormatterDictionary) m_makeDateFormatters = nullptr;
    if (!set.modelOnly) m_modelOnly.clear();
    if (!set.excludeUpdateTrace) m_excludeUpdateTrace = {"dbupddate"};
    if (!set.excludeUpdateTransfer) m_excludeUpdateTransfer = {"dbupddate"};
    if (!set.excludeInsertTransfer) m_excludeInsertTransfer = {"dbupddate"};
    if (!set.logOnly)
        m_logOnly = {"log_id",        "log_action",        "log_date", "log_transfer", "log_transfer_date",
                     "log_transfer2", "log_transfer2_date"};
    if (!set.lengthLimit) m_lengthLimit = nullptr;
    if (!set.descriptionColumns) m_descriptionColumns.reset();

    // 4. Fields, slots and columns.
    if (m_parent) {
        m_slots = m_parent->m_slots;
        m_fieldTypes = m_parent->m_fieldTypes;
    }
    for (std::size_t i = 0; i < ownFields.size(); ++i) {
        std::string field = withoutLeadingUnderscore(ownFields[i].name);
        m_ownFieldNames.push_back(field);
        m_ownFieldTypes.emplace_back(ownFields[i].typeName);
        m_slots[field] = static_cast<int>(slotBase + i);
        m_fieldTypes[field] = ownFields[i].typeName;
    }
    m_slotCount = slotBase + ownFields.size();
    for (const auto& [field, slot] : m_slots)
        m_fieldKeys.emplace_back(ns::Value(field), static_cast<std::size_t>(slot));
    resolveColumns(ownFields);
    for (const std::string& column : m_primaryKey) m_primaryKeySlots.push_back(slotOf(column));

    RecordClassList& list = recordClassList();
    std::lock_guard lock(list.mutex);
    list.classes.push_back(this);
}

NEBOrmClass::~NEBOrmClass() {
    RecordClassList& list = recordClassList();
    std::lock_guard lock(list.mutex);
    std::erase(list.classes, this);
}

// The columns are the class's own fields in declaration order, then its parent's columns. A class that declares
// no fields takes its parent's own fields instead (and then nothing more). The record state fields and the
// model-only fields are never columns.
void NEBOrmClass::resolveColumns(std::span<const NEBOrmColumnDecl> ownFields) {
    std::vector<std::string> names;
    std::vector<std::string> types;
    bool parentFieldsUsed = false;
    std::vector<std::pair<std::string, std::string>> fields;
    if (!ownFields.empty()) {
        for (const NEBOrmColumnDecl& decl : ownFields) fields.emplace_back(decl.name, decl.typeName);
    } else if (m_parent) {
        for (std::size_t i = 0; i < m_parent->m_ownFieldNames.size(); ++i)
            fields.emplace_back(m_parent->m_ownFieldNames[i], m_parent->m_ownFieldTypes[i]);
        parentFieldsUsed = true;
    }
    for (const auto& [declared, type] : fields) {
        if (declared == "_saved") continue;
        std::string column = withoutLeadingUnderscore(declared);
        if (column == kKeyOriginalRecord || column == kKeyLastRecord || ormhelpers::containsName(m_modelOnly, column))
            continue;
        names.push_back(column);
        types.push_back(type);
    }
    // Ancestors below the record base add their columns after the class's own.
    bool parentIsRecordClass = m_parent && m_parent->m_parent;
    if (!parentFieldsUsed && parentIsRecordClass) {
        names.insert(names.end(), m_parent->m_columnNames.begin(), m_parent->m_columnNames.end());
        types.insert(types.end(), m_parent->m_columnTypes.begin(), m_parent->m_columnTypes.end());
    }
    if (names.empty() || names.size() != types.size()) {
        names.clear();
        types.clear();
    }
    m_columnNames = std::move(names);
    m_columnTypes = std::move(types);
    m_columnSlots.clear();
    for (const std::string& column : m_columnNames) m_columnSlots.push_back(static_cast<std::size_t>(slotOf(column)));
    m_columnKeys.assign(m_columnNames.begin(), m_columnNames.end());
    m_columnKeyOrder.resize(m_columnNames.size());
    for (std::size_t i = 0; i < m_columnKeyOrder.size(); ++i) m_columnKeyOrder[i] = i;
    std::stable_sort(m_columnKeyOrder.begin(), m_columnKeyOrder.end(), [this](std::size_t a, std::size_t b) {
        return ns::ValueLess()(m_columnKeys[a], m_columnKeys[b]);
    });
}

std::shared_ptr<NEBOrmModel> NEBOrmClass::createModel() const { return m_modelFactory ? m_modelFactory() : nullptr; }

NEBOrmClass& NEBOrmClass::setTable(std::string table) {
    m_table = std::move(table);
    m_explicit->table = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setPrimaryKey(std::vector<std::string> columns) {
    m_primaryKey = std::move(columns);
    m_explicit->primaryKey = true;
    return *this;
}

std::string NEBOrmClass::dataSource() const { return m_dataSource ? m_dataSource() : std::string("live"); }

NEBOrmClass& NEBOrmClass::setDataSource(std::function<std::string()> dataSource) {
    m_dataSource = std::move(dataSource);
    m_explicit->dataSource = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setNotNull(std::vector<std::string> columns) {
    m_notNull = std::move(columns);
    m_explicit->notNull = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setAutoIncremented(bool on) {
    m_autoIncremented = on;
    m_explicit->autoIncremented = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setSaveable(bool on) {
    m_saveable = on;
    m_explicit->saveable = true;
    return *this;
}

const NEBOrmClass* NEBOrmClass::langDescrModelClass() const {
    return m_langDescrModelClassName.empty() ? nullptr : named(m_langDescrModelClassName);
}

NEBOrmClass& NEBOrmClass::setLangDescrModelClass(std::string className) {
    m_langDescrModelClassName = std::move(className);
    m_explicit->langDescrModelClass = true;
    return *this;
}

const NEBOrmClass* NEBOrmClass::logModelClass() const {
    return m_logModelClassName.empty() ? nullptr : named(m_logModelClassName);
}

NEBOrmClass& NEBOrmClass::setLogModelClass(std::string className) {
    m_logModelClassName = std::move(className);
    m_explicit->logModelClass = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setLogDeleteInsertOnUpdate(bool on) {
    m_logDeleteInsertOnUpdate = on;
    m_explicit->logDeleteInsertOnUpdate = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setEnableLastRecord(bool on) {
    m_enableLastRecord = on;
    m_explicit->enableLastRecord = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setEnableOriginalRecord(bool on) {
    m_enableOriginalRecord = on;
    m_explicit->enableOriginalRecord = true;
    return *this;
}

const NEBDateFormatterDictionary& NEBOrmClass::dateFormatterDictionary() const {
    // Built on first use: the shared formatters must not be created while the library is still loading.
    std::call_once(m_dateFormattersOnce, [this] {
        if (m_makeDateFormatters)
            m_dateFormatters = m_makeDateFormatters();
        else
            m_dateFormatters = {{"dbupddate", GlobalFormatters::dbDateTimeMSecFormatter()}};
    });
    return m_dateFormatters;
}

const std::vector<const ns::DateFormatter*>& NEBOrmClass::columnDateFormatters() const {
    std::call_once(m_columnStatementPartsOnce, [this] {
        for (const std::string& column : m_columnNames) {
            m_columnDateFormatters.push_back(dateFormatterForColumn(column).get());
            m_columnIdentifiers.emplace_back(NEBSqlExpression::sql(column));
        }
    });
    return m_columnDateFormatters;
}

const std::vector<ns::Value>& NEBOrmClass::columnIdentifiers() const {
    columnDateFormatters();  // built together
    return m_columnIdentifiers;
}

NEBOrmClass& NEBOrmClass::setDateFormatterDictionary(std::function<NEBDateFormatterDictionary()> make) {
    m_makeDateFormatters = std::move(make);
    m_explicit->dateFormatterDictionary = true;
    return *this;
}

NEBDateFormatterPtr NEBOrmClass::dateFormatterForColumn(std::string_view column) const {
    const NEBDateFormatterDictionary& formatters = dateFormatterDictionary();
    auto found = formatters.find(column);
    if (found != formatters.end() && found->second) return found->second;
    return GlobalFormatters::dbDateTimeFormatter();
}

NEBOrmClass& NEBOrmClass::setColumnsThatExistInModelButNotInDatabase(std::vector<std::string> fields) {
    m_modelOnly = std::move(fields);
    m_explicit->modelOnly = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setColumnsToExcludeFromLogUpdateTrace(std::vector<std::string> columns) {
    m_excludeUpdateTrace = std::move(columns);
    m_explicit->excludeUpdateTrace = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setColumnsToExcludeFromLogUpdateTransfer(std::vector<std::string> columns) {
    m_excludeUpdateTransfer = std::move(columns);
    m_explicit->excludeUpdateTransfer = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setColumnsToExcludeFromLogInsertTransfer(std::vector<std::string> columns) {
    m_excludeInsertTransfer = std::move(columns);
    m_explicit->excludeInsertTransfer = true;
    return *this;
}

NEBOrmClass& NEBOrmClass::setColumnsThatExistOnlyInLogModel(std::vector<std::string> columns) {
    m_logOnly = std::move(columns);
    m_explicit->logOnly = true;
    return *this;
}

std::int64_t NEBOrmClass::getLengthLimitForColumn(std::string_view column) const {
    return m_lengthLimit ? m_lengthLimit(column) : 0;
}

NEBOrmClass& NEBOrmClass::setLengthLimitForColumn(std::function<std::int64_t(std::string_view)> limit) {
    m_lengthLimit = std::move(limit);
    m_explicit->lengthLimit = true;
    return *this;
}

const std::vector<std::string>& NEBOrmClass::columnNamesThatShouldBeInDescription() const {
    return m_descriptionColumns ? *m_descriptionColumns : m_columnNames;
}

NEBOrmClass& NEBOrmClass::setColumnNamesThatShouldBeInDescription(std::vector<std::string> columns) {
    m_descriptionColumns = std::move(columns);
    m_explicit->descriptionColumns = true;
    return *this;
}

bool NEBOrmClass::hasColumn(std::string_view column) const { return ormhelpers::containsName(m_columnNames, column); }

ns::Value NEBOrmClass::columns() const {
    if (m_columnNames.empty()) return ns::Value();
    ns::Value result{ns::Dictionary()};
    for (std::size_t i = 0; i < m_columnNames.size(); ++i) result.set(m_columnNames[i], m_columnTypes[i]);
    return result;
}

int NEBOrmClass::slotOf(std::string_view field) const {
    auto found = m_slots.find(field);
    return found == m_slots.end() ? -1 : found->second;
}

const ns::Class* NEBOrmClass::getClassForColumn(std::string_view column) const {
    for (std::size_t i = 0; i < m_columnNames.size(); ++i)
        if (m_columnNames[i] == column) return ns::Class::named(m_columnTypes[i]);
    return nullptr;
}

std::string_view NEBOrmClass::fieldTypeName(std::string_view field) const {
    auto found = m_fieldTypes.find(field);
    return found == m_fieldTypes.end() ? std::string_view() : std::string_view(found->second);
}

const NEBOrmClass& NEBOrmClass::rootOrmClass() {
    static const NEBOrmClass root("NEBOrmModel", nullptr, [] { return std::make_shared<NEBOrmModel>(); },
                                  NEBOrmModel::kOwnFields, 0, {});
    return root;
}

// Registers the base class when the library loads, so that a lookup by name finds it from the start.
[[maybe_unused]] static const NEBOrmClass& kNEBOrmModelRegistration = NEBOrmClass::rootOrmClass();

// Only a record class description counts: a plain class registered under the record base has no columns or hooks.
bool NEBOrmClass::isModel(const ns::Class* cls) {
    return dynamic_cast<const NEBOrmClass*>(cls) && cls->isSubclassOfClass(rootOrmClass());
}

bool NEBOrmClass::isParentOrmClass(const ns::Class* cls) { return cls && cls->superclass() == &rootOrmClass(); }

const NEBOrmClass* NEBOrmClass::named(std::string_view name) {
    return dynamic_cast<const NEBOrmClass*>(ns::Class::named(name));
}

std::vector<const NEBOrmClass*> NEBOrmClass::allModelSubclasses() const {
    RecordClassList& list = recordClassList();
    std::lock_guard lock(list.mutex);
    std::vector<const NEBOrmClass*> subclasses;
    for (const NEBOrmClass* cls : list.classes)
        if (cls != this && cls->isSubclassOfClass(*this)) subclasses.push_back(cls);
    return subclasses;
}

std::shared_ptr<NEBOrmModel> NEBOrmClass::getClassForTableName(std::string_view table) {
    for (const NEBOrmClass* cls : rootOrmClass().allModelSubclasses())
        if (cls->table() == table) return cls->createModel();
    return nullptr;
}

// ---- Per-class caches ---------------------------------------------------------------------------------------------

namespace {

// One process-wide map from class name to that class's own map; the record classes decide what they keep in
// theirs. Recursive, so that a block run with a class's map may look at another class's.
struct ModelCaches {
    std::recursive_mutex mutex;
    std::map<std::string, ns::Dictionary, std::less<>> byClass;
};

ModelCaches& modelCaches() {
    static auto* caches = new ModelCaches;  // never destroyed: background queues may use it until exit
    return *caches;
}

}  // namespace

void NEBOrmClass::withCachedModels(const std::function<void(ns::Dictionary&)>& block) const {
    ModelCaches& caches = modelCaches();
    std::lock_guard lock(caches.mutex);
    block(caches.byClass[name()]);
}

void NEBOrmClass::uncacheClassModelDictionary() const {
    ModelCaches& caches = modelCaches();
    std::lock_guard lock(caches.mutex);
    auto found = caches.byClass.find(name());
    if (found != caches.byClass.end()) found->second.clear();
}

void NEBOrmClass::uncacheAllModelsDictionary() {
    ModelCaches& caches = modelCaches();
    std::lock_guard lock(caches.mutex);
    caches.byClass.clear();
}

std::vector<const NEBOrmClass*> NEBOrmClass::allCachedLangCalssArray() {
    ModelCaches& caches = modelCaches();
    std::lock_guard lock(caches.mutex);
    std::vector<const NEBOrmClass*> classes;
    for (const auto& [className, cache] : caches.byClass) {
        const NEBOrmClass* cls = named(className);
        if (cls && cls->langDescrModelClass()) classes.push_back(cls);
    }
    return classes;
}

void NEBOrmClass::uncacheAllLangModelsDictionary() {
    for (const NEBOrmClass* cls : allCachedLangCalssArray()) cls->uncacheClassModelDictionary();
}

// ---- NEBOrmModel: values and state ------------------------------------------------------------------------------

NEBOrmModel::NEBOrmModel(const NEBOrmClass& cls) : m_class(&cls), m_values(cls.slotCount()) {}

NEBOrmModel::~NEBOrmModel() = default;

ns::Value NEBOrmModel::valueForKey(std::string_view key) const {
    int slot = m_class->slotOf(key);
    if (slot >= 0) return m_values[static_cast<std::size_t>(slot)];
    if (key == kKeyIsNew) return ns::Value(m_isNew);
    if (key == kKeySaved) return saved() ? ns::Value(*saved()) : ns::Value();
    if (key == kKeyPrimaryKeyString) return ns::Value(primaryKeyString());
    if (key == kKeyHashCode) {
        std::optional<std::string> digest = hashCode();
        return digest ? ns::Value(*digest) : ns::Value();
    }
    if (key == kKeyOriginalRecord) {
        buildPendingSnapshot();
        return m_original ? ns::Value(*m_original) : ns::Value();
    }
    if (key == kKeyLastRecord) return m_last ? ns::Value(*m_last) : ns::Value();
    return ns::Value();
}

void NEBOrmModel::setValueForKey(const ns::Value& value, std::string_view key) {
    int slot = m_class->slotOf(key);
    if (slot >= 0) {
        setSlotValue(static_cast<std::size_t>(slot), value);
    } else if (key == kKeyIsNew) {
        m_isNew = value.boolValue();
    } else if (key == kKeySaved) {
        setSaved(value.isNull() ? std::nullopt : std::optional<std::string>(value.stringValue()));
    } else if (key == kKeyOriginalRecord) {
        setOriginalRecordDictionary(value.isDictionary() ? std::make_shared<ns::Dictionary>(value.dictionary())
                                                         : nullptr);
    } else if (key == kKeyLastRecord) {
        m_last = value.isDictionary() ? std::make_shared<const ns::Dictionary>(value.dictionary()) : nullptr;
    }
}

bool NEBOrmModel::respondsToKey(std::string_view key) const {
    return m_class->slotOf(key) >= 0 || key == kKeyIsNew || key == kKeySaved || key == kKeyPrimaryKeyString ||
           key == kKeyHashCode || key == kKeyOriginalRecord || key == kKeyLastRecord;
}

// ---- NEBOrmModel: key equality, digest, key text, description ---------------------------------------------------

bool NEBOrmModel::isEqualNebOrmModel(const ns::Object* other) const {
    const auto* record = dynamic_cast<const NEBOrmModel*>(other);
    if (!record || !record->ormClass().isSubclassOfClass(ormClass())) return false;
    bool anyEqual = false;
    for (const std::string& column : m_class->primaryKey()) {
        ns::Value a = valueForKey(column);
        ns::Value b = record->valueForKey(column);
        if (a.isNull() || b.isNull()) continue;
        bool equal;
        if (a.isNumber())
            equal = b.isNumber() && a == b;
        else if (a.isString())
            equal = b.isString() && a.string() == b.string();
        else if (a.isDate())
            equal = b.isDate() && a.dateValue() == b.dateValue();
        else if (a.isData())
            equal = b.isData() && a.data() == b.data();
        else
            continue;
        if (!equal) return false;
        anyEqual = true;
    }
    return anyEqual;
}

// Key equality skips unset key columns, so no hash derived from the column values could agree with it for every
// pair of equal records; one constant keeps hashed containers correct.
std::size_t NEBOrmModel::hash() const { return 0x4e45424fU; }

std::optional<std::string> NEBOrmModel::hashCode() const {
    std::optional<std::string> text = keyDigestText();
    if (!text) return std::nullopt;
    return ns::hexString(ns::sha512(*text));
}

std::optional<std::string> NEBOrmModel::keyDigestText() const {
    std::string text;
    const std::vector<std::string>& key = m_class->primaryKey();
    for (std::size_t i = 0; i < key.size(); ++i) {
        // A key column is a field (read in place); any other name is read as key-value access reads it.
        const int slot = m_class->primaryKeySlots()[i];
        const ns::Value other = slot >= 0 ? ns::Value() : valueForKey(key[i]);
        const ns::Value& value = slot >= 0 ? m_values[static_cast<std::size_t>(slot)] : other;
        if (value.isNull()) continue;
        text += key[i];
        text += '=';
        text += value.stringValue();
    }
    if (text.empty()) return std::nullopt;
    return text;
}

const std::optional<std::string>& NEBOrmModel::saved() const {
    if (m_savedKeyText && !m_saved) m_saved = ns::hexString(ns::sha512(*m_savedKeyText));
    return m_saved;
}

bool NEBOrmModel::isSavedKey(const std::string& keyText) const {
    // Equal texts have equal digests; a digest set from outside is compared as a digest.
    if (m_savedKeyText) return *m_savedKeyText == keyText;
    return m_saved && *m_saved == ns::hexString(ns::sha512(keyText));
}

void NEBOrmModel::setSavedKeyText(std::optional<std::string> keyText) {
    m_saved.reset();
    m_savedKeyText = std::move(keyText);
}

std::string NEBOrmModel::primaryKeyString() const {
    const std::vector<std::string>& key = m_class->primaryKey();
    if (key.empty()) return kUndefinedPrimaryKey;
    std::vector<std::string> parts;
    for (const std::string& column : key) {
        ns::Value value = valueForKey(column);
        parts.push_back(value.isNil() ? std::string() : value.stringValue());
    }
    return ns::joined(parts, "|");
}

std::string NEBOrmModel::description() const {
    std::string text = ns::Object::description();
    for (const std::string& column : m_class->columnNamesThatShouldBeInDescription()) {
        ns::Value value = valueForKey(column);
        std::string shown;
        if (value.isString()) {
            if (value.string().empty()) continue;
            shown = value.string();
        } else if (value.isNumber()) {
            if (NSNumberAdditions::isNull(value)) continue;
            shown = value.stringValue();
        } else if (value.isDate()) {
            if (NSDateAdditions::isNullDate(value)) continue;
            const auto& formatter = column == "dbupddate" ? GlobalFormatters::dbDateTimeMSecFormatter()
                                                          : GlobalFormatters::displayDateFormatter();
            shown = formatter->stringFromDate(value.dateValue());
        } else {
            continue;
        }
        text += " | " + column + ": " + shown;
    }
    return text;
}

// ---- NEBOrmModel: class-level helpers -------------------------------------------------------------------------

namespace {

struct DatasourceName {
    std::mutex mutex;
    std::string name;  // empty while unknown
};

DatasourceName& datasourceName() {
    static auto* kept = new DatasourceName;  // never destroyed: asked from background queues until exit
    return *kept;
}

}  // namespace

std::string NEBOrmModel::getDatasourceName() {
    DatasourceName& kept = datasourceName();
    std::lock_guard lock(kept.mutex);
    if (!kept.name.empty()) return kept.name;

    std::optional<std::string> path = ns::Bundle::main()->pathForResource("db", "plist");
    if (!path) return {};
    std::optional<ns::Value> sections = ns::PropertyList::readFile(*path);
    if (!sections || !sections->isDictionary()) return {};
    std::vector<std::string> names;
    for (const auto& [key, section] : sections->dictionary()) names.push_back(key.stringValue());
    names = getSortedAllKeys(std::move(names));
    if (names.empty()) return {};

    const std::string& chosen = SettingsBundle::isDemo() ? names.back() : names.front();
    std::string database = (*sections)[chosen]["database"].stringValue();
    std::size_t dot = database.find('.');
    // A name that starts with "." has nothing before it and stays unknown; a name without "." is taken whole.
    if (dot == 0 || database.empty()) return {};
    kept.name = dot == std::string::npos ? database : database.substr(0, dot);
    return kept.name;
}

void NEBOrmModel::resetDatasourceNameForTesting() {
    DatasourceName& kept = datasourceName();
    std::lock_guard lock(kept.mutex);
    kept.name.clear();
}

std::vector<std::string> NEBOrmModel::getSortedAllKeys(std::vector<std::string> keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return ns::compare(a, b, ns::CompareOptions::numeric) == ns::ComparisonResult::orderedAscending;
    });
    return keys;
}

ns::Value NEBOrmModel::dictionaryFromModelsArray(const ns::Array& models, const NEBOrmClass* cls,
                                                 std::string_view keyColumn) {
    std::string_view key = keyColumn.empty() ? kKeyPrimaryKeyString : keyColumn;
    if (models.empty() || !cls) return ns::Value();
    auto first = models.front().objectAs<NEBOrmModel>();
    if (!first || !first->ormClass().isSubclassOfClass(*cls) || !first->respondsToKey(key)) return ns::Value();

    ns::Value result{ns::Dictionary()};
    for (const ns::Value& model : models) {
        auto record = model.objectAs<NEBOrmModel>();
        ns::Value keyValue = record ? record->valueForKey(key) : ns::Value();
        result.set(keyValue.isNil() ? ns::Value::null() : keyValue, model);
    }
    return result;
}

// ---- NEBOrmModel: snapshots ----------------------------------------------------------------------------------

namespace {

// Column-name lookups in a snapshot without building a key value.
const ns::Value& snapshotValue(const ns::Dictionary& snapshot, std::string_view column) {
    static const ns::Value kNil;
    auto found = snapshot.find(column);
    return found == snapshot.end() ? kNil : found->second;
}

void storeIntoSnapshot(ns::Dictionary& snapshot, const std::string& column, const ns::Value& value) {
    auto found = snapshot.find(std::string_view(column));
    if (value.isNil()) {
        if (found != snapshot.end()) snapshot.erase(found);
    } else if (found != snapshot.end()) {
        found->second = value;
    } else {
        snapshot.emplace(ns::Value(column), value);
    }
}

}  // namespace

namespace {

// Whether two records' values of the class agree in every field that is no column.
bool fieldsBeyondColumnsAlike(const NEBOrmClass& cls, const std::vector<ns::Value>& a,
                              const std::vector<ns::Value>& b) {
    if (a.size() != b.size()) return false;
    const std::vector<std::size_t>& columns = cls.columnSlots();
    if (columns.size() == a.size()) return true;
    std::vector<bool> isColumn(a.size());
    for (std::size_t slot : columns)
        if (slot < isColumn.size()) isColumn[slot] = true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!isColumn[i] && !(a[i] == b[i])) return false;
    return true;
}

}  // namespace

void NEBOrmModel::buildSnapshotFromValues() const {
    const PendingSnapshot pending = m_pendingSnapshot;
    m_pendingSnapshot = PendingSnapshot::none;
    auto snapshot = std::make_shared<ns::Dictionary>();
    if (pending == PendingSnapshot::everyField) {
        // Every field that holds a value, as the row reader would have put it in the snapshot; in key order, so
        // that each entry goes to the end unsearched.
        for (const auto& [key, slot] : m_class->fieldKeys()) {
            const ns::Value& value = m_values[slot];
            if (!value.isNil()) snapshot->emplace_hint(snapshot->end(), key, value);
        }
    } else {
        fillSnapshotWithColumns(*snapshot);
    }
    m_original = std::move(snapshot);
}

// Fills an empty snapshot with the columns that hold a value, in key order so that each entry goes to the end
// unsearched.
void NEBOrmModel::fillSnapshotWithColumns(ns::Dictionary& snapshot) const {
    const std::vector<ns::Value>& keys = m_class->columnKeys();
    const std::vector<std::size_t>& slots = m_class->columnSlots();
    for (std::size_t i : m_class->columnKeyOrder()) {
        const ns::Value& value = m_values[slots[i]];
        if (!value.isNil()) snapshot.emplace_hint(snapshot.end(), keys[i], value);
    }
}

const NEBSnapshot& NEBOrmModel::originalRecordDictionary() {
    buildPendingSnapshot();
    if (!m_original && m_class->enableOriginalRecord()) {
        m_original = std::make_shared<ns::Dictionary>();
        refreshOriginalRecord();
    }
    return m_original;
}

void NEBOrmModel::refreshOriginalRecord() {
    buildPendingSnapshot();
    if (!m_original) return;
    if (m_class->enableLastRecord()) m_last = std::make_shared<const ns::Dictionary>(*m_original);
    const std::vector<std::string>& columns = m_class->columnsNamesArray();
    const std::vector<std::size_t>& slots = m_class->columnSlots();
    ns::Dictionary& snapshot = *m_original;
    if (snapshot.empty()) {
        fillSnapshotWithColumns(snapshot);
        return;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) storeIntoSnapshot(snapshot, columns[i], m_values[slots[i]]);
}

void NEBOrmModel::resetToOriginalRecord() {
    buildPendingSnapshot();
    if (!m_original) return;
    const std::vector<std::string>& columns = m_class->columnsNamesArray();
    const std::vector<std::size_t>& slots = m_class->columnSlots();
    for (std::size_t i = 0; i < columns.size(); ++i) m_values[slots[i]] = snapshotValue(*m_original, columns[i]);
}

ns::Value NEBOrmModel::getOriginalValueForColumn(std::string_view column) const {
    buildPendingSnapshot();
    return m_original ? snapshotValue(*m_original, column) : ns::Value();
}

// ---- NEBOrmModel: copy and comparison ---------------------------------------------------------------------------

std::shared_ptr<NEBOrmModel> NEBOrmModel::copy() const {
    std::shared_ptr<NEBOrmModel> other = m_class->createModel();
    if (other) copyToModel(*other);
    return other;
}

void NEBOrmModel::copyFromModel(const NEBOrmModel* other, const std::vector<std::string>& exceptColumns,
                                bool includingAllColumns) {
    if (!other || !other->m_class->isSubclassOfClass(*m_class)) return;
    // This record takes the other's snapshot objects, built now if pending so that both share one; a snapshot of
    // its own still pending is replaced, so the values below may change without building it.
    other->buildPendingSnapshot();
    m_pendingSnapshot = PendingSnapshot::none;
    auto copyField = [&](const std::string& field, std::size_t slot) {
        if (ormhelpers::containsName(exceptColumns, field)) return;
        // A descendant keeps its ancestors' slots, so the slot is the same unless the descendant declared the
        // field again.
        int otherSlot = other->m_class == m_class ? static_cast<int>(slot) : other->m_class->slotOf(field);
        m_values[slot] = otherSlot >= 0 ? other->m_values[static_cast<std::size_t>(otherSlot)] : ns::Value();
    };
    const std::vector<std::string>& columns = m_class->columnsNamesArray();
    const std::vector<std::size_t>& slots = m_class->columnSlots();
    for (std::size_t i = 0; i < columns.size(); ++i) copyField(columns[i], slots[i]);
    if (includingAllColumns) {
        for (const std::string& field : m_class->columnsThatExistInModelButNotInDatabase()) {
            int slot = m_class->slotOf(field);
            if (slot >= 0) copyField(field, static_cast<std::size_t>(slot));
        }
    }
    m_isNew = other->m_isNew;
    m_original = other->m_original;
    m_last = other->m_last;
    if (includingAllColumns) copyCompanionsFromModel(*other);
}

void NEBOrmModel::copyToModel(NEBOrmModel& other) const { other.copyFromModel(this, {}, true); }

std::vector<std::string> NEBOrmModel::columnsThatDifferWithOtherORMModel(const NEBOrmModel* other) const {
    std::vector<std::string> differ;
    const std::vector<std::string>& columns = m_class->columnsNamesArray();
    const std::vector<std::size_t>& slots = m_class->columnSlots();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ns::Value& a = m_values[slots[i]];
        if (other) {
            // A column that is none here never equals anything, not even none there.
            if (a.isNil() || a != other->valueForKey(columns[i])) differ.push_back(columns[i]);
            continue;
        }
        bool empty = a.isNil() || (a.isString() && NSStringAdditions::isNullOrEmpty(a)) ||
                     (a.isNumber() && NSNumberAdditions::isNull(a));
        if (!empty) differ.push_back(columns[i]);
    }
    return differ;
}

bool NEBOrmModel::isIdenticalNebOrmModel(const NEBOrmModel* other) const {
    return columnsThatDifferWithOtherORMModel(other).empty();
}

// ---- NEBOrmModel: loading and relations ---------------------------------------------------------------------------

namespace {

constexpr const char* kLoadNoKey = "Failed to load record because no primary key has been declared.";
constexpr const char* kLoadKeyUnassigned = "Failed to load record because column '%@' is not assigned a value.";
constexpr const char* kNoRecordsFound = "No records found!";
constexpr const char* kSaveNotSaveable = "Failed to save record because this model is not savable.";
constexpr const char* kSaveNoKey = "Failed to save record because no primary key has been declared.";
constexpr const char* kSaveKeyUnassigned = "Failed to save record because column '%@' has no assigned value.";
constexpr const char* kSaveMalformedText =
    "Failed to save record because column '%@' holds text that is not valid UTF-8.";
constexpr const char* kSaveTextWithNul = "Failed to save record because column '%@' holds text with a NUL character.";
constexpr const char* kDeleteNotSaveable = "Failed to delete record because this model is not savable.";
constexpr const char* kDeleteNoKey = "Failed to delete record because no primary key has been declared.";
constexpr const char* kDeleteKeyUnassigned = "Failed to delete record because column '%@' is not assigned a value.";
constexpr const char* kAddToLogError = "Add to Log Error. Cannot add log record to table '%@'!";
constexpr const char* kNullModel = "Null model passed";

constexpr const char* kOptionLimit = "LIMIT";
constexpr const char* kOptionOffset = "OFFSET";

// A key column identifies a row only with a value: none and the null object both leave it unassigned.
bool isUnassignedKey(const ns::Value& value) { return value.isNull(); }

std::vector<std::shared_ptr<NEBOrmModel>> recordsOf(const ns::Value& rows) {
    std::vector<std::shared_ptr<NEBOrmModel>> records;
    records.reserve(rows.count());
    for (const ns::Value& row : rows.array())
        if (auto record = row.objectAs<NEBOrmModel>()) records.push_back(std::move(record));
    return records;
}

// The parameter expressions "?1", "?2", ... for the first kSharedParameters numbers, made once: an expression is
// immutable, so one value serves every statement on every thread.
constexpr std::size_t kSharedParameters = 128;

ns::Value parameterExpression(std::size_t number) {
    static const auto* shared = [] {
        auto* made = new std::vector<ns::Value>;  // never destroyed: statements may be built until the process ends
        for (std::size_t i = 1; i <= kSharedParameters; ++i)
            made->emplace_back(NEBSqlExpression::sql("?" + std::to_string(i)));
        return made;
    }();
    if (number >= 1 && number <= shared->size()) return (*shared)[number - 1];
    return ns::Value(NEBSqlExpression::sql("?" + std::to_string(number)));
}

// The texts of the statements the record layer runs with bound values, by shape. With every value bound as a
// numbered parameter, a statement's text depends only on its shape: what kind of statement it is, its table, and
// the columns it names in order (and where a null object makes "=" an "IS"). So the builders write the text of a
// shape once; later statements of that shape only collect their values. Shapes are few per class; past
// kMaxStatementShapes new ones are no longer kept (just built every time). Thread-safe.
constexpr std::size_t kMaxStatementShapes = 4096;

class StatementShapes {
public:
    // The kept text of the shape, or null. A kept text is never changed or forgotten (the map only grows, and an
    // entry stays where it is when the map grows), so it may be read after the lock is given back.
    const std::string* find(const std::string& shape) {
        std::lock_guard lock(m_mutex);
        auto found = m_texts.find(shape);
        return found == m_texts.end() ? nullptr : &found->second;
    }

    void keep(const std::string& shape, const std::string& text) {
        std::lock_guard lock(m_mutex);
        if (m_texts.size() < kMaxStatementShapes) m_texts.emplace(shape, text);
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::string> m_texts;
};

StatementShapes& statementShapes() {
    static auto* shapes = new StatementShapes;  // never destroyed: records may be saved until the process ends
    return *shapes;
}

// The builder calls of one statement of the record layer, collected with their values, which then go either way:
//   - literals: each value is handed to the builder, which writes it into the text (the change-log statement that
//     getLogInsertStatementForAction hands out, exactly as it always was);
//   - parameters: each value that can be bound is replaced by a numbered parameter ("?1", "?2", ...) and kept for
//     binding, so that the text of a class's statement is the same from record to record and its prepared
//     statement is reused. The parameters are numbered because the insert builder lists its columns in the order
//     of their names, not in the order they were given.
// Both modes replay the same calls into the same builders (see text()).
//
// A value is bound as exactly what its literal would give: dates as the text their formatter writes (the database
// date-time format when none is given), reals as SQLite reads their literal (see boundReal), nil as NULL. What the
// builder treats specially or refuses (the null object, for which "=" becomes "IS"; NaN and infinities; lists,
// expressions, other objects) is handed to it as it is in both modes, so the text and any refusal (the same
// NEBSqlException) stay as they were. A statement with such a value, other than the null object, has no shape
// that would tell its text: it is built every time.
class StatementValues {
public:
    enum class Mode { literals, parameters };

    // `shape` starts the statement's shape: what its text holds beyond the calls (the kind of statement, its
    // table, ...). `expectedCalls` sizes the lists once.
    StatementValues(Mode mode, std::string shape, std::size_t expectedCalls)
        : m_mode(mode), m_shaped(mode == Mode::parameters), m_shape(std::move(shape)) {
        m_calls.reserve(expectedCalls);
        m_bindings.reserve(expectedCalls);
        m_shape.reserve(m_shape.size() + 16 * expectedCalls);
    }

    // One builder call, with its value as the builder is to receive it.
    struct Call {
        bool condition{false};  // a condition of WHERE, else a column and its value
        ns::Value column;
        ns::Value value;           // the value written as it stands (literal mode, or a value that is not bound)
        std::size_t parameter{0};  // else the number of the parameter that stands for it
        const ns::DateFormatter* formatter{nullptr};
        ns::Value argument() const { return parameter ? parameterExpression(parameter) : value; }
    };

    // A column and its value (INSERT's columns, UPDATE's SET), and a condition "column = value" (WHERE).
    // `name` is the column's text, for the shape; dates are written with `formatter` (not retained; nullptr for
    // the database date-time format).
    void set(ns::Value column, std::string_view name, const ns::Value& value,
             const ns::DateFormatter* formatter = nullptr) {
        add(false, std::move(column), name, value, formatter);
    }
    void where(ns::Value column, std::string_view name, const ns::Value& value,
               const ns::DateFormatter* formatter = nullptr) {
        add(true, std::move(column), name, value, formatter);
    }

    // The calls in the order they were made; the builders take the columns and the conditions each in this order.
    const std::vector<Call>& calls() const { return m_calls; }
    // Whether the shape tells the text (parameter mode, and no value the builder writes itself but the null object).
    bool shaped() const { return m_shaped; }
    // The values for the parameters, in their order.
    const ns::Array& bindings() const { return m_bindings; }
    ns::Array takeBindings() { return std::move(m_bindings); }

    // The statement's text: what `build` (the builder calls, replayed from calls()) writes, or the text kept for
    // the same shape. The text lives as long as this object (a kept one, for the whole run): the kept text is not
    // copied.
    template <class Build>
    std::string_view text(Build&& build) {
        if (!m_shaped) return m_built = build();
        StatementShapes& shapes = statementShapes();
        if (const std::string* kept = shapes.find(m_shape)) return *kept;
        m_built = build();
        shapes.keep(m_shape, m_built);
        return m_built;
    }

private:
    void add(bool condition, ns::Value column, std::string_view name, const ns::Value& value,
             const ns::DateFormatter* formatter) {
        Call& call = m_calls.emplace_back();
        call.condition = condition;
        call.column = std::move(column);
        call.formatter = formatter;
        char token = '?';
        if (m_mode == Mode::parameters && bind(value, formatter)) {
            call.parameter = m_bindings.size();
        } else {
            // Checked now as the builder checks it, so that a value it refuses raises where it always did: before
            // any later column or key is looked at.
            if (m_mode == Mode::parameters && !value.isNull()) NEBSqlExpression::prepareValue(value, formatter);
            call.value = value;
            token = 'N';
            if (!value.isNullObject()) m_shaped = false;
        }
        if (m_shaped) {
            m_shape += '|';
            m_shape += condition ? 'W' : 'S';
            m_shape += name;
            m_shape += '=';
            m_shape += token;
        }
    }

public:
    // Whether a value is bound (as boundValue gives it) rather than written by the builder.
    static bool isBindable(const ns::Value& value) {
        switch (value.type()) {
            case ns::Value::Type::Nil:
            case ns::Value::Type::Bool:
            case ns::Value::Type::Integer:
            case ns::Value::Type::String:
            case ns::Value::Type::Data:
            case ns::Value::Type::Date:
                return true;
            case ns::Value::Type::Real:
                return std::isfinite(value.doubleValue());
            default:
                return false;
        }
    }

    // What a bindable value is bound as: dates as their formatter writes them, reals as their literal reads.
    static ns::Value boundValue(const ns::Value& value, const ns::DateFormatter* formatter) {
        switch (value.type()) {
            case ns::Value::Type::Real:
                return boundReal(value.doubleValue());
            case ns::Value::Type::Date: {
                const ns::DateFormatter& writer = formatter ? *formatter : *GlobalFormatters::dbDateTimeFormatter();
                return ns::Value(writer.stringFromDate(value.dateValue()));
            }
            default:
                return value;
        }
    }

private:
    // Adds the value to bind for a value; NO (adding nothing) for a value the builder is to write itself.
    bool bind(const ns::Value& value, const ns::DateFormatter* formatter) {
        if (!isBindable(value)) return false;
        m_bindings.push_back(boundValue(value, formatter));
        return true;
    }

    // SQLite reads a literal without a point or an exponent ("3", the literal of 3.0) as an integer, and the
    // others ("2.5", "1e+15") as reals; an integer and a real are stored and compared differently in a column of
    // text affinity ("3" against "3.0"), so the real is bound as the kind its literal would have been.
    static ns::Value boundReal(double value) {
        // A value with a fraction has no literal of digits alone (that would read back as a whole number).
        if (std::trunc(value) != value) return ns::Value(value);
        // The literal is the shortest text that reads back as the value (as the value's description writes it).
        char literal[64];
        const auto written = std::to_chars(literal, literal + sizeof literal, value);
        const std::size_t length = written.ec == std::errc() ? static_cast<std::size_t>(written.ptr - literal) : 0;
        const std::string_view text(literal, length);
        long long whole = 0;
        if (!text.empty() && text.find_first_of(".eE") == std::string_view::npos) {
            auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), whole);
            if (failure == std::errc() && stop == text.data() + text.size()) return ns::Value(whole);  // else too large
        }
        return ns::Value(value);
    }

    Mode m_mode;
    bool m_shaped;  // whether the shape tells the text
    std::string m_shape;
    std::vector<Call> m_calls;
    ns::Array m_bindings;
    std::string m_built;  // the text built here (see text())
};

using StatementMode = StatementValues::Mode;

// ---- Kept statements of the saves ----
//
// A save's insert of the row and of its change-log row name the same columns, in the same order, record after
// record: which of a class's columns a statement takes, and which of them hold the null object (written as NULL
// in the text), is all that its text depends on. So the first save of a class and column set builds the statement
// through the builders (StatementValues) and keeps its text with where each bound value comes from; the next saves
// of that class and column set only collect their values. A column set that holds a value the builder writes
// itself (anything but the null object that cannot be bound) is never kept: it goes the builders' way every time.

// The state of each call of a statement, two bits per call: taken or left out, and the null object.
struct CallStates {
    static constexpr std::size_t kMaxCalls = 128;
    std::uint64_t taken[2]{0, 0};
    std::uint64_t nullObject[2]{0, 0};
    void take(std::size_t call, bool isNullObject) {
        taken[call / 64] |= std::uint64_t{1} << (call % 64);
        if (isNullObject) nullObject[call / 64] |= std::uint64_t{1} << (call % 64);
    }
    bool operator==(const CallStates&) const = default;
};

enum class PlanKind { insertRow, insertRowKeyFromDatabase, logInsert, existence };

struct PlanKey {
    const NEBOrmClass* recordClass;
    PlanKind kind;
    CallStates states;
    bool operator==(const PlanKey&) const = default;
};

struct PlanKeyHash {
    std::size_t operator()(const PlanKey& key) const {
        std::size_t h = std::hash<const void*>()(key.recordClass) ^ (static_cast<std::size_t>(key.kind) << 1);
        for (int i = 0; i < 2; ++i)
            h = h * 1099511628211ULL ^ key.states.taken[i] ^ (key.states.nullObject[i] * 0x9e3779b97f4a7c15ULL);
        return h;
    }
};

// A kept statement: its text, and for each of its parameters in order the call that gives its value.
struct SavePlan {
    std::string text;
    std::vector<std::size_t> boundCalls;
    // Where a plan's user keeps them here: for each bound call, the record's slot its value is read from (-1:
    // none) and the date formatter that writes it.
    std::vector<int> slots;
    std::vector<const ns::DateFormatter*> formatters;
};

// Past kMaxSavePlans no more plans are kept (the saves then go the builders' way). Thread-safe.
constexpr std::size_t kMaxSavePlans = 4096;

// A kept plan is never changed, replaced or forgotten (the first one kept for a key stays, and the map is never
// destroyed), so a plan found may be used by its address for the rest of the run, on any thread.
class SavePlans {
public:
    const SavePlan* find(const PlanKey& key) {
        std::lock_guard lock(m_mutex);
        auto found = m_plans.find(key);
        return found == m_plans.end() ? nullptr : found->second.get();
    }
    void keep(const PlanKey& key, std::shared_ptr<const SavePlan> plan) {
        std::lock_guard lock(m_mutex);
        if (m_plans.size() < kMaxSavePlans) m_plans.emplace(key, std::move(plan));
    }

private:
    std::mutex m_mutex;
    std::unordered_map<PlanKey, std::shared_ptr<const SavePlan>, PlanKeyHash> m_plans;
};

SavePlans& savePlans() {
    static auto* plans = new SavePlans;  // never destroyed: records may be saved until the process ends
    return *plans;
}

// The plans this thread found last, looked at before the shared map: a batch saves record after record of one class
// and column set, so that each save meets the same three plans (its existence check, its row and its log row) and
// would otherwise take the map's lock and hash its key three times per record. A plan that is absent is looked for
// in the map every time, so that one kept meanwhile by another thread is found.
class RecentPlans {
public:
    const SavePlan* find(const PlanKey& key) {
        for (const Entry& entry : m_entries)
            if (entry.plan && entry.key == key) return entry.plan;
        const SavePlan* plan = savePlans().find(key);
        if (plan) {
            m_entries[m_next] = Entry{key, plan};
            m_next = (m_next + 1) % kCount;
        }
        return plan;
    }

private:
    static constexpr std::size_t kCount = 8;
    struct Entry {
        PlanKey key{};
        const SavePlan* plan{nullptr};
    };
    std::array<Entry, kCount> m_entries{};
    std::size_t m_next{0};
};

const SavePlan* findPlan(const PlanKey& key) {
    thread_local RecentPlans recent;
    return recent.find(key);
}

// The value lists of the kept statements are recycled per thread: a save fills two or three of them, and
// allocating them afresh for every record costs more than filling them. A list is taken empty (with the capacity of
// an earlier one) and given back once its statement ran; a save inside another one simply takes other lists.
constexpr std::size_t kSpareBindings = 4;

std::vector<ns::Array>& spareBindings() {
    thread_local std::vector<ns::Array> spare;
    return spare;
}

ns::Array takeBindings(std::size_t count) {
    std::vector<ns::Array>& spare = spareBindings();
    ns::Array bindings;
    if (!spare.empty()) {
        bindings = std::move(spare.back());
        spare.pop_back();
        bindings.clear();
    }
    bindings.reserve(count);
    return bindings;
}

void giveBackBindings(ns::Array&& bindings) {
    if (bindings.capacity() == 0) return;  // never taken: nothing worth keeping
    std::vector<ns::Array>& spare = spareBindings();
    if (spare.size() < kSpareBindings) spare.push_back(std::move(bindings));
}

// Pointers to the values a kept statement binds, in parameter order. The first ones are held in place, so that the
// statements of most classes need no allocation for them.
class ValueViews {
public:
    ValueViews() = default;
    // Copies only the pointers that are set.
    ValueViews(ValueViews&& other) noexcept
        : m_size(other.m_size), m_spilled(other.m_spilled), m_more(std::move(other.m_more)) {
        if (!m_spilled) std::copy_n(other.m_inPlace.begin(), m_size, m_inPlace.begin());
    }
    ValueViews& operator=(ValueViews&& other) noexcept {
        m_size = other.m_size;
        m_spilled = other.m_spilled;
        m_more = std::move(other.m_more);
        if (!m_spilled) std::copy_n(other.m_inPlace.begin(), m_size, m_inPlace.begin());
        return *this;
    }
    ValueViews(const ValueViews&) = delete;
    ValueViews& operator=(const ValueViews&) = delete;

    void push_back(const ns::Value* value) {
        if (!m_spilled && m_size < kInPlace) {
            m_inPlace[m_size++] = value;
            return;
        }
        pushBeyondPlace(value);
    }
    std::size_t size() const { return m_size; }
    std::span<const ns::Value* const> span() const {
        return m_spilled ? std::span<const ns::Value* const>(m_more)
                         : std::span<const ns::Value* const>(m_inPlace.data(), m_size);
    }

private:
    [[gnu::noinline]] void pushBeyondPlace(const ns::Value* value) {
        if (!m_spilled) {
            m_more.assign(m_inPlace.begin(), m_inPlace.begin() + static_cast<std::ptrdiff_t>(m_size));
            m_spilled = true;
        }
        m_more.push_back(value);
        ++m_size;
    }

    static constexpr std::size_t kInPlace = 40;
    std::array<const ns::Value*, kInPlace> m_inPlace;  // the first m_size are set
    std::size_t m_size{0};
    bool m_spilled{false};
    std::vector<const ns::Value*> m_more;
};

// The plan of a statement just built the builders' way, when its shape tells its text: the calls whose values it
// bound, in order. `sourceOfCall` tells, for each call, the position the plan's user reads its value from.
std::shared_ptr<const SavePlan> planOf(const StatementValues& values, std::string text,
                                       const std::vector<std::size_t>& sourceOfCall) {
    if (!values.shaped() || sourceOfCall.size() != values.calls().size()) return nullptr;
    auto plan = std::make_shared<SavePlan>();
    plan->text = std::move(text);
    const std::vector<StatementValues::Call>& calls = values.calls();
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].parameter) plan->boundCalls.push_back(sourceOfCall[i]);
    if (plan->boundCalls.size() != values.bindings().size()) return nullptr;
    return plan;
}

// A field's value without a copy; nil for a name the class does not have.
const ns::Value& fieldValue(const NEBOrmModel& record, std::string_view field) {
    static const ns::Value kNil;
    int slot = record.ormClass().slotOf(field);
    return slot >= 0 ? record.slotValue(static_cast<std::size_t>(slot)) : kNil;
}

// The texts of the loads by key, by class and language (see load()). Past kMaxStatementShapes no more are kept. A
// kept text is never changed or forgotten, and stays where it is when the map grows, so it may be read after the
// lock is given back. Thread-safe.
struct LoadTextKey {
    const NEBOrmClass* recordClass;
    std::string language;
    bool operator==(const LoadTextKey&) const = default;
};

struct LoadTextKeyHash {
    std::size_t operator()(const LoadTextKey& key) const {
        return std::hash<const void*>()(key.recordClass) * 1099511628211ULL ^ std::hash<std::string>()(key.language);
    }
};

class LoadTexts {
public:
    const std::string* find(const LoadTextKey& key) {
        std::lock_guard lock(m_mutex);
        auto found = m_texts.find(key);
        return found == m_texts.end() ? nullptr : &found->second;
    }
    void keep(const LoadTextKey& key, std::string_view text) {
        std::lock_guard lock(m_mutex);
        if (m_texts.size() < kMaxStatementShapes) m_texts.emplace(key, std::string(text));
    }

private:
    std::mutex m_mutex;
    std::unordered_map<LoadTextKey, std::string, LoadTextKeyHash> m_texts;
};

LoadTexts& loadTexts() {
    static auto* texts = new LoadTexts;  // never destroyed: records may be loaded until the process ends
    return *texts;
}

}  // namespace

const ns::Value& NEBOrmModel::columnValue(std::string_view column) const {
    static const ns::Value kNil;
    int slot = m_class->slotOf(column);
    return slot >= 0 ? m_values[static_cast<std::size_t>(slot)] : kNil;
}

const ns::Value& NEBOrmModel::keyValue(std::size_t index) const {
    static const ns::Value kNil;
    const int slot = m_class->primaryKeySlots()[index];
    return slot >= 0 ? m_values[static_cast<std::size_t>(slot)] : kNil;
}

void NEBOrmModel::load() {
    if (auto d = delegate()) d->modelWillBeginLoadingRecord(*this);
    const std::vector<std::string>& key = m_class->primaryKey();
    if (key.empty()) throw NEBOrmException(kLoadNoKey);

    const std::string language = SettingsBundle::languageSelection().stringValue();
    // The text of a load depends on the class and the language alone where every key column holds a value that is
    // bound (an unassigned one raises here, the null object included): then a kept text takes the key's values.
    // Any other value goes the builders' way, which raises for it where it always did.
    const LoadTextKey textKey{m_class, language};
    bool keepable = true;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const ns::Value& value = keyValue(i);
        if (isUnassignedKey(value)) throw NEBOrmException(ns::format(kLoadKeyUnassigned, key[i]));
        if (!StatementValues::isBindable(value)) {
            keepable = false;
            break;
        }
    }
    ns::Value rows;
    if (const std::string* kept = keepable ? loadTexts().find(textKey) : nullptr) {
        ns::Array bindings;
        bindings.reserve(key.size());
        for (std::size_t i = 0; i < key.size(); ++i) {
            const ns::Value& value = keyValue(i);
            bindings.push_back(StatementValues::boundValue(
                value, value.isDate() ? m_class->dateFormatterForColumn(key[i]).get() : nullptr));
        }
        rows = NEBDbConnection::classQuery(*kept, bindings, m_class, &m_class->dateFormatterDictionary());
    } else {
        const std::string& table = m_class->table();
        StatementValues values(StatementMode::parameters, "LOAD|" + m_class->name() + "|" + language, key.size());
        for (std::size_t i = 0; i < key.size(); ++i) {
            const std::string& column = key[i];
            const ns::Value& value = keyValue(i);
            if (isUnassignedKey(value)) throw NEBOrmException(ns::format(kLoadKeyUnassigned, column));
            const std::string qualified = table + "." + column;
            values.where(ns::Value(qualified), qualified, value, m_class->dateFormatterForColumn(column).get());
        }
        const std::string_view text = values.text([&] {
            NEBOrmSelectStatement select(m_class, language);
            for (const StatementValues::Call& call : values.calls())
                select.sql().whereOperatorValue(call.column, "=", call.argument(), call.formatter, "AND");
            select.limit(1);
            return select.statement();
        });
        if (keepable && values.shaped()) loadTexts().keep(textKey, text);
        rows = NEBDbConnection::classQuery(text, values.bindings(), m_class, &m_class->dateFormatterDictionary());
    }
    std::shared_ptr<NEBOrmModel> found = rows.count() == 1 ? rows.at(0).objectAs<NEBOrmModel>() : nullptr;
    if (!found) throw NEBOrmException(kNoRecordsFound);

    // The record read is this load's alone. Of this record's class, and with every field beyond the columns alike
    // in both (what the copy would leave as it is), its values are taken over instead of copied, and a snapshot it
    // left to be built from its values stays so here: built from the same values when first needed.
    if (found->m_class == m_class && fieldsBeyondColumnsAlike(*m_class, m_values, found->m_values)) {
        if (m_class->columnSlots().size() == m_values.size())
            m_values.swap(found->m_values);  // every field is a column: all of them are the row's
        else
            for (std::size_t slot : m_class->columnSlots()) m_values[slot] = std::move(found->m_values[slot]);
        m_isNew = found->m_isNew;
        m_original = std::move(found->m_original);
        m_pendingSnapshot = found->m_pendingSnapshot;
        m_last = std::move(found->m_last);
    } else {
        copyFromModel(found.get());
    }
    setSavedKeyText(keyDigestText());
    if (auto d = delegate()) d->modelDidFinishLoadingRecord(*this);
}

std::shared_ptr<NEBOrmModel> NEBOrmModel::belongsTo(const NEBOrmClass& cls,
                                                    const std::vector<std::string>& foreignKey) {
    std::shared_ptr<NEBOrmModel> related = NEBOrmClass::isModel(&cls) ? cls.createModel() : nullptr;
    if (!related) throw NEBOrmException(ormhelpers::kInvalidClassReason);
    const std::vector<std::string>& key = cls.primaryKey();
    for (std::size_t i = 0; i < key.size() && i < foreignKey.size(); ++i)
        related->setValueForKey(columnValue(foreignKey[i]), key[i]);
    related->load();
    return related;
}

std::vector<std::shared_ptr<NEBOrmModel>> NEBOrmModel::hasMany(const NEBOrmClass& cls,
                                                               const std::vector<std::string>& foreignKey,
                                                               const ns::Value& options) {
    if (!NEBOrmClass::isModel(&cls)) throw NEBOrmException(ormhelpers::kInvalidClassReason);
    NEBSqlSelectStatement select;
    select.from(cls.table());
    const std::vector<std::string>& key = m_class->primaryKey();
    for (std::size_t i = 0; i < key.size() && i < foreignKey.size(); ++i)
        select.whereOperatorValue(foreignKey[i], "=", columnValue(key[i]));
    if (const ns::Value& limit = options[kOptionLimit]; limit.isNumber() && limit.integerValue() > 0)
        select.limit(static_cast<std::size_t>(limit.integerValue()));
    if (const ns::Value& offset = options[kOptionOffset]; offset.isNumber() && offset.integerValue() > 0)
        select.offset(static_cast<std::size_t>(offset.integerValue()));
    return recordsOf(NEBDbConnection::classQuery(select.statement(), &cls));
}

std::shared_ptr<NEBOrmModel> NEBOrmModel::hasOne(const NEBOrmClass& cls, const std::vector<std::string>& foreignKey) {
    std::vector<std::shared_ptr<NEBOrmModel>> records = hasMany(cls, foreignKey, ns::Value{{kOptionLimit, 1}});
    return records.empty() ? nullptr : records.front();
}

// ---- NEBOrmModel: stamps --------------------------------------------------------------------------------------

namespace {

// The text as a column value; nil when there is none.
ns::Value textValueOrNil(const std::optional<std::string>& text) { return text ? ns::Value(*text) : ns::Value(); }

}  // namespace

void NEBOrmModel::prepareInsert() {
    const NEBOrmClass& cls = *m_class;
    if (cls.hasColumn("curdate")) setValueForKey(ns::Date::now(), "curdate");
    // The session is asked only for what the class stores.
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    if (cls.hasColumn("pda")) setValueForKey(globals->pda(), "pda");
    if (cls.hasColumn("store") || cls.hasColumn("curstore")) {
        ns::Value store = textValueOrNil(globals->storeCode());
        if (cls.hasColumn("store")) setValueForKey(store, "store");
        if (cls.hasColumn("curstore")) setValueForKey(store, "curstore");
    }
    if (cls.hasColumn("iuser") || cls.hasColumn("curuser")) {
        ns::Value user = textValueOrNil(globals->iuserCode());
        if (cls.hasColumn("iuser")) setValueForKey(user, "iuser");
        if (cls.hasColumn("curuser")) setValueForKey(user, "curuser");
    }
}

void NEBOrmModel::prepareUpdate() {
    const NEBOrmClass& cls = *m_class;
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    if (cls.hasColumn("upddate")) setValueForKey(ns::Date::now(), "upddate");
    if (cls.hasColumn("upduser")) setValueForKey(textValueOrNil(globals->iuserCode()), "upduser");
    if (cls.hasColumn("updstore")) setValueForKey(textValueOrNil(globals->storeCode()), "updstore");
    if (cls.hasColumn("updpda")) setValueForKey(globals->pda(), "updpda");
}

bool NEBOrmModel::prepareUpdateForDelete() {
    if (!m_class->hasColumn("active")) return false;
    setValueForKey(0, "active");
    return true;
}

// ---- NEBOrmModel: the change-log row ------------------------------------------------------------------------------

namespace {

// A statement's text with the values to bind to its parameters (none in literal mode). The text of a kept
// statement is read from its plan, not copied.
struct BoundStatement {
    BoundStatement(std::string text, ns::Array values) : builtText(std::move(text)), bindings(std::move(values)) {}
    BoundStatement(const SavePlan* kept, ns::Array values) : plan(kept), bindings(std::move(values)) {}
    const std::string& text() const { return plan ? plan->text : builtText; }
    // Runs it on the connection: with the viewed values when it has them, else with its bindings.
    ns::Value run(NEBDbConnection& c) const {
        return viewed ? c.execute(text(), views.span()) : c.execute(text(), bindings);
    }

    std::string builtText;
    const SavePlan* plan{nullptr};  // a kept plan (see SavePlans)
    ns::Array bindings;
    // Set: the values to bind are those `views` points to, in order: the record's own fields where they bind as
    // they stand, values that live as long as the program, the thread's text of log_date (see LogDateText: the
    // statement runs before the thread makes another), else the forms kept in `bindings` (reserved beforehand, so
    // never moved while it fills) or in the bindings of the statement written just before.
    bool viewed{false};
    ValueViews views;
};

// Whether a value binds as another value (a date as its text, a real as the kind its literal reads as) rather
// than as itself.
bool bindsAsAnotherValue(const ns::Value& value) { return value.isDate() || value.type() == ns::Value::Type::Real; }

constinit const ns::Value kNilValue;

inline const ns::Value& slotValueOr(const NEBOrmModel& record, int slot) {
    return slot >= 0 ? record.slotValue(static_cast<std::size_t>(slot)) : kNilValue;
}

// The calls of the change-log row of a new record after its four fixed ones (log_transfer, log_transfer2,
// log_action, log_date), as logInsertStatement makes them for the record class: the required columns and the key
// (without a formatter), then the log's other columns in order (each with its formatter). Built once per class,
// with the formatter of its log_date.
struct LogInsertLayout {
    struct Column {
        int slot{-1};  // the record's slot the value is read from; -1: none (nil)
        const ns::DateFormatter* formatter{nullptr};
    };
    std::vector<Column> columns;
    const NEBOrmClass* record{nullptr};
    // The formatter of log_date as the log class answers it: its own dictionary's (kept as long as the class), or
    // the shared database date-time formatter (see LogDateText).
    const ns::DateFormatter* logDateFormatter{nullptr};
    bool logDateFormatterShared{false};
};

// The text of log_date as the shared database date-time formatter writes it ("yyyy-MM-dd HH:mm:ss" in the device's
// time zone), kept by each thread for the second it stands for: the log rows of a batch are stamped within a few
// seconds, and the text of an instant depends on nothing but its second and the zone (whose offset changes on
// whole seconds only). Kept with the zone it was written in, so that a change of the device's zone is written at
// once; the shared formatter takes the device's zone whenever a text is written, as at every use of it.
class LogDateText {
public:
    // The text stays until the thread's next call.
    const ns::Value& textAt(ns::Date date) {
        const double second = std::floor(date.timeIntervalSinceReferenceDate());
        ns::TimeZone zone = ns::TimeZone::defaultTimeZone();
        if (m_zone && second == m_second && *m_zone == zone) return m_text;
        m_text = ns::Value(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(date));
        m_second = second;
        m_zone = std::move(zone);
        return m_text;
    }

private:
    double m_second{0};
    std::optional<ns::TimeZone> m_zone;  // none until the first text
    ns::Value m_text;
};

LogDateText& logDateText() {
    thread_local LogDateText text;
    return text;
}

constexpr std::size_t kFixedLogCalls = 4;

// The layouts by record class. A layout, once kept, is never changed or forgotten (the map is never destroyed), so
// it may be used by its address for the rest of the run.
struct LogInsertLayouts {
    std::mutex mutex;
    std::unordered_map<const NEBOrmClass*, std::shared_ptr<const LogInsertLayout>> layouts;
};

LogInsertLayouts& logInsertLayouts() {
    static auto* layouts = new LogInsertLayouts;  // never destroyed: records may be saved until the process ends
    return *layouts;
}

// The layout this thread used last: the saves of a batch follow each other with the same class, and their log rows
// need neither the log class looked for by its name nor the layout looked for under the lock. Null until the
// thread's first log row of the class (which finds the log class the usual way).
const LogInsertLayout*& lastLogInsertLayout() {
    thread_local const LogInsertLayout* last = nullptr;
    return last;
}

const LogInsertLayout* knownLogInsertLayout(const NEBOrmClass& record) {
    const LogInsertLayout* last = lastLogInsertLayout();
    return last && last->record == &record ? last : nullptr;
}

const LogInsertLayout& logInsertLayout(const NEBOrmClass& record, const NEBOrmClass& log) {
    LogInsertLayouts& kept = logInsertLayouts();
    const LogInsertLayout* found = nullptr;
    {
        std::lock_guard lock(kept.mutex);
        auto existing = kept.layouts.find(&record);
        if (existing != kept.layouts.end()) found = existing->second.get();
    }
    if (!found) {
        auto layout = std::make_shared<LogInsertLayout>();
        layout->record = &record;
        const NEBDateFormatterDictionary& dictionary = log.dateFormatterDictionary();
        auto logDate = dictionary.find(std::string_view("log_date"));
        layout->logDateFormatterShared = logDate == dictionary.end() || !logDate->second;
        if (!layout->logDateFormatterShared) layout->logDateFormatter = logDate->second.get();
        const std::vector<std::string>& logColumns = log.columnsNamesArray();
        const std::vector<const ns::DateFormatter*>& logFormatters = log.columnDateFormatters();
        std::vector<std::size_t> remaining;
        for (std::size_t i = 0; i < logColumns.size(); ++i)
            if (!ormhelpers::containsName(log.columnsThatExistOnlyInLogModel(), logColumns[i])) remaining.push_back(i);
        for (const std::vector<std::string>* always : {&log.notNull(), &record.primaryKey()}) {
            for (const std::string& column : *always) {
                layout->columns.push_back({record.slotOf(column), nullptr});
                std::erase_if(remaining, [&](std::size_t i) { return logColumns[i] == column; });
            }
        }
        for (std::size_t i : remaining) layout->columns.push_back({record.slotOf(logColumns[i]), logFormatters[i]});
        std::lock_guard lock(kept.mutex);
        found = kept.layouts.emplace(&record, std::move(layout)).first->second.get();
    }
    lastLogInsertLayout() = found;
    return *found;
}

// The dates and reals a save already bound for its row, by the record's slot: the change-log row binds the same
// values, and each costs a formatting. A value is taken from here only when the slot still holds the same date or
// real and the log's column writes it with the same formatter; anything else is bound anew. The memo points to the
// row's bound forms, which must outlive it (the row's bindings, reserved beforehand, are not moved while the log
// row is made and run); past kCapacity values, the rest are bound anew.
class BoundValueMemo {
public:
    BoundValueMemo() = default;
    BoundValueMemo(const BoundValueMemo&) = delete;
    BoundValueMemo& operator=(const BoundValueMemo&) = delete;

    void keep(std::size_t slot, const ns::Value& value, const ns::DateFormatter* formatter, const ns::Value& bound) {
        if (m_count < kCapacity && (value.isDate() || value.type() == ns::Value::Type::Real))
            m_entries[m_count++] = Entry{slot, value.type(), sourceOf(value), formatter, &bound};
    }

    void clear() { m_count = 0; }

    // The row's bound form of the value of the slot with the formatter; null when the memo has none.
    const ns::Value* find(int slot, const ns::Value& value, const ns::DateFormatter* formatter) const {
        if (slot < 0 || !(value.isDate() || value.type() == ns::Value::Type::Real)) return nullptr;
        const std::uint64_t source = sourceOf(value);
        for (std::size_t i = 0; i < m_count; ++i) {
            const Entry& entry = m_entries[i];
            if (entry.slot == static_cast<std::size_t>(slot) && entry.type == value.type() &&
                entry.formatter == formatter && entry.source == source)
                return entry.bound;
        }
        return nullptr;
    }

private:
    // The bits of the date's seconds or of the real: what the bound text is made of.
    static std::uint64_t sourceOf(const ns::Value& value) {
        return std::bit_cast<std::uint64_t>(value.isDate() ? value.dateValue().timeIntervalSince1970()
                                                           : value.doubleValue());
    }
    struct Entry {
        std::size_t slot;
        ns::Value::Type type;
        std::uint64_t source;
        const ns::DateFormatter* formatter;
        const ns::Value* bound;
    };
    static constexpr std::size_t kCapacity = 16;
    std::array<Entry, kCapacity> m_entries;  // the first m_count are set
    std::size_t m_count{0};
};

// The fixed values of a new record's change-log row, as the row binds them (log_transfer and log_transfer2 0, the
// action "INSERT"); never destroyed, so that a kept statement may view them.
const ns::Value& logZero() {
    static const auto* zero = new ns::Value(0);
    return *zero;
}

const ns::Value& logInsertAction() {
    static const auto* action = new ns::Value(std::string(SyncLogInsert));
    return *action;
}

// The kept change-log row of a new record, when its class and column set have one; nullopt otherwise (also for a
// value the builder writes itself). `key` receives the key of the column set's plan (its record class left null
// when the row cannot be kept).
std::optional<BoundStatement> keptLogInsert(const NEBOrmModel& model, const LogInsertLayout& layout, PlanKey& key,
                                            const BoundValueMemo* memo) {
    const std::size_t calls = kFixedLogCalls + layout.columns.size();
    if (calls > CallStates::kMaxCalls) return std::nullopt;
    key = PlanKey{layout.record, PlanKind::logInsert, {}};
    // One pass tells the column set and gathers the values its plan binds: every call but those of the null
    // object, in order. The record's fields are viewed where they stand, and so are the row's bound forms of its
    // dates and reals; what else binds as another value is kept in the bindings, which hold at most one value per
    // call.
    BoundStatement statement{static_cast<const SavePlan*>(nullptr), takeBindings(calls)};
    statement.viewed = true;
    for (std::size_t k = 0; k < kFixedLogCalls; ++k) key.states.take(k, false);
    statement.views.push_back(&logZero());
    statement.views.push_back(&logZero());
    statement.views.push_back(&logInsertAction());
    if (layout.logDateFormatterShared) {
        statement.views.push_back(&logDateText().textAt(ns::Date::now()));
    } else {
        statement.bindings.push_back(StatementValues::boundValue(ns::Value(ns::Date::now()), layout.logDateFormatter));
        statement.views.push_back(&statement.bindings.back());
    }
    for (std::size_t k = 0; k < layout.columns.size(); ++k) {
        const LogInsertLayout::Column& column = layout.columns[k];
        const ns::Value& value = slotValueOr(model, column.slot);
        if (value.isNullObject()) {
            key.states.take(kFixedLogCalls + k, true);
            continue;
        }
        if (!StatementValues::isBindable(value)) {
            giveBackBindings(std::move(statement.bindings));
            return std::nullopt;
        }
        key.states.take(kFixedLogCalls + k, false);
        if (!bindsAsAnotherValue(value)) {
            statement.views.push_back(&value);
        } else if (const ns::Value* bound = memo ? memo->find(column.slot, value, column.formatter) : nullptr) {
            statement.views.push_back(bound);
        } else {
            statement.bindings.push_back(StatementValues::boundValue(value, column.formatter));
            statement.views.push_back(&statement.bindings.back());
        }
    }
    statement.plan = findPlan(key);
    if (!statement.plan || statement.plan->boundCalls.size() != statement.views.size()) {
        giveBackBindings(std::move(statement.bindings));
        return std::nullopt;
    }
    return statement;
}

// The change-log row of the record for an action, in either mode (see getLogInsertStatementForAction).
std::optional<BoundStatement> logInsertStatement(const NEBOrmModel& model, std::string_view action, StatementMode mode,
                                                 ns::Error* error, const BoundValueMemo* memo = nullptr) {
    if (action.empty()) action = SyncLogInsert;
    const NEBOrmClass& record = model.ormClass();
    const bool isInsert = action == SyncLogInsert;
    // A new record's log row names the same columns record after record: kept per class and column set.
    const bool plannable = mode == StatementMode::parameters && isInsert;
    PlanKey planKey{};
    if (plannable) {
        // The class's layout as this thread used it last stands for the log class looked for below.
        if (const LogInsertLayout* known = knownLogInsertLayout(record))
            if (std::optional<BoundStatement> kept = keptLogInsert(model, *known, planKey, memo)) return kept;
    }
    const NEBOrmClass* log = record.logModelClass();
    // A log record saved by the synchroniser inherits its record's log class: it never logs itself.
    if (!log || log->name() == record.name()) return std::nullopt;

    const bool isDelete = action == SyncLogDelete;
    const bool isUpdate = action == SyncLogUpdate;
    if (isUpdate && !model.originalRecordDictionaryIfAny()) {
        ns::setError(error, ns::Error(ns::format(kAddToLogError, record.table()), -1));
        return std::nullopt;
    }
    const LogInsertLayout* layout = nullptr;
    if (plannable) {
        layout = &logInsertLayout(record, *log);
        if (std::optional<BoundStatement> kept = keptLogInsert(model, *layout, planKey, memo)) return kept;
    }

    StatementValues values(mode, "LOG|" + log->table(), log->columnsNamesArray().size());
    values.set(ns::Value("log_transfer"), "log_transfer", 0);
    values.set(ns::Value("log_transfer2"), "log_transfer2", 0);
    values.set(ns::Value("log_action"), "log_action", ns::Value(action));
    NEBDateFormatterPtr logDateFormatter = log->dateFormatterForColumn("log_date");
    values.set(ns::Value("log_date"), "log_date", ns::Date::now(), logDateFormatter.get());

    // The log's columns by position, so that their identifiers and formatters come from the class's tables.
    const std::vector<std::string>& logColumns = log->columnsNamesArray();
    const std::vector<ns::Value>& logIdentifiers = log->columnIdentifiers();
    const std::vector<const ns::DateFormatter*>& logFormatters = log->columnDateFormatters();
    std::vector<std::size_t> remaining;
    remaining.reserve(logColumns.size());
    for (std::size_t i = 0; i < logColumns.size(); ++i)
        if (!ormhelpers::containsName(log->columnsThatExistOnlyInLogModel(), logColumns[i])) remaining.push_back(i);
    auto takeOut = [&](std::string_view column) {
        std::erase_if(remaining, [&](std::size_t i) { return logColumns[i] == column; });
    };

    // The required columns and the key are in every row, changed or not.
    for (const std::vector<std::string>* always : {&log->notNull(), &record.primaryKey()}) {
        for (const std::string& column : *always) {
            values.set(ns::Value(column), column, fieldValue(model, column));
            takeOut(column);
        }
    }
    if (isUpdate)
        for (const std::string& column : log->columnsToExcludeFromLogUpdateTrace()) takeOut(column);

    bool changed = !isUpdate;
    for (std::size_t i : remaining) {
        const std::string& column = logColumns[i];
        const ns::DateFormatter* formatter = logFormatters[i];
        const ns::Value& current = fieldValue(model, column);
        if (isInsert) {
            values.set(logIdentifiers[i], column, current, formatter);
        } else if (isDelete) {
            values.set(logIdentifiers[i], column, model.getOriginalValueForColumn(column), formatter);
        } else {
            ns::Value original = model.getOriginalValueForColumn(column);
            bool differs = current != original && (!current.isNil() || !original.isNil()) &&
                           !(current.isNullObject() && original.isNullObject());
            if (!differs) continue;
            values.set(logIdentifiers[i], column, current.isNull() ? ns::Value(SyncLogNullColumn) : current, formatter);
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    std::string text(values.text([&] {
        NEBSqlInsertStatement insert;
        insert.into(log->table());
        for (const StatementValues::Call& call : values.calls())
            insert.columnValue(call.column, call.argument(), call.formatter);
        return insert.statement();
    }));
    // Kept when the calls were those of the layout (keptLogInsert computed the key of their column set).
    if (plannable && layout && planKey.recordClass &&
        values.calls().size() == kFixedLogCalls + layout->columns.size()) {
        std::vector<std::size_t> identity(values.calls().size());
        for (std::size_t k = 0; k < identity.size(); ++k) identity[k] = k;
        if (std::shared_ptr<const SavePlan> made = planOf(values, text, identity))
            savePlans().keep(planKey, std::move(made));
    }
    return BoundStatement{std::move(text), values.takeBindings()};
}

}  // namespace

std::optional<std::string> NEBOrmModel::getLogInsertStatementForAction(std::string_view action, ns::Error* error) {
    ns::setError(error, ns::Error());
    std::optional<BoundStatement> statement = logInsertStatement(*this, action, StatementMode::literals, error);
    if (!statement) return std::nullopt;
    return statement->text();
}

// ---- NEBOrmModel: saving and deleting --------------------------------------------------------------------------

NEBOrmModel::State NEBOrmModel::captureState() const {
    State state;
    state.saved = m_saved;
    state.savedKeyText = m_savedKeyText;
    state.isNew = m_isNew;
    buildPendingSnapshot();
    state.original = m_original;
    if (m_original) state.originalContents = *m_original;
    state.last = m_last;
    const std::size_t keyColumns = m_class->primaryKey().size();
    state.key.reserve(keyColumns);
    for (std::size_t i = 0; i < keyColumns; ++i) state.key.push_back(keyValue(i));
    return state;
}

void NEBOrmModel::restoreState(const State& state) {
    m_saved = state.saved;
    m_savedKeyText = state.savedKeyText;
    m_isNew = state.isNew;
    setOriginalRecordDictionary(state.original);
    if (m_original && state.originalContents) *m_original = *state.originalContents;
    m_last = state.last;
    const std::vector<std::string>& key = m_class->primaryKey();
    for (std::size_t i = 0; i < key.size() && i < state.key.size(); ++i) setValueForKey(state.key[i], key[i]);
}

namespace {

// Gives a connection back to the holder while another failure is on its way: that failure is the one to report.
void giveBackQuietly(const std::shared_ptr<NEBDbConnection>& connection) {
    try {
        AppDBConnection::sharedDBConnection().closeConnection(connection);
    } catch (...) {
    }
}

// Runs `write` on the given connection, or on a connection from the holder inside an own immediate transaction,
// committed at the end. Whatever fails after the begin (the commit included) is rolled back, so that no
// connection goes back to the holder inside a transaction; the own connection is given back in every case (a
// failure to give it back after the commit is passed on with `committed` set). Answers NO when the holder gives
// no connection and reports no error.
template <class Write>
bool writeOnConnection(NEBDbConnection* given, bool& committed, Write&& write) {
    committed = false;
    if (given) {
        write(*given);
        return true;
    }
    ns::Error holderError;
    std::shared_ptr<NEBDbConnection> own = AppDBConnection::sharedDBConnection().connectionWithError(&holderError);
    if (holderError.isSet()) ormhelpers::raiseHolderError(holderError);
    if (!own) return false;
    bool inTransaction = false;
    try {
        own->beginTransaction();
        inTransaction = true;
        write(*own);
        own->commitTransaction();
        inTransaction = false;
    } catch (...) {
        if (inTransaction) {
            try {
                own->rollbackTransaction();
            } catch (...) {
                // The write's failure is the one to report.
            }
        }
        giveBackQuietly(own);
        throw;
    }
    committed = true;
    AppDBConnection::sharedDBConnection().closeConnection(own);
    return true;
}

// The value of the record's key column at `index` in cls.primaryKey() (nil for a name that is no field), read by its
// slot when the record is of that very class.
const ns::Value& keyFieldValue(const NEBOrmClass& cls, const NEBOrmModel& record, std::size_t index) {
    if (&record.ormClass() == &cls) return slotValueOr(record, cls.primaryKeySlots()[index]);
    return fieldValue(record, cls.primaryKey()[index]);
}

// The statement that reads the stored row of the record's key (each value written with its column's date
// formatter): for the existence check only "1 AS IsFound", else every column.
BoundStatement storedRowStatement(const NEBOrmClass& cls, const NEBOrmModel& record, bool existenceOnly) {
    const std::vector<std::string>& key = cls.primaryKey();
    // The existence check of every save: kept per class and key column set, like the saves' inserts.
    PlanKey planKey{&cls, PlanKind::existence, {}};
    bool plannable = existenceOnly && key.size() <= CallStates::kMaxCalls;
    for (std::size_t i = 0; i < key.size() && plannable; ++i) {
        const ns::Value& value = keyFieldValue(cls, record, i);
        if (value.isNullObject())
            planKey.states.take(i, true);
        else if (StatementValues::isBindable(value))
            planKey.states.take(i, false);
        else
            plannable = false;
    }
    if (plannable) {
        if (const SavePlan* plan = findPlan(planKey)) {
            // The key's fields are viewed where they stand; what binds as another value is kept in the bindings,
            // taken (with room for every bound call) only when one does.
            BoundStatement statement{plan, ns::Array()};
            statement.viewed = true;
            for (std::size_t k = 0; k < plan->boundCalls.size(); ++k) {
                const ns::Value& value = slotValueOr(record, plan->slots[k]);
                if (bindsAsAnotherValue(value)) {
                    if (statement.bindings.capacity() == 0) statement.bindings = takeBindings(plan->boundCalls.size());
                    statement.bindings.push_back(StatementValues::boundValue(value, plan->formatters[k]));
                    statement.views.push_back(&statement.bindings.back());
                } else {
                    statement.views.push_back(&value);
                }
            }
            return statement;
        }
    }
    StatementValues values(StatementMode::parameters, (existenceOnly ? "EXISTS|" : "ROW|") + cls.table(), key.size());
    for (const std::string& column : key)
        values.where(ns::Value(column), column, fieldValue(record, column), cls.dateFormatterForColumn(column).get());
    std::string text(values.text([&] {
        NEBSqlSelectStatement select;
        select.from(cls.table());
        for (const StatementValues::Call& call : values.calls())
            select.whereOperatorValue(call.column, "=", call.argument(), call.formatter, "AND");
        select.limit(1);
        if (existenceOnly) select.column(ns::Value(NEBSqlExpression::sql("1")), "IsFound");
        return select.statement();
    }));
    if (plannable) {
        std::vector<std::size_t> identity(key.size());
        for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = i;
        if (std::shared_ptr<const SavePlan> made = planOf(values, text, identity)) {
            auto withFields = std::make_shared<SavePlan>(*made);
            for (std::size_t i : withFields->boundCalls) {
                withFields->slots.push_back(cls.slotOf(key[i]));
                // Kept as long as the class, like the formatters of its columns.
                withFields->formatters.push_back(cls.dateFormatterForColumn(key[i]).get());
            }
            savePlans().keep(planKey, std::move(withFields));
        }
    }
    return BoundStatement{std::move(text), values.takeBindings()};
}

// The change-log row of the record for an action with bound values; nullopt when there is none. Raises
// NEBOrmException for the log's error.
std::optional<BoundStatement> boundLogRow(const NEBOrmModel& record, const char* action,
                                          const BoundValueMemo* memo = nullptr) {
    ns::Error error;
    std::optional<BoundStatement> logRow = logInsertStatement(record, action, StatementMode::parameters, &error, memo);
    if (error.isSet()) throw NEBOrmException(error.domain);
    return logRow;
}

// Whether the text holds ASCII characters only and no NUL: well-formed UTF-8 that SQL literals keep whole. Read
// eight bytes at a time (the texts of a record are mostly short).
bool isAsciiWithoutNul(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        // A byte of 0x80 or more, or a zero byte (which the subtraction turns to 0xFF where no high bit was set).
        if ((word & kHighBits) != 0 || ((word - kLowBits) & ~word & kHighBits) != 0) return false;
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0 || byte >= 0x80) return false;
    }
    return true;
}

// The record a batch is saving on this thread. The batch keeps the state of each of its records before it begins
// and gives every one back on any failure, so that the record's own save need not keep it again (an override that
// caught its record's failure and went on would find the state as the failure left it: none does). Taken by that
// record's next save (a save of another record meanwhile, or a second save of the same one, keeps its own).
const NEBOrmModel*& recordKeptByBatch() {
    thread_local const NEBOrmModel* kept = nullptr;
    return kept;
}

// Marks the record as kept by its batch for the duration of the batch's call of its save.
class KeptByBatch {
public:
    explicit KeptByBatch(const NEBOrmModel* record) { recordKeptByBatch() = record; }
    KeptByBatch(const KeptByBatch&) = delete;
    KeptByBatch& operator=(const KeptByBatch&) = delete;
    ~KeptByBatch() { recordKeptByBatch() = nullptr; }
};

}  // namespace

void NEBOrmModel::saveOnConnection(NEBDbConnection* connection, bool addToLog) {
    const NEBOrmClass& cls = *m_class;
    const NEBOrmModel*& batchRecord = recordKeptByBatch();
    const bool keptByBatch = batchRecord == this;
    if (keptByBatch) batchRecord = nullptr;
    if (!cls.isSaveable()) throw NEBOrmException(kSaveNotSaveable);
    if (auto d = delegate()) d->modelWillBeginSavingRecord(*this);
    if (cls.primaryKey().empty()) throw NEBOrmException(kSaveNoKey);
    // Such text would reach the change log and could never be sent to the server: it is refused here, before
    // anything is written. So is text with a NUL, which SQL literals (the change log's statements) end at: it
    // would be kept whole on this device and arrive cut short at the server.
    const std::vector<std::string>& columns = cls.columnsNamesArray();
    const std::vector<std::size_t>& slots = cls.columnSlots();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ns::Value& value = m_values[slots[i]];
        if (!value.isString()) continue;
        const std::string& text = value.string();
        if (isAsciiWithoutNul(text)) continue;  // the common case: sound on both counts
        if (!ns::isWellFormedUtf8(text)) throw NEBOrmException(ns::format(kSaveMalformedText, columns[i]));
        if (text.find('\0') != std::string::npos) throw NEBOrmException(ns::format(kSaveTextWithNul, columns[i]));
    }

    State before = keptByBatch ? State() : captureState();
    bool committed = false;
    try {
        writeOnConnection(connection, committed, [&](NEBDbConnection& c) {
            // The key's text stands for its digest: equal texts, equal digests.
            std::optional<std::string> keyText = keyDigestText();
            // Whether the record is new plays no part: the key decides.
            bool update = false;
            if (keyText && isSavedKey(*keyText)) {
                update = true;
            } else if (keyText) {
                BoundStatement exists = storedRowStatement(cls, *this, true);
                update = exists.viewed ? c.queryHasRows(exists.text(), exists.views.span())
                                       : c.queryHasRows(exists.text(), exists.bindings);
                giveBackBindings(std::move(exists.bindings));
            }
            if (update)
                updateRow(c, addToLog, *keyText);
            else
                insertRow(c, addToLog, keyText);
        });
    } catch (...) {
        // What was committed stays, as the record says; a batch gives its records back their states itself.
        if (!committed && !keptByBatch) restoreState(before);
        throw;
    }
    if (auto d = delegate()) d->modelDidFinishSavingRecord(*this);
}

void NEBOrmModel::updateRow(NEBDbConnection& c, bool addToLog, const std::string& keyText) {
    const NEBOrmClass& cls = *m_class;
    const std::vector<std::string>& key = cls.primaryKey();
    StatementValues values(StatementMode::parameters, "UPDATE|" + cls.table(), cls.columnsNamesArray().size());
    bool anyColumn = false;
    const std::vector<std::string>& columns = cls.columnsNamesArray();
    const std::vector<std::size_t>& slots = cls.columnSlots();
    const std::vector<const ns::DateFormatter*>& formatters = cls.columnDateFormatters();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (ormhelpers::containsName(key, columns[i])) continue;
        values.set(ns::Value(columns[i]), columns[i], m_values[slots[i]], formatters[i]);
        anyColumn = true;
    }
    if (!anyColumn) return;  // nothing but the key: nothing to write
    for (const std::string& column : key) {
        const ns::Value& value = columnValue(column);
        if (isUnassignedKey(value)) throw NEBOrmException(ns::format(kSaveKeyUnassigned, column));
        values.where(ns::Value(column), column, value, cls.dateFormatterForColumn(column).get());
    }
    const std::string_view text = values.text([&] {
        NEBSqlUpdateStatement update;
        update.table(cls.table());
        for (const StatementValues::Call& call : values.calls()) {
            if (call.condition)
                update.whereOperatorValue(call.column, "=", call.argument(), call.formatter, "AND");
            else
                update.columnValue(call.column.string(), call.argument(), call.formatter);
        }
        return update.statement();
    });

    std::optional<BoundStatement> logRow;
    if (addToLog) {
        if (!originalRecordDictionaryIfAny() && cls.enableOriginalRecord()) {
            // Read with the class's formatters, so that dates in its own formats compare equal afterwards.
            BoundStatement select = storedRowStatement(cls, *this, false);
            ns::Array stored = c.query(select.text(), select.bindings, nullptr, &cls.dateFormatterDictionary());
            if (!stored.empty() && stored.front().isDictionary())
                m_original = std::make_shared<ns::Dictionary>(stored.front().dictionary());
        }
        logRow = boundLogRow(*this, SyncLogUpdate);
    }
    if (logRow) logRow->run(c);
    if (c.execute(text, values.bindings()).boolValue()) {
        setSavedKeyText(keyText);
        refreshOriginalRecord();
    }
}

void NEBOrmModel::insertRow(NEBDbConnection& c, bool addToLog, const std::optional<std::string>& keyText) {
    const NEBOrmClass& cls = *m_class;
    const std::vector<std::string>& key = cls.primaryKey();
    const bool keyFromDatabase = !keyText && cls.isAutoIncremented();
    const std::vector<std::string>& columns = cls.columnsNamesArray();
    const std::vector<std::size_t>& slots = cls.columnSlots();
    const std::vector<const ns::DateFormatter*>& formatters = cls.columnDateFormatters();

    // The column set, as the builders' way below would take it; anything unusual goes that way. The same pass
    // gathers the values its plan binds (every column in the set but those of the null object, in order): the
    // fields are viewed where they stand and only what binds as another value is kept in `bindings` (reserved
    // beforehand, so never moved while it fills, nor while the log row views its values).
    PlanKey planKey{&cls, keyFromDatabase ? PlanKind::insertRowKeyFromDatabase : PlanKind::insertRow, {}};
    bool plannable = columns.size() <= CallStates::kMaxCalls;
    bool anyColumn = false;
    const std::vector<int>& keySlots = cls.primaryKeySlots();
    ns::Array bindings = plannable ? takeBindings(columns.size()) : ns::Array();
    ValueViews views;
    BoundValueMemo memo;
    for (std::size_t i = 0; i < columns.size() && plannable; ++i) {
        // A column is a key column when its slot is a key column's: each field has a slot of its own.
        const bool isKey = std::find(keySlots.begin(), keySlots.end(), static_cast<int>(slots[i])) != keySlots.end();
        if (isKey && keyFromDatabase) continue;
        anyColumn = true;
        const ns::Value& value = m_values[slots[i]];
        if (isKey && isUnassignedKey(value)) plannable = false;
        if (value.isNil()) continue;
        if (value.isNullObject()) {
            planKey.states.take(i, true);
        } else if (StatementValues::isBindable(value)) {
            planKey.states.take(i, false);
            if (!bindsAsAnotherValue(value)) {
                views.push_back(&value);
                continue;
            }
            bindings.push_back(StatementValues::boundValue(value, formatters[i]));
            views.push_back(&bindings.back());
            if (addToLog) memo.keep(slots[i], value, formatters[i], bindings.back());
        } else {
            plannable = false;
        }
    }
    const SavePlan* plan = plannable && anyColumn ? findPlan(planKey) : nullptr;
    if (plan && plan->boundCalls.size() != views.size()) plan = nullptr;

    std::string builtText;
    std::string_view text;  // the plan's text, or the one built here
    if (plan) {
        text = plan->text;
    } else {
        StatementValues values(StatementMode::parameters, "INSERT|" + cls.table(), columns.size());
        std::vector<std::size_t> callColumns;
        callColumns.reserve(columns.size());
        anyColumn = false;
        const std::vector<ns::Value>& identifiers = cls.columnIdentifiers();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const bool isKey = ormhelpers::containsName(key, columns[i]);
            if (isKey && keyFromDatabase) continue;
            anyColumn = true;
            const ns::Value& value = m_values[slots[i]];
            if (isKey && isUnassignedKey(value)) throw NEBOrmException(ns::format(kSaveKeyUnassigned, columns[i]));
            if (value.isNil()) continue;
            values.set(identifiers[i], columns[i], value, formatters[i]);
            callColumns.push_back(i);
        }
        if (!anyColumn) return;
        builtText = values.text([&] {
            NEBSqlInsertStatement insert;
            insert.into(cls.table());
            for (const StatementValues::Call& call : values.calls())
                insert.columnValue(call.column, call.argument(), call.formatter);
            return insert.statement();
        });
        text = builtText;
        if (plannable)
            if (std::shared_ptr<const SavePlan> made = planOf(values, builtText, callColumns))
                savePlans().keep(planKey, std::move(made));
        memo.clear();  // it pointed to the values gathered for a plan, given up with them here
        giveBackBindings(std::move(bindings));
        bindings = values.takeBindings();
    }

    auto writeLogRow = [&] {
        if (!addToLog) return;
        std::optional<BoundStatement> logRow = boundLogRow(*this, SyncLogInsert, &memo);
        if (!logRow) return;
        logRow->run(c);
        giveBackBindings(std::move(logRow->bindings));
    };
    auto writeRow = [&] { return plan ? c.execute(text, views.span()) : c.execute(text, bindings); };
    std::int64_t rowId = 0;
    if (keyFromDatabase) {
        // The log row must carry the key the database assigns, so the row goes first.
        rowId = writeRow().integerValue();
        if (rowId != 0) setValueForKey(rowId, key.front());
        writeLogRow();
    } else {
        writeLogRow();
        rowId = writeRow().integerValue();
    }
    giveBackBindings(std::move(bindings));
    if (rowId != 0) {
        // The key changed only when the database assigned it.
        setSavedKeyText(keyFromDatabase || !keyText ? keyDigestText() : keyText);
        m_isNew = false;
        // A class that keeps a snapshot and has none starts one with the columns just written; it is built when
        // first needed (a class that keeps the previous snapshot too takes both now).
        if (!originalRecordDictionaryIfAny() && cls.enableOriginalRecord()) {
            if (cls.enableLastRecord())
                originalRecordDictionary();
            else
                m_pendingSnapshot = PendingSnapshot::columns;
        }
    }
}

void NEBOrmModel::deleteOnConnection(NEBDbConnection* connection, bool addToLog) {
    const NEBOrmClass& cls = *m_class;
    if (!cls.isSaveable()) throw NEBOrmException(kDeleteNotSaveable);
    if (auto d = delegate()) d->modelWillBeginDeletingRecord(*this);
    const std::vector<std::string>& key = cls.primaryKey();
    if (key.empty()) throw NEBOrmException(kDeleteNoKey);

    StatementValues values(StatementMode::parameters, "DELETE|" + cls.table(), key.size());
    for (const std::string& column : key) {
        const ns::Value& value = columnValue(column);
        if (isUnassignedKey(value)) throw NEBOrmException(ns::format(kDeleteKeyUnassigned, column));
        values.where(ns::Value(column), column, value);
    }
    const std::string_view text = values.text([&] {
        NEBSqlDeleteStatement remove;
        remove.table(cls.table());
        for (const StatementValues::Call& call : values.calls())
            remove.whereOperatorValue(call.column, "=", call.argument());
        return remove.statement();
    });
    std::optional<BoundStatement> logRow;
    if (addToLog) logRow = boundLogRow(*this, SyncLogDelete);
    bool committed = false;
    writeOnConnection(connection, committed, [&](NEBDbConnection& c) {
        if (logRow) logRow->run(c);
        c.execute(text, values.bindings());
    });
    setSaved(std::nullopt);
    if (auto d = delegate()) d->modelDidFinishDeletingRecord(*this);
}

// ---- Class-level batches ---------------------------------------------------------------------------------------

void NEBOrmModel::updateModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, bool forDelete,
                                    NEBDbConnection* connection, ns::Error* error) {
    ns::setError(error, ns::Error());
    if (models.empty()) return;
    std::shared_ptr<NEBDbConnection> own;
    if (!connection) {
        ns::Error holderError;
        own = AppDBConnection::sharedDBConnection().connectionWithError(&holderError);
        if (holderError.isSet()) {
            ns::setError(error, holderError);
            return;
        }
        if (!own) return;
        connection = own.get();
    }

    std::vector<State> before;
    before.reserve(models.size());
    for (const std::shared_ptr<NEBOrmModel>& model : models) before.push_back(model ? model->captureState() : State());
    // Restored last to first, so that a record listed twice gets back what it held before the first save.
    auto restoreAll = [&] {
        for (std::size_t i = models.size(); i-- > 0;)
            if (models[i]) models[i]->restoreState(before[i]);
    };
    bool inTransaction = false;
    auto rollBack = [&] {
        if (!inTransaction) return;
        try {
            connection->rollbackTransaction();
        } catch (...) {
            // The batch's failure is the one to report.
        }
    };
    try {
        connection->beginTransaction();
        inTransaction = true;
        for (const std::shared_ptr<NEBOrmModel>& model : models) {
            if (!model) throw NEBOrmException(kNullModel);
            if (forDelete) {
                model->deleteOnConnection(connection);
            } else {
                KeptByBatch kept(model.get());
                model->saveOnConnection(connection);
            }
        }
        connection->commitTransaction();
        inTransaction = false;
    } catch (const ns::Exception& e) {
        rollBack();
        restoreAll();
        ns::setError(error, ns::Error(e.reason(), 0, e.userInfo()));
    } catch (...) {
        rollBack();
        restoreAll();
        if (own) giveBackQuietly(own);
        throw;
    }
    if (!own) return;
    try {
        AppDBConnection::sharedDBConnection().closeConnection(own);
    } catch (const ns::Exception& e) {
        if (error && !error->isSet()) ns::setError(error, ns::Error(e.reason(), 0, e.userInfo()));
    }
}

void NEBOrmModel::saveModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, ns::Error* error) {
    updateModelsArray(models, false, nullptr, error);
}

void NEBOrmModel::deleteModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, ns::Error* error) {
    updateModelsArray(models, true, nullptr, error);
}

void NEBOrmModel::saveModel(const std::shared_ptr<NEBOrmModel>& model, ns::Error* error) {
    if (!model) {
        ns::setError(error, ns::Error(kNullModel, 0));
        return;
    }
    updateModelsArray({model}, false, nullptr, error);
}

void NEBOrmModel::deleteModel(const std::shared_ptr<NEBOrmModel>& model, ns::Error* error) {
    if (!model) {
        ns::setError(error, ns::Error(kNullModel, 0));
        return;
    }
    updateModelsArray({model}, true, nullptr, error);
}

ns::Date NEBOrmModel::maxLogDate(const NEBOrmClass& cls) {
    NEBSqlSelectStatement select;
    select.column(ns::Value(NEBSqlExpression::sql("max(log_date)")), "maxDate");
    select.from(cls.table());
    select.whereOperatorValue("log_transfer", "=", 1);
    ns::Value rows = NEBDbConnection::classQuery(select.statement());
    const ns::Value& newest = rows.at(0)["maxDate"];
    if (newest.isDate()) return newest.dateValue();
    if (NSStringAdditions::isNullOrEmpty(newest)) return ns::Date::now();
    std::optional<ns::Date> date = GlobalFormatters::dbDateTimeFormatter()->dateFromString(newest.stringValue());
    return date.value_or(ns::Date::now());
}
