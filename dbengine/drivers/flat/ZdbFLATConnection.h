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

    [[nodiscard]] bool HasHeader() const { return bHeader; }
    [[nodiscard]] char FieldDelimiter() const { return cFieldDelimiter; }
    [[nodiscard]] char StringDelimiter() const { return cStringDelimiter; }
    [[nodiscard]] char DecimalDelimiter() const { return cDecimalDelimiter; }
    [[nodiscard]] char ThousandsDelimiter() const { return cThousandsDelimiter; }

    // Makes `environment` create this connection for TYP=TXT.
    static void Register(ZdbEnvironment& environment);

protected:
    void FillTypeList(ZdbTypeInfoList& list) override;

private:
    bool bHeader = false;
    char cFieldDelimiter = ';';
    char cStringDelimiter = '"';
    char cDecimalDelimiter = 0;   // 0 = none
    char cThousandsDelimiter = 0; // 0 = none
};

} // namespace qk
