// Damaged dBase tables: a table file shorter than its header says opens
// read-only with a warning naming the damage, and every change to it is
// refused with the file left as it was; a memo column whose memo file is
// gone takes no value; FIFOs named as table files are refused, not
// waited on. Each damaged file is made here from a good table that
// python3-dbfread reads whole.
#include "DbfTestSupport.h"

#include "dbengine/core/ZdbColumn.h"
#include "dbengine/core/ZdbCursor.h"
#include "platform/tools/ByteOrder.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

constexpr int ROWS = 150;

class DbfDamage : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_c = std::make_unique<DbfConnection>(m_dir.Path());
        ASSERT_NE(m_c->Get(), nullptr) << m_c->Error();
        auto t = m_c->Table();
        ASSERT_TRUE(t->Create("t"));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("K", ZDB_TYPE_CHAR, 10));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("N", ZDB_TYPE_DECIMAL, 5, 0));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("M", ZDB_TYPE_LONGVARCHAR));
        ASSERT_TRUE(t->Update()) << t->Status().aMessage;
        for (int k = 1; k <= ROWS; ++k)
            ASSERT_EQ(Execute("INSERT INTO t (K, N, M) VALUES ('k" + std::to_string(k) + "', " +
                              std::to_string(k) + ", 'memo " + std::to_string(k) + "')"),
                      "");
        m_good = ReadFile(m_dir.File("t.dbf"));
        m_memo = ReadFile(m_dir.File("t.dbt"));
    }
    std::string Execute(const std::string& sql) const { return m_c->Execute(sql); }
    // The number of records python3-dbfread reads from the table file.
    size_t PeerRows() const
    {
        const std::string view = DbfreadView(m_dir.File("t.dbf"));
        return size_t(std::count(view.begin(), view.end(), '\n'));
    }

    TempDir m_dir;
    std::unique_ptr<DbfConnection> m_c;
    std::string m_good;
    std::string m_memo;
};

TEST_F(DbfDamage, ShortFilesOpenReadOnlyAndRefuseEveryChange)
{
    ASSERT_EQ(PeerRows(), size_t(ROWS));
    const size_t header = uint8_t(m_good[8]) | size_t(uint8_t(m_good[9])) << 8;
    const size_t record = uint8_t(m_good[10]) | size_t(uint8_t(m_good[11])) << 8;
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* held; // what the warning says the file holds
    } cases[] = {
        {"cut inside record 41", [&](std::string& f) { f.resize(header + 40 * record + 7); },
         "the file holds 40"},
        {"cut after the header", [&](std::string& f) { f.resize(header); }, "the file holds 0"},
        {"record length FFFF", [](std::string& f) { Put16(f.data() + 10, 0xFFFF); },
         "the file holds 0"},
        {"count one too high",
         [](std::string& f) { f[4] = char(uint8_t(f[4]) + 1); }, // 150 < 256: one byte
         "counts 151 records, the file holds 150"},
    };
    const std::vector<std::string> changes = {
        "INSERT INTO t (K, N, M) VALUES ('new', 7, 'fresh memo')",
        "INSERT INTO t (K) VALUES ('new')",
        "UPDATE t SET N = 1",
        "UPDATE t SET K = 'x' WHERE N = 3",
        "DELETE FROM t",
        "DELETE FROM t WHERE N = 2",
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::string damaged = m_good;
        k.damage(damaged);
        WriteFile(m_dir.File("t.dbf"), damaged);

        auto t = m_c->Table();
        ASSERT_TRUE(t->Open("t"));
        EXPECT_EQ(t->Status().eCode, ZDB_SUCCESS_WITH_INFO);
        const std::string warning = t->Status().aMessage;
        EXPECT_NE(warning.find("t.dbf is damaged"), std::string::npos) << warning;
        EXPECT_NE(warning.find(k.held), std::string::npos) << warning;
        // A write lock is refused; under a read lock the hooks refuse.
        EXPECT_FALSE(t->Lock(0));
        EXPECT_NE(t->Status().aMessage.find("damaged"), String::npos) << t->Status().aMessage;
        ASSERT_TRUE(t->Lock(ZDB_LOCK_READONLY)) << t->Status().aMessage;
        ZdbRow row(t->DescribedColumns(), true);
        row.Variable(1)->PutString("direct");
        EXPECT_FALSE(t->InsertRow(row));
        EXPECT_NE(t->Status().aMessage.find("damaged"), String::npos) << t->Status().aMessage;
        t->Release();
        EXPECT_FALSE(t->Compress());
        EXPECT_NE(t->Status().aMessage.find("damaged"), String::npos) << t->Status().aMessage;

        for (const std::string& sql : changes) {
            const std::string error = Execute(sql);
            EXPECT_NE(error.find("t.dbf is damaged"), std::string::npos) << sql << ": " << error;
        }
        ZdbCursor* cur = m_c->Get()->CreateCursor(ZDB_CURSOR_ON_TABLE, 0, 0);
        ASSERT_TRUE(cur->Open("t"));
        EXPECT_FALSE(cur->SetUpdatable(true));
        cur->Delete();

        EXPECT_EQ(ReadFile(m_dir.File("t.dbf")), damaged);
        EXPECT_EQ(ReadFile(m_dir.File("t.dbt")), m_memo);
    }
}

