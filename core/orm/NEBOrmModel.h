// NEBOrmModel: the base of every database record, and NEBOrmClass: the description of a record class.
//
// One record object stands for one row of one table. Its class answers which table, columns, primary key,
// change-log class and language-description class belong to it (the class-level hooks); the record keeps its
// column values, whether it is new or stored, and snapshots of its values. Loading, saving with the change-log
// row and deleting are here too; statement texts come from the builders in NEBSql*.h (every value reaches SQL as
// a quoted literal through them), rows are read by NEBDbConnection, and NEBOrmSelectStatement reads many records.
//
// ---- Declaring a record class ----------------------------------------------------------------------------
//
// Columns are declared once, in declaration order, with the name of their value class ("NSString", "NSNumber",
// "NSDecimalNumber", "NSDate", "NSData", a record class name) or a scalar type code ("q", "i", "B", "d"). The
// list is an X-macro: each entry X(column, setter, type) gives the column name, its setter and its type. A column
// name must not clash with an operation of NEBOrmModel (load, copy, saved, delegate, description, ...).
//
//     // Store.h
//     #define STORE_COLUMNS(X)                     (a backslash ends each line but the last)
//         X(code, setCode, NSString)
//         X(descr, setDescr, NSString)
//         X(active, setActive, NSNumber)
//         X(dbupddate, setDbupddate, NSDate)
//
//     class Store : public NEBOrmModel {
//         NEB_RECORD(Store, NEBOrmModel, STORE_COLUMNS)
//     };
//     // The change-log companion: the seven log_ columns, then Store's columns.
//     class StoreLog : public Store {
//         NEB_RECORD(StoreLog, Store, NEB_LOG_COLUMNS)
//     };
//     // A temporary companion shares its record's columns: it declares none of its own.
//     class StoreTemp : public Store {
//         NEB_RECORD(StoreTemp, Store, NEB_NO_COLUMNS)
//     };
//     // The language descriptions: a record class of its own whose key starts with Store's key, position by
//     // position, followed by "language" (declared like Store, with STORE_LANG_DESCR_COLUMNS code, language, descr).
//     class StoreLangDescr : public NEBOrmModel {
//         NEB_RECORD(StoreLangDescr, NEBOrmModel, STORE_LANG_DESCR_COLUMNS)
//     };
//
//     // Store.cpp: the class-level hooks, set once when the library loads. A hook that a class does not set is
//     // inherited from its parent; one that no class in the chain sets takes its default for the class. A
//     // one-column key counts as assigned by the database unless the class says otherwise: say so for text keys.
//     NEB_RECORD_DEFINE(Store, [](NEBOrmClass& c) {
//         c.setTable("store").setPrimaryKey({"code"}).setAutoIncremented(false).setLogModelClass("StoreLog")
//             .setLangDescrModelClass("StoreLangDescr");
//     })
//     // StoreLog inherits Store's hooks, so it names its own table, key and auto-increment.
//     NEB_RECORD_DEFINE(StoreLog, [](NEBOrmClass& c) {
//         c.setTable("store_log").setPrimaryKey({"log_id"}).setAutoIncremented(true).setNotNull({"store"});
//     })
//     NEB_RECORD_DEFINE(StoreTemp, [](NEBOrmClass& c) { c.setTable("store_temp").setLogModelClass(""); })
//     NEB_RECORD_DEFINE(StoreLangDescr, [](NEBOrmClass& c) {
//         c.setTable("store_lang_descr").setPrimaryKey({"code", "language"});
//     })
//
// This gives typed accessors named like the columns (store->code(), store->setCode("A1")), compiled to a fixed
// slot index; key-value access by column name (valueForKey("code")); the class value registered under its name
// (ns::Class::named("Store"), NEBOrmClass::named("Store")); Store::staticOrmClass(); and std::make_shared<Store>().
// A class that declares no columns of its own (NEB_NO_COLUMNS) takes its parent's own columns; a class with
// columns lists its own, then its parent's. Model-only fields (carried by full copies but never columns) are
// declared like columns and listed with setColumnsThatExistInModelButNotInDatabase.
//
// Using one:
//
//     auto store = std::make_shared<Store>();
//     store->setCode("A1");
//     store->prepareInsert();
//     store->saveOnConnection(nullptr);                // own transaction: the store_log row, then the store row
//     auto same = std::make_shared<Store>();
//     same->setCode("A1");
//     same->load();                                    // raises NEBOrmException "No records found!" when absent
//     auto all = NEBOrmSelectStatement::initWithModel(&Store::staticOrmClass())->query<Store>();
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
    ~NEBOrmClass() override;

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
    // The storage slot of each column, parallel to columnsNamesArray() (worked out once, for the hot paths).
    const std::vector<std::size_t>& columnSlots() const { return m_columnSlots; }
    // The storage slot of each primary-key column, parallel to primaryKey() (-1 for a name that is no field of the
    // class), worked out once when the class is built.
    const std::vector<int>& primaryKeySlots() const { return m_primaryKeySlots; }
    // Also worked out once for the hot paths (safe from any thread): the column names as dictionary keys, parallel
    // to columnsNamesArray(); the column positions in the order a dictionary keeps those keys (the order of a
    // snapshot); each column's date formatter as dateFormatterForColumn() answers it (kept as long as the class);
    // and each column name as an SQL expression value (NEBSqlExpression) that the statement builders write out as
    // it stands, without preparing the identifier again.
    const std::vector<ns::Value>& columnKeys() const { return m_columnKeys; }
    const std::vector<std::size_t>& columnKeyOrder() const { return m_columnKeyOrder; }
    const std::vector<const ns::DateFormatter*>& columnDateFormatters() const;
    const std::vector<ns::Value>& columnIdentifiers() const;
    // Every declared field (columns and model-only fields, inherited ones included) as a dictionary key with its
    // slot, in key order.
    const std::vector<std::pair<ns::Value, std::size_t>>& fieldKeys() const { return m_fieldKeys; }
    bool hasColumn(std::string_view column) const;
    // Column -> type name as a dictionary; nil when the class has no columns.
    ns::Value columns() const;
    // The class named by the column's type ("NSString" gives ns::stringClass(), a record class name that record
    // class); null for an unknown column or a scalar one.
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
    // Whether the class is a record class description: NEBOrmModel or one descending from it; NO for null and for
    // a plain ns::Class.
    static bool isModel(const ns::Class* cls);
    // Whether the class's direct parent is NEBOrmModel.
    static bool isParentOrmClass(const ns::Class* cls);
    // The record class of that name, or null.
    static const NEBOrmClass* named(std::string_view name);
    // Every record class descending from this one at any depth (not the class itself), in the order the classes
    // were registered. Thread-safe.
    std::vector<const NEBOrmClass*> allModelSubclasses() const;
    // A new record of the first record class (in allModelSubclasses() order of NEBOrmModel) whose table has that
    // name; null when none.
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
    std::vector<std::size_t> m_columnSlots;
    std::vector<int> m_primaryKeySlots;
    std::vector<ns::Value> m_columnKeys;
    std::vector<std::pair<ns::Value, std::size_t>> m_fieldKeys;
    std::vector<std::size_t> m_columnKeyOrder;
    // Built on first use, like the date formatters they come from.
    mutable std::once_flag m_columnStatementPartsOnce;
    mutable std::vector<const ns::DateFormatter*> m_columnDateFormatters;
    mutable std::vector<ns::Value> m_columnIdentifiers;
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
    void setSlotValue(std::size_t slot, ns::Value value) {
        buildPendingSnapshot();  // a snapshot still to be built from the values must see them as they were
        m_values[slot] = std::move(value);
    }

    // ---- State ----
    // The delegate is held weakly; null when none was set or it is gone.
    std::shared_ptr<NEBOrmModelDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<NEBOrmModelDelegate>& delegate) { m_delegate = delegate; }
    // The key digest as of the last successful load, insert or update; none in a new, read or copied record, and
    // after a delete.
    const std::optional<std::string>& saved() const;
    void setSaved(std::optional<std::string> digest) {
        m_saved = std::move(digest);
        m_savedKeyText.reset();
    }
    bool isNew() const { return m_isNew; }
    void setIsNew(bool isNew) { m_isNew = isNew; }
    // The original-record snapshot (column -> value as last read or written). When there is none and the class
    // keeps one (enableOriginalRecord), an empty one is created first and filled with refreshOriginalRecord();
    // otherwise null. The snapshot object is shared with copies of this record.
    const NEBSnapshot& originalRecordDictionary();
    // The snapshot as it is, never creating one.
    const NEBSnapshot& originalRecordDictionaryIfAny() const {
        buildPendingSnapshot();
        return m_original;
    }
    void setOriginalRecordDictionary(NEBSnapshot snapshot) {
        m_pendingSnapshot = PendingSnapshot::none;
        m_original = std::move(snapshot);
    }
    // For the row reader: the snapshot is every field's value as it is now (a record just read: the columns the
    // row filled), exactly the dictionary the reader would build. It is built when first needed: before the
    // snapshot is read, shared with a copy or refreshed, and before any value changes, so that a record that is
    // only read never builds one. Replaces any snapshot.
    void setOriginalRecordToCurrentValues() {
        m_original.reset();
        m_pendingSnapshot = PendingSnapshot::everyField;
    }
    // The previous snapshot (the original one as it was before its latest refresh); kept only by classes with
    // enableLastRecord.
    const std::shared_ptr<const ns::Dictionary>& lastRecordDictionary() const { return m_last; }
    void setLastRecordDictionary(std::shared_ptr<const ns::Dictionary> snapshot) { m_last = std::move(snapshot); }
    // Nothing without a snapshot. Otherwise keeps the previous one as lastRecordDictionary (enableLastRecord),
    // then stores every column's current value into the snapshot object itself, removing the columns that are
    // none: copies sharing the snapshot see the change.
    void refreshOriginalRecord();
    // Nothing without a snapshot; otherwise sets every column to the snapshot's value (none where it has none).
    void resetToOriginalRecord();
    // The snapshot's value of the column; nil without a snapshot or an entry.
    ns::Value getOriginalValueForColumn(std::string_view column) const;

    // ---- Copy and comparison ----
    // A new record of the same class with every column and model-only field, isNew and the very same snapshot
    // objects; saved is not copied.
    std::shared_ptr<NEBOrmModel> copy() const;
    // Copies the columns (and, with includingAllColumns, the model-only fields) less exceptColumns from `other`,
    // then takes over its isNew and its snapshot objects (shared, not duplicated); saved stays. Nothing unless
    // `other` is of this record's class or a descendant.
    void copyFromModel(const NEBOrmModel* other, const std::vector<std::string>& exceptColumns = {},
                       bool includingAllColumns = false);
    // `other` copies everything from this record (all columns and model-only fields).
    void copyToModel(NEBOrmModel& other) const;
    // The columns whose values differ from `other`'s (a column that is none here always differs). Without
    // another record: the columns holding a value that is not empty (blank text and null numbers count as empty).
    std::vector<std::string> columnsThatDifferWithOtherORMModel(const NEBOrmModel* other) const;
    // Whether columnsThatDifferWithOtherORMModel(other) is empty.
    bool isIdenticalNebOrmModel(const NEBOrmModel* other) const;
    // Equality by primary key: the other is of this class or a descendant, at least one key column compares
    // equal and none unequal (columns that are none or null on either side are skipped).
    bool isEqualNebOrmModel(const ns::Object* other) const;
    bool isEqual(const ns::Object& other) const override { return isEqualNebOrmModel(&other); }
    std::size_t hash() const override;
    // SHA-512 (128 lower-case hex digits) of "col=value" of the set key columns; none when nothing is set.
    std::optional<std::string> hashCode() const;
    // The key values joined by "|" ("Undefined_Primary_Key" without key columns).
    std::string primaryKeyString() const;
    std::string description() const override;

    // ---- Loading and relations (on a connection from the holder; raise NEBOrmException or the connection's
    // exceptions, leaving the record as it was) ----
    // Fills the record from its table by its key values, descriptions in the selected language when the class
    // has a language-description class (see NEBOrmSelectStatement); then saved is the key digest. Raises "No
    // records found!" when no row has the key.
    void load();
    // A new record of `cls` whose key column i is this record's foreignKey[i], loaded.
    std::shared_ptr<NEBOrmModel> belongsTo(const NEBOrmClass& cls, const std::vector<std::string>& foreignKey);
    // The records of `cls` whose column foreignKey[i] equals this record's key column i; options "LIMIT" and
    // "OFFSET" (numbers) limit the rows.
    std::vector<std::shared_ptr<NEBOrmModel>> hasMany(const NEBOrmClass& cls,
                                                      const std::vector<std::string>& foreignKey,
                                                      const ns::Value& options = {});
    // The first related record, or null when there is none.
    std::shared_ptr<NEBOrmModel> hasOne(const NEBOrmClass& cls, const std::vector<std::string>& foreignKey);

    // ---- Stamps: each sets only the columns the class has, always overwriting, with the session's values from
    // Globals (a code the session does not know sets none) ----
    // "curdate" now, "pda" the device identifier, "store" and "curstore" the store code, "iuser" and "curuser" the
    // user code.
    void prepareInsert();
    // "upddate" now, "upduser" the user code, "updstore" the store code, "updpda" the device identifier.
    void prepareUpdate();
    // Sets "active" to 0 and answers YES when the class has that column; saves nothing.
    bool prepareUpdateForDelete();

    // ---- Saving and the change log (raise NEBOrmException or the connection's exceptions) ----
    // Inserts or updates the record (insert when its key is unset or no stored row has it; update when its key
    // digest equals saved or the row exists) and, with addToLog, writes its change-log row. With a connection,
    // writes on it and leaves transactions to the caller; with null, takes a connection from the holder and runs
    // its own immediate transaction, rolled back (and the connection given back) on any failure. The log row is
    // written before the row, except when the database assigns the key: then the row comes first and its log row
    // carries the assigned key. On a raised failure the record keeps its values and state as before the call. A
    // key column that is none or the null object has no value: saving (insert or update, on any connection),
    // deleting and loading raise for it. A column text that is not well-formed UTF-8 or holds a NUL raises before
    // anything is written (its change-log row could never be sent whole).
    virtual void saveOnConnection(NEBDbConnection* connection, bool addToLog);
    virtual void saveOnConnection(NEBDbConnection* connection) { saveOnConnection(connection, true); }
    // Deletes the record's row by its key (with addToLog, after its DELETE log row holding the snapshot's values);
    // connection and transaction as for saving. Then saved is none; the values and isNew stay.
    virtual void deleteOnConnection(NEBDbConnection* connection, bool addToLog);
    virtual void deleteOnConnection(NEBDbConnection* connection) { deleteOnConnection(connection, true); }
    // The SQL of the change-log row for an action (empty means INSERT); nullopt when the class logs nothing, when
    // an UPDATE changes no compared column, or with the error "Add to Log Error. Cannot add log record to table
    // '%@'!" (code -1) for an UPDATE of a record without a snapshot. The error is cleared first.
    std::optional<std::string> getLogInsertStatementForAction(std::string_view action, ns::Error* error);

    // ---- Class-level batches: one transaction, failures reported through the error ----
    // Saves (or deletes) every record in list order, each with its log row, in one transaction on the given
    // connection or one from the holder (given back afterwards). Never raises: a failure rolls the transaction
    // back and sets the error (domain the exception's reason, code 0, its user information), and every record
    // gets back its saved digest, isNew, snapshots and database-assigned key as they were before the batch.
    static void updateModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, bool forDelete,
                                  NEBDbConnection* connection, ns::Error* error);
    static void saveModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, ns::Error* error);
    static void deleteModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, ns::Error* error);
    // One record; null gives the error "Null model passed" (code 0) and writes nothing.
    static void saveModel(const std::shared_ptr<NEBOrmModel>& model, ns::Error* error);
    static void deleteModel(const std::shared_ptr<NEBOrmModel>& model, ns::Error* error);
    // The newest log_date of the sent rows (log_transfer = 1) of the class's table; now when there is none or it
    // cannot be read. Raises the connection's exceptions.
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

    // What a save changes on a record besides its column values (whether it is stored, its saved digest, snapshots,
    // a key the database assigned). A caller that saves several records in a transaction of its own keeps each
    // record's state before the saves and gives it back when it rolls the transaction back, so that no record
    // believes in a row that was never written.
    struct State {
        std::optional<std::string> saved;
        std::optional<std::string> savedKeyText;
        bool isNew{true};
        NEBSnapshot original;
        std::optional<ns::Dictionary> originalContents;  // the snapshot is refreshed in place: keep what it held
        std::shared_ptr<const ns::Dictionary> last;
        std::vector<ns::Value> key;
    };
    State captureState() const;
    void restoreState(const State& state);

