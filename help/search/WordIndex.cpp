// WordIndex: buckets in memory, the file reader and writer, and search.
//
// Every read goes through BinaryReader, so counts and positions from the
// file are checked against its size before anything is allocated. A bucket
// that fails to read is left empty and the index becomes invalid, so the
// next search rebuilds it. Store writes a temporary file beside the index
// and renames it over the old one: a reader never sees half an index.
#include "help/search/WordIndex.h"

#include "platform/controls/SearchText.h"
#include "platform/tools/BinaryReader.h"
#include "platform/tools/QkFileStream.h"
#include "platform/tools/QkStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace qk {

namespace {

constexpr char STAMP_MAGIC[4] = {'Q', 'k', 'W', 'X'};
constexpr uint32_t STAMP_VERSION = 1;
constexpr uint64_t STAMP_SIZE = 32;
// The header is 112 bytes: the magic and 27 bucket positions. The first bucket of a fresh file
// starts here, which is the 0x70 in the header's example; seven empty buckets of 2 bytes each put
// bucket 7 at 0x7E.
constexpr uint64_t HEADER_SIZE = 4 + 4 * WordIndex::BUCKETS;

uint64_t fnv1a(std::string_view s)
{
    // These are the 64-bit FNV-1a offset basis and prime. Each byte is XORed in and then
    // multiplied, so the hash depends on byte order.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

bool readStamp(BinaryReader& r, WordIndexStamp& stamp)
{
    // The stamp is the last 32 bytes. A file too small for the header plus a stamp cannot carry
    // one, so the seek never lands inside the bucket positions.
    if (r.Size() < HEADER_SIZE + STAMP_SIZE || !r.Seek(r.Size() - STAMP_SIZE))
        return false;
    char magic[4];
    uint32_t version = 0;
    uint32_t lo = 0, hi = 0;
    if (!r.ReadBytes(magic, 4) || std::memcmp(magic, STAMP_MAGIC, 4) != 0 || !r.Read(version) ||
        version != STAMP_VERSION)
        return false;
    uint64_t* fields[] = {&stamp.urlHash, &stamp.fileSize, &stamp.modTime};
    for (uint64_t* f : fields) {
        if (!r.Read(lo) || !r.Read(hi))
            return false;
        *f = uint64_t(lo) | (uint64_t(hi) << 32);
    }
    return true;
}

void writeU64(QkStream& s, uint64_t v)
{
    s << uint32_t(v & 0xFFFFFFFFu) << uint32_t(v >> 32);
}

} // namespace

WordIndexStamp WordIndexStamp::ForFile(const String& fileURL, const String& path)
{
    WordIndexStamp stamp;
    stamp.urlHash = fnv1a(fileURL);
    struct stat st {};
    // When stat fails, size and time stay 0 and only the URL hash tells versions apart. The time
    // joins seconds and nanoseconds into one nanosecond count.
    if (::stat(path.c_str(), &st) == 0) {
        stamp.fileSize = uint64_t(st.st_size);
        stamp.modTime = uint64_t(st.st_mtim.tv_sec) * 1000000000ull + uint64_t(st.st_mtim.tv_nsec);
    }
    return stamp;
}

WordIndex::WordIndex(const String& fileName, std::optional<WordIndexStamp> stamp)
    : aFileName(fileName), m_stamp(stamp)
{
    QkFileStream in(fileName,
                    STREAM_STD_READ | STREAM_NOCREATE | QkFileStream::STREAM_REGULAR_ONLY);
    if (in.IsOpen() && IsUsableImage(in, m_stamp))
        bValid = 1;
}

bool WordIndex::IsUsableImage(QkStream& in, const std::optional<WordIndexStamp>& stamp)
{
    in.Seek(0);
    BinaryReader r(in);
    uint32_t magic = 0;
    if (!r.Read(magic) || magic != MAGIC || r.Size() < HEADER_SIZE)
        return false;
    // Without a stamp only the magic and the size are checked, so any file with the magic is
    // accepted, whatever help file it was built from.
    if (stamp) {
        WordIndexStamp found;
        if (!readStamp(r, found) || !(found == *stamp))
            return false;
    }
    return true;
}

WordIndex::~WordIndex() = default;

uint16_t WordIndex::GetIndexId(char c1, char /*c2*/)
{
    // The cast to signed char makes bytes above 127 negative, so they fall to OTHER_BUCKET like
    // capitals and digits. The second character is not used.
    const int d = int(static_cast<signed char>(c1)) - 'a';
    return d >= 0 && d <= 25 ? uint16_t(d) : OTHER_BUCKET;
}

WordIndex::Bucket& WordIndex::GetIndex(const String& word)
{
    return GetIndex(GetIndexId(word.empty() ? '\0' : word[0]));
}

WordIndex::Bucket& WordIndex::GetIndex(uint16_t bucket)
{
    if (bucket >= BUCKETS)
        bucket = OTHER_BUCKET;
    // A bucket is read from the file only on first use and then kept, so later calls see the words
    // added in memory.
    if (!aBuckets[bucket]) {
        aBuckets[bucket] = std::make_unique<Bucket>();
        if (!readBucket(bucket, *aBuckets[bucket])) {
            aBuckets[bucket]->clear();
            bValid = 0;
        }
    }
    return *aBuckets[bucket];
}

// True when the bucket was read or there is no usable file to read from.
bool WordIndex::readBucket(uint16_t bucket, Bucket& out) const
{
    QkFileStream in(aFileName,
                    STREAM_STD_READ | STREAM_NOCREATE | QkFileStream::STREAM_REGULAR_ONLY);
    // The file is reopened on every bucket load. A missing file is no error; it just gives an
    // empty bucket.
    return !in.IsOpen() || ReadBucket(in, bucket, out);
}

bool WordIndex::ReadBucket(QkStream& in, uint16_t bucket, Bucket& out)
{
    if (bucket >= BUCKETS)
        return false;
    in.Seek(0);
    BinaryReader r(in);
    uint32_t magic = 0, pos = 0;
    if (!r.Read(magic) || magic != MAGIC)
        return true; // no index file: an empty bucket is right
    uint16_t n = 0;
    // CheckCount rejects a count whose records cannot fit in the bytes left, at least 4 bytes per
    // record (a String length and an id count), before any record is read.
    if (!r.Seek(4 + 4 * uint64_t(bucket)) || !r.Read(pos) || !r.Seek(pos) || !r.Read(n) ||
        !r.CheckCount(n, /*String length + id count*/ 4))
        return false;
    for (uint16_t i = 0; i < n; ++i) {
        String word;
        uint16_t k = 0;
        if (!r.Read(word) || !r.Read(k) || !r.CheckCount(k, 4))
            return false;
        // A word listed twice in the image keeps only the ids of its first record. Binary-search
        // placement leaves those ids ascending and without repeats, whatever their order in the
        // file.
        auto [it, inserted] = out.try_emplace(word);
        std::vector<uint32_t>& ids = it->second;
        for (uint16_t j = 0; j < k; ++j) {
            uint32_t id = 0;
            if (!r.Read(id))
                return false;
            if (inserted) {
                const auto at = std::lower_bound(ids.begin(), ids.end(), id);
                if (at == ids.end() || *at != id)
                    ids.insert(at, id);
            }
        }
    }
    return true;
}

void WordIndex::AddWords(const String& text, uint32_t topicId)
{
    size_t start = 0;
    // Using `<=` lets the piece after the last blank be handled; blanks in a row or at the ends
    // give empty pieces, which are skipped. Example: "see help." gives "see" and "help".
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == String::npos)
            end = text.size();
        std::string_view piece(text.data() + start, end - start);
        // Only one mark is cut: "end.," becomes "end.". A piece made only of the mark becomes
        // empty and is skipped.
        if (!piece.empty() && (piece.back() == '.' || piece.back() == ',' || piece.back() == ':'))
            piece.remove_suffix(1);
        if (!piece.empty()) {
            const String word(piece);
            std::vector<uint32_t>& ids = GetIndex(word)[word];
            // Appending is the common case when topics arrive in ascending order. Otherwise binary
            // search places the id; since the last id is not smaller, a position always exists,
            // and a repeated id is not added twice.
            if (ids.empty() || ids.back() < topicId) {
                ids.push_back(topicId);
            } else {
                const auto at = std::lower_bound(ids.begin(), ids.end(), topicId);
                if (*at != topicId)
                    ids.insert(at, topicId);
            }
        }
        start = end + 1;
    }
    bValid = 1;
}

