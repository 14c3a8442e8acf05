// ZbxValues: the data record of a scripting value: a type code and the
// datum of that type.
//
// Type codes (shared with stored values and the engine):
//   0 empty, 1 null, 2 integer (16-bit), 3 long (32-bit), 4 single,
//   5 double, 7 date (day number, 0 = 30 Dec 1899, time as the fraction),
//   8 text, 9 object, 11 bool, 13 unknown object, 20 64-bit integer,
//   129 counted object reference.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

enum ZbxType : uint16_t {
    ZBX_EMPTY = 0,
    ZBX_NULL = 1,
    ZBX_INTEGER = 2,
    ZBX_LONG = 3,
    ZBX_SINGLE = 4,
    ZBX_DOUBLE = 5,
    ZBX_DATE = 7,
    ZBX_STRING = 8,
    ZBX_OBJECT = 9,
    ZBX_BOOL = 11,
    ZBX_UNKNOWN = 13,
    ZBX_INT64 = 20,
    ZBX_OBJECTREF = 129,
};

// Base of objects a value may refer to; held by counted reference.
class QK_EXPORT ZbxObject {
public:
    virtual ~ZbxObject();
};

struct QK_EXPORT ZbxValues {
    uint16_t nType = ZBX_EMPTY;
    union {
        int16_t nInteger;
        int32_t nLong;
        float fSingle;
        double fDouble; // also dates
        bool bBool;
        int64_t nInt64;
    };
    String aString;                     // type 8
    std::shared_ptr<ZbxObject> xObject; // types 9, 13, 129

    ZbxValues() : nInt64(0) {}
    // Empties the record: type 0, no text, no object.
    void Clear();
    [[nodiscard]] bool IsObject() const
    {
        return nType == ZBX_OBJECT || nType == ZBX_UNKNOWN || nType == ZBX_OBJECTREF;
    }
};

} // namespace qk
