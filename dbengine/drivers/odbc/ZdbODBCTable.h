// ZdbODBCTable: a table of an ODBC data source: its columns from the column
// catalog, the key columns of its first unique index from the index
// catalog, and generated CREATE, ALTER (ADD and DROP), DROP TABLE and
// rename statements run through the connection. Every generated name is
// quoted.
#pragma once

#include "dbengine/core/ZdbTable.h"
#include "platform/tools/Export.h"

#include "dbengine/base/ZdbTextIds.h"
namespace qk {

class ZdbODBCConnection;

class QK_EXPORT ZdbODBCTable : public ZdbTable {
public:
    // Engine texts of the table's own refusals.
    static constexpr uint16_t TEXT_COLUMN_CHANGE = ZDB_TEXT_COLUMN_CHANGE_LOSES;

    explicit ZdbODBCTable(ZdbODBCConnection& connection);
    ~ZdbODBCTable() override;

    bool Cancel() override;
    bool GetIndexName(String& name, bool first) override;
    [[nodiscard]] long MaxColumnsInIndex() const override;
    ZdbIndex* CreateIndex() override;

    [[nodiscard]] ZdbODBCConnection& Connection() const;
    // Appends a column definition (quoted name, type name, size, NOT NULL)
    // to `text`; false with "S1C00" when the data source has no fitting
    // type.
    bool GenerateColumnCommand(String& text, const ZdbColumn& column, bool notNull);
    // Every column's definition, each followed by ",".
    bool GenerateAddCommands(String& text, bool notNull);
    // The table's name for definitions or for data manipulation, prefixed
    // as the data source uses qualifiers and owners there.
    [[nodiscard]] String DefinitionName() const;
    [[nodiscard]] String ManipulationName(const String& name) const;

protected:
    bool CreateImpl() override;
    bool AlterImpl() override;
    bool RenameImpl(const String& name) override;
    bool DropImpl() override;
    bool OpenImpl() override;

private:
    // Runs a statement on the connection; the table takes its status.
    bool Run(const String& sql);
    [[nodiscard]] String Prefix(bool definition) const;
    void ReadUniqueKey(class ZdbODBCCursor& cursor, const char* qualifier, const char* owner);

    String m_indexNames; // pending GetIndexName answers, each followed by ";"
};

} // namespace qk
