// HelpUserStorage: the per-user store of a help document's bookmarks and
// annotations, a compound storage file "<name>.cfg" with two streams.
//
// Byte order little-endian; String = u16 byte count + cp1252 bytes.
//
// Stream "Help-Bookmarks":
//   OFFSET  SIZE    DESCRIPTION
//   0       4       count n
//   4       2       version, 600 written, not checked
//   6       ...     n records in list order: String title, u32 topic id,
//                   u32 scroll position, String URL
//
// Stream "Help-Annotations":
//   0       4       count n
//   4       2       version, 500 written, not checked
//   6       ...     n records in ascending topic-id order: String text,
//                   u32 topic id
//
// Example, one bookmark "Intro" on topic 100 at position 0, URL "":
//   01 00 00 00  58 02  05 00 49 6E 74 72 6F  64 00 00 00  00 00 00 00  00 00
//
// An empty list is stored by removing its stream. A write replaces the whole
// stream (it is truncated first). Reading stops at the first damaged record
// and keeps the records before it.
#pragma once

#include "help/AnnotationTable.h"
#include "help/BookmarkList.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

namespace qk {

class HelpUserStorage {
public:
    static constexpr char BOOKMARKS_STREAM[] = "Help-Bookmarks";
    static constexpr char ANNOTATIONS_STREAM[] = "Help-Annotations";
    static constexpr uint16_t BOOKMARKS_VERSION = 600;
    static constexpr uint16_t ANNOTATIONS_VERSION = 500;

    // Appends the stored bookmarks of the storage at `path` to `list`;
    // nothing when the storage or stream is missing or unreadable.
    static void ReadBookmarks(const String& path, BookmarkList& list);
    // Stores `list`; false when the storage could not be written (another
    // writer holds it, the folder cannot be made, ...).
    static bool SaveBookmarks(const String& path, const BookmarkList& list);
    // Adds the stored annotations; an id already in `table` keeps its entry.
    static void ReadAnnotations(const String& path, AnnotationTable& table);
    static bool WriteAnnotations(const String& path, const AnnotationTable& table);

    // The readers of one stream's content (count, version, records), which
    // the functions above run on the opened streams.
    static void ReadBookmarks(QkStream& stream, BookmarkList& list);
    static void ReadAnnotations(QkStream& stream, AnnotationTable& table);
};

} // namespace qk
