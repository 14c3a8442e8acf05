// CommandParser: splits an option string (a connect string such as
// TYP=DBF;DSN=/home/data;NOFILENAMELIMIT) into plain parameters and named
// options, and writes it back.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <vector>

namespace qk {

class QK_EXPORT CommandParser {
public:
    // The shared empty text every accessor returns when it finds nothing.
    static const String aEmptyString;
    // Value of an option written without a value.
    static constexpr const char* NO_VALUE = "-1";

    // The engine uses separator ';', assignment '=' and options-only.
    CommandParser(const String& text, char separator, char assign, bool optionsOnly);
    CommandParser(const CommandParser& other);
    // Appends copies of the other's lists to this parser's lists (nothing is
    // cleared; characters and flags stay).
    CommandParser& operator=(const CommandParser& other);
    bool operator==(const CommandParser& other) const;

    void Clear();
    void Parse(const String& text);
    void Parse(int count, char** words);
    void AddParameter(const String& text);
    void SetOption(const String& name, const String& value);

    [[nodiscard]] bool Exists(const String& name) const;
    [[nodiscard]] size_t OptionCount() const { return aOptionNames.size(); }
    [[nodiscard]] size_t ParameterCount() const { return aParameters.size(); }
    [[nodiscard]] const String& OptionName(size_t n) const;
    [[nodiscard]] const String& OptionString(const String& name) const;
    [[nodiscard]] const String& OptionString(size_t n) const;
    [[nodiscard]] long OptionInt(const String& name) const;
    [[nodiscard]] long OptionInt(size_t n) const;
    [[nodiscard]] unsigned long OptionUInt(const String& name) const;
    [[nodiscard]] unsigned long OptionUInt(size_t n) const;
    [[nodiscard]] bool OptionBool(const String& name) const;
    [[nodiscard]] bool OptionBool(size_t n) const;
    [[nodiscard]] const String& ParameterString(size_t n) const;
    [[nodiscard]] long ParameterInt(size_t n) const;
    [[nodiscard]] unsigned long ParameterUInt(size_t n) const;
    [[nodiscard]] bool ParameterBool(size_t n) const;

    // Appends the content to `out`; options whose name is one of the
    // separator-separated tokens of `excluded` are left out.
    void Compose(String& out, const String& excluded = String()) const;

    // Empty after a clean parse; "???" for a trailing separator, else the
    // names that could not be added, each followed by a blank.
    [[nodiscard]] const String& Error() const { return aError; }

private:
    [[nodiscard]] long FindOption(const String& name) const;

    char cSeparator;
    char cAssign;
    bool bOptionsOnly;
    bool bExtendable = false;
    std::vector<String> aParameters;
    std::vector<String> aOptionNames;
    std::vector<String> aOptionValues;
    String aError;
};

} // namespace qk
