// Compound files exchanged with tools nobody here wrote: Python's olefile
// reads what we write; Perl's OLE::Storage_Lite writes what we read.
#include "StorageTestUtil.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

using test::TempDir;

// Prints every element as "path|kind|hex of content", then the root class id
// and the user type name from the "\1CompObj" stream (parsed by the script
// from the published layout, not by us).
const char* OLEFILE_DUMP = R"PY(
import sys, struct, olefile
ole = olefile.OleFileIO(sys.argv[1])
for entry in sorted(ole.listdir(streams=True, storages=True)):
    path = '/'.join(entry)
    kind = ole.get_type(entry)
    if kind == olefile.STGTY_STREAM:
        print('%s|stream|%s' % (path, ole.openstream(entry).read().hex()))
    else:
        print('%s|storage|' % path)
print('clsid|' + ole.root.clsid)
data = ole.openstream('\x01CompObj').read()
n = struct.unpack_from('<I', data, 28)[0]
print('type|' + data[32:32 + n - 1].decode('cp1252'))
)PY";

TEST(StorageInterop, OlefileReadsWhatWeWrite)
{
    TempDir dir;
    const String file = dir.File("ours.zdb");
    {
        QkStorage root(file, 0x103, 6);
        root.SetClass(*QkGlobalName::FromString("{91B54A60-C097-11D0-AA75-00A0248AA7BC}"), 0,
                      "Marvek");
        auto dirStream = root.OpenStream("Dir", 0x803);
        *dirStream << uint32_t(2349) << String("Table");
        auto table = root.OpenStorage("2349", 0x802, 2);
        auto big = table->OpenStorage("197", 0x803)->OpenStream("Content", 0x803);
        const std::string blob(5000, 'z'); // a regular-sector stream
        big->Write(blob.data(), blob.size());
        root.OpenStorage("1117", 0x802, 2);
        ASSERT_TRUE(root.Commit());
    }
    std::string out;
    ASSERT_EQ(test::RunScript("/usr/bin/python3", OLEFILE_DUMP, {file}, out), 0) << out;
    EXPECT_NE(out.find("1117|storage|\n2349|storage|\n2349/197|storage|\n"), std::string::npos)
        << out;
    std::string hexBlob;
    for (int i = 0; i < 5000; ++i)
        hexBlob += "7a";
    EXPECT_NE(out.find("2349/197/Content|stream|" + hexBlob + "\n"), std::string::npos);
    EXPECT_NE(out.find("Dir|stream|2d09000005005461626c65\n"), std::string::npos) << out;
    EXPECT_NE(out.find("clsid|91B54A60-C097-11D0-AA75-00A0248AA7BC\n"), std::string::npos) << out;
    EXPECT_NE(out.find("type|Marvek\n"), std::string::npos) << out;
}

// Writes a file with nested storages, a small and a large stream and a
// "\1CompObj" stream in the published layout with the type "Gorda".
const char* PERL_WRITER = R"PL(
use OLE::Storage_Lite;
sub u { OLE::Storage_Lite::Asc2Ucs($_[0]) }
my $compobj = pack('vvVV', 1, 0xFFFE, 0x0A03, 0xFFFFFFFF)
    . pack('H*', '604AB59197C0D011AA7500A0248AA7BC')
    . pack('V', 6) . "Gorda\0" . pack('V', 0) . pack('V', 0);
my $t = [0, 0, 0, 1, 0, 100];
my $sub = OLE::Storage_Lite::PPS::Dir->new(u('Query'), $t, $t,
    [ OLE::Storage_Lite::PPS::File->new(u('SQL'), "\x01select 1") ]);
my $root = OLE::Storage_Lite::PPS::Root->new($t, $t, [
    OLE::Storage_Lite::PPS::File->new(u("\x01CompObj"), $compobj),
    OLE::Storage_Lite::PPS::File->new(u('KolbiDocument'), "Version=0x0002;Title"),
    OLE::Storage_Lite::PPS::File->new(u('Big'), 'q' x 9000),
    $sub ]);
$root->save($ARGV[0]) or die "save failed";
print "ok\n";
)PL";

TEST(StorageInterop, WeReadWhatPerlWrites)
{
    TempDir dir;
    const String file = dir.File("perl.zdb");
    std::string out;
    ASSERT_EQ(test::RunScript("/usr/bin/perl", PERL_WRITER, {file}, out), 0) << out;
    {
        QkStorage root(file, 0x105);
        ASSERT_EQ(root.GetError(), ERRCODE_NONE);
        EXPECT_EQ(root.GetUserName(), "Gorda");
        // The directory entry's class id counts (this writer always puts a
        // fixed one there), not the copy in the "\1CompObj" header.
        EXPECT_EQ(root.GetClassName().ToString(), "{00020900-0000-0000-C000-000000000046}");
        QkStorageInfoList list;
        root.FillInfoList(list);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].aName, "Big");
        EXPECT_EQ(list[0].nSize, 9000u);
        EXPECT_EQ(list[1].aName, "Query");
        EXPECT_TRUE(list[1].bIsStorage);
        EXPECT_EQ(list[2].aName, "KolbiDocument");
        String line;
        EXPECT_TRUE(root.OpenStream("KolbiDocument", 0x105)->ReadLine(line));
        EXPECT_EQ(line, "Version=0x0002;Title");
        auto sql = root.OpenStorage("query", 0x101)->OpenStream("sql", 0x101);
        uint8_t flag = 0;
        *sql >> flag;
        EXPECT_EQ(flag, 1);
    }
    // And what we write back from it still reads in olefile.
    {
        QkStorage root(file, 0x807, 4);
        auto s = root.OpenStream("KolbiDocument", 0x80B);
        s->WriteString("Version=0x0002;New");
        ASSERT_TRUE(root.Commit());
    }
    const char* check = R"PY(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
print(ole.openstream('KolbiDocument').read().decode(), len(ole.openstream('Big').read()),
      ole.openstream('Query/SQL').read()[1:].decode(), ole.root.clsid)
)PY";
    ASSERT_EQ(test::RunScript("/usr/bin/python3", check, {file}, out), 0) << out;
    EXPECT_EQ(out, "Version=0x0002;New 9000 select 1 00020900-0000-0000-C000-000000000046\n");
}

} // namespace
} // namespace qk
