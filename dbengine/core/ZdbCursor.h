// ZdbCursor: abstract base of every driver cursor: prepares and opens a
// table or statement, moves over the result, exposes the current row and
// changes rows, with an optional row cache and updatable-cursor emulation.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbObj.h"
#include "dbengine/core/ZdbRow.h"
#include "platform/tools/Export.h"

#include <memory>

namespace qk {

class ZdbCursorSet;
class ZdbRowCache;
class ZdbSqlParseNode;

// Cursor option bits given at creation.
inline constexpr uint16_t ZDB_CURSOR_READONLY = 1;
inline constexpr uint16_t ZDB_CURSOR_NOEMULATION = 2;
inline constexpr uint16_t ZDB_CURSOR_STRUCTURE = 4;
inline constexpr uint16_t ZDB_CURSOR_PARSE = 8;
inline constexpr uint16_t ZDB_CURSOR_SHOWDELETED = 16;

class QK_EXPORT ZdbCursor : public ZdbObj {
public:
    // Row state of the current row; values above 0 reported by drivers mark
    // a row deleted in the data source.
    using ZdbCursorMode = long;
    static constexpr ZdbCursorMode MODE_ON_ROW = 0;
    static constexpr ZdbCursorMode MODE_APPEND = 1;
    static constexpr ZdbCursorMode MODE_EDIT = 2;
    static constexpr ZdbCursorMode MODE_NO_ROW = 3;

    ZdbCursor(ZdbConnection& connection, ZdbCursorObject object, ZdbCursorType type,
              uint16_t options);
    ~ZdbCursor() override;

    bool Open() override;
    bool Close() override;
    void Delete() override;

    virtual void SetCacheSize(uint16_t n);
    virtual bool Prepare(const String& text);
    bool Prepare();
    virtual bool Open(const String& text);
    virtual bool Cancel() = 0;
    [[nodiscard]] virtual ZdbVariableRef CreateVariable() const;
    [[nodiscard]] virtual ZdbVariable* Variable(uint16_t n) const;
    [[nodiscard]] virtual ZdbVariable* Variable(const String& name) const;
    virtual bool GetValue(uint16_t n, ZbxValues& v);
    virtual bool GetValue(const String& name, ZbxValues& v);
    virtual bool PutValue(uint16_t n, const ZbxValues& v);
    virtual bool PutValue(const String& name, const ZbxValues& v);
    virtual bool AppendRow();
    virtual bool EditRow();
    virtual bool CancelRow();
    virtual bool UpdateRow();
    virtual bool DeleteRow();
    virtual bool DetermineRowCount();
    virtual bool Move(ZdbCursorPosition pos, long n = 1);

    bool SetUpdatable(bool b);
    void SetRowCount(long n);

    // Driver step: the result columns of the prepared statement.
    virtual bool DescribeResult() = 0;
    virtual bool DescribeParameter() = 0;

