// NEBOrmModel: the base of every database record, and NEBOrmClass: the description of a record class.
//
// One record object stands for one row of one table. Its class answers which table, columns, primary key,
// change-log class and language-description class belong to it (the class-level hooks); the record keeps its
// column values, whether it is new or stored, and snapshots of its values. Saving with the change-log row,
// deleting and loading are here too; statement texts come from the builders in NEBSql*.h and rows are read by
// NEBDbConnection.
//
// ---- Declaring a record class ----------------------------------------------------------------------------
//
// Columns are declared once, in declaration order, with the name of their value class ("NSString", "NSNumber",
// "NSDecimalNumber", "NSDate", "NSData", a record class name) or a scalar type code ("q", "i", "B", "d"). The
// list is an X-macro: each entry X(column, setter, type) gives the column name, its setter and its type.
//
//     // Store.h
//     #define STORE_COLUMNS(X)            (a backslash ends each line but the last)
//         X(code, setCode, NSString)
//         X(descr, setDescr, NSString)
//         X(dbupddate, setDbupddate, NSDate)
//
//     class Store : public NEBOrmModel {
//         NEB_RECORD(Store, NEBOrmModel, STORE_COLUMNS)
//     };
//
//     class StoreLog : public Store {      // the change-log companion: the log-only columns, then Store's
//         NEB_RECORD(StoreLog, Store, NEB_LOG_COLUMNS)
//     };
//
//     // Store.cpp: the class-level hooks, set once when the library loads. A hook that a class does not set
//     // is inherited from its parent; one that no class in the chain sets takes its default for the class.
//     NEB_RECORD_DEFINE(Store, [](NEBOrmClass& c) {
//         c.setTable("store").setPrimaryKey({"code"}).setLogModelClass("StoreLog");
//     })
//     NEB_RECORD_DEFINE(StoreLog, [](NEBOrmClass& c) {
//         c.setTable("store_log").setPrimaryKey({"log_id"}).setAutoIncremented(true);
//     })
//
// This gives typed accessors named like the columns (store.code(), store.setCode(v)), key-value access by
// column name (valueForKey("code")), the class value registered under its name (ns::Class::named("Store")),
// Store::staticOrmClass() and std::make_shared<Store>(). A class that declares no columns of its own
// (NEB_NO_COLUMNS) takes its parent's columns; a class with columns lists its own, then its parent's.
// Model-only fields (carried by copies but never columns) are declared like columns and listed with
// setColumnsThatExistInModelButNotInDatabase.
//
// ---- Threads -----------------------------------------------------------------------------------------------
// Class descriptions are immutable after the library has loaded and may be read from any thread. A record
// object belongs to one thread at a time. The per-class caches are guarded by one lock.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Date.h"
#include "ns/DateFormatter.h"
#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

class NEBDbConnection;
class NEBOrmModel;

// Exported change-log texts.
extern const char* const SyncLogInsert;      // "INSERT"
extern const char* const SyncLogUpdate;      // "UPDATE"
extern const char* const SyncLogDelete;      // "DELETE"
extern const char* const SyncLogNullColumn;  // "[[NULL]]": the logged value of a column that became empty

using NEBDateFormatterPtr = std::shared_ptr<ns::DateFormatter>;
using NEBDateFormatterDictionary = std::map<std::string, NEBDateFormatterPtr, std::less<>>;
// A snapshot of a record's values (column -> value). Shared between a record and its copies.
using NEBSnapshot = std::shared_ptr<ns::Dictionary>;

struct NEBOrmColumnDecl {
    const char* name;
    const char* typeName;
};

// Callbacks of a record's delegate; every one is optional (empty by default).
class NEBOrmModelDelegate {
public:
    virtual ~NEBOrmModelDelegate() = default;
    virtual void modelWillBeginDeletingRecord(NEBOrmModel&) {}
    virtual void modelDidFinishDeletingRecord(NEBOrmModel&) {}
    virtual void modelWillBeginLoadingRecord(NEBOrmModel&) {}
    virtual void modelDidFinishLoadingRecord(NEBOrmModel&) {}
    virtual void modelWillBeginSavingRecord(NEBOrmModel&) {}
    virtual void modelDidFinishSavingRecord(NEBOrmModel&) {}
};

// The description of a record class: its columns and its class-level hooks.
class NEBOrmClass : public ns::Class {
public:
    using ModelFactory = std::function<std::shared_ptr<NEBOrmModel>()>;
    using Configure = std::function<void(NEBOrmClass&)>;

