// Helpers of the full-text search of a help document (HelpDocInfo::StartSearch).
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <vector>

namespace qk {

class HelpDocInfo;

// Inserts `topicId` into `ids`, which is kept in ascending title order
// without regard to case; an equal title goes after the entry the binary
// search stopped at.
QK_EXPORT void AddTopicIdOrderedByTitle(HelpDocInfo* doc, uint32_t topicId,
                                        std::vector<uint32_t>& ids);

// The word index file of a help document: the user storage's name with the
// extension replaced by the language code + "x".
[[nodiscard]] QK_EXPORT String GetWordIndexFileName(const HelpDocInfo& doc);

} // namespace qk