TEST_F(DbfDamage, BytesAfterTheLastRecordAreNoDamage)
{
    // An end mark, and half a record an interrupted insert left uncounted.
    WriteFile(m_dir.File("t.dbf"), m_good + "\x1a" + std::string(9, 'x'));
    auto t = m_c->Table();
    ASSERT_TRUE(t->Open("t"));
    EXPECT_EQ(t->Status().eCode, ZDB_SUCCESS);
    ASSERT_EQ(Execute("INSERT INTO t (K, N, M) VALUES ('new', 7, 'fresh memo')"), "");
    ASSERT_EQ(Execute("DELETE FROM t WHERE N = 2"), "");
    const std::string view = DbfreadView(m_dir.File("t.dbf"));
    EXPECT_EQ(std::count(view.begin(), view.end(), '\n'), ROWS + 1);
    EXPECT_NE(view.find(" new|7|fresh memo\n"), std::string::npos);
    EXPECT_NE(view.find("*k2|2|memo 2\n"), std::string::npos);
}

TEST_F(DbfDamage, MemoColumnWithoutItsMemoFileTakesNoValue)
{
    fs::remove(m_dir.File("t.dbt"));
    const struct {
        const char* sql;
        const char* error; // "" for success
    } cases[] = {
        {"INSERT INTO t (K, N, M) VALUES ('new', 7, 'fresh memo')", "M cannot be written"},
        {"INSERT INTO t (K, M) VALUES ('new', NULL)", "M cannot be written"},
        {"UPDATE t SET M = 'other' WHERE N = 1", "M cannot be written"},
        {"UPDATE t SET M = NULL WHERE N = 1", "M cannot be written"},
        {"INSERT INTO t (K, N) VALUES ('new', 7)", ""},
        {"UPDATE t SET K = 'first' WHERE N = 1", ""},
    };
    for (const auto& k : cases) {
        const std::string error = Execute(k.sql);
        if (*k.error == 0)
            EXPECT_EQ(error, "") << k.sql;
        else
            EXPECT_NE(error.find(k.error), std::string::npos) << k.sql << ": " << error;
    }
    // Through the table's own hooks: a value is refused; a NULL only where
    // the record holds a memo the missing file would lose.
    auto t = m_c->Table();
    ASSERT_TRUE(t->Open("t"));
    ASSERT_TRUE(t->Lock(0));
    ZdbRow row(t->DescribedColumns(), true);
    row.Variable(3)->PutString("direct");
    EXPECT_FALSE(t->InsertRow(row));
    EXPECT_NE(t->Status().aMessage.find("memo file"), String::npos) << t->Status().aMessage;
    ASSERT_TRUE(t->SeekRow(ZDB_POS_ABSOLUTE, 1));
    row.Variable(3)->PutNull();
    EXPECT_FALSE(t->UpdateRow(row, nullptr));
    ASSERT_TRUE(t->SeekRow(ZDB_POS_ABSOLUTE, ROWS + 1));
    EXPECT_TRUE(t->UpdateRow(row, nullptr)) << t->Status().aMessage;
    t->Release();

    // With the memo file back every memo is there, the new row has none.
    WriteFile(m_dir.File("t.dbt"), m_memo);
    const std::string view = DbfreadView(m_dir.File("t.dbf"));
    EXPECT_EQ(std::count(view.begin(), view.end(), '\n'), ROWS + 1);
    EXPECT_NE(view.find(" first|1|memo 1\n"), std::string::npos) << view.substr(0, 200);
    EXPECT_NE(view.find(" new|7|NULL\n"), std::string::npos);
}

TEST_F(DbfDamage, FifosAreRefusedWithoutBlocking)
{
    const auto fifo = [&](const std::string& name) {
        fs::remove(m_dir.File(name));
        return mkfifo(m_dir.File(name).c_str(), 0600) == 0;
    };
    ASSERT_TRUE(fifo("p.dbf"));
    {
        auto t = m_c->Table();
        EXPECT_FALSE(t->Open("p"));
        EXPECT_NE(t->Status().aMessage.find("p.dbf is not a regular file"), String::npos)
            << t->Status().aMessage;
    }
    // Companion files: an index list, a rebuild's intent file and the memo
    // file; the table opens without what they would give.
    WriteFile(m_dir.File("tk.ndx"), "");
    for (const char* name : {"t.inf", "t.dbf.swap", "tk.ndx", "t.dbt"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fifo(name));
        if (std::string(name) == "tk.ndx")
            WriteFile(m_dir.File("t.inf"), "[dBase III]\nNDX1=tk.ndx\n");
        auto t = m_c->Table();
        ASSERT_TRUE(t->Open("t")) << t->Status().aMessage;
        EXPECT_EQ(Execute("SELECT COUNT(*) FROM t WHERE K = 'k7'"), "");
        fs::remove(m_dir.File(name));
    }
    auto t = m_c->Table();
    ASSERT_TRUE(fifo("t.dbt"));
    ASSERT_TRUE(t->Open("t"));
    EXPECT_EQ(t->Status().eCode, ZDB_SUCCESS_WITH_INFO);
    EXPECT_NE(t->Status().aMessage.find("t.dbt is not a regular file"), String::npos)
        << t->Status().aMessage;
}

} // namespace
} // namespace qk::test
