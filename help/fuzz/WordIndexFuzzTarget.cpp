// The word index reader under arbitrary input: open, load all 27 buckets,
// search exactly and by pattern. Nothing may crash, over-allocate or leak.
#include "help/fuzz/WordIndexFuzzTarget.h"

#include "help/SortedULongs.h"
#include "help/search/WordIndex.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace qk {

size_t WordIndexFuzzOne(const uint8_t* data, size_t size)
{
    if (size > WORDINDEX_FUZZ_MAX_INPUT)
        return 0;
    char name[] = "/tmp/qkwordindex-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return 0;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    close(fd);
    size_t words = 0;
    {
        WordIndex index{String(std::string(name))};
        for (uint16_t b = 0; b < WordIndex::BUCKETS; ++b)
            words += index.GetIndex(b).size();
        SortedULongs ids;
        index.Search(String("\\<help\\> \\<a *x"), ids);
    }
    unlink(name);
    return words;
}

} // namespace qk
