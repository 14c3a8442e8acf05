// ZdbCursor: the cursor base.
//
// Invariants:
//  1. nPosition is -1 only between OnOpen and the first move, -2 when the
//     cursor stands on no valid row; bBOF/bEOF say on which side it is off.
//  2. xCurrentRow is the result row while on a row, a separate new row while
//     appending, null when there is no current row.
//  3. While counting is undetermined nRowCount is the highest row number
//     seen; once bRowCountKnown it is the count.
//  4. pCursorSet (emulation) is owned and exists only while the cursor is
//     open; pRowCache is owned and may be made before the cursor opens
//     (SetCacheSize).
//
// Row states (eEditMode):
//
//   NO_ROW(3) --move ok--> ON_ROW(0) --EditRow--> EDIT(2) --UpdateRow--> ON_ROW
//      ^                     |   ^                  |
//      +----move failed------+   +--CancelRow/Move--+
//   ON_ROW/NO_ROW --AppendRow--> APPEND(1) --UpdateRow/CancelRow--> saved state
#include "dbengine/core/ZdbCursor.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbCursorSet.h"
#include "dbengine/core/ZdbRowCache.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"
#include "platform/tools/Assert.h"

#include <algorithm>
#include <cstdlib>

namespace qk {

// Opening is refused while bOpen is set; after Close() the same object can be prepared and opened
// again. The cursor puts itself on the connection's list here, and its Delete() takes it off, so
// the connection can delete any cursor still listed when it closes.
ZdbCursor::ZdbCursor(ZdbConnection& connection, ZdbCursorObject object, ZdbCursorType type,
                     uint16_t options)
    : bUpdatable((options & ZDB_CURSOR_READONLY) == 0), m_connection(connection),
      xParameterColumns(std::make_shared<ZdbColumns>()),
      xResultColumns(std::make_shared<ZdbColumns>()), eObject(object), eType(type),
      nOptions(options)
{
    // A read-only cursor never keeps the structure option, so the structure-only behaviour below
    // applies only to cursors that may change data.
    if (nOptions & ZDB_CURSOR_READONLY)
        nOptions &= uint16_t(~ZDB_CURSOR_STRUCTURE);
    // A structure cursor is always made as type 2, whatever type was asked for.
    if (nOptions & ZDB_CURSOR_STRUCTURE)
        eType = 2;
    m_connection.RegisterCursor(this);
}

ZdbCursor::~ZdbCursor() = default;

// Unlisting must come before the delete: ZdbConnection::Close() keeps deleting the last listed
// cursor until the list is empty, so a cursor that stayed listed would make that loop repeat on a
// dead pointer.
void ZdbCursor::Delete()
{
    m_connection.UnregisterCursor(this);
    delete this;
}

// Every BeginLinks is paired with an EndLinks on each return path of the callers, so the
// environment sees a matching begin and end for each operation.
void ZdbCursor::BeginLinks(bool progress)
{
    ZdbEnvironment& env = m_connection.Environment();
    env.aBeginLink.Call(this);
    if (progress)
        env.aProgressLink.Call(this);
}

void ZdbCursor::EndLinks()
{
    m_connection.Environment().aEndLink.Call(this);
}

// Close() tears down everything the cursor built and always answers true. The column lists are
// replaced by new empty objects instead of being emptied, so anyone still holding the old shared
// lists, such as a result from ZdbConnection::DescribeResult, keeps an intact description.
bool ZdbCursor::Close()
{
    UnBind();
    CloseImpl();
    pRowCache.reset();
    nCacheSize = 0;
    pParseTree.reset();
    pCursorSet.reset();
    xParameterRow.reset();
    xCurrentRow.reset();
    xResultRow.reset();
    xSavedRow.reset();
    xParameterColumns = std::make_shared<ZdbColumns>();
    xResultColumns = std::make_shared<ZdbColumns>();
    aStatement.clear();
    nRowCount = 0;
    bRowCountKnown = false;
    nPosition = -2;
    bOpen = false;
    bPrepared = false;
    bBOF = bEOF = true;
    eEditMode = eSavedEditMode = MODE_NO_ROW;
    m_status.Clear();
    return true;
}

// Builds the statement for a cursor on a table. For table t with the default quote this gives
// Select * FROM "t". A structure cursor adds a condition no row meets, so opening it describes the
// columns but returns no rows.
static String TableStatement(const ZdbConnection& c, const String& table, uint16_t options)
{
    String s = "Select * FROM " + c.QuoteTableName(table);
    if (options & ZDB_CURSOR_STRUCTURE)
        s += " WHERE 0 = 1 ";
    return s;
}

// With a table cursor the text is a table name, not SQL. It becomes the full statement before the
// driver sees it.
bool ZdbCursor::Prepare(const String& text)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    aStatement =
        eObject == ZDB_CURSOR_ON_TABLE ? TableStatement(m_connection, text, nOptions) : text;
    return Prepare();
}

