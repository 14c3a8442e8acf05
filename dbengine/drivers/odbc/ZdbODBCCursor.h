// ZdbODBCCursor: the cursor of the ODBC bridge: one ODBC statement handle
// (on the connection's shared handle, or on a connection of its own when the
// data source allows no more statements), prepared or run directly with
// every parameter sent as data at execution, described, fetched by position,
// read into engine values (bound buffers and long data in pieces), changed
// by position (SQLSetPos) and used for the catalog listings.
#pragma once

#include "dbengine/core/ZdbCursor.h"
#include "platform/tools/Export.h"

#include "dbengine/base/ZdbTextIds.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class ZdbODBCConnection;

class QK_EXPORT ZdbODBCCursor : public ZdbCursor {
public:
    // Width of ODBC length and indicator words (SQLLEN): 64 bits.
    using Length = long;
    // Longest value buffer bound to a result column; a longer column is
    // read with SQLGetData in pieces.
    static constexpr Length MAX_BOUND_BUFFER = 8192;
    // Size of one SQLGetData piece.
    static constexpr Length PIECE_SIZE = 512;
    // Longest text a long-text column delivers as a String; longer texts
    // and texts of unknown length become memory streams.
    static constexpr Length MAX_STRING_DATA = 65529;
    // Engine texts of the bridge's own statuses.
    static constexpr uint16_t TEXT_VALUE_CUT = ZDB_TEXT_VALUE_CUT;
    static constexpr uint16_t TEXT_NO_DATE = ZDB_TEXT_NOT_DATE;
    static constexpr uint16_t TEXT_NO_NUMBER = ZDB_TEXT_NOT_NUMBER;
    // SQL_STILL_EXECUTING, for the retry loop in this header.
    static constexpr int16_t STILL_EXECUTING = 2;

    ZdbODBCCursor(ZdbODBCConnection& connection, ZdbCursorObject object, ZdbCursorType type,
                  uint16_t options);
    ~ZdbODBCCursor() override;

    bool Cancel() override;
    bool DescribeResult() override;
    bool DescribeParameter() override;

    // Hands an ODBC return code of a call on `statement` to the status.
    bool SetStatus(int16_t returnCode, void* statement, const String& context);
    bool BindParameter();
    bool BindColumn(void* statement, const ZdbColumn& column, uint16_t number);

    // Value transfer: one column with SQLGetData, one parameter with
    // SQLPutData (a null value is sent as NULL).
    bool GetData(void* statement, const ZdbColumn& column, ZdbVariable* value, uint16_t number);
    bool PutData(void* statement, const ZdbColumn& column, const ZdbVariable* value);

    // Catalog cursors: open only on a closed, unprepared cursor; read-only,
    // forward only. A null C string goes to ODBC as a null pointer, a
    // String always as a text (an empty one with length 0).
    void OpenTables(const char* qualifier, const char* owner, const char* name, const char* type);
    void OpenColumns(const char* qualifier, const char* owner, const char* table,
                     const char* column);
    void OpenTypeInfo(int16_t sqlType);
    void OpenPrimaryKeys(const String& qualifier, const String& owner, const String& table);
    void OpenIndices(const char* qualifier, const char* owner, const char* table, bool unique);
    void OpenForeignKeys(const String& pkQualifier, const String& pkOwner, const String& pkTable,
                         const String& fkQualifier, const String& fkOwner, const String& fkTable);
    void OpenProcedures(const String& qualifier, const String& owner, const String& name);
    void OpenProcedureColumns(const String& qualifier, const String& owner, const String& name,
                              const String& column);

