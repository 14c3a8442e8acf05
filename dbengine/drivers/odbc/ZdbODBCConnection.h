// ZdbODBCConnection: the connection of the ODBC bridge (TYP=ODBC). It owns
// one ODBC connection handle on the process's shared environment handle,
// connects with SQLDriverConnect (every option but the engine's own goes to
// the driver manager), learns the data source's abilities at open and
// answers the engine's capability and limit questions from them. It makes
// the bridge's cursors and tables and answers the catalog listings.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "platform/tools/Export.h"

#include <cstdint>

namespace qk {

class ZdbEnvironment;

class QK_EXPORT ZdbODBCConnection : public ZdbConnection {
public:
    // Longest connect string handed to the driver manager.
    static constexpr size_t MAX_CONNECT_LENGTH = 2048;

    ZdbODBCConnection(const String& connect, const ZdbDatabaseImpl* database);
    ~ZdbODBCConnection() override;

    // Makes `environment` create this connection for TYP=ODBC and list the
    // driver manager's data sources.
    static void Register(ZdbEnvironment& environment);

    // The process's shared ODBC environment handle (loading the driver
    // manager on first need), or null when it cannot be had.
    static void* EnvironmentHandle();
    // Connects `connection` with `connect`; `silent` forbids any dialog.
    // Answers the ODBC return code of the connect.
    static int16_t OpenConnection(void* connection, const String& connect, bool silent);
    // Data sources of the driver manager, separated by the character 11,
    // each "name (description)" or the bare name.
    static String ServerNames(ZdbStatus& status);
    // Engine column type of an ODBC SQL type (22 for any other).
    static ZdbDatabaseType MapType(int16_t sqlType);

    [[nodiscard]] bool IsCapable(ZdbCapability capability) const override;
    [[nodiscard]] long GetDatabaseLimits(ZdbDatabaseLimit limit) const override;
    bool GetDatabaseName(String& name, bool first) override;
    bool GetTableName(String& name, String& qualifier, bool first, ZdbTableType type) override;
    bool SetIsolationLevel(ZdbIsolationLevel level) override;
    ZdbCursor* CreateCursor(ZdbCursorObject object, ZdbCursorType type, uint16_t options) override;
    ZdbTable* CreateTable() override;

    // SQLGetFunctions for one function id; false also when the call fails.
    bool IsODBCFunctionAvailable(uint16_t function) const;
    // SQLGetInfo in the widths ODBC defines; the value is written only on
    // success, except the flag form, which is true exactly for "Y".
    bool GetODBCInfo(uint16_t item, String& value) const;
    bool GetODBCInfo(uint16_t item, uint16_t& value) const;
    bool GetODBCInfo(uint16_t item, uint32_t& value) const;
    bool GetODBCInfo(uint16_t item, bool& value) const;
    // Whether every bit of `mask` is set in an integer information item.
    bool IsDriverCapable(uint16_t item, uint32_t mask) const;
    bool CheckODBCCapabilities();

    // A catalog cursor (statement, read-only, no emulation), or null.
    class ZdbODBCCursor* CreateCatalogCursor();
    // Whether data definition and manipulation can share a transaction.
    [[nodiscard]] bool HasDefinitionTransactions() const;

    // The connect string for the driver manager: every option but the
    // engine's own, without leading or trailing ";".
    [[nodiscard]] String ConnectStr() const;

    [[nodiscard]] void* GetEnvironmentHandle() const { return m_environment; }
    [[nodiscard]] void* GetConnectionHandle() const { return m_connection; }
    [[nodiscard]] uint32_t GetScrollConcurrency() const { return m_scrollConcurrency; }
    [[nodiscard]] uint32_t GetFetchDirection() const { return m_fetchDirection; }
    [[nodiscard]] uint16_t GetActiveStatementLimit() const { return m_activeStatements; }
    // SQLGetData may read a bound column again (SQL_GD_BOUND).
    [[nodiscard]] bool CanReadBoundColumns() const { return m_readBoundColumns; }
    // Statements that cursors allocated on the shared connection handle.
    uint16_t nSharedStatements = 0;

protected:
    bool SetAutoCommit(bool on) override;
    bool CommitImpl() override;
    bool RollbackImpl() override;
    bool OpenImpl() override;
    bool CloseImpl() override;
    bool CreateDatabaseImpl(const String& name, const String& options) override;
    bool DropDatabaseImpl(const String& name) override;
    bool UseDatabaseImpl(const String& name) override;
    void FillTypeList(ZdbTypeInfoList& list) override;

private:
    // Reads the owner or qualifier usage (SQL_OWNER_USAGE and
    // SQL_OWNER_TERM, or the qualifier pair) into `usage`.
    void ReadUsage(uint16_t usageItem, uint16_t termItem, bool clearOnFailure, uint32_t& usage);
    // The status of an ODBC call on this connection.
    bool SetStatus(int16_t returnCode) const;
    // SQLGetInfo into a buffer of `size` bytes.
    bool GetODBCInfo(uint16_t item, void* buffer, int16_t size) const;

    void* m_environment = nullptr; // shared; never freed here
    void* m_connection = nullptr;  // owned
    uint32_t m_scrollConcurrency = 1;
    uint32_t m_fetchDirection = 1;
    uint32_t m_qualifierUsage = 0;
    uint32_t m_ownerUsage = 0;
    uint32_t m_staticSensitivity = 0;
    uint32_t m_positionOperations = 0;
    bool m_readOnly = true;
    uint16_t m_activeStatements = 0;
    bool m_readBoundColumns = false;
    String m_tableNames;    // pending GetTableName answers, each followed by ";"
    String m_databaseNames; // pending GetDatabaseName answers
};

} // namespace qk
