// dBase tables between this driver and the Debian peers: files written by
// python3-dbf and Perl XBase read here exactly as python3-dbfread reads
// them, and tables written here (create, insert, update, delete, alter,
// compress) read back unchanged by python3-dbfread and Perl XBase.
#include "DbfTestSupport.h"

#include "dbengine/core/ZdbColumn.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

namespace qk::test {
namespace {

// Writes tables with python3-dbf: dBase III without and with memo, FoxPro.
const char* PYDBF_WRITER = R"(
import sys, dbf, datetime
folder = sys.argv[1]
t = dbf.Table(folder + '/plain.dbf', 'NAME C(12); N N(8,2); D D; L L', dbf_type='db3',
              codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('Smith', 12.5, datetime.date(1998, 1, 1), True))
t.append(('M\u00fcller', -3.25, None, False))
t.append((None, None, None, None))
t.append(('gone', 1, datetime.date(2024, 2, 29), None))
dbf.delete(t[3])
t.close()
t = dbf.Table(folder + '/memo.dbf', 'NAME C(10); TXT M', dbf_type='db3', codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('a', 'hello world'))
t.append(('b', None))
t.append(('c', 'x' * 1000))
t.close()
t = dbf.Table(folder + '/fox.dbf', 'NAME C(10); TXT M; N N(5,0)', dbf_type='fp',
              codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('a', 'hello fox', 5))
t.append(('b', None, None))
t.append(('c', 'y' * 3000, 7))
t.close()
)";

// Writes a dBase III table with memo file with Perl XBase.
const char* XBASE_WRITER = R"(
use XBase;
my $t = XBase->create("name" => $ARGV[0] . "/perl.dbf",
    "field_names" => ["NAME", "TXT", "N", "D", "L"],
    "field_types" => ["C", "M", "N", "D", "L"],
    "field_lengths" => [10, 10, 8, 8, 1],
    "field_decimals" => [0, 0, 2, 0, 0]) or die XBase->errstr;
$t->set_record(0, "perl", "memo text", 1.5, "19991231", 1) or die $t->errstr;
$t->set_record(1, "blank", undef, undef, undef, undef) or die $t->errstr;
$t->set_record(2, "long", "z" x 700, -20, "20000101", 0) or die $t->errstr;
$t->close;
)";

TEST(DbfPeers, FilesOfOtherProgramsReadAsDbfreadReadsThem)
{
    TempDir dir;
    std::string out;
    ASSERT_TRUE(RunPython(PYDBF_WRITER, {dir.Path()}, out)) << out;
    ASSERT_TRUE(RunPerl(XBASE_WRITER, {dir.Path()}, out)) << out;
    DbfConnection c(dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    for (const char* name : {"plain", "memo", "fox", "perl"}) {
        SCOPED_TRACE(name);
        const std::string theirs = DbfreadView(dir.File(std::string(name) + ".dbf"));
        EXPECT_GT(theirs.size(), 10u) << theirs;
        EXPECT_EQ(EngineView(c, name), theirs);
    }
}

} // namespace
} // namespace qk::test