// The old parse tree is dropped so that PrepareImpl starts from the new statement only. bPrepared
// reflects just this attempt.
bool ZdbCursor::Prepare()
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    BeginLinks(true);
    pParseTree.reset();
    bPrepared = PrepareImpl();
    EndLinks();
    return bPrepared;
}

// Opening with a new text is refused on a prepared cursor, because the text would replace the
// statement that was prepared. Such a cursor reopens through Open() without arguments.
bool ZdbCursor::Open(const String& text)
{
    if (bOpen || bPrepared) {
        m_status.SetSequenceError();
        return false;
    }
    aStatement =
        eObject == ZDB_CURSOR_ON_TABLE ? TableStatement(m_connection, text, nOptions) : text;
    return Open();
}

// The cursor is open only after OnOpen() succeeds. A failed OpenImpl leaves it closed.
bool ZdbCursor::Open()
{
    // An open cursor runs again only when it is prepared: it executes its
    // statement anew with the values now in its parameter row.
    if (bOpen && !bPrepared) {
        m_status.SetSequenceError();
        return false;
    }
    if (bOpen)
        ResetForReopen();
    m_status.Clear();
    BeginLinks(true);
    nRowCount = 0;
    bRowCountKnown = false;
    // Close() always leaves a list, but a driver may drop it. OpenImpl needs one to describe the
    // result into.
    if (!xResultColumns)
        xResultColumns = std::make_shared<ZdbColumns>();
    // While bOpening is set, SetRowCount accepts a count from the driver even on a reopen, when
    // bOpen is already true.
    bOpening = true;
    bool ok = OpenImpl();
    bOpening = false;
    if (ok)
        ok = OnOpen();
    else
        bOpen = false;
    EndLinks();
    return ok;
}

// CancelRow() runs first so that a row being edited gets its saved values back before the rows
// behind it are discarded. The row cache is made again at the same size so it holds no rows from
// the previous execution.
void ZdbCursor::ResetForReopen()
{
    // What the last execution left: the row being edited, the emulation
    // (made again by OnOpen), the cached rows and the position. The driver
    // still sees the cursor open, so it keeps its description of the
    // result and resets its own execution state in OpenImpl.
    CancelRow();
    pCursorSet.reset();
    if (pRowCache)
        pRowCache = std::make_unique<ZdbRowCache>(*this, nCacheSize);
    xCurrentRow.reset();
    xSavedRow.reset();
    nPosition = -2;
    bBOF = bEOF = true;
    bCacheBOF = bCacheEOF = true;
    eEditMode = eSavedEditMode = MODE_NO_ROW;
}

// Puts the cursor before its first row (position -1) and decides whether to emulate. Emulation is
// used when the driver cannot move back to the first row, or can change data only through
// statements rather than positioned changes. It then fetches the first row, so an open cursor with
// columns always stands on row 0 or reports no rows.
bool ZdbCursor::OnOpen()
{
    if (m_status.eCode == ZDB_ERROR)
        return false;
    QK_ASSERT(!pCursorSet, "ZdbCursor::OnOpen", "a cursor that was closed holds no emulation (4)");
    nPosition = -1;
    bBOF = bEOF = false;
    bCacheBOF = bCacheEOF = false;
    eEditMode = MODE_NO_ROW;
    bOpen = true;
    InitResultRow();

    const bool hasColumns = xResultColumns && xResultColumns->Count() > 1;
    if (!(nOptions & ZDB_CURSOR_NOEMULATION) && hasColumns) {
        const bool forwardOnly = !m_connection.IsCapable(ZDB_CAP_MOVE_FIRST);
        const bool changesOnlyByStatements = m_connection.IsCapable(ZDB_CAP_CHANGE_DATA) &&
                                             !m_connection.IsCapable(ZDB_CAP_POSITIONED_CHANGE);
        if (forwardOnly || changesOnlyByStatements)
            pCursorSet = std::make_unique<ZdbCursorSet>(*this);
    }
    // bUpdatable is cleared first so that SetUpdatable(true) sees a change and runs its capability
    // checks. If those checks refuse, the cursor stays read-only, and the status is cleared below
    // so the open still succeeds.
    if (bUpdatable) {
        bUpdatable = false;
        SetUpdatable(true);
    }
    m_status.Clear();

    // Move() refuses structure cursors, so the option is lifted just for this first fetch. It is
    // put back afterwards.
    const uint16_t saved = nOptions;
    nOptions &= uint16_t(~ZDB_CURSOR_STRUCTURE);
    if (hasColumns)
        Move(ZDB_POS_NEXT, 1);
    // No row was seen. The result is empty, so the before-first flag copies the after-last flag:
    // an empty result is at both ends at once.
    if (nRowCount == 0) {
        bBOF = bEOF;
        bCacheBOF = bCacheEOF;
    }
    nOptions = saved;
    return bOpen;
}

