// ZbxValue: a scripting value: one datum of any ZbxType with conversions
// between the kinds, a modified flag and a pending error.
#pragma once

#include "platform/tools/Export.h"
#include "platform/values/ZbxValues.h"

#include <cstdint>

namespace qk {

// Errors a conversion can leave pending on a value.
enum ZbxError : uint16_t {
    ZBX_ERR_NONE = 0,
    ZBX_ERR_TYPE_MISMATCH = 13, // the datum cannot be read as the asked kind
    ZBX_ERR_OVERFLOW = 6,       // the number does not fit the asked kind
};

// Bits of the flags word.
inline constexpr uint16_t ZBX_FLAG_MODIFIED = 0x0008;
inline constexpr uint16_t ZBX_FLAG_IN_GET = 0x2000;

class QK_EXPORT ZbxValue {
public:
    ZbxValue() = default;
    ZbxValue(const ZbxValue& other);
    // Value assignment: takes the other's datum and marks this value modified.
    ZbxValue& operator=(const ZbxValue& other);
    virtual ~ZbxValue();

    // Identification answered to the library when a value is stored.
    [[nodiscard]] virtual uint32_t GetCreator() const { return 0; }
    [[nodiscard]] virtual uint16_t GetVersion() const { return 0; }
    [[nodiscard]] virtual uint16_t GetClassId() const { return 0; }

    // Copies the datum into `v` (converted to v.nType when that is not 0).
    virtual bool Get(ZbxValues& v) const;
    // Takes the datum of `v`; marks modified.
    virtual bool Put(const ZbxValues& v);

    [[nodiscard]] uint16_t GetType() const { return m_data.nType; }
    [[nodiscard]] bool IsNull() const { return m_data.nType == ZBX_NULL; }
    [[nodiscard]] bool IsEmpty() const { return m_data.nType == ZBX_EMPTY; }
    [[nodiscard]] const ZbxValues& Data() const { return m_data; }

    void PutEmpty();
    void PutNull();
    void PutInteger(int16_t n);
    void PutLong(int32_t n);
    void PutInt64(int64_t n);
    void PutSingle(float f);
    void PutDouble(double f);
    void PutDate(double day);
    void PutBool(bool b);
    void PutString(const String& s);
    void PutObject(std::shared_ptr<ZbxObject> obj, uint16_t type = ZBX_OBJECTREF);

    // Readings in the asked kind; a datum that cannot be read so answers 0
    // (or empty) and leaves an error pending.
    [[nodiscard]] int16_t GetInteger() const;
    [[nodiscard]] int32_t GetLong() const;
    [[nodiscard]] int64_t GetInt64() const;
    [[nodiscard]] float GetSingle() const;
    [[nodiscard]] double GetDouble() const;
    [[nodiscard]] double GetDate() const;
    [[nodiscard]] bool GetBool() const;
    [[nodiscard]] String GetString() const;
    [[nodiscard]] std::shared_ptr<ZbxObject> GetObject() const;

    // Converts the datum in place to `type`; false (datum unchanged) when it
    // cannot be converted.
    bool Convert(uint16_t type);

    [[nodiscard]] uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t f) const { m_flags = f; }
    [[nodiscard]] bool IsModified() const { return (m_flags & ZBX_FLAG_MODIFIED) != 0; }
    void SetModified(bool b);

    [[nodiscard]] ZbxError GetError() const { return m_error; }
    void ResetError() const { m_error = ZBX_ERR_NONE; }

    // Free 32-bit field for the holder of the value.
    uint32_t m_user = 0;

protected:
    void SetError(ZbxError e) const
    {
        if (m_error == ZBX_ERR_NONE)
            m_error = e;
    }
    // Reads the datum as a double; false when it is no number.
    bool ReadNumber(double& out) const;

    ZbxValues m_data;
    mutable uint16_t m_flags = 0;
    mutable ZbxError m_error = ZBX_ERR_NONE;
};

} // namespace qk
