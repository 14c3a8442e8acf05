// DocInfo: one document's summary as the host reads it and the document list
// shows it.
#pragma once

#include "platform/tools/Date.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"
#include "platform/tools/Time.h"

#include <array>
#include <cstdint>

namespace qk::docmgr {

// The size of a document the host could not read.
inline constexpr uint32_t DOC_SIZE_UNKNOWN = 0xFFFFFFFF;

// A plain record: the host fills the summary fields in ReadDocInfo; the
// library sets `file` (absolute) and `size` itself. Dates are YYYYMMDD
// numbers, times HHMMSShh; 0 means "not known".
struct QK_EXPORT DocInfo {
    // File "?", every text "?", size 0, dates and times 0.
    DocInfo();

    DirEntry file;
    uint32_t size = 0; // bytes; DOC_SIZE_UNKNOWN when the host could not read it
    String title;
    String topic;
    Date createdDate;
    Time createdTime;
    String createdBy;
    Date changedDate;
    Time changedTime;
    String changedBy;
    Date printedDate;
    Time printedTime;
    String printedBy;
    String description;         // up to 255 bytes survive the cache
    String keywords;            // up to 127 bytes survive the cache
    std::array<String, 4> info; // the four user fields; titles per group
};

} // namespace qk::docmgr