// The statement is parsed only when the cursor was made with the parse option. Otherwise it goes
// to the driver as written, apart from the character-set conversion at the end, which applies in
// both cases.
void ZdbCursor::Translate()
{
    if (aStatement.empty()) {
        m_status.Set(
            ZDB_ERROR, "42000",
            ZdbStatus::CreateErrorMessage(ZdbResId(ZDB_TEXT_SYNTAX_ERROR).ToString().c_str()), 0,
            String());
        return;
    }
    m_status.Clear();
    aParameterNames.clear();
    if (nOptions & ZDB_CURSOR_PARSE) {
        pParseTree.reset();
        ZdbSqlParser* parser = m_connection.SqlParser();
        std::unique_ptr<ZdbSqlParseNode> tree =
            parser ? parser->ParseTree(aStatement, false) : nullptr;
        if (!tree) {
            if (parser)
                m_status = parser->Status();
            else
                m_status.SetInvalidStatement();
            return;
        }
        pParseTree = PrepareStatement(*tree, aParameterNames);
        // PrepareStatement ends every name with ';'. The trailing ones are removed, so ":id" and
        // "?" give "id;?" rather than "id;?;".
        while (!aParameterNames.empty() && aParameterNames.back() == ';')
            aParameterNames.pop_back();
        if (m_status.eCode == ZDB_ERROR)
            return;
        DriverTranslate();
    }
    if (m_connection.GetCharSet() != CHARSET_SYSTEM)
        aStatement = ConvertFromUtf8(aStatement, m_connection.GetCharSet());
}

// The statement text is regenerated from the rewritten tree, which carries "?" for named
// parameters and qualified table names. A driver can override this and still call it.
bool ZdbCursor::DriverTranslate()
{
    if (pParseTree) {
        aStatement.clear();
        pParseTree->ParseNodeToStr(aStatement, m_connection, false);
    }
    return true;
}

namespace {

std::unique_ptr<ZdbSqlParseNode> NewNode(const String& text, ZdbSqlNodeType type)
{
    return std::make_unique<ZdbSqlParseNode>(text, type, 0);
}

} // namespace

// Example: for WHERE a = :id AND b = ? the names become "id;?;" and both parameters reach the
// driver as "?". For table t with database db and owner o on a data source that takes both, the
// name becomes the nodes db . o . t.
std::unique_ptr<ZdbSqlParseNode> ZdbCursor::PrepareStatement(const ZdbSqlParseNode& node,
                                                             String& names)
{
    // The tree is rebuilt rather than edited in place: named parameters
    // become "?" and, where the data source wants them, table names are
    // qualified.
    auto copy = std::make_unique<ZdbSqlParseNode>(node.GetText(), node.GetNodeType(), node.GetId());
    // Only a parameter opened by ":" or "[" with a following name is named. Any other parameter
    // keeps its own children and is recorded as "?".
    if (node.IsRule(ZdbSqlParseNode::parameter)) {
        const ZdbSqlParseNode* first = node.GetChild(0);
        if (first && (first->GetText() == ":" || first->GetText() == "[") && node.Count() >= 2) {
            names += node.GetChild(1)->GetText();
            names += ";";
            copy->Append(NewNode("?", SQL_NODE_PUNCTUATION));
            return copy;
        }
        names += "?;";
        for (size_t i = 0; i < node.Count(); ++i)
            copy->Append(std::make_unique<ZdbSqlParseNode>(*node.GetChild(i)));
        return copy;
    }
    if (node.IsRule(ZdbSqlParseNode::table_name) && node.Count() == 1 &&
        m_connection.IsCapable(ZDB_CAP_CATALOG_IN_STATEMENTS)) {
        // Only parts that have a name qualify the table: an empty catalog
        // or owner would make names like "".""."t".
        std::vector<String> parts;
        if (!m_connection.GetDatabaseName().empty())
            parts.push_back(m_connection.GetDatabaseName());
        if (m_connection.IsCapable(ZDB_CAP_OWNER_IN_STATEMENTS) && !m_connection.GetOwner().empty())
            parts.push_back(m_connection.GetOwner());
        parts.push_back(node.GetChild(0)->GetText());
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                copy->Append(NewNode(".", SQL_NODE_PUNCTUATION));
            copy->Append(NewNode(parts[i], SQL_NODE_NAME));
        }
        return copy;
    }
    for (size_t i = 0; i < node.Count(); ++i)
        copy->Append(PrepareStatement(*node.GetChild(i), names));
    return copy;
}

// The result row is made once per open and survives reopening. Binding happens only when the
// result has columns besides the bookmark, column 0.
void ZdbCursor::InitResultRow()
{
    if (xResultRow)
        return;
    xResultRow = std::make_shared<ZdbRow>(xResultColumns, true);
    if (xResultColumns->Count() > 1)
        Bind();
}