protected:
    explicit NEBOrmModel(const NEBOrmClass& cls);
    // Called at the end of copyFromModel with includingAllColumns (so by copy()), `other` being of this record's
    // class or a descendant: a record copies here what it keeps beside its fields and must stay in step with
    // them (a companion record read once, whose date is one of the fields). Nothing by default.
    virtual void copyCompanionsFromModel(const NEBOrmModel& other) { (void)other; }

private:
    const ns::Value& columnValue(std::string_view column) const;
    // The value of the primary-key column at `index` in primaryKey(); nil for a name that is no field.
    const ns::Value& keyValue(std::size_t index) const;
    // Builds the snapshot left pending (see m_pendingSnapshot), if any.
    void buildPendingSnapshot() const {
        if (m_pendingSnapshot != PendingSnapshot::none) buildSnapshotFromValues();
    }
    void buildSnapshotFromValues() const;
    void fillSnapshotWithColumns(ns::Dictionary& snapshot) const;
    // The text hashCode() digests; none when no key column is set.
    std::optional<std::string> keyDigestText() const;
    // Whether the key text is that of the last save (as comparing their digests would tell).
    bool isSavedKey(const std::string& keyText) const;
    // Remembers the key text as saved; its digest is taken when saved() is first read.
    void setSavedKeyText(std::optional<std::string> keyText);
    void insertRow(NEBDbConnection& connection, bool addToLog, const std::optional<std::string>& keyText);
    void updateRow(NEBDbConnection& connection, bool addToLog, const std::string& keyText);

    const NEBOrmClass* m_class;
    std::vector<ns::Value> m_values;
    std::weak_ptr<NEBOrmModelDelegate> m_delegate;
    // The key digest as of the last save. A save keeps the key's text (m_savedKeyText) and leaves the digest to be
    // taken when saved() is first read: most records saved are never asked for it, and a save compares texts.
    mutable std::optional<std::string> m_saved;
    std::optional<std::string> m_savedKeyText;  // set: m_saved is its digest, or none yet while not taken
    bool m_isNew{true};
    // The snapshot, or what it is to be built from when first needed: every field that holds a value (a record
    // just read, see setOriginalRecordToCurrentValues) or the columns (a record just inserted, as
    // refreshOriginalRecord fills a new snapshot). Building it changes nothing a caller can see, so const
    // operations may do it (a record belongs to one thread at a time).
    enum class PendingSnapshot : unsigned char { none, everyField, columns };
    mutable NEBSnapshot m_original;
    mutable PendingSnapshot m_pendingSnapshot{PendingSnapshot::none};
    std::shared_ptr<const ns::Dictionary> m_last;
};