    // Built once per record class by NEB_RECORD_DEFINE; the parent is null only for NEBOrmModel itself.
    NEBOrmClass(std::string name, const NEBOrmClass* parent, ModelFactory factory,
                std::span<const NEBOrmColumnDecl> ownFields, std::size_t slotBase, const Configure& configure);

    const NEBOrmClass* parentOrmClass() const { return m_parent; }
    std::shared_ptr<NEBOrmModel> createModel() const;

    // ---- Hooks (setters are for the configure block; each returns *this for chaining) ----
    // Table name; default the class name.
    const std::string& table() const { return m_table; }
    NEBOrmClass& setTable(std::string table);
    // Primary-key columns in key order; default {"pk"}.
    const std::vector<std::string>& primaryKey() const { return m_primaryKey; }
    NEBOrmClass& setPrimaryKey(std::vector<std::string> columns);
    // The data source holding the table (the record layer itself does not read it); default "live".
    std::string dataSource() const;
    NEBOrmClass& setDataSource(std::function<std::string()> dataSource);
    // Columns always written into change-log rows (asked of the log class); default none.
    const std::vector<std::string>& notNull() const { return m_notNull; }
    NEBOrmClass& setNotNull(std::vector<std::string> columns);
    // Whether the database assigns the key on insert; default: the key has one column.
    bool isAutoIncremented() const { return m_autoIncremented; }
    NEBOrmClass& setAutoIncremented(bool on);
    bool isSaveable() const { return m_saveable; }
    NEBOrmClass& setSaveable(bool on);
    // The language-description class and the change-log class (by class name; null when none or unknown).
    const NEBOrmClass* langDescrModelClass() const;
    NEBOrmClass& setLangDescrModelClass(std::string className);
    const NEBOrmClass* logModelClass() const;
    const std::string& logModelClassName() const { return m_logModelClassName; }
    NEBOrmClass& setLogModelClass(std::string className);
    bool logDeleteInsertOnUpdate() const { return m_logDeleteInsertOnUpdate; }
    NEBOrmClass& setLogDeleteInsertOnUpdate(bool on);
    bool enableLastRecord() const { return m_enableLastRecord; }
    NEBOrmClass& setEnableLastRecord(bool on);
    // Default: YES when a change-log class is named, else enableLastRecord().
    bool enableOriginalRecord() const { return m_enableOriginalRecord; }
    NEBOrmClass& setEnableOriginalRecord(bool on);
    // Column -> date formatter; default {"dbupddate": dbDateTimeMSecFormatter}.
    const NEBDateFormatterDictionary& dateFormatterDictionary() const;
    NEBOrmClass& setDateFormatterDictionary(std::function<NEBDateFormatterDictionary()> make);
    // The dictionary's entry for the column, else dbDateTimeFormatter.
    NEBDateFormatterPtr dateFormatterForColumn(std::string_view column) const;
    const std::vector<std::string>& columnsThatExistInModelButNotInDatabase() const { return m_modelOnly; }
    NEBOrmClass& setColumnsThatExistInModelButNotInDatabase(std::vector<std::string> fields);
    // Default {"dbupddate"} each.
    const std::vector<std::string>& columnsToExcludeFromLogUpdateTrace() const { return m_excludeUpdateTrace; }
    NEBOrmClass& setColumnsToExcludeFromLogUpdateTrace(std::vector<std::string> columns);
    const std::vector<std::string>& columnsToExcludeFromLogUpdateTransfer() const { return m_excludeUpdateTransfer; }
    NEBOrmClass& setColumnsToExcludeFromLogUpdateTransfer(std::vector<std::string> columns);
    const std::vector<std::string>& columnsToExcludeFromLogInsertTransfer() const { return m_excludeInsertTransfer; }
    NEBOrmClass& setColumnsToExcludeFromLogInsertTransfer(std::vector<std::string> columns);
    // Default: the seven log_ columns.
    const std::vector<std::string>& columnsThatExistOnlyInLogModel() const { return m_logOnly; }
    NEBOrmClass& setColumnsThatExistOnlyInLogModel(std::vector<std::string> columns);
    // Maximum text length of a column for input forms; default 0 (no limit).
    std::int64_t getLengthLimitForColumn(std::string_view column) const;
    NEBOrmClass& setLengthLimitForColumn(std::function<std::int64_t(std::string_view)> limit);
    // Default: columnsNamesArray().
    const std::vector<std::string>& columnNamesThatShouldBeInDescription() const;
    NEBOrmClass& setColumnNamesThatShouldBeInDescription(std::vector<std::string> columns);