    [[nodiscard]] ZdbODBCConnection& ODBCConnection() const;
    [[nodiscard]] void* StatementHandle() const { return m_statement; }
    [[nodiscard]] bool HasOwnConnection() const { return m_ownConnection != nullptr; }
    [[nodiscard]] bool UsesBookmarks() const { return m_bookmarks; }
    [[nodiscard]] const String& CursorName() const { return m_cursorName; }

protected:
    bool PrepareImpl() override;
    bool OpenImpl() override;
    bool CloseImpl() override;
    bool InsertImpl() override;
    bool UpdateImpl() override;
    bool DeleteImpl() override;
    bool MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode) override;
    bool DetermineRowCountImpl(long& count) override;
    bool OnOpen() override;
    void UnBind() override;
    void Bind() override;
    bool PrepareForUpdate() override;

private:
    // Per result column: where its value lands and how it is read.
    struct Buffer {
        size_t offset = 0;     // into m_arena
        Length size = 0;       // bytes bound (0: not bound)
        int16_t cType = 0;     // C type it is bound as
        bool bound = false;    // read from the buffer after each fetch
        bool longData = false; // read with GetData after each fetch
        bool atExec = false;   // bound for data at execution by PrepareForUpdate
    };

    // Calls `call` until it answers anything but SQL_STILL_EXECUTING, running
    // the environment's progress link between the tries.
    template <typename Call> int16_t Retry(Call&& call)
    {
        int16_t rc = call();
        while (rc == STILL_EXECUTING) {
            StillExecuting();
            rc = call();
        }
        return rc;
    }
    void StillExecuting();

    void AllocBufferData();
    void FreeBufferData();
    void BindResultRow();
    void FixResultRow();
    bool BindOne(uint16_t k);
    void* BufferOf(uint16_t k) { return m_arena.data() + m_buffers[k].offset; }
    [[nodiscard]] uint16_t FirstColumn() const { return m_bookmarks ? 0 : 1; }
    // A long value read piecewise into `value`.
    bool GetLongData(void* statement, const ZdbColumn& column, ZdbVariable& value, uint16_t number,
                     bool binary);
    // The bytes a value sends to a column of `type`: texts converted to the
    // connection's set, numbers of the money kinds in the C form, streams
    // whole.
    [[nodiscard]] String SendBytes(ZdbDatabaseType type, const ZdbVariable& value) const;
    bool ExecutePosUpdate(uint16_t operation);
    bool SendBLOBData();
    void ClearAfterUpdate();
    // Binds column k for data at execution of `size` bytes.
    bool BindAtExec(uint16_t k, Length size);
    // Sets the catalog state common to every catalog cursor after `rc`.
    void OpenCatalog(int16_t rc);
    bool CatalogAllowed(uint16_t function);
    void ReadCursorName();
    // Sets each parameter's data-at-execution length word from its value.
    void AnnounceParameterLengths();
    // The count of rows a statement without a result changed, when the
    // driver knows it.
    void ReadChangedRowCount();
    // Allocates the statement (on the shared connection, else on an own
    // one) and sets its options.
    bool AllocateStatement();
    // Debug builds: the statement, buffers and parameter bindings (see the
    // invariants in ZdbODBCCursor.cpp).
    void CheckInvariants() const;

    void* m_ownConnection = nullptr; // owned when the cursor had to connect itself
    bool m_ownConnected = false;
    void* m_statement = nullptr;    // owned
    bool m_sharedStatement = false; // counted in the connection's shared statements
    std::vector<Buffer> m_buffers;  // one per result column, 0 included
    std::vector<Length> m_lengths;  // length/indicator word per result column
    std::vector<unsigned char> m_arena;
    uint16_t m_rowStatus[1] = {0};
    bool m_bookmarks = false;
    bool m_catalog = false;
    bool m_getDataBound = false; // the driver reads bound columns with SQLGetData
    bool m_truncated = false;
    bool m_prepared =
        true; // the last PrepareForUpdate succeeded // the last fetch cut a bound value that could not be re-read
    std::vector<Length> m_parameterLengths; // per parameter, 0 unused
    String m_cursorName;
    std::vector<unsigned char> m_piece; // one SQLGetData piece
};

} // namespace qk
