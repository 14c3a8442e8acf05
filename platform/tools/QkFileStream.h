// QkFileStream: a QkStream on a file, with the platform's open and share modes.
#pragma once

#include "platform/tools/QkStream.h"

#include <memory>
#include <string>
#include <vector>

namespace qk {

// Modes (StreamMode bits):
//   STREAM_READ / STREAM_WRITE   access; neither means read
//   STREAM_NOCREATE              writing does not create a missing file
//   STREAM_TRUNC                 a writable file is emptied on open
//   STREAM_SHARE_*               what other opens of the file may do while this
//                                one is open; no share bit means DENYNONE.
// Share modes hold across processes and between two opens in one process
// (non-blocking OFD locks): a conflicting open fails at once with
// ERRCODE_IO_LOCKVIOLATION and leaves the stream closed.
class QkFileStream final : public QkStream {
public:
    // A mode bit of file streams: open only a regular file. A FIFO, device
    // or socket is refused without waiting (the open does not block and
    // fstat decides).
    static constexpr uint16_t STREAM_REGULAR_ONLY = 0x1000;

    QkFileStream() = default;
    QkFileStream(const std::string& path, uint16_t mode);
    ~QkFileStream() override;

    // Opens `path`; false (and GetError set) on failure. An open stream is
    // closed first.
    bool Open(const std::string& path, uint16_t mode);
    // Writes what is buffered and closes; the share locks go with the file.
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
    [[nodiscard]] const std::string& GetFileName() const { return m_path; }
    [[nodiscard]] uint16_t GetStreamMode() const { return m_mode; }
    // Writes buffered data and asks the system to put the file on disk.
    bool Sync();

protected:
    size_t GetData(void* p, size_t n) override;
    size_t PutData(const void* p, size_t n) override;
    uint64_t SeekPos(uint64_t pos) override;
    bool FlushData() override;
    bool SetSize(uint64_t n) override;

private:
    // `writeOnly`: the descriptor was opened for writing alone.
    bool takeShareLocks(bool writeOnly);
    bool flushWrites();
    size_t bufferLimit() const;

    int m_fd = -1;
    std::string m_path;
    uint16_t m_mode = 0;
    bool m_canRead = false;
    bool m_canWrite = false;
    uint64_t m_filePos = 0;
    // Read-ahead: bytes of the file from m_readStart, m_readLength long, in
    // memory of m_readCapacity bytes.
    std::unique_ptr<char[]> m_readBuf;
    size_t m_readCapacity = 0;
    size_t m_readLength = 0;
    uint64_t m_readStart = 0;
    // Pending writes: bytes for the file from m_writeStart.
    std::vector<char> m_writeBuf;
    uint64_t m_writeStart = 0;
};

} // namespace qk
