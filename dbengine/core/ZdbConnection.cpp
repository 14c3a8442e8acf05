// ZdbConnection: the connection base.
//
// Only the outermost BeginTrans turns auto-commit off and only the last
// CommitTrans commits. The type list is asked of the driver whole, on first
// use, and forgotten by Close(): aTypeInfo is either empty or the driver's
// full list.
//
// Invariants:
//  1. nTransactions counts the open BeginTrans levels: it is never below 0,
//     and Close() and RollbackTrans() set it to 0.
//  2. Every cursor and table on the lists is alive and listed once; each
//     leaves the list in its Delete(), and Close() deletes those still on
//     them.
#include "dbengine/core/ZdbConnection.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbTable.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"
#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

ZdbConnection::ZdbConnection(const String& connect, const ZdbDatabaseImpl*)
    : m_parser(connect, ';', '=', true)
{
    aOwner = m_parser.OptionString("OWNER");
    // No CHARSET means the system set; a name we do not know refuses the
    // connection (the environment then reports this status).
    if (m_parser.OptionString("CHARSET").empty())
        return;
    if (!SetCharacterSet(m_parser.OptionString("CHARSET")))
        m_status.Set(
            ZDB_ERROR, "01000",
            ZdbStatus::CreateErrorMessage(ZdbResId(ZDB_TEXT_NOT_CONNECTED).ToString().c_str()), 0,
            m_parser.OptionString("CHARSET"));
}

ZdbConnection::~ZdbConnection() = default;

ZdbSqlParser* ZdbConnection::SqlParser() const
{
    return xEnvironment->SqlParser();
}

bool ZdbConnection::SetCharacterSet(const String& name)
{
    m_status.Clear();
    struct Entry {
        const char* name;
        CharSet set;
    };
    static const Entry TABLE[] = {
        {"ANSI", CHARSET_ANSI},           {"MAC", CHARSET_MAC},
        {"IBMPC", CHARSET_IBMPC_850},     {"DOS", CHARSET_IBMPC_850},
        {"IBMPC_437", CHARSET_IBMPC_437}, {"IBMPC_850", CHARSET_IBMPC_850},
        {"IBMPC_860", CHARSET_IBMPC_860}, {"IBMPC_861", CHARSET_IBMPC_861},
        {"IBMPC_863", CHARSET_IBMPC_863}, {"IBMPC_865", CHARSET_IBMPC_865},
        {"SYSTEM", CHARSET_SYSTEM},
    };
    for (const Entry& e : TABLE) {
        if (name.EqualsIgnoreCase(e.name)) {
            eCharSet = e.set;
            return true;
        }
    }
    m_status.eCode = ZDB_ERROR;
    return false;
}

bool ZdbConnection::IsCapable(ZdbCapability capability) const
{
    if (capability == ZDB_CAP_CHANGE_DATA)
        return IsCapable(ZDB_CAP_POSITIONED_CHANGE) || IsCapable(ZDB_CAP_ROW_KEYS);
    return capability == ZDB_CAP_DEFAULT;
}

long ZdbConnection::GetDatabaseLimits(ZdbDatabaseLimit) const
{
    return 0;
}
bool ZdbConnection::GetDatabaseName(String&, bool)
{
    return false;
}
long ZdbConnection::MaxColumnsInTable() const
{
    return 0;
}

bool ZdbConnection::SetIsolationLevel(ZdbIsolationLevel)
{
    m_status.SetDriverNotCapableError();
    return false;
}

String ZdbConnection::Options() const
{
    // Compose opens every option with the separator; the text handed on
    // has none at its start.
    String out;
    m_parser.Compose(out);
    while (!out.empty() && out.front() == ';')
        out.erase(0, 1);
    return out;
}

bool ZdbConnection::Open(const String& connect)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    // The new text is checked on a scratch parser first, so a refused text
    // leaves the connection's options as they were.
    const String type = m_parser.OptionString("TYP");
    CommandParser candidate("TYP=" + type + ";" + connect, ';', '=', true);
    if (candidate.OptionString("TYP") != type) {
        m_status.SetSequenceError();
        return false;
    }
    m_parser.Clear();
    m_parser.Parse("TYP=" + type + ";" + connect);
    aOwner = m_parser.OptionString("OWNER");
    // A text without CHARSET keeps the character set in use.
    if (m_parser.Exists("CHARSET"))
        SetCharacterSet(m_parser.OptionString("CHARSET"));
    else
        m_status.Clear();
    return Open();
}

