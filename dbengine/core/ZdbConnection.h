// ZdbConnection: abstract base of every driver connection: the parsed
// connect string, login, character set, nested transactions, quoting, the
// data source's types, and the cursors and tables made on it.
#pragma once

#include "dbengine/core/CommandParser.h"
#include "dbengine/core/ZdbColumns.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/core/ZdbObj.h"
#include "dbengine/core/ZdbTypeInfo.h"
#include "dbengine/sql/ZdbSqlTarget.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/Export.h"

#include <vector>

namespace qk {

class ZdbCursor;
class ZdbDatabaseImpl;
class ZdbTable;

// Kind of cursor a driver makes; passed through to the drivers.
using ZdbCursorType = int32_t;

class QK_EXPORT ZdbConnection : public ZdbObj, public ZdbSqlTarget {
public:
    // Options never written back into a driver's own connect text.
    static constexpr const char* ENGINE_OPTIONS = "TYP;OWNER;TABLE;CHARSET;TBL_FILTER";

    ZdbConnection(const String& connect, const ZdbDatabaseImpl* database);
    ~ZdbConnection() override;

    bool Open() override;
    bool Close() override;
    void Delete() override;

    [[nodiscard]] virtual bool IsCapable(ZdbCapability capability) const;
    [[nodiscard]] virtual long GetDatabaseLimits(ZdbDatabaseLimit limit) const;
    virtual bool GetDatabaseName(String& name, bool first);
    // Table names one by one (`first` starts over); false at the end.
    virtual bool GetTableName(String& name, String& remarks, bool first, ZdbTableType type) = 0;
    [[nodiscard]] virtual long MaxColumnsInTable() const;
    virtual bool Open(const String& connect);
    virtual bool SetIsolationLevel(ZdbIsolationLevel level);
    // A new cursor registered on this connection, or null (status says why).
    virtual ZdbCursor* CreateCursor(ZdbCursorObject object, ZdbCursorType type,
                                    uint16_t options) = 0;
    virtual bool ExecuteSQL(const String& sql);
    // The result columns `sql` would produce, or null.
    virtual ZdbColumnsRef DescribeResult(const String& sql, ZdbCursorObject kind);
    virtual ZdbTable* CreateTable() = 0;
    [[nodiscard]] String IdentifierQuotation(const String& name) const override;
    [[nodiscard]] virtual bool IsSQLNameValid(const String& name) const;
    [[nodiscard]] virtual String QuoteTableName(const String& name) const;

    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    [[nodiscard]] short TransactionDepth() const { return nTransactions; }

    bool operator==(const ZdbConnection& other) const { return Options() == other.Options(); }
    // The connect string recomposed from the parser, no option left out.
    [[nodiscard]] String Options() const;
    [[nodiscard]] const CommandParser& Parser() const { return m_parser; }
    [[nodiscard]] ZdbSqlParser* SqlParser() const override;
    [[nodiscard]] ZdbEnvironment& Environment() const { return *xEnvironment; }

    // Selects the character set by name; code 13 for an unknown name.
    bool SetCharacterSet(const String& name);
    [[nodiscard]] CharSet GetCharSet() const { return eCharSet; }
    static String StringQuotation(const String& text);

    const ZdbTypeInfoList& GetTypeInfo() const;
    [[nodiscard]] bool IsTypeAvailable(ZdbDatabaseType type) const;

    [[nodiscard]] const String& GetOwner() const { return aOwner; }
    [[nodiscard]] char GetCatalogSeparator() const override { return cCatalogSeparator; }
    [[nodiscard]] char GetIdentifierQuote() const { return cIdentifierQuote; }
    [[nodiscard]] const String& GetDatabaseName() const { return aDatabaseName; }
    [[nodiscard]] const String& GetNameCharacters() const { return aNameCharacters; }
    [[nodiscard]] ZdbIsolationLevel GetIsolationLevel() const { return eIsolationLevel; }

    // Lists kept by the cursors and tables themselves.
    void RegisterCursor(ZdbCursor* cursor);
    void UnregisterCursor(ZdbCursor* cursor);
    void RegisterTable(ZdbTable* table);
    void UnregisterTable(ZdbTable* table);
    [[nodiscard]] size_t CursorCount() const { return aCursors.size(); }
    [[nodiscard]] size_t TableCount() const { return aTables.size(); }

protected:
    virtual bool SetAutoCommit(bool on) = 0;
    virtual bool CommitImpl() = 0;
    virtual bool RollbackImpl() = 0;
    virtual bool OpenImpl() = 0;
    virtual bool CloseImpl() = 0;
    virtual bool CreateDatabaseImpl(const String& name, const String& options) = 0;
    virtual bool DropDatabaseImpl(const String& name) = 0;
    virtual bool UseDatabaseImpl(const String& name) = 0;
    virtual void FillTypeList(ZdbTypeInfoList& list) = 0;

    short nTransactions = 0;
    mutable ZdbTypeInfoList aTypeInfo;
    ZdbEnvironmentRef xEnvironment;
    CommandParser m_parser;
    String aOwner;
    char cCatalogSeparator = '.';
    char cIdentifierQuote = '"'; // 0: names are not quoted
    String aDatabaseName;
    CharSet eCharSet = CHARSET_SYSTEM;
    ZdbIsolationLevel eIsolationLevel = ZDB_ISOLATION_UNSET;
    String aNameCharacters;
    std::vector<ZdbTable*> aTables;   // not owned: each table deletes itself
    std::vector<ZdbCursor*> aCursors; // not owned: each cursor deletes itself
};

} // namespace qk
