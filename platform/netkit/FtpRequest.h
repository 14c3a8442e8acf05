// FtpRequest: libnetkit's FTP requests. FtpRequestBase holds what both kinds
// share (path, id, the connection that runs them); FtpListRequest keeps the
// entries it listed, FtpRetrieveRequest the bytes it fetched.
#pragma once

#include "platform/netkit/INetFTPRequest.h"

#include <atomic>

namespace qk::netkit {

class FtpConnection;

// A new id for a request or a connection: unique in the process, never 0.
uint32_t NewFtpId();

template <typename Interface> class FtpRequestBase : public Interface {
public:
    explicit FtpRequestBase(FtpConnection& connection) : m_connection(&connection), m_id(NewFtpId())
    {
    }
    void SetPath(const String& path) override { m_path = path; }
    [[nodiscard]] const String& GetPath() const override { return m_path; }
    [[nodiscard]] uint32_t GetId() const override { return m_id; }

protected:
    QkRef<QkRefBase> m_keep; // holds the connection while the request lives
    FtpConnection* m_connection;

private:
    String m_path;
    uint32_t m_id;
};

class FtpListRequest final : public FtpRequestBase<INetFTPListRequest> {
public:
    FtpListRequest(FtpConnection& connection, const String& pattern);
    bool Start() override;
    [[nodiscard]] const String& GetPattern() const override { return m_pattern; }
    [[nodiscard]] const INetFileInfoList& GetEntries() const override { return m_entries; }
    INetFileInfoList& Entries() { return m_entries; }

private:
    String m_pattern;
    INetFileInfoList m_entries;
};

class FtpRetrieveRequest final : public FtpRequestBase<INetFTPRetrieveRequest> {
public:
    explicit FtpRetrieveRequest(FtpConnection& connection);
    bool Start() override;
    [[nodiscard]] QkLockBytes* GetData() const override { return m_data.get(); }
    void NewData() { m_data = QkRef<QkLockBytes>(new QkLockBytes); }

private:
    QkRef<QkLockBytes> m_data{new QkLockBytes};
};

} // namespace qk::netkit