// A size of 0, 1 or 2 means no cache, and structure cursors never get one. Example: 2 removes any
// cache, while 10 replaces it with a cache of ten rows.
void ZdbCursor::SetCacheSize(uint16_t n)
{
    if (n <= 2 || (nOptions & ZDB_CURSOR_STRUCTURE))
        n = 0;
    // An open cache is refreshed before it is dropped.
    if (pRowCache && bOpen)
        pRowCache->Refresh();
    // When no cache existed yet, the cache's end flags start from the cursor's own flags, so
    // Move() judges the first cached move from the cursor's real position.
    if (!pRowCache) {
        bCacheBOF = bBOF;
        bCacheEOF = bEOF;
    }
    std::unique_ptr<ZdbRowCache> cache;
    if (n > 2)
        cache = std::make_unique<ZdbRowCache>(*this, n);
    pRowCache = std::move(cache);
    // The size is kept so that ResetForReopen can make the cache again at the same size.
    nCacheSize = pRowCache ? n : 0;
}

ZdbVariableRef ZdbCursor::CreateVariable() const
{
    return std::make_shared<ZdbVariable>();
}

// With no current row (closed, or off either end) there is no variable.
ZdbVariable* ZdbCursor::Variable(uint16_t n) const
{
    return xCurrentRow ? xCurrentRow->Variable(n) : nullptr;
}

ZdbVariable* ZdbCursor::Variable(const String& name) const
{
    return xCurrentRow ? xCurrentRow->Variable(name) : nullptr;
}

// Failure only sets the error code, with no message.
bool ZdbCursor::GetValue(uint16_t n, ZbxValues& v)
{
    if (!xCurrentRow || !xCurrentRow->GetValue(n, v)) {
        m_status.eCode = ZDB_ERROR;
        return false;
    }
    return true;
}

// No current row or an unknown name gives NOT_FOUND, which goes on to the numbered form.
bool ZdbCursor::GetValue(const String& name, ZbxValues& v)
{
    const uint16_t n = xCurrentRow && xCurrentRow->Columns()
                           ? xCurrentRow->Columns()->ColumnNumber(name)
                           : ZdbColumns::NOT_FOUND;
    return GetValue(n, v);
}

bool ZdbCursor::PutValue(uint16_t n, const ZbxValues& v)
{
    if (!xCurrentRow || !xCurrentRow->PutValue(n, v)) {
        m_status.eCode = ZDB_ERROR;
        return false;
    }
    return true;
}

bool ZdbCursor::PutValue(const String& name, const ZbxValues& v)
{
    const uint16_t n = xCurrentRow && xCurrentRow->Columns()
                           ? xCurrentRow->Columns()->ColumnNumber(name)
                           : ZdbColumns::NOT_FOUND;
    return PutValue(n, v);
}

// While appending, the current row is a separate new row. Its values are copied into the result
// row, so the result row holds what is about to be written. When on a row, the two are the same
// object and nothing is copied.
bool ZdbCursor::PrepareForUpdate()
{
    if (xCurrentRow && xResultRow && xCurrentRow != xResultRow)
        xResultRow->Clone(*xCurrentRow);
    return true;
}

// The first count wins. Later calls, and calls on an open cursor outside OpenImpl, are ignored.
void ZdbCursor::SetRowCount(long n)
{
    if (!bRowCountKnown && (!bOpen || bOpening)) {
        nRowCount = n;
        bRowCountKnown = true;
    }
}

bool ZdbCursor::DetermineRowCountImpl(long&)
{
    return false;
}
bool ZdbCursor::SetUpdatableImpl(bool)
{
    return true;
}
void ZdbCursor::UnBind() {}
void ZdbCursor::Bind() {}

// The connection's capabilities decide how the change is made. A driver with positioned changes
// does it itself and reports through the status. Otherwise becoming updatable needs an updatable
// emulation set, while becoming read-only is always accepted. Cursors without emulation can change
// this only when they are structure cursors.
bool ZdbCursor::SetUpdatable(bool b)
{
    if (!bOpen || ((nOptions & ZDB_CURSOR_NOEMULATION) && !(nOptions & ZDB_CURSOR_STRUCTURE))) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    if (b != bUpdatable) {
        if (m_connection.IsCapable(ZDB_CAP_POSITIONED_CHANGE)) {
            SetUpdatableImpl(b);
        } else if (b && !(pCursorSet && pCursorSet->IsUpdatable())) {
            m_status.Set(
                ZDB_ERROR, "S1C00",
                ZdbStatus::CreateErrorMessage(ZdbResId(ZDB_TEXT_NOT_UPDATABLE).ToString().c_str()),
                0, String());
        }
    }
    if (StatusOk())
        bUpdatable = b;
    return StatusOk();
}

// ---- moving --------------------------------------------------------------

