// ZdbDBFConnection: the dBase driver's connection (TYP=DBF): a file
// connection over a folder of dBase tables (default extension "dbf"; default
// character set IBMPC_437). COMPRESS=1 compresses every table of the folder
// when the connection opens.
#pragma once

#include "dbengine/drivers/file/ZdbFILEConnection.h"

namespace qk {

class ZdbEnvironment;

class ZdbDBFConnection : public ZdbFILEConnection {
public:
    ZdbDBFConnection(const String& connect, const ZdbDatabaseImpl* database);
    ~ZdbDBFConnection() override;

    [[nodiscard]] bool IsCapable(ZdbCapability capability) const override;
    [[nodiscard]] long GetDatabaseLimits(ZdbDatabaseLimit limit) const override;
    ZdbTable* CreateTable() override;
    // Compresses every table of the folder; the names that failed are
    // reported as warning 11.
    void Compress();

    // Makes `environment` create this connection for TYP=DBF.
    static void Register(ZdbEnvironment& environment);

protected:
    bool OpenImpl() override;
    void FillTypeList(ZdbTypeInfoList& list) override;
};

} // namespace qk
