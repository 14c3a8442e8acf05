// libFuzzer target over the help user streams: the same bytes read as the
// content of "Help-Bookmarks" and of "Help-Annotations" (the compound file
// around them has a target of its own).
#include "help/AnnotationTable.h"
#include "help/BookmarkList.h"
#include "help/HelpUserStorage.h"
#include "platform/tools/QkMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::QkMemoryStream bookmarks(data, size);
    qk::BookmarkList list;
    qk::HelpUserStorage::ReadBookmarks(bookmarks, list);

    qk::QkMemoryStream annotations(data, size);
    qk::AnnotationTable table;
    qk::HelpUserStorage::ReadAnnotations(annotations, table);
    return 0;
}
