// ZdbColumn: the description of one column of a result, table, index or
// parameter list: name (with its hash), type, length, scale and flags.
#pragma once

#include "dbengine/base/ZdbTypes.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class QK_EXPORT ZdbColumn {
public:
    ZdbColumn(const String& name, ZdbDatabaseType type, long length = 0, uint8_t scale = 0,
              uint8_t flags = 0);
    ZdbColumn(const ZdbColumn& other);
    // A copy that keeps only flags & mask.
    ZdbColumn(const ZdbColumn& other, uint16_t flagMask);
    ZdbColumn& operator=(const ZdbColumn& other);
    // Drivers derive their own column descriptions (file columns carry an
    // index); lists delete them through this base.
    virtual ~ZdbColumn() = default;

    // Same name (ignoring case), type, length, scale and flags.
    bool operator==(const ZdbColumn& other) const;
    // As == with the flags compared under `mask`.
    [[nodiscard]] bool Compare(const ZdbColumn& other, uint16_t mask) const;

    // Case-blind hash of an element or column name: h = 2h + c for every
    // character taken as a signed byte, a-z upper-cased; 32-bit wrapping.
    static uint32_t NameHash(const String& name);

    [[nodiscard]] const String& GetName() const { return aName; }
    void SetName(const String& name);
    // Grows whenever a column anywhere changes its name, so that a list's
    // name index knows when to build itself anew.
    [[nodiscard]] static uint64_t RenameCount();
    [[nodiscard]] uint32_t GetNameHash() const { return nNameHash; }
    [[nodiscard]] ZdbDatabaseType GetType() const { return eType; }
    [[nodiscard]] long GetLength() const { return nLength; }
    [[nodiscard]] uint8_t GetScale() const { return nScale; }
    [[nodiscard]] uint8_t GetFlags() const { return nFlags; }
    void SetFlags(uint8_t f) { nFlags = f; }
    [[nodiscard]] uint16_t GetPosition() const { return nPosition; }
    void SetPosition(uint16_t n) { nPosition = n; }
    [[nodiscard]] const String& GetDescription() const { return m_description; }
    void SetDescription(const String& s) { m_description = s; }

    [[nodiscard]] bool IsNullable() const { return (nFlags & ZDB_COLUMN_NULLABLE) != 0; }
    [[nodiscard]] bool IsKey() const { return (nFlags & ZDB_COLUMN_KEY) != 0; }

private:
    void SetSizes(ZdbDatabaseType type, long length, uint8_t scale);

    String aName;
    uint32_t nNameHash = 0;
    uint16_t nPosition = 0; // number within a parameter list; 0 otherwise
    ZdbDatabaseType eType;
    long nLength = 0;   // kept for the sized types only
    uint8_t nScale = 0; // kept for the scaled types only
    uint8_t nFlags = 0;
    String m_description; // free text for hosts; never copied
};

} // namespace qk