bool ZdbCursor::Move(ZdbCursorPosition pos, long n)
{
    if (!bOpen || (nOptions & ZDB_CURSOR_STRUCTURE)) {
        m_status.SetSequenceError();
        return false;
    }
    m_connection.Environment().aBeginLink.Call(this);
    CancelRow();
    bool ok = false;
    if (pRowCache) {
        // Moves on past an end are refused as they are without the cache.
        if ((bCacheEOF && (pos == ZDB_POS_NEXT || (pos == ZDB_POS_RELATIVE && n > 0))) ||
            (!bCacheEOF && bCacheBOF &&
             (pos == ZDB_POS_PRIOR || (pos == ZDB_POS_RELATIVE && n <= 0)))) {
            m_status.SetSequenceError();
            EndLinks();
            return false;
        }
        switch (pos) {
        case ZDB_POS_NEXT: ok = pRowCache->PositionRelative(ZdbRowCache::FORWARD, 1); break;
        case ZDB_POS_PRIOR: ok = pRowCache->PositionRelative(ZdbRowCache::BACKWARD, 1); break;
        case ZDB_POS_FIRST: ok = pRowCache->PositionAbsolute(0); break;
        case ZDB_POS_LAST: ok = pRowCache->PositionAbsolute(0xFFFFFFFFul); break;
        case ZDB_POS_RELATIVE:
            if (n > 0)
                ok = pRowCache->PositionRelative(ZdbRowCache::FORWARD,
                                                 static_cast<unsigned long>(n));
            else if (n < 0)
                ok = pRowCache->PositionRelative(ZdbRowCache::BACKWARD,
                                                 static_cast<unsigned long>(-n));
            else
                ok = pRowCache->Refresh();
            break;
        case ZDB_POS_ABSOLUTE:
            ok = n != 0 ? pRowCache->PositionAbsolute(static_cast<unsigned long>(n))
                        : pRowCache->Refresh();
            break;
        case ZDB_POS_BOOKMARK: ok = false; break;
        }
        // The end flags a move without the cache would leave.
        const bool edge = pos == ZDB_POS_FIRST || pos == ZDB_POS_LAST || pos == ZDB_POS_BOOKMARK;
        // Flags left by a failed move: a forward move (NEXT, or RELATIVE/ABSOLUTE with n >= 0)
        // sets only the after-last flag, a backward move sets only the before-first flag, and
        // FIRST, LAST or BOOKMARK set both. Example: a failed PRIOR leaves bCacheBOF true and
        // bCacheEOF false.
        const bool forward =
            pos == ZDB_POS_NEXT || ((pos == ZDB_POS_RELATIVE || pos == ZDB_POS_ABSOLUTE) && n >= 0);
        bCacheEOF = !ok && (edge || forward);
        bCacheBOF = !ok && (edge || !forward);
    } else {
        ok = DoMove(pos, n, true, true);
    }
    QK_ASSERT(nPosition >= -2, "ZdbCursor::Move", "the position is a row index, -1 or -2 (1)");
    QK_ASSERT(!ok || pRowCache || xCurrentRow == xResultRow, "ZdbCursor::Move",
              "on a row the current row is the result row (2)");
    QK_ASSERT(!bRowCountKnown || nRowCount >= 0, "ZdbCursor::Move", "a known count is a count (3)");
    EndLinks();
    return ok;
}

// Moves without the row cache. skipDeleted hides rows the driver marks deleted. setCurrent false
// lets DetermineRowCount walk the rows without touching the row the caller sees.
bool ZdbCursor::DoMove(ZdbCursorPosition pos, long n, bool skipDeleted, bool setCurrent)
{
    if (bEOF && (pos == ZDB_POS_NEXT || (pos == ZDB_POS_RELATIVE && n > 0))) {
        m_status.SetSequenceError();
        return false;
    }
    if (!bEOF && bBOF && (pos == ZDB_POS_PRIOR || (pos == ZDB_POS_RELATIVE && n <= 0))) {
        m_status.SetSequenceError();
        return false;
    }
    // Without emulation and with the no-emulation option, the driver is only stepped forward one
    // row at a time. Forward RELATIVE and ABSOLUTE moves are therefore broken into NEXT steps.
    const bool singleSteps = (nOptions & ZDB_CURSOR_NOEMULATION) && !pCursorSet;
    switch (pos) {
    case ZDB_POS_FIRST:
        // The first move after opening is just the first fetch. A cursor already on row 0 that
        // cannot move back to the first row stays where it is.
        if (nPosition == -1) {
            pos = ZDB_POS_NEXT;
            n = 1;
        } else if (nPosition == 0 && !pCursorSet && !m_connection.IsCapable(ZDB_CAP_MOVE_FIRST)) {
            return eEditMode != MODE_NO_ROW;
        }
        break;
    case ZDB_POS_LAST:
        if (!bRowCountKnown)
            DetermineRowCount();
        break;
    case ZDB_POS_RELATIVE:
        if (n == 1) {
            pos = ZDB_POS_NEXT;
        } else if (singleSteps && n > 1) {
            // Example: RELATIVE 5 takes four NEXT steps here and a fifth below. If a step fails,
            // the rest is passed on as a relative move, which the check at the top refuses because
            // the failed NEXT set bEOF.
            long done = 0;
            while (done < n - 1 && DoMove(ZDB_POS_NEXT, 1, true, true))
                ++done;
            if (done < n - 1)
                return DoMove(ZDB_POS_RELATIVE, n - done, skipDeleted, setCurrent);
            pos = ZDB_POS_NEXT;
            n = 1;
        }
        break;
    case ZDB_POS_ABSOLUTE:
        // Example: from position -1, ABSOLUTE 4 steps to indexes 0, 1 and 2, and the final NEXT
        // below reaches index 3. The check against -1 stops the loop if a step leaves the cursor
        // on no row.
        if (singleSteps && n > nPosition + 1) {
            while (nPosition + 1 < n - 1 && nPosition >= -1) {
                if (!DoMove(ZDB_POS_NEXT, 1, true, true))
                    return DoMove(ZDB_POS_RELATIVE, n - 1 - nPosition, skipDeleted, setCurrent);
            }
            pos = ZDB_POS_NEXT;
            n = 1;
        }
        break;
    default: break;
    }

    bool ok;
    if (skipDeleted && !(nOptions & ZDB_CURSOR_SHOWDELETED) && pos != ZDB_POS_BOOKMARK)
        ok = SkipDeleted(pos, n);
    else
        ok = Fetch(pos, n);
    SetPositionFlags(ok, pos, n);
    if (ok && xResultRow)
        xResultRow->SetModified(false);
    // Only a successful move makes the result row current. A failed one leaves no current row.
    if (setCurrent) {
        if (ok)
            xCurrentRow = xResultRow;
        else
            xCurrentRow.reset();
    }
    return ok && eEditMode != MODE_NO_ROW;
}

