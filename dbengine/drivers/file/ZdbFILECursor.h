// ZdbFILECursor: the one cursor of the file drivers: runs SELECT (with
// COUNT(*) and ORDER BY), INSERT, UPDATE and DELETE on exactly one table
// file, with the WHERE clause compiled by the SQL analyzer.
#pragma once

#include "dbengine/core/ZdbCursor.h"
#include "dbengine/drivers/file/ZdbFILEKeptRows.h"
#include "dbengine/drivers/file/ZdbFILESortIndex.h"
#include "dbengine/drivers/file/predicate/ZdbRowFetcher.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class ZdbFILEConnection;
class ZdbFILEIndexIterator;
class ZdbFILETable;
class ZdbKeySet;
class ZdbSQLAnalyzer;

class ZdbFILECursor : public ZdbCursor, private ZdbRowFetcher {
public:
    // What the prepared statement does.
    enum StatementKind : int32_t {
        KIND_NONE = 0,
        KIND_SELECT = 1,
        KIND_COUNT = 2, // SELECT COUNT(*)
        KIND_INSERT = 3,
        KIND_UPDATE = 4,
        KIND_DELETE = 5,
    };
    static constexpr uint16_t NO_KEY = 0xFFFF;
    // Parameter number of an assignment value that is a literal.
    static constexpr uint32_t NO_PARAMETER = 0xFFFFFFFFu;

    ZdbFILECursor(ZdbFILEConnection& connection, ZdbCursorObject object, ZdbCursorType type,
                  uint16_t options);
    ~ZdbFILECursor() override;

    bool Cancel() override;
    bool DescribeResult() override;
    bool DescribeParameter() override;

    // The file cursor never knows the table's row count in advance.
    [[nodiscard]] virtual long MaxRowCount() const { return -1; }

    [[nodiscard]] StatementKind Kind() const { return m_kind; }
    [[nodiscard]] const String& CursorName() const { return m_cursorName; }
    [[nodiscard]] const String& CorrelationName() const { return m_correlationName; }
    [[nodiscard]] const ZdbColumnsRef& TableColumns() const { return m_tableColumns; }
    [[nodiscard]] ZdbFILETable* Table() const { return m_table; }
    [[nodiscard]] ZdbSQLAnalyzer& Analyzer() const { return *m_analyzer; }
    [[nodiscard]] uint16_t OrderKeyColumn(int i) const { return m_keyColumns[size_t(i)]; }
    [[nodiscard]] uint8_t OrderKeyDirection(int i) const { return m_keyDirections[size_t(i)]; }
    [[nodiscard]] long CountedRows() const { return m_countedRows; }
    [[nodiscard]] const ZdbRowRef& AssignmentRow() const { return m_assignRow; }

protected:
    bool PrepareImpl() override;
    bool OpenImpl() override;
    bool CloseImpl() override;
    bool InsertImpl() override;
    bool UpdateImpl() override;
    bool DeleteImpl() override;
    bool MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode) override;
    bool DetermineRowCountImpl(long& count) override;
    bool SetUpdatableImpl(bool on) override;
    void UnBind() override;
    void Bind() override;
    bool PrepareForUpdate() override;
    bool DriverTranslate() override;
    virtual void BindParameter();

