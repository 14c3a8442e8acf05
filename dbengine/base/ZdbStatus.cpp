// ZdbStatus: status record of the engine objects.
//
// Invariants: the texts and the native code describe the last failure or
// information (codes 11 to 13); a record set back to 10 keeps them, so a
// reader looks at the code first. Copies never carry texts of a success and
// never run the error link; every Set runs it last.
#include "dbengine/base/ZdbStatus.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"

namespace qk {

namespace {

// Codes 11, 12 and 13 are the only ones whose SQLSTATE, message, native code and context count.
// The copy, the assignment and the equality all use this test, so the texts left behind by a code
// 10 or 14 record are ignored.
bool CarriesTexts(ZdbStatusCode c)
{
    return c == ZDB_SUCCESS_WITH_INFO || c == ZDB_NO_DATA || c == ZDB_ERROR;
}

// Text ids of the engine texts used here.

// Replaces the first "%%d" by the name and the first "%%t" by the kind.
// Both are found in the text as authored, so a placeholder inside the file
// name is left alone.
String NamedText(uint16_t id, const String& name, ZdbFileType type)
{
    // A text the resource file lacks comes back empty. Then both finds give npos and the empty
    // text is returned.
    String text = ZdbResId(id).ToString();
    // Both positions are taken once, from the authored text. A placeholder that arrives inside the
    // substituted name or kind is therefore never searched for.
    const size_t posName = text.find("%%d");
    const size_t posKind = text.find("%%t");
    const String kind = ZdbStatus::TypeToString(type);
    // Replace the later placeholder first so the earlier position holds.
    if (posKind != String::npos && (posName == String::npos || posKind > posName)) {
        text.replace(posKind, 3, kind);
        if (posName != String::npos)
            text.replace(posName, 3, name);
    } else {
        if (posName != String::npos)
            text.replace(posName, 3, name);
        if (posKind != String::npos)
            text.replace(posKind, 3, kind);
    }
    return text;
}

} // namespace

// Only the default constructor sets the source. The copy constructor leaves it empty.
ZdbStatus::ZdbStatus() : aSource("Zdb Driver") {}

// The code is always copied. The texts come along only for codes 11 to 13, and otherwise stay
// empty. The source and the error link stay default-constructed.
ZdbStatus::ZdbStatus(const ZdbStatus& other) : eCode(other.eCode)
{
    if (CarriesTexts(other.eCode)) {
        aSqlState = other.aSqlState;
        aMessage = other.aMessage;
        nNativeError = other.nNativeError;
        aContext = other.aContext;
    }
}

ZdbStatus& ZdbStatus::operator=(const ZdbStatus& other)
{
    if (this == &other)
        return *this;
    // Unlike Set(code), assigning a code 10 or 14 record clears this record's texts, so no earlier
    // failure survives here.
    eCode = other.eCode;
    if (CarriesTexts(other.eCode)) {
        aSqlState = other.aSqlState;
        aMessage = other.aMessage;
        nNativeError = other.nNativeError;
        aContext = other.aContext;
    } else {
        aSqlState.clear();
        aMessage.clear();
        nNativeError = 0;
        aContext.clear();
    }
    return *this;
}

ZdbStatus::~ZdbStatus() = default;

bool ZdbStatus::operator==(const ZdbStatus& other) const
{
    // Two code 10 records compare equal even when their leftover texts differ.
    if (eCode != other.eCode)
        return false;
    if (!CarriesTexts(eCode))
        return true;
    return aSqlState == other.aSqlState && aMessage == other.aMessage &&
           nNativeError == other.nNativeError && aContext == other.aContext;
}

void ZdbStatus::Set(ZdbStatusCode code, const String& state, const String& message, long native,
                    const String& context)
{
    eCode = code;
    aSqlState = state;
    aMessage = message;
    // The native code is narrowed to 32 bits.
    nNativeError = static_cast<int32_t>(native);
    aContext = context;
    // The link runs after every field is stored, so its handler sees the complete record.
    aErrorLink.Call(this);
}

void ZdbStatus::Set(ZdbStatusCode code)
{
    eCode = code;
    // The context is never touched here. For codes 10 and 14 the state and message of an earlier
    // failure also remain.
    switch (code) {
    case ZDB_SUCCESS_WITH_INFO:
        aSqlState = "01000";
        aMessage = ZdbResId(ZDB_TEXT_INFO).ToString();
        nNativeError = 0;
        break;
    case ZDB_NO_DATA:
        aSqlState = "S1000";
        aMessage = ZdbResId(ZDB_TEXT_NO_DATA).ToString();
        nNativeError = 0;
        break;
    case ZDB_ERROR:
        aSqlState = "S1000";
        aMessage = ZdbResId(ZDB_TEXT_GENERAL_ERROR).ToString();
        nNativeError = 0;
        break;
    default: break;
    }
    aErrorLink.Call(this);
}

// This is the only way back to empty texts on the record itself.
void ZdbStatus::Clear()
{
    eCode = ZDB_SUCCESS;
    aSqlState.clear();
    aMessage.clear();
    nNativeError = 0;
    aContext.clear();
}

String ZdbStatus::CreateErrorMessage(const char* text, const char* prefix)
{
    String out;
    // A null text with a prefix gives "[prefix] ". Both null give an empty string.
    if (prefix) {
        out += "[";
        out += prefix;
        out += "] ";
    }
    if (text)
        out += text;
    return out;
}

void ZdbStatus::SetSequenceError()
{
    Set(ZDB_ERROR, "S1010", ZdbResId(ZDB_TEXT_SEQUENCE_ERROR), 0, String());
}

void ZdbStatus::SetDriverNotCapableError()
{
    Set(ZDB_ERROR, "S1C00", ZdbResId(ZDB_TEXT_NOT_CAPABLE), 0, String());
}

void ZdbStatus::SetInvalidStatement()
{
    Set(ZDB_ERROR, "S1000", ZdbResId(ZDB_TEXT_INVALID_STATEMENT), 0, String());
}

void ZdbStatus::SetStatementTooComplex()
{
    Set(ZDB_ERROR, "S1000", ZdbResId(ZDB_TEXT_TOO_COMPLEX), 0, String());
}

bool ZdbStatus::IsFileError(ErrCode error, ZdbFileType type, const String& name)
{
    // A warning word is cleared to no error before the class bits are stripped, so it never sets
    // anything.
    if (IsWarning(error))
        error = ERRCODE_NONE;
    // ErrClass strips the class bits. The test maps 0x40000000 | 770 exactly like 770.
    error = ErrClass(error);

    switch (error) {
    // No error leaves the record untouched. The answer then reports whatever code the record
    // already held.
    case ERRCODE_NONE: break;
    case ERRCODE_IO_EOF:
    case ERRCODE_IO_READ_PAST_END:
    case ERRCODE_IO_NODATA: Set(ZDB_NO_DATA); break;
    case ERRCODE_IO_NOTEXISTS:
    case ERRCODE_IO_NOTEXISTSPATH:
        Set(ZDB_ERROR, "S0002", NamedText(ZDB_TEXT_FILE_MISSING, name, type), 0, String());
        break;
    case ERRCODE_IO_ALREADYEXISTS:
        Set(ZDB_ERROR, "42001", NamedText(ZDB_TEXT_FILE_EXISTS, name, type), 0, String());
        break;
    case ERRCODE_IO_ACCESSDENIED:
    case ERRCODE_IO_WRITEPROTECTED:
        Set(ZDB_ERROR, "42001", NamedText(ZDB_TEXT_FILE_DENIED, name, type), 0, String());
        break;
    case ERRCODE_IO_LOCKVIOLATION:
        Set(ZDB_ERROR, "40001", NamedText(ZDB_TEXT_FILE_LOCKED, name, type), 0, String());
        break;
    case ERRCODE_IO_CANTWRITE:
    case ERRCODE_IO_CANTCREATE:
    case ERRCODE_IO_GENERAL:
        Set(ZDB_ERROR, "42000", ZdbResId(ZDB_TEXT_NOT_WRITTEN), 0, String());
        break;
    // Any word not listed gets the general text with "S1000".
    default: Set(ZDB_ERROR); break;
    }
    // Code 12 from the end-of-data words answers false even though the record changed.
    return eCode == ZDB_ERROR;
}

bool ZdbStatus::SetError(ErrCode error, DBObject kind, const String& name)
{
    // A kind outside the four cases keeps the table type.
    ZdbFileType type = ZDB_FILE_TABLE;
    switch (kind) {
    case DBOBJECT_TABLE: type = ZDB_FILE_TABLE; break;
    case DBOBJECT_QUERY: type = ZDB_FILE_QUERY; break;
    case DBOBJECT_FORM: type = ZDB_FILE_FORM; break;
    case DBOBJECT_REPORT: type = ZDB_FILE_REPORT; break;
    }
    return IsFileError(error, type, name);
}

String ZdbStatus::FileText(uint16_t id, ZdbFileType type, const String& name)
{
    return NamedText(id, name, type);
}

String ZdbStatus::TypeToString(ZdbFileType type)
{
    switch (type) {
    case ZDB_FILE_DATABASE: return ZdbResId(ZDB_TEXT_KIND_DATABASE);
    case ZDB_FILE_TABLE: return ZdbResId(ZDB_TEXT_KIND_TABLE);
    case ZDB_FILE_INDEX: return ZdbResId(ZDB_TEXT_KIND_INDEX);
    case ZDB_FILE_QUERY: return ZdbResId(ZDB_TEXT_KIND_QUERY);
    case ZDB_FILE_REPORT: return ZdbResId(ZDB_TEXT_KIND_REPORT);
    case ZDB_FILE_FORM: return ZdbResId(ZDB_TEXT_KIND_FORM);
    case ZDB_FILE_MEMO: return ZdbResId(ZDB_TEXT_KIND_MEMO);
    }
    // A value outside the enum falls out of the switch and gets an empty name.
    return String();
}

} // namespace qk
