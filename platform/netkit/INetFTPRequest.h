// INetFTPRequest: a request of an FTP connection (made by the connection,
// reference-counted): a path, an id, and Start. INetFTPListRequest lists the
// entries of a folder whose names match a pattern; INetFTPRetrieveRequest
// fetches one file into QkLockBytes. Shared by libnetkit and its users.
#pragma once

#include "platform/netkit/INetFileInfo.h"
#include "platform/tools/QkLockBytes.h"
#include "platform/tools/QkRefBase.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class INetFTPRequest : public QkRefBase {
public:
    // An absolute path on the server ("/dir/" for a list, "/dir/file").
    virtual void SetPath(const String& path) = 0;
    [[nodiscard]] virtual const String& GetPath() const = 0;
    // Unique within the process, never 0.
    [[nodiscard]] virtual uint32_t GetId() const = 0;
    // Starts the request; false when it could not start (already running,
    // a path or host that is no FTP location, the connection aborted).
    // Its hints follow from the event loop.
    virtual bool Start() = 0;
};

class INetFTPListRequest : public INetFTPRequest {
public:
    [[nodiscard]] virtual const String& GetPattern() const = 0;
    // The entries of the last finished listing.
    [[nodiscard]] virtual const INetFileInfoList& GetEntries() const = 0;
};

class INetFTPRetrieveRequest : public INetFTPRequest {
public:
    // The bytes fetched so far (all of them after INETHINT_DONE); empty
    // again when the request starts anew.
    [[nodiscard]] virtual QkLockBytes* GetData() const = 0;
};

} // namespace qk