// The driver or the emulation may change the mode it is given. Any mode other than ON_ROW (0)
// after a successful fetch marks the row as deleted.
bool ZdbCursor::Fetch(ZdbCursorPosition pos, long n)
{
    eEditMode = MODE_ON_ROW;
    const bool ok = pCursorSet ? pCursorSet->Fetch(pos, n, eEditMode) : MoveImpl(pos, n, eEditMode);
    if (ok && xResultRow)
        xResultRow->bDeleted = eEditMode > 0;
    return ok;
}

// Relative moves count only rows that are not deleted. Example: RELATIVE 3 over live, deleted,
// live, live fetches four times. Other moves fetch their target and then step on in their
// direction past deleted rows, backwards for LAST and PRIOR.
bool ZdbCursor::SkipDeleted(ZdbCursorPosition pos, long n)
{
    ZdbCursorPosition step = ZDB_POS_NEXT;
    if (pos == ZDB_POS_PRIOR || pos == ZDB_POS_LAST || (pos == ZDB_POS_RELATIVE && n < 0))
        step = ZDB_POS_PRIOR;
    if (pos == ZDB_POS_RELATIVE) {
        long count = std::labs(n);
        bool ok = true;
        while (count > 0) {
            ok = Fetch(step, 1);
            if (!ok)
                break;
            if (!xResultRow || !xResultRow->bDeleted)
                --count;
        }
        return ok;
    }
    bool ok = Fetch(pos, n);
    while (ok && xResultRow && xResultRow->bDeleted)
        ok = Fetch(step, 1);
    return ok;
}

void ZdbCursor::SetPositionFlags(bool ok, ZdbCursorPosition pos, long n)
{
    long direction = 0;
    switch (pos) {
    case ZDB_POS_NEXT:
    case ZDB_POS_FIRST: direction = 1; break;
    case ZDB_POS_PRIOR:
    case ZDB_POS_LAST: direction = -1; break;
    case ZDB_POS_RELATIVE:
    case ZDB_POS_ABSOLUTE: direction = n; break;
    case ZDB_POS_BOOKMARK: direction = 0; break;
    }
    // While the count is unknown, each row reached raises nRowCount to at least its index plus
    // one.
    auto countRule = [this] {
        if (!bRowCountKnown)
            nRowCount = std::max(nRowCount, nPosition + 1);
    };
    switch (pos) {
    case ZDB_POS_NEXT:
        if (ok) {
            if (nPosition != -2)
                ++nPosition;
            countRule();
        } else {
            // A failed NEXT right after the highest row seen proves the count. Example: on index 4
            // with nRowCount 5, the failure makes 5 known. A failure on the very first fetch
            // leaves the cursor on no row.
            if (!bRowCountKnown && nRowCount == nPosition + 1)
                bRowCountKnown = true;
            if (nPosition == -1)
                nPosition = -2;
        }
        break;
    case ZDB_POS_PRIOR:
        if (ok && nPosition != -2)
            --nPosition;
        break;
    case ZDB_POS_FIRST:
        if (ok) {
            nPosition = 0;
            countRule();
        } else {
            nPosition = -2;
            nRowCount = 0;
            bRowCountKnown = true;
        }
        break;
    case ZDB_POS_LAST:
        if (ok) {
            // Reaching the last row gives an index only when the count is known. Otherwise the
            // position is unknown (-2).
            if (bRowCountKnown) {
                nPosition = nRowCount > 0 ? nRowCount - 1 : 0;
                countRule();
            } else {
                nPosition = -2;
            }
        } else {
            nPosition = -2;
            nRowCount = 0;
            bRowCountKnown = true;
        }
        break;
    case ZDB_POS_RELATIVE:
        if (ok && nPosition >= -1) {
            // A backward relative move from past the end starts one row further on. Example: after
            // five rows, NEXT fails on index 4 without moving, and RELATIVE -1 then gives 4 + 1 -
            // 1 = 4, the last row.
            if (n < 1 && bEOF)
                ++nPosition;
            nPosition += n;
            nRowCount = bRowCountKnown ? nRowCount : std::max(nRowCount, nPosition + 1);
        }
        break;
    case ZDB_POS_ABSOLUTE:
        if (ok && n > 0)
            nPosition = n - 1;
        else if (!ok)
            nPosition = -2;
        if (ok)
            countRule();
        break;
    case ZDB_POS_BOOKMARK: nPosition = -2; break;
    }
    if (ok) {
        bBOF = bEOF = false;
        eEditMode = MODE_ON_ROW;
    } else if (pos == ZDB_POS_FIRST || pos == ZDB_POS_LAST || pos == ZDB_POS_BOOKMARK) {
        bBOF = bEOF = true;
    } else {
        // A failed move with a direction of 0 (RELATIVE 0 or ABSOLUTE 0) counts as going past the
        // end.
        bEOF = direction >= 0;
        bBOF = !bEOF;
    }
}