    // ---- Columns ----
    // The ordered column names and their type names; both empty when the class has no columns.
    const std::vector<std::string>& columnsNamesArray() const { return m_columnNames; }
    const std::vector<std::string>& columnTypesArray() const { return m_columnTypes; }
    bool hasColumn(std::string_view column) const;
    // Column -> type name as a dictionary; nil when the class has no columns.
    ns::Value columns() const;
    // The class named by the column's type; null for an unknown or scalar column.
    const ns::Class* getClassForColumn(std::string_view column) const;
    // The storage slot of a declared field (column or model-only field) of this class or its parents; -1 when
    // the class has no such field.
    int slotOf(std::string_view field) const;
    // The declared type name of such a field ("NSString", "NSDate", a record class name, a scalar code); "" when
    // the class has no such field.
    std::string_view fieldTypeName(std::string_view field) const;
    std::size_t slotCount() const { return m_slotCount; }

    // ---- Classes as values ----
    static const NEBOrmClass& rootOrmClass();  // NEBOrmModel
    // Whether the class is NEBOrmModel or descends from it; NO for null.
    static bool isModel(const ns::Class* cls);
    // Whether the class's direct parent is NEBOrmModel.
    static bool isParentOrmClass(const ns::Class* cls);
    // The record class of that name, or null.
    static const NEBOrmClass* named(std::string_view name);
    // Every registered class descending from this one, in registration order.
    std::vector<const NEBOrmClass*> allModelSubclasses() const;
    // A new record of the first record class whose table has that name; null when none.
    static std::shared_ptr<NEBOrmModel> getClassForTableName(std::string_view table);

    // ---- Caches (thread-safe) ----
    // Runs the block with the class's own cache map, created empty on first use.
    void withCachedModels(const std::function<void(ns::Dictionary&)>& block) const;
    void uncacheClassModelDictionary() const;
    static void uncacheAllModelsDictionary();
    // The classes with a cache map whose langDescrModelClass names a class.
    static std::vector<const NEBOrmClass*> allCachedLangCalssArray();
    static void uncacheAllLangModelsDictionary();

private:
    void resolveColumns(std::span<const NEBOrmColumnDecl> ownFields);

    const NEBOrmClass* m_parent{nullptr};
    ModelFactory m_modelFactory;

    std::string m_table;
    std::vector<std::string> m_primaryKey;
    std::function<std::string()> m_dataSource;
    std::vector<std::string> m_notNull;
    bool m_autoIncremented{false};
    bool m_saveable{true};
    std::string m_langDescrModelClassName;
    std::string m_logModelClassName;
    bool m_logDeleteInsertOnUpdate{false};
    bool m_enableLastRecord{false};
    bool m_enableOriginalRecord{false};
    std::function<NEBDateFormatterDictionary()> m_makeDateFormatters;
    mutable std::once_flag m_dateFormattersOnce;
    mutable NEBDateFormatterDictionary m_dateFormatters;
    std::vector<std::string> m_modelOnly;
    std::vector<std::string> m_excludeUpdateTrace;
    std::vector<std::string> m_excludeUpdateTransfer;
    std::vector<std::string> m_excludeInsertTransfer;
    std::vector<std::string> m_logOnly;
    std::function<std::int64_t(std::string_view)> m_lengthLimit;
    std::optional<std::vector<std::string>> m_descriptionColumns;

    // Which hooks this class set itself (the rest is inherited or defaulted when the class is built).
    struct Explicit;
    std::shared_ptr<Explicit> m_explicit;

    std::vector<std::string> m_ownFieldNames;  // the fields this class declares itself, without a leading "_"
    std::vector<std::string> m_ownFieldTypes;
    std::vector<std::string> m_columnNames;
    std::vector<std::string> m_columnTypes;
    std::map<std::string, int, std::less<>> m_slots;  // every declared field, inherited ones included
    std::map<std::string, std::string, std::less<>> m_fieldTypes;
    std::size_t m_slotCount{0};
};

// ---- The record base class ----------------------------------------------------------------------------------

class NEBOrmModel : public ns::Object, public NEBOrmModelDelegate {
public:
    static constexpr std::size_t kSlotBase = 0;
    static constexpr std::size_t kOwnSlotCount = 0;
    static constexpr std::array<NEBOrmColumnDecl, 0> kOwnFields{};

    // A new record: isNew YES, saved none, no snapshots, every column none.
    NEBOrmModel() : NEBOrmModel(NEBOrmClass::rootOrmClass()) {}
    ~NEBOrmModel() override;
    static const NEBOrmClass& staticOrmClass() { return NEBOrmClass::rootOrmClass(); }