bool WordIndex::Store()
{
    // Every bucket is loaded first, since one never touched would be written empty and its words
    // lost. The 16-bit limits are checked before any file is opened.
    for (uint16_t b = 0; b < BUCKETS; ++b) {
        GetIndex(b);
        if (aBuckets[b]->size() > 0xFFFF)
            return false;
        for (const auto& [word, ids] : *aBuckets[b])
            if (ids.size() > 0xFFFF || word.size() > 0xFFFF)
                return false;
    }
    const String temp(aFileName + ".tmp");
    {
        // The per-user folder may not exist yet on a first search.
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(aFileName.c_str()).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
        QkFileStream out(temp, STREAM_WRITE | STREAM_TRUNC);
        if (!out.IsOpen())
            return false;
        out << MAGIC;
        // Bucket positions are written as zeros and patched once each bucket's place is known.
        for (uint16_t b = 0; b < BUCKETS; ++b)
            out << uint32_t(0);
        for (uint16_t b = 0; b < BUCKETS; ++b) {
            // Each bucket goes at the current end. After its records the stream seeks back to
            // write the bucket's position, and the next SeekToEnd returns to the end.
            const uint64_t pos = out.SeekToEnd();
            const Bucket& bucket = *aBuckets[b];
            out << uint16_t(bucket.size());
            for (const auto& [word, ids] : bucket) {
                out << word << uint16_t(ids.size());
                for (uint32_t id : ids)
                    out << id;
            }
            out.Seek(4 + 4 * uint64_t(b));
            out << uint32_t(pos);
        }
        out.SeekToEnd();
        if (m_stamp) {
            out.Write(STAMP_MAGIC, 4);
            out << STAMP_VERSION;
            writeU64(out, m_stamp->urlHash);
            writeU64(out, m_stamp->fileSize);
            writeU64(out, m_stamp->modTime);
        }
        // Positions are stored as u32, so a file longer than 0xFFFFFFFF bytes is refused. On any
        // failure the temporary file is deleted and the old index is left as it was.
        const bool ok = out.Flush() && out.Sync() && out.GetError() == ERRCODE_NONE &&
                        out.Tell() <= 0xFFFFFFFFu;
        out.Close();
        if (!ok) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), aFileName.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void WordIndex::Search(const String& pattern, SortedULongs& ids)
{
    const auto addAll = [&ids](const std::vector<uint32_t>& found) {
        for (uint32_t id : found)
            ids.Insert(id);
    };
    const size_t n = pattern.GetTokenCount(' ');
    for (size_t t = 0; t < n; ++t) {
        const String token = pattern.GetToken(t, ' ');
        if (token.empty())
            continue;
        // A token starting with \< (more than two characters) is anchored at a word start. With \>
        // at the end as well (more than four characters) it names one exact word.
        const bool startMark = token.size() > 2 && token.compare(0, 2, "\\<") == 0;
        if (startMark && token.size() > 4 && token.compare(token.size() - 2, 2, "\\>") == 0) {
            // An exact word: the pattern's escapes removed.
            String word;
            // Example: \<a\.b\> has the body a\.b; dropping each backslash that has a character
            // after it gives the word a.b.
            const std::string_view body(token.data() + 2, token.size() - 4);
            for (size_t i = 0; i < body.size(); ++i) {
                if (body[i] == '\\' && i + 1 < body.size())
                    ++i;
                word += body[i];
            }
            const Bucket& bucket = GetIndex(word);
            const auto it = bucket.find(word);
            if (it != bucket.end())
                addAll(it->second);
            continue;
        }
        const qk::SearchText searcher(SearchParam(token, SEARCH_REGEXP));
        const auto scan = [&](uint16_t b) {
            for (const auto& [word, found] : GetIndex(b))
                if (searcher.Matches(word))
                    addAll(found);
        };
        if (startMark) {
            // The bucket of the first character after "\<" (after an escape: the escaped one).
            const char c = token[2] == '\\' && token.size() > 3 ? token[3] : token[2];
            scan(GetIndexId(c));
        } else {
            for (uint16_t b = 0; b < BUCKETS; ++b)
                scan(b);
        }
    }
}

} // namespace qk
