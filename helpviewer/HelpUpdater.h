// HelpUpdater: applies fetched update archives to the update root: unpacks
// them (help files into their help folder, other files into the folder's
// document archive "zhelp"), carries out each archive's "update.inf"
// instructions on that archive, and recompiles the help files whose
// archives brought no compiled file.
//
// Everything is unpacked into a staging folder first (the document archives
// as copies changed there); only when every archive unpacked cleanly are the
// staged files moved into the update root, each replaced whole. A failure
// while unpacking leaves the installed files as they were.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qk {
class SimpleFileArchive;
}

namespace qk::viewer {

class HelpUpdater {
public:
    // `root`: the update root folder; `tempDir`: a private folder holding the
    // fetched archive i of a run as "qkhd_<i>"; `password` opens encrypted
    // entries.
    HelpUpdater(const String& root, const String& tempDir, const String& password);

    // What a caller shows: a status text, progress 0..100, and a pause for
    // the event loop between steps.
    std::function<void(const String&)> onStatus;
    std::function<void(uint16_t)> onProgress;
    std::function<void()> onReschedule;

    // Applies `archives` (server names, in the wizard's sorted order, the
    // i-th fetched into qkhd_<i>). False when unpacking failed (nothing was
    // installed; GetError() says why); compile failures are the compiler's
    // to report and do not make it fail.
    bool Run(const std::vector<String>& archives);
    [[nodiscard]] const String& GetError() const { return m_error; }

    // The "Archive" group of an update.inf on a document archive: DEL and
    // RENAME (see the .cpp).
    static void ApplyArchiveInstructions(SimpleFileArchive& archive, const String& infFile);

private:
    struct Staged;
    bool Unpack(const std::vector<String>& archives, Staged& staged);
    bool Install(const Staged& staged);
    void Compile(const std::vector<String>& archives, const Staged& staged);
    void Status(const String& text) const;
    void Progress(uint64_t done, uint64_t total) const;
    [[nodiscard]] String Temp(const String& name) const { return m_tempDir + "/" + name; }

    String m_root, m_tempDir, m_password, m_error;
};

} // namespace qk::viewer
