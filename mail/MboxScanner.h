// MboxScanner: one pass over a UNIX mailbox ("From " lines between
// messages) that finds every message and its Message-ID.
//
// A message starts at a line beginning "From " at the start of the file or
// directly after an empty line; it ends before the empty line that precedes
// the next such line (or at the end of the file, less a last empty line,
// as python3 mailbox reads it). Header field names are
// matched without regard to case, and only in the header section (up to the
// first empty line of the message), so a body line "Message-Id: x" is body.
// Lines may end in LF or CRLF.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qk {

struct MboxMessage {
    uint64_t offset = 0; // of the "From " line
    uint64_t length = 0; // bytes up to (not including) the separating empty line
    String messageId;    // the Message-ID field's value, unfolded and trimmed; may be empty
};

class QK_EXPORT MboxScanner {
public:
    [[nodiscard]] static std::vector<MboxMessage> Scan(std::string_view data);
};

} // namespace qk
