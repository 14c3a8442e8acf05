// The word index reader under arbitrary input: the image check with and
// without a stamp, all 27 buckets, and the words read added to an index
// that is then searched for one of them. Only exact lookups: a pattern
// search would spend each run compiling the same regular expression.
// Nothing may crash, over-allocate or leak.
#include "help/fuzz/WordIndexFuzzTarget.h"

#include "help/base/SortedULongs.h"
#include "help/search/WordIndex.h"
#include "platform/tools/QkMemoryStream.h"

namespace qk {

size_t WordIndexFuzzOne(const uint8_t* data, size_t size)
{
    if (size > WORDINDEX_FUZZ_MAX_INPUT)
        return 0;
    QkMemoryStream in(data, size);
    (void)WordIndex::IsUsableImage(in, std::nullopt);
    (void)WordIndex::IsUsableImage(in, WordIndexStamp{.urlHash = 1, .fileSize = 2, .modTime = 3});

    // An index without a file: its buckets start empty and take the words.
    WordIndex live{String()};
    size_t words = 0;
    String probe("help");
    for (uint16_t b = 0; b < WordIndex::BUCKETS; ++b) {
        WordIndex::Bucket bucket;
        if (!WordIndex::ReadBucket(in, b, bucket))
            bucket.clear(); // as the index does with a damaged bucket
        words += bucket.size();
        for (const auto& [word, ids] : bucket) {
            if (!ids.empty())
                live.AddWords(word, ids.front());
            if (word.find_first_of(" \\") == String::npos && word.size() > 1)
                probe = word;
        }
    }
    String pattern("\\<");
    pattern += probe;
    pattern += "\\>";
    SortedULongs ids;
    live.Search(pattern, ids);
    return words;
}

} // namespace qk