bool ZdbConnection::Open()
{
    if (m_status.eCode == ZDB_ERROR)
        return false;
    ZdbEnvironment& env = *xEnvironment;
    env.aBeginLink.Call(this);

    const String uid = m_parser.OptionString("UID");
    const String pwd = m_parser.OptionString("PWD");
    if (!uid.empty() && pwd.empty()) {
        String password;
        if (!env.aPasswordLink.IsSet() || env.aPasswordLink.Call(&password) == 0) {
            m_status.Set(ZDB_NO_DATA);
            env.aEndLink.Call(this);
            return false;
        }
        // The password becomes one option whatever it holds: composed into a
        // connect string later, it is braced where it needs to be.
        const String options = Options();
        m_parser.Clear();
        m_parser.Parse(options);
        m_parser.SetOption("PWD", password);
    }

    bOpen = OpenImpl();
    if (bOpen) {
        SetAutoCommit(true);
    } else if (StatusOk()) {
        m_status.Set(
            ZDB_ERROR, "01000",
            ZdbStatus::CreateErrorMessage(ZdbResId(ZDB_TEXT_NOT_CONNECTED).ToString().c_str()), 0,
            String());
    }
    env.aEndLink.Call(this);
    return bOpen;
}

bool ZdbConnection::Close()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    // Delete() unlists each object, so always take the last one.
    while (!aCursors.empty())
        aCursors.back()->Delete();
    while (!aTables.empty())
        aTables.back()->Delete();
    CloseImpl();
    bOpen = false;
    nTransactions = 0;
    aTypeInfo.clear();
    QK_ASSERT(aCursors.empty() && aTables.empty(), "ZdbConnection::Close",
              "Close deletes every listed cursor and table (2)");
    return true;
}

void ZdbConnection::Delete()
{
    if (bOpen)
        Close();
    delete this;
}

bool ZdbConnection::ExecuteSQL(const String& sql)
{
    m_status.Clear();
    ZdbCursor* cursor = CreateCursor(ZDB_CURSOR_ON_STATEMENT, 2, ZDB_CURSOR_READONLY);
    if (!cursor || !StatusOk()) {
        if (cursor)
            cursor->Delete();
        return false;
    }
    ZdbEnvironment& env = *xEnvironment;
    env.aBeginLink.Call(this);
    if (!cursor->Open(sql))
        m_status = cursor->Status();
    cursor->Delete();
    env.aEndLink.Call(this);
    return StatusOk();
}

ZdbColumnsRef ZdbConnection::DescribeResult(const String& sql, ZdbCursorObject kind)
{
    String text = sql;
    if (kind != ZDB_CURSOR_ON_TABLE && SqlParser()) {
        ZdbSqlParser& parser = *SqlParser();
        std::unique_ptr<ZdbSqlParseNode> tree = parser.ParseTree(sql, false);
        if (tree && tree->IsRule(ZdbSqlParseNode::select_statement) &&
            (tree->FindRule(ZdbSqlParseNode::parameter) ||
             tree->FindRule(ZdbSqlParseNode::parameter_ref))) {
            // Parameters stand in WHERE and later clauses: describe the
            // select list over the FROM clause alone.
            const ZdbSqlParseNode* from = tree->FindRule(ZdbSqlParseNode::from_clause);
            if (from) {
                String columns;
                if (const ZdbSqlParseNode* list =
                        tree->FindRule(ZdbSqlParseNode::scalar_exp_commalist))
                    list->ParseNodeToStr(columns, *this, false);
                else
                    columns = "*";
                String fromText;
                from->ParseNodeToStr(fromText, *this, false);
                text = "SELECT " + columns + " " + fromText;
            }
        }
    }
    m_status.Clear();
    ZdbCursor* cursor = CreateCursor(kind, 2, ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION);
    if (!cursor || !StatusOk()) {
        if (cursor)
            cursor->Delete();
        return nullptr;
    }
    ZdbEnvironment& env = *xEnvironment;
    env.aBeginLink.Call(this);
    ZdbColumnsRef result;
    if (cursor->Prepare(text) && cursor->DescribeResult())
        result = cursor->ResultColumns();
    m_status = cursor->Status();
    cursor->Delete();
    env.aEndLink.Call(this);
    return result;
}

