// libFuzzer harness for NDX index files and index list files: the input is
// read as a list file, then as an index that is opened, searched, walked
// (also as the order check walks it), checked and changed (insert and
// delete), which must end without a crash or a loop whatever the bytes, and
// without growing the file by more than the insert needs.
#include "dbengine/drivers/ndx/ZdbNDXList.h"
#include "dbengine/drivers/ndx/ZdbNDXTree.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        char name[] = "/tmp/qkndxfuzzXXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        return std::string(name);
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    (void)qk::ZdbNDXList::Files(qk::DirEntry(path.c_str()));
    qk::ZdbNDXTree tree(qk::CHARSET_IBMPC_437);
    if (!tree.Open(path, false))
        return 0;
    const uint16_t length = tree.Header().keyLength;
    qk::ZdbNDXNode key{7, std::string(length, 'A'), 0};
    bool found = false;
    tree.Find(key, found);
    qk::ZdbNDXTree::Cursor c;
    tree.First(c);
    for (int n = 0; n < 100000 && tree.Next(c); ++n) {
    }
    tree.Seek(c, [&](const qk::ZdbNDXNode& e) { return tree.CompareKeys(e.key, key.key) >= 0; });
    for (int n = 0; n < 100000 && tree.Next(c); ++n) {
    }
    // The order check's walk ends by itself on any tree: a loop is cut by
    // the page count, never by the visitor.
    std::string last;
    tree.ForEachKey([&](std::string_view k) {
        (void)tree.CompareKeys(last, k);
        last.assign(k);
        return true;
    });
    tree.Check(nullptr, true);
    tree.Insert(key);
    tree.Delete(key, found);
    tree.Close();
    // One insert adds at most a page per level and a root: the file never
    // grows by more, whatever its header claims.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && uint64_t(st.st_size) > size + 34 * 512)
        std::abort();
    return 0;
}
