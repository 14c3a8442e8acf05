// TempFile: the temporary file a commit writes beside its document
// (".<name>.XXXXXX") before renaming it over the document.
//
// Its writer holds an OFD write lock on it from creation until the file is
// closed, so a temporary file that no one holds locked was left by a writer
// that died, and RemoveStale may take it away.
#pragma once

#include "platform/tools/ErrorCode.h"
#include "platform/tools/String.h"

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace qk {

class TempFile {
public:
    TempFile() = default;
    // Closes the file; removes it unless it was renamed.
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates the file beside `target` with `mode`, writes `bytes` and fsyncs
    // them. On failure nothing is left behind.
    [[nodiscard]] ErrCode Write(const String& target, const std::vector<uint8_t>& bytes,
                                mode_t mode);
    [[nodiscard]] const String& GetPath() const { return m_path; }
    // The file now has another name: the destructor only closes it.
    void Renamed() { m_renamed = true; }

    // Removes the temporary files of `target` whose writers are gone: the
    // name pattern (mkostemp's letters and digits, not all lower-case letters,
    // so ".report.zdb.backup" is left alone), empty or compound-file content,
    // owned by this user, locked by no one.
    static void RemoveStale(const String& target);

private:
    void discard();

    String m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

} // namespace qk
