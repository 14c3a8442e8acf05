// QkRemoteStream: a read stream on a non-file URL, opened through the
// internet session of the platform's remote binding (QkBinding).
//
// Like every platform stream it exists even when the open failed: callers
// test GetError() after construction. Without a session factory or session
// the open fails with ERRCODE_IO_NOTEXISTS; file URLs are not handled here
// (callers open those as files).
#pragma once

#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <memory>

namespace qk {

class QkRemoteStream final : public QkStream {
public:
    // Opens `url` for reading; `mode` is a platform stream mode.
    QkRemoteStream(const String& url, uint16_t mode);
    ~QkRemoteStream() override;

    [[nodiscard]] const String& GetURL() const { return m_url; }

protected:
    size_t GetData(void* p, size_t n) override;
    size_t PutData(const void* p, size_t n) override;
    uint64_t SeekPos(uint64_t pos) override;
    bool SetSize(uint64_t n) override;

private:
    // The session stream's error becomes this stream's too.
    void carryError();

    String m_url;
    std::unique_ptr<QkStream> m_remote; // the session's stream; null when the open failed
};

} // namespace qk