private:
    // Preparation.
    void GetTableName(String& name, String& correlationName);
    void GetColumnNames();
    void AddResultColumn(const ZdbColumn& tableColumn, long& generated);
    void AnylizeSQL();
    void SetOrderbyColumn(size_t i, const ZdbSqlParseNode* column,
                          const ZdbSqlParseNode* direction);
    void GetAssignValues();
    void AssignValue(const String& column, const ZdbSqlParseNode& value);
    // `quoted`: the literal was a string, not a number.
    void SetAssignValue(const String& column, const String& value, bool noValue, uint32_t parameter,
                        bool quoted = false);
    uint32_t AddParameter(const ZdbSqlParseNode& parameter, const ZdbColumn* column);
    // The table column called `name` (qualifier checked against the
    // correlation name); NO_KEY with the status set when there is none.
    uint16_t ResolveColumn(const ZdbSqlParseNode& columnRef, bool allowBookmark);

    // Execution.
    void CopyParameters();
    // Status 13 when the statement assigns a column whose flags say it
    // cannot be written.
    void CheckAssignedColumns();
    void SelectOpen();
    // The result of ORDER BY one indexed column, read from `it` (every key
    // in ascending order); false when the index or a record cannot be read.
    bool OrderFromIndex(ZdbFILEIndexIterator& it);
    // Keeps the bytes of the rows in the result key set in one pass over
    // the table, so that moves read nothing from the file.
    void KeepListedRows();
    void ScanLoop(bool counting);
    // `resultIndex`: where record n stands in the result, when known.
    void ExecuteRow(ZdbCursorPosition position, long n, bool scan, long resultIndex = -1);
    void MoveSelect(ZdbCursorPosition pos, long n);
    void MoveCount(ZdbCursorPosition pos, long n);
    void CorrectIndexAfterNoData(ZdbCursorPosition pos, long n, long saved);
    // The ORDER BY keys of `row` into `entry` (whose storage is reused).
    void GetOrderbyKeyValue(const ZdbRow& row, ZdbFILEKeyValue& entry) const;
    enum class KeysAdded { ADDED, FULL, FAILED };
    // The current record's ORDER BY keys into the sort index: read from the
    // table as numbers and texts while it gives them so, else through
    // m_keyRow and GetOrderbyKeyValue.
    KeysAdded AddOrderbyKeys(uint32_t record);
    void Progress(int& counter);
    // The WHERE operands' values of the current record, read when first
    // needed (ZdbRowFetcher).
    void FetchColumn(uint16_t column) override;
    bool FetchNumber(uint16_t column, double& value, bool& isNull) override;
    bool FetchText(uint16_t column, std::string_view& text, bool& isNull) override;
    bool TableOk();
    void TakeTableStatus();

    std::unique_ptr<ZdbSQLAnalyzer> m_analyzer;
    std::array<uint16_t, ZDB_MAX_SORT_KEYS> m_keyColumns;
    std::array<uint8_t, ZDB_MAX_SORT_KEYS> m_keyDirections;
    std::unique_ptr<ZdbFILESortIndex> m_sortIndex;
    ZdbFILEKeptRows m_keptRows;                    // the sorted result's rows, while it lasts
    std::unique_ptr<ZdbFILEKeyValue> m_orderEntry; // reused for each row's keys
    bool m_directKeys = true; // the table gives this statement's keys without a row
    std::unique_ptr<ZdbKeySet> m_resultKeys;
    std::unique_ptr<ZdbKeySet> m_preselection;
    size_t m_preselectPos = 0; // next element of the pre-selection to read
    StatementKind m_kind = KIND_NONE;
    bool m_showDeleted = false;
    String m_cursorName;
    String m_correlationName;
    ZdbRowRef m_assignRow;
    ZdbRowRef m_searchRow;                 // the WHERE operands' values
    ZdbRowRef m_markRow;                   // a scanned record's number and deletion mark
    bool m_fetchFailed = false;            // a WHERE value could not be read for this record
    std::vector<uint64_t> m_columnFetched; // per search-row column: the generation it was read at
    // Per column: the number FetchNumber read and the generation it was read at.
    struct FetchedNumber {
        uint64_t generation = 0;
        double value = 0;
        bool isNull = false;
    };
    std::vector<FetchedNumber> m_numberFetched;
    ZdbRowRef m_keyRow; // the ORDER BY keys of a row the WHERE clause took
    ZdbRowRef m_tableRow;
    long m_countedRows = -1;
    long m_currentIndex = -1;
    ZdbColumnsRef m_tableColumns;
    ZdbFILETable* m_table = nullptr; // owned; disposed of with Delete()
};

} // namespace qk
