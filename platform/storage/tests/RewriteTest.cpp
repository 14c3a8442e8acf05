// Files written by other tools survive being opened, changed and committed:
// Python's olefile and libgsf's own `gsf` tool see the same tree, stream
// bytes, class ids, state bits, timestamps and "\1CompObj" bytes afterwards.
#include "StorageTestUtil.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qk {
namespace {

using test::TempDir;

// One line per element, the root first: path, type, class id, state bits,
// both timestamps and the content ("\1CompObj" in full, others as a digest).
const char* OLEFILE_ENTRIES = R"PY(
import sys, hashlib, olefile
ole = olefile.OleFileIO(sys.argv[1])
def line(path, e):
    content = ''
    if e.entry_type == olefile.STGTY_STREAM:
        data = ole.openstream(path).read()
        content = data.hex() if path[-1] == '\x01CompObj' else hashlib.sha1(data).hexdigest()
    return '%s|%d|%s|%x|%d|%d|%s' % ('/'.join(path), e.entry_type, e.clsid, e.dwUserFlags,
                                     e.createTime, e.modifyTime, content)
print(line(['.'], ole.root))
for path in sorted(ole.listdir(streams=True, storages=True)):
    print(line(path, ole.direntries[ole._find(path)]))
)PY";

std::string olefileEntries(const String& file)
{
    std::string out;
    EXPECT_EQ(test::RunScript("/usr/bin/python3", OLEFILE_ENTRIES, {file}, out), 0) << out;
    return out;
}

std::string gsfList(const String& file)
{
    std::string out;
    EXPECT_EQ(test::RunScript("/bin/sh", "exec gsf list \"$1\" 2>&1", {file}, out), 0) << out;
    return out;
}

// Opens `file` for writing, rewrites the first stream of the root with its
// own bytes and commits: the whole file is written anew, nothing changes.
void touchAndCommit(const String& file)
{
    QkStorage root(file, 0x807, STORAGE_TRANSACTED);
    ASSERT_EQ(root.GetError(), ERRCODE_NONE);
    QkStorageInfoList list;
    root.FillInfoList(list);
    const auto first = std::find_if(list.begin(), list.end(),
                                    [](const QkStorageInfo& i) { return !i.bIsStorage; });
    ASSERT_NE(first, list.end());
    auto s = root.OpenStream(first->aName, 0x803);
    std::string bytes(first->nSize, '\0');
    ASSERT_EQ(s->Read(bytes.data(), bytes.size()), bytes.size());
    s->Seek(0);
    s->Write(bytes.data(), bytes.size());
    ASSERT_EQ(s->GetError(), ERRCODE_NONE);
    ASSERT_TRUE(root.Commit());
}

// Gives the directory entry named `name` (found by its UTF-16 name and name
// length) a class id and state bits, as a tool that sets them would.
void setEntryFields(const String& file, const std::string& name, uint8_t idByte, uint32_t state)
{
    std::string bytes = test::ReadFile(file);
    const size_t at = test::FindEntry(bytes, name);
    ASSERT_NE(at, std::string::npos) << name;
    for (size_t i = 0; i < 16; ++i)
        bytes[at + 0x50 + i] = char(idByte + i);
    Put32(bytes.data() + at + 0x60, state);
    test::WriteFile(file, bytes);
}

TEST(StorageRewrite, ForeignFilesKeepEverythingTheyHeld)
{
    TempDir dir;
    struct Case {
        const char* tool;
        const char* interpreter;
        const char* script;
        const char* mustHold; // shows the fixture has what is to be kept
    } cases[] = {
        {"msibuild", "/bin/sh",
         "cd \"$(dirname \"$1\")\" && printf 'Name\\tValue\\ns72\\tl0\\nProperty\\tName\\n"
         "Foo\\tBar\\n' > Property.idt && msibuild \"$1\" -i Property.idt && "
         "msibuild \"$1\" -s Title Author ';1033' '{11111111-2222-3333-4444-555555555555}'",
         ".|5|000C1084-0000-0000-C000-000000000046|"},
        {"OLE::Storage_Lite", "/usr/bin/perl", test::PERL_DOCUMENT, "|0100feff030a0000feffffff"},
        {"xlwt", "/usr/bin/python3",
         "import sys, xlwt\nw = xlwt.Workbook()\nw.add_sheet('A').write(0, 0, 'hi')\n"
         "w.save(sys.argv[1])\n",
         "Workbook|2|"},
    };
    for (const auto& c : cases) {
        const String file = dir.File(std::string(c.tool).substr(0, 3) + ".doc");
        std::string out;
        ASSERT_EQ(test::RunScript(c.interpreter, c.script, {file}, out), 0) << c.tool << out;
        if (std::string(c.tool) == "OLE::Storage_Lite")
            setEntryFields(file, "Query", 0x40, 0x15);
        const std::string before = olefileEntries(file);
        const std::string listBefore = gsfList(file);
        ASSERT_NE(before.find(c.mustHold), std::string::npos) << c.tool << "\n" << before;

        const std::string bytesBefore = test::ReadFile(file);
        touchAndCommit(file);
        ASSERT_NE(test::ReadFile(file), bytesBefore) << c.tool << ": the file was not rewritten";
        EXPECT_EQ(olefileEntries(file), before) << c.tool;
        EXPECT_EQ(gsfList(file), listBefore) << c.tool;
    }
}

