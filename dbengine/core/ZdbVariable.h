// ZdbVariable: the value of one column, a scripting value with text
// comparison and LIKE matching. Held by counted reference (rows hold one per
// slot).
#pragma once

#include "platform/tools/CharSet.h"
#include "platform/tools/Export.h"
#include "platform/values/ZbxValue.h"

#include <memory>
#include <string_view>

namespace qk {

class QK_EXPORT ZdbVariable : public ZbxValue {
public:
    static constexpr uint32_t CREATOR = 0x2058425A;
    static constexpr uint16_t VERSION = 1;
    static constexpr uint16_t CLASS_ID = 0x4E4E;

    ZdbVariable() = default;
    ZdbVariable(const ZdbVariable& other) = default;
    ZdbVariable& operator=(const ZdbVariable& other) = default;
    ~ZdbVariable() override;

    [[nodiscard]] uint32_t GetCreator() const override { return CREATOR; }
    [[nodiscard]] uint16_t GetVersion() const override { return VERSION; }
    [[nodiscard]] uint16_t GetClassId() const override { return CLASS_ID; }

    bool Get(ZbxValues& v) const override;
    bool Put(const ZbxValues& v) override;
    // PutString from a view; the text's storage is reused when the value
    // already holds text, so a row read again and again allocates nothing.
    void PutText(std::string_view text);

    // -1, 0, 1 comparing this value's text with the other's by the engine's
    // collation (ZdbCollator); both texts are held in `charSet`.
    [[nodiscard]] int Compare(const ZdbVariable& other, CharSet charSet) const;
    // The same ignoring case.
    [[nodiscard]] int ICompare(const ZdbVariable& other, CharSet charSet) const;

    // This value is the LIKE pattern (ZdbLikePattern); `text` the value
    // tested. Both are held in `charSet`.
    [[nodiscard]] bool Match(const ZdbVariable& text, char escape,
                             CharSet charSet = CHARSET_SYSTEM) const;
    [[nodiscard]] bool Match(const String& text, char escape,
                             CharSet charSet = CHARSET_SYSTEM) const;

private:
    [[nodiscard]] String Text() const;
};

using ZdbVariableRef = std::shared_ptr<ZdbVariable>;

} // namespace qk
