#include "orm/NEBOrmModel.h"

#include <algorithm>
#include <mutex>

#include "Categories/NSDateAdditions.h"
#include "Categories/NSNumberAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Bundle.h"
#include "ns/Crypto.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "orm/NEBException.h"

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

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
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
    resolveColumns(ownFields);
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
        if (column == kKeyOriginalRecord || column == kKeyLastRecord || contains(m_modelOnly, column)) continue;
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

bool NEBOrmClass::hasColumn(std::string_view column) const { return contains(m_columnNames, column); }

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

bool NEBOrmClass::isModel(const ns::Class* cls) { return cls && cls->isSubclassOfClass(rootOrmClass()); }

bool NEBOrmClass::isParentOrmClass(const ns::Class* cls) { return cls && cls->superclass() == &rootOrmClass(); }

const NEBOrmClass* NEBOrmClass::named(std::string_view name) {
    return dynamic_cast<const NEBOrmClass*>(ns::Class::named(name));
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
    if (key == kKeySaved) return m_saved ? ns::Value(*m_saved) : ns::Value();
    if (key == kKeyPrimaryKeyString) return ns::Value(primaryKeyString());
    if (key == kKeyHashCode) {
        std::optional<std::string> digest = hashCode();
        return digest ? ns::Value(*digest) : ns::Value();
    }
    if (key == kKeyOriginalRecord) return m_original ? ns::Value(*m_original) : ns::Value();
    if (key == kKeyLastRecord) return m_last ? ns::Value(*m_last) : ns::Value();
    return ns::Value();
}

void NEBOrmModel::setValueForKey(const ns::Value& value, std::string_view key) {
    int slot = m_class->slotOf(key);
    if (slot >= 0) {
        m_values[static_cast<std::size_t>(slot)] = value;
    } else if (key == kKeyIsNew) {
        m_isNew = value.boolValue();
    } else if (key == kKeySaved) {
        m_saved = value.isNull() ? std::nullopt : std::optional<std::string>(value.stringValue());
    } else if (key == kKeyOriginalRecord) {
        m_original = value.isDictionary() ? std::make_shared<ns::Dictionary>(value.dictionary()) : nullptr;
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
    std::string text;
    for (const std::string& column : m_class->primaryKey()) {
        ns::Value value = valueForKey(column);
        if (value.isNull()) continue;
        text += column + "=" + value.stringValue();
    }
    if (text.empty()) return std::nullopt;
    return ns::hexString(ns::sha512(text));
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

// ---- Saving and deleting --------------------------------------------------------------------------------------
// The record layer's save and delete come with the change log; until then a record cannot be written, and asking
// for it raises rather than silently doing nothing.

void NEBOrmModel::saveOnConnection(NEBDbConnection*, bool) {
    throw NEBOrmException("Saving records is not available in this build.");
}

void NEBOrmModel::deleteOnConnection(NEBDbConnection*, bool) {
    throw NEBOrmException("Deleting records is not available in this build.");
}