bool ZdbConnection::BeginTrans()
{
    m_status.Clear();
    // A counter left below 0 by unpaired commits is taken as no transaction:
    // the new one must switch auto-commit off.
    if (nTransactions < 0)
        nTransactions = 0;
    if (nTransactions == 0)
        SetAutoCommit(false);
    if (StatusOk())
        ++nTransactions;
    QK_ASSERT(nTransactions >= 0, "ZdbConnection::BeginTrans", "open levels are counted (1)");
    return StatusOk();
}

bool ZdbConnection::CommitTrans()
{
    m_status.Clear();
    if (nTransactions <= 0) {
        // Nothing to commit: an unpaired call is a sequence error.
        nTransactions = 0;
        m_status.SetSequenceError();
        return false;
    }
    if (--nTransactions == 0) {
        CommitImpl();
        SetAutoCommit(true);
    }
    QK_ASSERT(nTransactions >= 0, "ZdbConnection::CommitTrans", "open levels are counted (1)");
    return StatusOk();
}

bool ZdbConnection::RollbackTrans()
{
    m_status.Clear();
    nTransactions = 0;
    RollbackImpl();
    SetAutoCommit(true);
    return StatusOk();
}

String ZdbConnection::IdentifierQuotation(const String& name) const
{
    if (!cIdentifierQuote)
        return name;
    // An inner quote character is doubled, as SQL reads delimited names.
    const String q(1, cIdentifierQuote);
    return ZdbTools::SetQuotation(name, q, q + q);
}

String ZdbConnection::StringQuotation(const String& text)
{
    return ZdbTools::SetQuotation(text, "'", "''");
}

String ZdbConnection::QuoteTableName(const String& name) const
{
    String rest = name;
    String result;
    if (IsCapable(ZDB_CAP_CATALOG_IN_STATEMENTS) && rest.GetTokenCount(cCatalogSeparator) >= 2) {
        const String catalog = rest.GetToken(0, cCatalogSeparator);
        result = IdentifierQuotation(catalog) + String(1, cCatalogSeparator);
        rest.erase(0, catalog.size() + 1);
    }
    if (IsCapable(ZDB_CAP_OWNER_IN_STATEMENTS) && rest.GetTokenCount('.') == 2)
        result += IdentifierQuotation(rest.GetToken(0, '.')) + "." +
                  IdentifierQuotation(rest.GetToken(1, '.'));
    else
        result += IdentifierQuotation(rest);
    return result;
}

bool ZdbConnection::IsSQLNameValid(const String& name) const
{
    if (name.empty())
        return true;
    if (name[0] >= '0' && name[0] <= '9')
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' ||
                        aNameCharacters.find(c) != String::npos;
        if (!ok)
            return false;
    }
    return true;
}

const ZdbTypeInfoList& ZdbConnection::GetTypeInfo() const
{
    if (aTypeInfo.empty())
        const_cast<ZdbConnection*>(this)->FillTypeList(aTypeInfo);
    return aTypeInfo;
}

bool ZdbConnection::IsTypeAvailable(ZdbDatabaseType type) const
{
    if (type == ZDB_TYPE_BOOKMARK)
        return true;
    for (const auto& info : aTypeInfo)
        if (info->eType == type || (type == ZDB_TYPE_CURRENCY && info->bMoney))
            return true;
    return false;
}

void ZdbConnection::RegisterCursor(ZdbCursor* cursor)
{
    QK_ASSERT(std::find(aCursors.begin(), aCursors.end(), cursor) == aCursors.end(),
              "ZdbConnection::RegisterCursor", "a cursor is listed once (2)");
    aCursors.push_back(cursor);
}

void ZdbConnection::UnregisterCursor(ZdbCursor* cursor)
{
    aCursors.erase(std::remove(aCursors.begin(), aCursors.end(), cursor), aCursors.end());
}

void ZdbConnection::RegisterTable(ZdbTable* table)
{
    QK_ASSERT(std::find(aTables.begin(), aTables.end(), table) == aTables.end(),
              "ZdbConnection::RegisterTable", "a table is listed once (2)");
    aTables.push_back(table);
}

void ZdbConnection::UnregisterTable(ZdbTable* table)
{
    aTables.erase(std::remove(aTables.begin(), aTables.end(), table), aTables.end());
}

} // namespace qk
