// ZdbFLATConnection: the text driver's connection (TYP=TXT): a file
// connection whose tables are delimited text files (default extension
// "txt"), with the options HDR (first line names the columns), DEL (field
// delimiter, default ";"), STR (string delimiter, default '"'), DECDEL and
// THODEL (decimal and thousands delimiters, default none). A delimiter
// option starting with a digit is a character code (DEL=9 is the tab).
#pragma once

#include "dbengine/drivers/file/ZdbFILEConnection.h"

namespace qk {

class ZdbEnvironment;

class ZdbFLATConnection : public ZdbFILEConnection {
public:
    ZdbFLATConnection(const String& connect, const ZdbDatabaseImpl* database);
    ~ZdbFLATConnection() override;

    [[nodiscard]] bool IsCapable(ZdbCapability capability) const override;
    ZdbTable* CreateTable() override;

    [[nodiscard]] bool HasHeader() const { return m_header; }
    [[nodiscard]] char FieldDelimiter() const { return m_fieldDelimiter; }
    [[nodiscard]] char StringDelimiter() const { return m_stringDelimiter; }
    [[nodiscard]] char DecimalDelimiter() const { return m_decimalDelimiter; }
    [[nodiscard]] char ThousandsDelimiter() const { return m_thousandsDelimiter; }

    // Makes `environment` create this connection for TYP=TXT.
    static void Register(ZdbEnvironment& environment);

protected:
    void FillTypeList(ZdbTypeInfoList& list) override;

private:
    bool m_header = false;
    char m_fieldDelimiter = ';';
    char m_stringDelimiter = '"';
    char m_decimalDelimiter = 0;   // 0 = none
    char m_thousandsDelimiter = 0; // 0 = none
};

} // namespace qk
