// ZdbStatus: the status record every engine object carries: code, SQLSTATE,
// message, native error, context and reporting source, plus the mapping of
// the platform's file and storage error codes onto statuses.
#pragma once

#include "dbengine/base/ZdbTypes.h"
#include "platform/tools/ErrorCode.h"
#include "platform/tools/Export.h"
#include "platform/tools/Link.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class QK_EXPORT ZdbStatus {
public:
    ZdbStatusCode eCode = ZDB_SUCCESS;
    String aSqlState;         // five characters, empty on success
    String aMessage;          // text for the user
    int32_t nNativeError = 0; // the source's own code; 0 for engine errors
    String aContext;          // further text, such as the failed statement
    String aSource;           // reporting source; "Zdb Driver" by default
    Link aErrorLink;          // called after every Set with this record

    ZdbStatus();
    // Copying takes the code, and the texts and native code only for the
    // codes 11 to 13; the source and the link are not copied.
    ZdbStatus(const ZdbStatus& other);
    // Same rule as the copy; this record keeps its own source and link and
    // the link is not called.
    ZdbStatus& operator=(const ZdbStatus& other);
    virtual ~ZdbStatus();

    // Equal codes and, for 11 to 13, equal texts and native code.
    bool operator==(const ZdbStatus& other) const;

    [[nodiscard]] ZdbStatusCode GetCode() const { return eCode; }
    [[nodiscard]] bool IsOk() const { return IsSuccess(eCode); }

    void Set(ZdbStatusCode code, const String& state, const String& message, long native,
             const String& context);
    // Stores the code; 11, 12 and 13 also get their standard SQLSTATE and
    // text (10 and 14 leave the texts of an earlier failure in place).
    void Set(ZdbStatusCode code);
    // Success with no state, message, native code or context left from an
    // earlier call; the error link is not called.
    void Clear();

    // "[prefix] text" when a prefix is given, else the text.
    static String CreateErrorMessage(const char* text, const char* prefix = nullptr);

    void SetSequenceError();         // 13, "S1010", text 10013
    void SetDriverNotCapableError(); // 13, "S1C00", text 10014
    void SetInvalidStatement();      // 13, "S1000", text 10016
    void SetStatementTooComplex();   // 13, "S1000", text 10017

    // Maps a platform stream or storage error word onto this record and
    // answers whether the record holds code 13 afterwards (so a record that
    // already held an error answers true for error 0 too). A word with the
    // warning bit set counts as no error.
    bool IsFileError(ErrCode error, ZdbFileType type, const String& name);
    // The same with the error word of a stream or a storage (anything that
    // answers GetError()).
    template <typename Source>
    requires requires(const Source& source) { source.GetError(); }
    bool IsFileError(const Source& source, ZdbFileType type, const String& name)
    {
        return IsFileError(source.GetError(), type, name);
    }
    // IsFileError with the file type of a catalog kind.
    bool SetError(ErrCode error, DBObject kind, const String& name);

    // Display name of a file kind; empty for an unknown value.
    static String TypeToString(ZdbFileType type);
    // Text `id` of the engine's texts with its "%%d" replaced by `name` and
    // its "%%t" by the display name of `type`.
    static String FileText(uint16_t id, ZdbFileType type, const String& name);
};

} // namespace qk
