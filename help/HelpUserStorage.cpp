// HelpUserStorage: reading and writing the two user streams.
//
// The storage is opened and released inside each call; releasing the root
// writes it (the platform storage replaces the file atomically). A writer
// opens exclusively, so a second process saving at the same moment fails
// (and says so through the result) instead of mixing the files.
#include "help/HelpUserStorage.h"

#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/BinaryReader.h"
#include "platform/tools/DirEntry.h"

#include <algorithm>
#include <functional>

namespace qk {

namespace {

constexpr uint16_t MODE_READ = STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE; // 0x0105
constexpr uint16_t MODE_STORAGE_WRITE = STREAM_READWRITE | STREAM_SHARE_DENYALL;      // 0x0803
constexpr uint16_t MODE_STREAM_WRITE =
    STREAM_WRITE | STREAM_SHARE_DENYREAD | STREAM_SHARE_DENYALL; // 0x0A02
constexpr size_t STREAM_BUFFER = 1024;
constexpr uint64_t BOOKMARK_MIN_RECORD = 2 + 4 + 4 + 2;
constexpr uint64_t ANNOTATION_MIN_RECORD = 2 + 4;

// Reads the count and version at the start of `stream` and hands the rest
// to `readRecords`.
void readContent(QkStream& stream, const std::function<void(BinaryReader&, uint32_t)>& readRecords)
{
    BinaryReader reader(stream);
    uint32_t count = 0;
    uint16_t version = 0;
    if (reader.Read(count) && reader.Read(version))
        readRecords(reader, count);
}

// Calls `read` on the named stream of the storage at `path` when both can be
// opened for reading.
void readStream(const String& path, const char* name, const std::function<void(QkStream&)>& read)
{
    if (!DirEntry(path).Exists(FSYS_KIND_FILE))
        return;
    QkStorage storage(path, MODE_READ);
    if (storage.GetError() != ERRCODE_NONE || !storage.IsStream(String(name)))
        return;
    QkRef<QkStorageStream> stream = storage.OpenStream(String(name), MODE_READ);
    if (!stream || stream->GetError() != ERRCODE_NONE)
        return;
    stream->SetBufferSize(STREAM_BUFFER);
    read(*stream);
}

// Opens the storage for writing (making its folder when missing) and either
// removes the stream (`empty`) or replaces its content through `writeRecords`.
bool writeStream(const String& path, const char* name, bool empty,
                 const std::function<void(QkStream&)>& writeRecords)
{
    DirEntry folder = DirEntry(path).GetPath();
    if (!folder.Exists(FSYS_KIND_DIR) && !folder.MakeDir())
        return false;
    QkStorage storage(path, MODE_STORAGE_WRITE);
    if (storage.GetError() != ERRCODE_NONE)
        return false;
    if (empty) {
        if (storage.IsContained(String(name)) && !storage.Remove(String(name)))
            return false;
        return storage.Commit();
    }
    QkRef<QkStorageStream> stream = storage.OpenStream(String(name), MODE_STREAM_WRITE);
    if (!stream || stream->GetError() != ERRCODE_NONE)
        return false;
    stream->SetBufferSize(STREAM_BUFFER);
    // Stale bytes of a longer earlier content must not survive the write.
    stream->SetStreamSize(0);
    stream->Seek(0);
    writeRecords(*stream);
    stream->Flush();
    const bool ok = stream->GetError() == ERRCODE_NONE;
    stream.Clear();
    return storage.Commit() && ok;
}

} // namespace

void HelpUserStorage::ReadBookmarks(const String& path, BookmarkList& list)
{
    readStream(path, BOOKMARKS_STREAM, [&](QkStream& s) { ReadBookmarks(s, list); });
}

void HelpUserStorage::ReadBookmarks(QkStream& stream, BookmarkList& list)
{
    readContent(stream, [&](BinaryReader& r, uint32_t count) {
        // A count larger than the stream can hold is damage: read what is there.
        count = uint32_t(std::min<uint64_t>(count, r.Remaining() / BOOKMARK_MIN_RECORD));
        for (uint32_t i = 0; i < count; ++i) {
            auto b = std::make_unique<Bookmark>();
            if (!r.Read(b->aTitle) || !r.Read(b->nTopicId) || !r.Read(b->nPos) || !r.Read(b->aURL))
                return;
            list.Insert(std::move(b));
        }
    });
}

bool HelpUserStorage::SaveBookmarks(const String& path, const BookmarkList& list)
{
    return writeStream(path, BOOKMARKS_STREAM, list.Count() == 0, [&](QkStream& s) {
        s << uint32_t(list.Count()) << BOOKMARKS_VERSION;
        for (size_t i = 0; i < list.Count(); ++i) {
            const Bookmark& b = *list.GetObject(i);
            s << b.aTitle << b.nTopicId << b.nPos << b.aURL;
        }
    });
}

void HelpUserStorage::ReadAnnotations(const String& path, AnnotationTable& table)
{
    readStream(path, ANNOTATIONS_STREAM, [&](QkStream& s) { ReadAnnotations(s, table); });
}

void HelpUserStorage::ReadAnnotations(QkStream& stream, AnnotationTable& table)
{
    readContent(stream, [&](BinaryReader& r, uint32_t count) {
        count = uint32_t(std::min<uint64_t>(count, r.Remaining() / ANNOTATION_MIN_RECORD));
        for (uint32_t i = 0; i < count; ++i) {
            String text;
            uint32_t id = 0;
            if (!r.Read(text) || !r.Read(id))
                return;
            table.Insert(id, std::make_unique<Annotation>(text, id));
        }
    });
}

bool HelpUserStorage::WriteAnnotations(const String& path, const AnnotationTable& table)
{
    return writeStream(path, ANNOTATIONS_STREAM, table.Count() == 0, [&](QkStream& s) {
        s << uint32_t(table.Count()) << ANNOTATIONS_VERSION;
        for (const auto& [id, a] : table.Entries())
            s << a->aText << id;
    });
}

} // namespace qk