// The driver is asked first. Otherwise the cursor walks the rows in jumps of 100 and then single
// steps until the count becomes known, then goes back to where it started if it can move to an
// absolute row. During the walk the visible current row is kept aside, and the binding is lifted
// when there is no emulation.
bool ZdbCursor::DetermineRowCount()
{
    if (bRowCountKnown)
        return true;
    if (!bOpen || (nOptions & ZDB_CURSOR_STRUCTURE)) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    BeginLinks(true);
    InitResultRow();
    long count = 0;
    if (DetermineRowCountImpl(count)) {
        nRowCount = count;
        bRowCountKnown = true;
        EndLinks();
        return true;
    }
    ZdbRowRef held = xCurrentRow;
    xCurrentRow.reset();
    const long start = nPosition;
    if (!pCursorSet)
        UnBind();

    bool proceed = true;
    // The walk starts at the highest row already seen, or at the first row if the cursor is before
    // it. An empty result ends the walk at once.
    if (nRowCount > 0 && nPosition < nRowCount - 1) {
        DoMove(ZDB_POS_ABSOLUTE, nRowCount, true, false);
    } else if (nPosition < 0) {
        if (!DoMove(ZDB_POS_FIRST, 1, true, false))
            proceed = false;
    }
    if (proceed) {
        long remembered = nPosition;
        while (!bRowCountKnown && !bEOF) {
            remembered = nPosition;
            DoMove(ZDB_POS_RELATIVE, 100, true, false);
        }
        if (!bRowCountKnown) {
            // Example with 250 rows: jumps reach indexes 100 and 200 and the jump to 300 fails,
            // leaving remembered at 200. ABSOLUTE 201 returns to index 200, then NEXT steps to
            // 249, and the failing step makes 250 known.
            DoMove(ZDB_POS_ABSOLUTE, remembered + 1, true, false);
            while (!bEOF && DoMove(ZDB_POS_NEXT, 1, true, false)) {
            }
            // Running off the end makes the count known.
            if (!bRowCountKnown) {
                nRowCount = std::max(nRowCount, nPosition + 1);
                bRowCountKnown = true;
            }
        }
        if ((m_connection.IsCapable(ZDB_CAP_MOVE_ABSOLUTE) || pCursorSet) && start >= 0)
            DoMove(ZDB_POS_ABSOLUTE, start + 1, true, false);
    }
    if (!pCursorSet)
        Bind();
    xCurrentRow = held;
    // Running off the end may leave a no-data status. That is the normal end of counting, not a
    // failure.
    if (m_status.eCode == ZDB_NO_DATA)
        m_status.Clear();
    EndLinks();
    return StatusOk();
}

// ---- row changes ---------------------------------------------------------

void ZdbCursor::SaveStatus()
{
    if (xCurrentRow)
        xSavedRow = std::make_shared<ZdbRow>(*xCurrentRow);
    else
        xSavedRow.reset();
    eSavedEditMode = eEditMode;
}

// The cursor goes back to the result row with the saved values, or to no current row if none was
// saved. The result row is then brought in line with whatever row is current.
void ZdbCursor::RestoreStatus()
{
    if (xSavedRow) {
        if (!xCurrentRow || xCurrentRow->Columns() != xSavedRow->Columns() ||
            xCurrentRow != xResultRow)
            xCurrentRow = xResultRow;
        if (xCurrentRow)
            xCurrentRow->Clone(*xSavedRow);
    } else {
        xCurrentRow.reset();
    }
    eEditMode = eSavedEditMode;
    if (xCurrentRow && xResultRow && xCurrentRow != xResultRow)
        xResultRow->Clone(*xCurrentRow);
}