// ---- Declaration macros --------------------------------------------------------------------------------------

#define NEB_NO_COLUMNS(X)
// The change-log columns every log class adds before its record's columns.
#define NEB_LOG_COLUMNS(X)                             \
    X(log_id, setLog_id, NSNumber)                     \
    X(log_action, setLog_action, NSString)             \
    X(log_date, setLog_date, NSDate)                   \
    X(log_transfer, setLog_transfer, NSNumber)         \
    X(log_transfer_date, setLog_transfer_date, NSDate) \
    X(log_transfer2, setLog_transfer2, NSNumber)       \
    X(log_transfer2_date, setLog_transfer2_date, NSDate)

#define NEB_DETAIL_SLOT_ENUM(name, setter, type) kSlot_##name,
#define NEB_DETAIL_FIELD_DECL(name, setter, type) NEBOrmColumnDecl{#name, #type},
#define NEB_DETAIL_ACCESSORS(name, setter, type)                                  \
    const ns::Value& name() const { return slotValue(kSlotBase + kSlot_##name); } \
    void setter(ns::Value value) { setSlotValue(kSlotBase + kSlot_##name, std::move(value)); }

#define NEB_RECORD(Class, Parent, COLUMNS)                                                                     \
public:                                                                                                        \
    using Super = Parent;                                                                                      \
    enum OwnSlot : std::size_t { COLUMNS(NEB_DETAIL_SLOT_ENUM) kOwnSlotCount_ };                               \
    static constexpr std::size_t kSlotBase = Parent::kSlotBase + Parent::kOwnSlotCount;                        \
    static constexpr std::size_t kOwnSlotCount = kOwnSlotCount_;                                               \
    static constexpr std::array<NEBOrmColumnDecl, kOwnSlotCount> kOwnFields{{COLUMNS(NEB_DETAIL_FIELD_DECL)}}; \
    static const NEBOrmClass& staticOrmClass();                                                                \
    Class() : Class(staticOrmClass()) {}                                                                       \
    COLUMNS(NEB_DETAIL_ACCESSORS)                                                                              \
                                                                                                               \
protected:                                                                                                     \
    explicit Class(const NEBOrmClass& cls) : Parent(cls) {}                                                    \
                                                                                                               \
public:

// Defines the class description (in the record's .cpp) and registers it when the library loads.
#define NEB_RECORD_DEFINE(Class, ...)                                                                           \
    const NEBOrmClass& Class::staticOrmClass() {                                                                \
        static const NEBOrmClass cls(                                                                           \
            #Class, &Class::Super::staticOrmClass(),                                                            \
            [] { return std::static_pointer_cast<NEBOrmModel>(std::make_shared<Class>()); }, Class::kOwnFields, \
            Class::kSlotBase, NEBOrmClass::Configure(__VA_ARGS__));                                             \
        return cls;                                                                                             \
    }                                                                                                           \
    [[maybe_unused]] static const NEBOrmClass& nebRecordRegistration_##Class = Class::staticOrmClass();