    const ns::Class& objectClass() const override { return *m_class; }
    const NEBOrmClass& ormClass() const { return *m_class; }

    // Hook for classes that fill default column values (and often stamp the insert columns); the base does
    // nothing.
    virtual void initWithDefaultValues() {}

    // ---- Values ----
    // Column and model-only field values by name; key-value access also answers "isNew", "saved",
    // "primaryKeyString", "hashCode" and the two snapshots. Unknown keys read nil and are ignored on write.
    ns::Value valueForKey(std::string_view key) const override;
    void setValueForKey(const ns::Value& value, std::string_view key) override;
    bool respondsToKey(std::string_view key) const override;
    // Direct slot access for generated accessors and the row reader.
    const ns::Value& slotValue(std::size_t slot) const { return m_values[slot]; }
    void setSlotValue(std::size_t slot, ns::Value value) { m_values[slot] = std::move(value); }

    // ---- State ----
    std::shared_ptr<NEBOrmModelDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<NEBOrmModelDelegate>& delegate) { m_delegate = delegate; }
    const std::optional<std::string>& saved() const { return m_saved; }
    void setSaved(std::optional<std::string> digest) { m_saved = std::move(digest); }
    bool isNew() const { return m_isNew; }
    void setIsNew(bool isNew) { m_isNew = isNew; }
    // The original-record snapshot; created and filled on first use when the class keeps one.
    const NEBSnapshot& originalRecordDictionary();
    const NEBSnapshot& originalRecordDictionaryIfAny() const { return m_original; }
    void setOriginalRecordDictionary(NEBSnapshot snapshot) { m_original = std::move(snapshot); }
    const std::shared_ptr<const ns::Dictionary>& lastRecordDictionary() const { return m_last; }
    void setLastRecordDictionary(std::shared_ptr<const ns::Dictionary> snapshot) { m_last = std::move(snapshot); }
    void refreshOriginalRecord();
    void resetToOriginalRecord();
    ns::Value getOriginalValueForColumn(std::string_view column) const;

    // ---- Copy and comparison ----
    // A new record of the same class with every column and model-only field, isNew and both snapshots.
    std::shared_ptr<NEBOrmModel> copy() const;
    void copyFromModel(const NEBOrmModel* other, const std::vector<std::string>& exceptColumns = {},
                       bool includingAllColumns = false);
    void copyToModel(NEBOrmModel& other) const;
    std::vector<std::string> columnsThatDifferWithOtherORMModel(const NEBOrmModel* other) const;
    bool isIdenticalNebOrmModel(const NEBOrmModel* other) const;
    // Equality by primary key (see isEqual()).
    bool isEqualNebOrmModel(const ns::Object* other) const;
    bool isEqual(const ns::Object& other) const override { return isEqualNebOrmModel(&other); }
    std::size_t hash() const override;
    // SHA-512 (128 lower-case hex digits) of "col=value" of the set key columns; none when nothing is set.
    std::optional<std::string> hashCode() const;
    // The key values joined by "|" ("Undefined_Primary_Key" without key columns).
    std::string primaryKeyString() const;
    std::string description() const override;

    // ---- Loading and relations (raise NEBOrmException or the connection's exceptions) ----
    void load();
    std::shared_ptr<NEBOrmModel> belongsTo(const NEBOrmClass& cls, const std::vector<std::string>& foreignKey);
    std::vector<std::shared_ptr<NEBOrmModel>> hasMany(const NEBOrmClass& cls, const std::vector<std::string>& foreignKey,
                                                      const ns::Value& options = {});
    // The first related record, or null when there is none.
    std::shared_ptr<NEBOrmModel> hasOne(const NEBOrmClass& cls, const std::vector<std::string>& foreignKey);

    // ---- Stamps (set only the columns the class has) ----
    void prepareInsert();
    void prepareUpdate();
    bool prepareUpdateForDelete();

    // ---- Saving and the change log (raise NEBOrmException or the connection's exceptions) ----
    // With a connection, writes on it and leaves transactions to the caller; with null, takes a connection from
    // the holder and runs its own transaction.
    virtual void saveOnConnection(NEBDbConnection* connection, bool addToLog);
    virtual void saveOnConnection(NEBDbConnection* connection) { saveOnConnection(connection, true); }
    virtual void deleteOnConnection(NEBDbConnection* connection, bool addToLog);
    virtual void deleteOnConnection(NEBDbConnection* connection) { deleteOnConnection(connection, true); }
    // The SQL of the change-log row for an action; nullopt when no row is needed, or with an error.
    std::optional<std::string> getLogInsertStatementForAction(std::string_view action, ns::Error* error);

    // ---- Class-level batches: one transaction, failures reported through the error ----
    static void updateModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, bool forDelete,
                                  NEBDbConnection* connection, ns::Error* error);
    static void saveModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, ns::Error* error);
    static void deleteModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, ns::Error* error);
    static void saveModel(const std::shared_ptr<NEBOrmModel>& model, ns::Error* error);
    static void deleteModel(const std::shared_ptr<NEBOrmModel>& model, ns::Error* error);
    // The newest log_date of the sent rows of the class's table; now when there is none.
    static ns::Date maxLogDate(const NEBOrmClass& cls);

    // ---- Class-level helpers ----
    // The main data source's name (the first "db" section in numeric order, the last in demo mode), kept once
    // found; empty while unknown.
    static std::string getDatasourceName();
    static void resetDatasourceNameForTesting();
    static std::vector<std::string> getSortedAllKeys(std::vector<std::string> keys);
    // key value -> record, keyed by the key column's value ("primaryKeyString" by default); nil when the records
    // cannot be keyed.
    static ns::Value dictionaryFromModelsArray(const ns::Array& models, const NEBOrmClass* cls,
                                               std::string_view keyColumn = {});

