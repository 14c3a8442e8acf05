// HelpCompiler: compiles a help file (either form) into the compiled form.
//
// Files, all named like the input with another extension: the input
// (read), "qk_" (the new compiled file while it is written), "qkh" (the
// result: the finished "qk_" file renamed over it, so it is never seen
// half-written), "hcx" (extra infos, read when recompiling a "qkh" input),
// "log" (the log, written when no progress link is given).
//
// Extra-info file (INI):
//   [Update]   Title=, Copyright=, Index= (decimal start topic id)
//   [HelpIds]  <decimal id>=<URL relative to the help file's folder>
//
// Log line: the title, ":" added when it has neither ':' nor '.', padded
// with blanks to 30 characters, then the text.
#pragma once

#include "help/compiler/CreateQKHExtraInfo.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class Link;

class QK_EXPORT HelpCompiler {
public:
    // Errors are shown as error boxes through the platform's interaction
    // sink: RID_CANNOT_READ and RID_CANNOT_WRITE (see HelpResIds.h) with the
    // path, and "No language!".

    // Compiles `fileName` (an empty name compiles nothing). `version` is the
    // document version to write (0: none, or the input's own when
    // recompiling). `progress` (may be null) gets CreateQKHCallbackInfo*
    // calls; without it a log is kept and saved. `extra` (may be null)
    // belongs to the caller. True when the compiled file was written.
    // `output` (optional) names the compiled file instead of "qkh" beside
    // the input; it is then written as `output` + ".qk_" and renamed over
    // `output` when complete. Pages stay named relative to the input's folder.
    static bool CreateHTMLHelpFile(const String& fileName, uint16_t version, const Link* progress,
                                   CreateQKHExtraInfo* extra, const String& output = String());

    // Reads an extra-info file into `info`: non-empty values replace the
    // record's, the file's ids are appended.
    static void ReadExtraInfos(const String& fileName, CreateQKHExtraInfo& info);
};

} // namespace qk