// The Storage_Lite document's entries as olefile sees them carry the
// timestamps and the sub-storage's class id and state bits it was given.
TEST(StorageRewrite, FixtureHoldsWhatTheRewriteMustKeep)
{
    TempDir dir;
    const String file = dir.File("perl.doc");
    std::string out;
    ASSERT_EQ(test::RunScript("/usr/bin/perl", test::PERL_DOCUMENT, {file}, out), 0) << out;
    setEntryFields(file, "Query", 0x40, 0x15);
    const std::string entries = olefileEntries(file);
    EXPECT_NE(entries.find("Query|1|43424140-4544-4746-4849-4A4B4C4D4E4F|15|"), std::string::npos)
        << entries;
    EXPECT_EQ(entries.find("Query|1|43424140-4544-4746-4849-4A4B4C4D4E4F|15|0|0|"),
              std::string::npos)
        << "the storage has timestamps\n"
        << entries;
}

// Changing the class information rewrites "\1CompObj" with the new class id,
// type and directory-entry class id, and keeps the reserved marker, the
// clipboard format name and the program ids it did not change.
TEST(StorageRewrite, ChangedClassInformationKeepsForeignFields)
{
    TempDir dir;
    const String file = dir.File("perl.doc");
    std::string out;
    ASSERT_EQ(test::RunScript("/usr/bin/perl", test::PERL_DOCUMENT, {file}, out), 0) << out;
    const auto id = *QkGlobalName::FromString("{91B54A60-C097-11D0-AA75-00A0248AA7BC}");
    {
        QkStorage root(file, 0x807, STORAGE_TRANSACTED);
        EXPECT_EQ(root.GetUserName(), "Gorda Document");
        EXPECT_EQ(root.GetFormat(), 0u); // a named format has no number
        root.SetClass(id, 0, "Kolbi");
        ASSERT_TRUE(root.Commit());
    }
    const char* check = R"PY(
import sys, struct, olefile
ole = olefile.OleFileIO(sys.argv[1])
d = ole.openstream('\x01CompObj').read()
def text(at, unit):
    n = struct.unpack_from('<I', d, at)[0]
    raw = d[at + 4:at + 4 + n * unit]
    return raw.decode('cp1252' if unit == 1 else 'utf-16-le').rstrip('\0'), at + 4 + n * unit
at = 28
fields = []
for unit in (1, 1, 1):
    t, at = text(at, unit)
    fields.append(t)
marker = struct.unpack_from('<I', d, at)[0]
at += 4
for unit in (2, 2, 2):
    t, at = text(at, unit)
    fields.append(t)
print(d[8:12].hex(), d[12:28].hex(), '|'.join(fields), hex(marker), at == len(d), ole.root.clsid)
)PY";
    ASSERT_EQ(test::RunScript("/usr/bin/python3", check, {file}, out), 0) << out;
    EXPECT_EQ(out, "feffffff 604ab59197c0d011aa7500a0248aa7bc "
                   "Kolbi|GordaDoc|Gorda.Document.8|Kolbi|GordaDoc|Gorda.Document.8 0x71b239f4 "
                   "True 91B54A60-C097-11D0-AA75-00A0248AA7BC\n");
}

// Past about 7 MB the FAT no longer fits the header's list and continues in
// DIFAT sectors: such a file reads whole and rewrites with its entries kept.
TEST(StorageRewrite, FilesWithDifatSectors)
{
    TempDir dir;
    const String file = dir.File("big.doc");
    std::string out;
    ASSERT_EQ(test::RunScript("/usr/bin/perl", test::PERL_DOCUMENT, {file}, out), 0) << out;
    const std::string big(9 << 20, 'x');
    {
        QkStorage root(file, 0x803, STORAGE_TRANSACTED);
        auto s = root.OpenStream("Big", 0x803);
        s->Write(big.data(), big.size());
        ASSERT_TRUE(root.Commit());
    }
    const std::string before = olefileEntries(file);
    ASSERT_NE(before.find("Big|2||0|0|0|"), std::string::npos) << before;
    touchAndCommit(file);
    EXPECT_EQ(olefileEntries(file), before);
    QkStorage root(file, 0x105);
    EXPECT_EQ(root.GetError(), ERRCODE_NONE);
}

} // namespace
} // namespace qk
