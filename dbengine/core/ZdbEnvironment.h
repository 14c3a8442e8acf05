// ZdbEnvironment: the one process-wide root of the engine: resource texts,
// the SQL parser, the host's callback links, the connection factory by the
// connect string's TYP and the registry of loaded database documents.
#pragma once

#include "dbengine/base/ZdbResMgrRef.h"
#include "dbengine/base/ZdbStatus.h"
#include "platform/tools/Export.h"
#include "platform/tools/Link.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qk {

class ResMgr;
class ZdbConnection;
class ZdbDatabase;
class ZdbDatabaseImpl;
class ZdbSqlParser;

class QK_EXPORT ZdbEnvironment {
public:
    // Makes a driver connection for a connect string; used for the types
    // registered with RegisterDriver.
    using DriverFactory =
        std::function<ZdbConnection*(const String& connect, const ZdbDatabaseImpl* database)>;
    // Registers the drivers an engine is built with on a new environment.
    using BuiltinDrivers = void (*)(ZdbEnvironment& environment);

    ZdbEnvironment();
    ZdbEnvironment(const ZdbEnvironment&) = delete;
    ZdbEnvironment& operator=(const ZdbEnvironment&) = delete;
    virtual ~ZdbEnvironment();

    uint32_t nRefCount = 1;   // live ZdbEnvironmentRef objects
    Link aProgressLink;       // called with the busy object
    Link aBeginLink;          // before a long operation
    Link aEndLink;            // after a long operation
    Link aPasswordLink;       // called with a String* to fill; 0 cancels
    Link aCreateDatabaseLink; // returns a ZdbDatabase* (or null)
    ZdbStatus aStatus;
    void* hODBCEnvironment = nullptr; // set by the ODBC driver on first use

    // The connection for a connect string's TYP, not open yet, owned by the
    // caller (dispose of it with Delete()); null for an unknown TYP (status
    // stays 10) or when the driver's constructor failed (status copied).
    ZdbConnection* CreateConnection(const String& connect, const ZdbDatabaseImpl* database);
    ZdbConnection* CreateConnection(const String& connect)
    {
        return CreateConnection(connect, nullptr);
    }
    ZdbConnection* CreateConnection(const ZdbConnection& other);

    // "DBF;TXT;ODBC".
    [[nodiscard]] String ServerTypes();
    // Data-source names of a driver type; "0" for an unknown type.
    [[nodiscard]] String ServerNames(const String& type);

    // Adds a driver type beside the built-in ones (a later registration of
    // the same name, compared ignoring case, replaces the earlier one).
    void RegisterDriver(const String& type, DriverFactory factory);
    // Sets what every environment made afterwards runs first to register
    // its built-in drivers. The engine library sets it once, where it is
    // assembled; without it an environment knows only what RegisterDriver
    // adds.
    static void SetBuiltinDrivers(BuiltinDrivers registration);

    [[nodiscard]] ZdbSqlParser* SqlParser() const { return pSqlParser.get(); }
    [[nodiscard]] const ResMgr* GetResMgr() const { return pResMgr.Get(); }
    // The engine text of `id`; empty when there is none.
    [[nodiscard]] String GetText(uint16_t id) const;

    // Database documents by file name (the extension "zdb" is implied).
    // GetDatabase and OpenDatabase hand out the registered handle of the
    // file with one reference taken for the caller, who gives it back with
    // ReleaseReference(); null when the document cannot be loaded (opened),
    // with the reason in aStatus. The other operations answer true when
    // aStatus ends with code 10 or 11.
    ZdbDatabase* GetDatabase(const String& name);
    ZdbDatabase* OpenDatabase(const String& name);
    bool CreateDatabase(const String& name, const String& title, const String& connect);
    bool AlterDatabase(const String& name, const String& connect);
    bool DropDatabase(const String& name);
    String GetDatabaseConnectStr(const String& name);
    bool AlterDatabaseName(const String& name, const String& newName);
    bool AlterDatabaseTitle(const String& name, const String& title);

    // A new handle from aCreateDatabaseLink, else a plain ZdbDatabase; no
    // reference taken, not registered.
    ZdbDatabase* CreateDB();

    // Registry of loaded documents (not owned).
    [[nodiscard]] ZdbDatabase* FindDB(const String& name) const;
    [[nodiscard]] ZdbDatabase* FindDB(ZdbDatabase* db) const;
    void Register(ZdbDatabase* db);
    void Release(ZdbDatabase* db);
    [[nodiscard]] const std::vector<ZdbDatabase*>& Databases() const { return aDatabases; }

private:
    // The registered handle of `name`, loaded and registered when needed;
    // no reference taken.
    ZdbDatabase* LoadDB(const String& name);
    // Runs `op` on the handle of `name` while holding a reference to it.
    template <typename Op> bool WithDatabase(const String& name, Op op);

    struct Driver {
        String type;
        DriverFactory factory;
    };

    ZdbResMgrRef pResMgr; // the engine's texts, open while the environment lives
    std::unique_ptr<ZdbSqlParser> pSqlParser;
    std::vector<ZdbDatabase*> aDatabases;
    std::vector<Driver> m_drivers;
};

} // namespace qk
