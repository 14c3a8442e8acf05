// WordIndex: the full-text index of a help document: every word of its
// topics with the ids of the topics holding it, kept per user in a file
// and loaded one bucket (first letter) at a time.
//
// Word index file. Integers little-endian; a String is a u16 byte count and
// the text in windows-1252 (the stream form of the compiled help file).
//
//   OFFSET        SIZE  DESCRIPTION
//   0             4     magic 0x33124711
//   4 + 4*i       4     absolute position of bucket i, i = 0..26
//   (bucket)            u16 n, then n word records in byte order of the word:
//                         String word, u16 k, k x u32 topic id (ascending)
//   end - 32      32    stamp (written by us after bucket 26; readers that
//                       follow the positions never look at it):
//                         4  "QkWX"
//                         4  stamp version (1)
//                         8  FNV-1a hash of the help file's URL
//                         8  size of the help file in bytes
//                         8  modification time of the help file (ns)
//
// Bucket i (0..25) holds the words starting with 'a' + i; bucket 26 every
// other word (capitals, digits, bytes above 127, the empty word).
//
// Example, one word "help" in topic 7, other buckets empty:
//   11 47 12 33 | 70 00 00 00 ... (27 positions) | ... bucket 7 at 0x7E:
//   01 00 | 04 00 68 65 6C 70 | 01 00 | 07 00 00 00
#pragma once

#include "help/base/SortedULongs.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qk {

class QkStream;

// What ties an index file to one version of one help file.
struct WordIndexStamp {
    uint64_t urlHash = 0;
    uint64_t fileSize = 0;
    uint64_t modTime = 0;
    bool operator==(const WordIndexStamp&) const = default;

    // The stamp of the help file `fileURL` at path `path` as it is now.
    [[nodiscard]] static WordIndexStamp ForFile(const String& fileURL, const String& path);
};

class QK_EXPORT WordIndex {
public:
    static constexpr uint32_t MAGIC = 0x33124711;
    static constexpr uint16_t BUCKETS = 27;
    static constexpr uint16_t OTHER_BUCKET = 26;

    using Bucket = std::map<String, std::vector<uint32_t>>; // word -> ascending ids

    // Opens the file to check its magic; with a stamp, the file's stamp must
    // match too, else the index counts as missing.
    explicit WordIndex(const String& fileName, std::optional<WordIndexStamp> stamp = std::nullopt);
    ~WordIndex();
    WordIndex(const WordIndex&) = delete;
    WordIndex& operator=(const WordIndex&) = delete;

    [[nodiscard]] const String& GetFileName() const { return aFileName; }
    // True when the file was usable, or once AddWords has run.
    [[nodiscard]] bool IsValid() const { return bValid != 0; }

    [[nodiscard]] static uint16_t GetIndexId(char c1, char c2 = 0);
    // The bucket of the word's first character, loaded when needed.
    Bucket& GetIndex(const String& word);
    Bucket& GetIndex(uint16_t bucket);

    // Adds every blank-separated word of `text` (one trailing '.', ',' or
    // ':' cut off; empty pieces skipped) with the topic id.
    void AddWords(const String& text, uint32_t topicId);
    // Writes the whole index. False when the file cannot be written, or a
    // bucket holds more words than its 16-bit count can say.
    bool Store();
    // Adds the ids of every word matching a blank-separated token of the
    // pattern ("\<word\>": exact lookup; "\<wo...": one bucket by regular
    // expression; other tokens: every bucket).
    void Search(const String& pattern, SortedULongs& ids);

    // The reader of an index image (the file's bytes behind any stream).
    // Whether it starts with the magic and has room for the bucket
    // positions; with a stamp, whether it ends with that stamp.
    [[nodiscard]] static bool IsUsableImage(QkStream& in,
                                            const std::optional<WordIndexStamp>& stamp);
    // Adds bucket `bucket` of the image to `out`. An image without the magic
    // has no buckets (true, nothing added); false when the image is damaged.
    static bool ReadBucket(QkStream& in, uint16_t bucket, Bucket& out);

private:
    bool readBucket(uint16_t bucket, Bucket& out) const;

    String aFileName;
    std::array<std::unique_ptr<Bucket>, BUCKETS> aBuckets;
    uint8_t bValid = 0;
    std::optional<WordIndexStamp> m_stamp;
};

} // namespace qk
