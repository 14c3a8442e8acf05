// MailTempFolder: the mail library's private folder for the files it makes
// (attachments and alternative parts of loaded mails, the sender's note
// file), and MailTempFile, one such file that is removed when the last
// holder lets it go.
//
// The folder is made once per process with mkdtemp, mode 0700, under
// $XDG_RUNTIME_DIR, else $XDG_CACHE_HOME (~/.cache), else $TMPDIR (/tmp);
// its owner and mode are checked after making it. Files in it are created
// with O_EXCL and mode 0600, so no other user can plant or read them. The
// library deletes only files it made there.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <memory>

namespace qk {

class QK_EXPORT MailTempFile {
public:
    explicit MailTempFile(String path) : m_path(std::move(path)) {}
    // Removes the file.
    ~MailTempFile();
    MailTempFile(const MailTempFile&) = delete;
    MailTempFile& operator=(const MailTempFile&) = delete;

    [[nodiscard]] const String& GetPath() const { return m_path; }
    // Hands the file over: it is no longer removed here.
    void Release() { m_path.clear(); }

private:
    String m_path;
};

class QK_EXPORT MailTempFolder {
public:
    // The folder's absolute path, made on first use; empty when it cannot
    // be made (or is not ours and private).
    [[nodiscard]] static const String& GetPath();

    // Creates a new empty file from `pattern`, whose '*' stands for the
    // generated part ("~mai*.tmp"). `ext`, when not empty, replaces the
    // pattern's extension; it must be 1-8 letters or digits, else the
    // pattern's stays. Answers the open descriptor (the caller closes it) and
    // the owning file, or -1 and null.
    static int CreateFile(const String& pattern, const String& ext,
                          std::shared_ptr<MailTempFile>& file);

    // Whether `ext` may become part of a file name here.
    [[nodiscard]] static bool IsSafeExtension(const String& ext);
};

} // namespace qk