    // The end flags of the current position; with a row cache those of the
    // cache's position, the same as without a cache.
    [[nodiscard]] bool IsBOF() const { return pRowCache ? bCacheBOF : bBOF; }
    [[nodiscard]] bool IsEOF() const { return pRowCache ? bCacheEOF : bEOF; }
    [[nodiscard]] long GetPosition() const { return nPosition; }
    [[nodiscard]] bool IsRowCountKnown() const { return bRowCountKnown; }
    [[nodiscard]] long GetRowCount() const { return nRowCount; }
    [[nodiscard]] bool IsUpdatable() const { return bUpdatable; }
    [[nodiscard]] bool IsPrepared() const { return bPrepared; }
    [[nodiscard]] ZdbCursorMode GetEditMode() const { return eEditMode; }
    [[nodiscard]] uint16_t GetOptions() const { return nOptions; }
    [[nodiscard]] ZdbCursorType GetType() const { return eType; }
    [[nodiscard]] ZdbCursorObject GetObjectKind() const { return eObject; }
    [[nodiscard]] uint16_t GetCacheSize() const { return nCacheSize; }
    [[nodiscard]] const String& Statement() const { return aStatement; }
    [[nodiscard]] const String& ParameterNames() const { return aParameterNames; }
    [[nodiscard]] ZdbConnection& Connection() const { return m_connection; }
    [[nodiscard]] const ZdbColumnsRef& ResultColumns() const { return xResultColumns; }
    [[nodiscard]] const ZdbColumnsRef& ParameterColumns() const { return xParameterColumns; }
    [[nodiscard]] const ZdbRowRef& CurrentRow() const { return xCurrentRow; }
    [[nodiscard]] const ZdbRowRef& ResultRow() const { return xResultRow; }
    [[nodiscard]] const ZdbRowRef& ParameterRow() const { return xParameterRow; }
    [[nodiscard]] ZdbRowCache* RowCache() const { return pRowCache.get(); }
    [[nodiscard]] ZdbCursorSet* CursorSet() const { return pCursorSet.get(); }
    [[nodiscard]] ZdbSqlParseNode* ParseTree() const { return pParseTree.get(); }

protected:
    virtual bool PrepareImpl() = 0;
    virtual bool OpenImpl() = 0;
    virtual bool CloseImpl() = 0;
    virtual bool InsertImpl() = 0;
    virtual bool UpdateImpl() = 0;
    virtual bool DeleteImpl() = 0;
    virtual bool MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode) = 0;
    virtual bool DetermineRowCountImpl(long& count);
    virtual bool SetUpdatableImpl(bool b);
    virtual bool OnOpen();
    virtual void UnBind();
    virtual void Bind();
    virtual bool PrepareForUpdate();
    virtual bool DriverTranslate();

    // Parses (option 8) and converts aStatement into the driver's form.
    void Translate();
    // A copy of the tree with named parameters made "?" (their names
    // appended to `names`) and table names qualified.
    std::unique_ptr<ZdbSqlParseNode> PrepareStatement(const ZdbSqlParseNode& node, String& names);
    void InitResultRow();
    // Drops what one execution left before a prepared cursor runs again.
    void ResetForReopen();

    bool DoMove(ZdbCursorPosition pos, long n, bool skipDeleted, bool setCurrent);
    bool Fetch(ZdbCursorPosition pos, long n);
    bool SkipDeleted(ZdbCursorPosition pos, long n);
    void SetPositionFlags(bool ok, ZdbCursorPosition pos, long n);
    void SaveStatus();
    void RestoreStatus();
    // Frames a long operation with the environment's links.
    void BeginLinks(bool progress);
    void EndLinks();

    friend class ZdbRowCache;
    friend class ZdbCursorSet;

    bool bBOF = true; // the driver's position (the cache's driver slot)
    bool bEOF = true;
    bool bCacheBOF = true; // the row cache's position
    bool bCacheEOF = true;
    std::unique_ptr<ZdbRowCache> pRowCache;
    uint16_t nCacheSize = 0;
    ZdbCursorMode eEditMode = MODE_NO_ROW;
    ZdbCursorMode eSavedEditMode = MODE_NO_ROW;
    bool bRowCountKnown = false;
    long nRowCount = 0;  // known count, or the highest row number seen
    long nPosition = -2; // -1 before the first row, -2 no valid position
    bool bUpdatable;
    ZdbConnection& m_connection;
    String aStatement; // driver form after Translate
    std::unique_ptr<ZdbSqlParseNode> pParseTree;
    String aParameterNames; // ";"-separated, "?" for an unnamed one
    ZdbColumnsRef xParameterColumns;
    ZdbColumnsRef xResultColumns;
    ZdbRowRef xParameterRow;
    ZdbRowRef xCurrentRow;
    ZdbRowRef xResultRow;
    ZdbRowRef xSavedRow;
    bool bPrepared = false;
    bool bOpening = false; // inside OpenImpl, a first open or a re-run
    ZdbCursorObject eObject;
    ZdbCursorType eType;
    uint16_t nOptions;
    std::unique_ptr<ZdbCursorSet> pCursorSet;
};

} // namespace qk