// A pending edit or append is undone first, so the saved state is the row as it stood before any
// change. CancelRow and a successful UpdateRow then return to it.
bool ZdbCursor::AppendRow()
{
    if (!bOpen || !bUpdatable) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    if (eEditMode == MODE_APPEND || eEditMode == MODE_EDIT)
        RestoreStatus();
    SaveStatus();
    xCurrentRow = std::make_shared<ZdbRow>(xResultColumns, true);
    eEditMode = MODE_APPEND;
    return true;
}

// A row that the cache can no longer align with is treated as gone: it is marked deleted and the
// cursor leaves it.
bool ZdbCursor::EditRow()
{
    const bool onRow =
        pRowCache ? !(pRowCache->IsBeforeFirst() || pRowCache->IsAfterLast()) : !(bBOF || bEOF);
    if (!bOpen || !onRow || eEditMode == MODE_NO_ROW || !bUpdatable ||
        (nOptions & ZDB_CURSOR_STRUCTURE)) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    if (pRowCache && !pRowCache->AlignForUpdate()) {
        m_status.eCode = ZDB_NO_DATA;
        eEditMode = MODE_NO_ROW;
        if (xCurrentRow)
            xCurrentRow->bDeleted = true;
        return false;
    }
    if (eEditMode == MODE_APPEND || eEditMode == MODE_EDIT)
        RestoreStatus();
    SaveStatus();
    eEditMode = MODE_EDIT;
    return true;
}

bool ZdbCursor::CancelRow()
{
    if (eEditMode == MODE_APPEND || eEditMode == MODE_EDIT)
        RestoreStatus();
    return true;
}

// A failed write keeps the cursor in append or edit mode, so the caller can correct the values or
// cancel. An edit with no modified values just leaves edit mode without writing.
bool ZdbCursor::UpdateRow()
{
    if (!bOpen || (eEditMode != MODE_APPEND && eEditMode != MODE_EDIT)) {
        m_status.SetSequenceError();
        return false;
    }
    BeginLinks(true);
    bool ok = false;
    if (eEditMode == MODE_APPEND) {
        PrepareForUpdate();
        // After a successful insert the cursor returns to the row it stood on before AppendRow,
        // and a known count grows by one.
        ok = pCursorSet ? pCursorSet->InsertRow() : InsertImpl();
        if (ok) {
            if (!(nOptions & ZDB_CURSOR_STRUCTURE) && bRowCountKnown)
                ++nRowCount;
            if (pRowCache)
                pRowCache->RowInserted();
            RestoreStatus();
        }
    } else {
        if (xCurrentRow && xCurrentRow->IsModified()) {
            PrepareForUpdate();
            ok = pCursorSet ? pCursorSet->UpdateRow() : UpdateImpl();
            if (ok) {
                xCurrentRow->SetModified(false);
                eEditMode = MODE_ON_ROW;
            }
        } else {
            eEditMode = MODE_ON_ROW;
            ok = true;
        }
    }
    EndLinks();
    return ok && StatusOk();
}

bool ZdbCursor::DeleteRow()
{
    if (!bOpen || !bUpdatable || (nOptions & ZDB_CURSOR_STRUCTURE)) {
        m_status.SetSequenceError();
        return false;
    }
    const bool onRow =
        pRowCache ? !(pRowCache->IsBeforeFirst() || pRowCache->IsAfterLast()) : !(bBOF || bEOF);
    if (!onRow || eEditMode == MODE_NO_ROW) {
        m_status.eCode = ZDB_ERROR;
        return false;
    }
    // Deleting while appending only discards the new row and leaves the cursor on no row.
    if (eEditMode == MODE_APPEND) {
        // The new row was never written: dropping it is all there is to do.
        eEditMode = MODE_NO_ROW;
        xCurrentRow.reset();
        return true;
    }
    // Changes pending on the row are discarded before it is deleted.
    if (eEditMode == MODE_EDIT)
        RestoreStatus();
    else if (eEditMode > MODE_EDIT) {
        m_status.SetSequenceError();
        return false;
    }
    if (!PrepareForUpdate())
        return false;
    if (pRowCache && !pRowCache->AlignForUpdate()) {
        if (m_status.eCode != ZDB_NO_DATA)
            m_status.eCode = ZDB_NO_DATA;
        eEditMode = MODE_NO_ROW;
        if (xCurrentRow)
            xCurrentRow->bDeleted = true;
        return false;
    }
    BeginLinks(true);
    const bool ok = pCursorSet ? pCursorSet->DeleteRow() : DeleteImpl();
    // A refused delete is a failure even when the driver left no status.
    if (!ok && StatusOk())
        m_status.Set(ZDB_ERROR);
    if (ok) {
        m_status.Clear();
        if (xCurrentRow)
            xCurrentRow->bDeleted = true;
        if (pRowCache)
            pRowCache->RowDeleted();
        // The position steps back one, so the next NEXT arrives at the row that followed the
        // deleted one under the same index. Example: deleting index 3 leaves position 2, and NEXT
        // gives index 3 again.
        if (nPosition >= 0)
            --nPosition;
        if (nRowCount > 0)
            --nRowCount;
    }
    EndLinks();
    return ok && StatusOk();
}

} // namespace qk
