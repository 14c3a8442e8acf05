// RegisterBuiltinDrivers: the one list of the engine's built-in drivers.
//
// The engine core knows drivers only through the factories registered on
// an environment; the core never names a driver. This unit is compiled into
// libdbengine itself (not taken from an archive), so its one load-time step
// always runs: it hands the list to the core before any host can make an
// environment.
#include "dbengine/ZdbBuiltinDrivers.h"

#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/drivers/dbf/ZdbDBFConnection.h"
#include "dbengine/drivers/flat/ZdbFLATConnection.h"
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"

namespace qk {

void RegisterBuiltinDrivers(ZdbEnvironment& environment)
{
    ZdbFLATConnection::Register(environment); // TYP=TXT
    ZdbDBFConnection::Register(environment);  // TYP=DBF
    ZdbODBCConnection::Register(environment); // TYP=ODBC
}

namespace {

[[maybe_unused]] const bool DRIVERS_INSTALLED =
    (ZdbEnvironment::SetBuiltinDrivers(&RegisterBuiltinDrivers), true);

} // namespace

} // namespace qk