protected:
    explicit NEBOrmModel(const NEBOrmClass& cls);

private:
    const NEBOrmClass* m_class;
    std::vector<ns::Value> m_values;
    std::weak_ptr<NEBOrmModelDelegate> m_delegate;
    std::optional<std::string> m_saved;
    bool m_isNew{true};
    NEBSnapshot m_original;
    std::shared_ptr<const ns::Dictionary> m_last;
};

// ---- Declaration macros --------------------------------------------------------------------------------------

#define NEB_NO_COLUMNS(X)
// The change-log columns every log class adds before its record's columns.
#define NEB_LOG_COLUMNS(X)                               \
    X(log_id, setLog_id, NSNumber)                       \
    X(log_action, setLog_action, NSString)               \
    X(log_date, setLog_date, NSDate)                     \
    X(log_transfer, setLog_transfer, NSNumber)           \
    X(log_transfer_date, setLog_transfer_date, NSDate)   \
    X(log_transfer2, setLog_transfer2, NSNumber)         \
    X(log_transfer2_date, setLog_transfer2_date, NSDate)

#define NEB_DETAIL_SLOT_ENUM(name, setter, type) kSlot_##name,
#define NEB_DETAIL_FIELD_DECL(name, setter, type) NEBOrmColumnDecl{#name, #type},
#define NEB_DETAIL_ACCESSORS(name, setter, type)                                                        \
    const ns::Value& name() const { return slotValue(kSlotBase + kSlot_##name); }                       \
    void setter(ns::Value value) { setSlotValue(kSlotBase + kSlot_##name, std::move(value)); }

#define NEB_RECORD(Class, Parent, COLUMNS)                                                               \
public:                                                                                                  \
    using Super = Parent;                                                                                \
    enum OwnSlot : std::size_t { COLUMNS(NEB_DETAIL_SLOT_ENUM) kOwnSlotCount_ };                         \
    static constexpr std::size_t kSlotBase = Parent::kSlotBase + Parent::kOwnSlotCount;                  \
    static constexpr std::size_t kOwnSlotCount = kOwnSlotCount_;                                         \
    static constexpr std::array<NEBOrmColumnDecl, kOwnSlotCount> kOwnFields{{COLUMNS(NEB_DETAIL_FIELD_DECL)}}; \
    static const NEBOrmClass& staticOrmClass();                                                          \
    Class() : Class(staticOrmClass()) {}                                                                 \
    COLUMNS(NEB_DETAIL_ACCESSORS)                                                                        \
                                                                                                         \
protected:                                                                                               \
    explicit Class(const NEBOrmClass& cls) : Parent(cls) {}                                              \
                                                                                                         \
public:

// Defines the class description (in the record's .cpp) and registers it when the library loads.
#define NEB_RECORD_DEFINE(Class, ...)                                                                    \
    const NEBOrmClass& Class::staticOrmClass() {                                                         \
        static const NEBOrmClass cls(#Class, &Class::Super::staticOrmClass(),                           \
                                     [] { return std::static_pointer_cast<NEBOrmModel>(std::make_shared<Class>()); }, \
                                     Class::kOwnFields, Class::kSlotBase, NEBOrmClass::Configure(__VA_ARGS__)); \
        return cls;                                                                                      \
    }                                                                                                    \
    [[maybe_unused]] static const NEBOrmClass& nebRecordRegistration_##Class = Class::staticOrmClass();
