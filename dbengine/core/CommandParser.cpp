// CommandParser: option strings of the engine.
//
// Invariants: aOptionNames and aOptionValues have the same length; a name
// appears at most once (compared upper-cased) and keeps the spelling of its
// first writing; a value-less option holds "-1".
//
// Values are braced as in ODBC connect strings: a value that starts with
// "{" runs to the matching "}", with "}}" standing for one "}", so it may
// hold separators (PWD={a;b}). Compose braces every value that needs it,
// so a composed text always parses back to the same options.
#include "dbengine/core/CommandParser.h"

namespace qk {

// Accessors return a reference to this one object when nothing is found, so a caller can keep the
// reference while the parser changes.
const String CommandParser::aEmptyString;

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads the braced value that starts at text[at] ("{"), moving `at` past
// its closing "}"; false (nothing moved) when the brace is never closed.
bool ReadBraced(const String& text, size_t& at, String& value)
{
    // Builds the value in a local text and writes `value` only when a closing brace is found, so
    // an unclosed brace also leaves `value` as the caller had it.
    String inner;
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != '}') {
            inner += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '}') {
            inner += '}';
            ++i;
        } else {
            value = inner;
            at = i + 1;
            return true;
        }
    }
    return false;
}

// Only an empty text, "0" and FALSE in any case read as false. Anything else is true, including a
// value-less option's "-1". A missing option yields the empty text, so it reads as false.
bool ReadBool(const String& v)
{
    if (v.empty() || v == "0")
        return false;
    return !v.EqualsIgnoreCase("FALSE");
}

} // namespace

// Options can be added only during this first Parse. Afterwards bExtendable is false, so a later
// Parse or SetOption changes the values of known names only and lists every other name in the
// error text.
CommandParser::CommandParser(const String& text, char separator, char assign, bool optionsOnly)
    : cSeparator(separator), cAssign(assign), bOptionsOnly(optionsOnly), bExtendable(true)
{
    Parse(text);
    bExtendable = false;
}

CommandParser::CommandParser(const CommandParser& other)
    : cSeparator(other.cSeparator), cAssign(other.cAssign), bOptionsOnly(other.bOptionsOnly),
      aParameters(other.aParameters), aOptionNames(other.aOptionNames),
      aOptionValues(other.aOptionValues)
{
}

CommandParser& CommandParser::operator=(const CommandParser& other)
{
    if (this == &other)
        return *this;
    aParameters.insert(aParameters.end(), other.aParameters.begin(), other.aParameters.end());
    aOptionNames.insert(aOptionNames.end(), other.aOptionNames.begin(), other.aOptionNames.end());
    aOptionValues.insert(aOptionValues.end(), other.aOptionValues.begin(),
                         other.aOptionValues.end());
    return *this;
}

bool CommandParser::operator==(const CommandParser& other) const
{
    // Lists of different length are different.
    return aParameters == other.aParameters && aOptionNames == other.aOptionNames &&
           aOptionValues == other.aOptionValues;
}

// Empties the lists and allows new names again, so a following Parse can add options as the
// constructor's does.
void CommandParser::Clear()
{
    aParameters.clear();
    aOptionNames.clear();
    aOptionValues.clear();
    bExtendable = true;
}

void CommandParser::Parse(const String& text)
{
    aError.clear();
    const size_t len = text.size();
    size_t p = 0;
    // A name runs until a blank, the separator or the assignment character.
    auto endsName = [&](char c) { return IsBlank(c) || c == cSeparator || c == cAssign; };
    while (p < len) {
        const char c = text[p];
        if (IsBlank(c)) {
            ++p;
            continue;
        }
        // Outside options-only mode, any text that does not start with the separator is a plain
        // parameter running to the next blank or separator. Options there must each follow a
        // separator, as in file.dbf ;X=1.
        if (!bOptionsOnly && c != cSeparator) {
            size_t e = p;
            while (e < len && !IsBlank(text[e]) && text[e] != cSeparator)
                ++e;
            AddParameter(String(text.substr(p, e - p)));
            p = e;
            continue;
        }
        if (text[p] == cSeparator) {
            ++p;
            // A separator at the very end stops the parse with an error; options read before it
            // stay set.
            if (p >= len) {
                aError = "???";
                return;
            }
        }
        size_t e = p;
        while (e < len && !endsName(text[e]))
            ++e;
        if (e == p) {
            // An empty name. An assignment character here is not consumed by
            // the blank or separator steps: drop the text up to the next
            // separator so the parse always moves on.
            if (text[p] == cAssign) {
                while (p < len && text[p] != cSeparator)
                    ++p;
            }
            continue;
        }
        String name(text.substr(p, e - p));
        String value;
        if (e < len && text[e] == cAssign) {
            size_t v = e + 1;
            size_t ve = v;
            // An unclosed brace falls back to the plain reading: PWD={a;b gives PWD the value {a,
            // then an option b without a value.
            if (v < len && text[v] == '{' && ReadBraced(text, v, value)) {
                ve = v;
            } else {
                // In options-only mode a value keeps its blanks and runs to the separator, so A=x
                // y ;B gives A the value "x y " with its trailing blank. Otherwise a blank also
                // ends the value.
                while (ve < len && text[ve] != cSeparator && (bOptionsOnly || !IsBlank(text[ve])))
                    ++ve;
                value = String(text.substr(v, ve - v));
            }
            p = ve;
        } else {
            value = NO_VALUE;
            p = e;
        }
        // A repeated name overwrites the value but keeps its first spelling: A=1;a=2 leaves one
        // option A with the value 2.
        SetOption(name, value);
    }
}

// Joins the words with a blank after each one (a null word adds only the blank) and parses the
// result as one text. A word that holds blanks is therefore split again.
void CommandParser::Parse(int count, char** words)
{
    String text;
    for (int i = 0; i < count; ++i) {
        if (words[i])
            text += words[i];
        text += ' ';
    }
    Parse(text);
}

void CommandParser::AddParameter(const String& text)
{
    aParameters.push_back(text);
}

long CommandParser::FindOption(const String& name) const
{
    // Linear search that upper-cases every stored name on each call; it returns the index or -1.
    const String upper = name.Upper();
    for (size_t i = 0; i < aOptionNames.size(); ++i)
        if (aOptionNames[i].Upper() == upper)
            return static_cast<long>(i);
    return -1;
}

void CommandParser::SetOption(const String& name, const String& value)
{
    const long i = FindOption(name);
    if (i >= 0) {
        aOptionValues[static_cast<size_t>(i)] = value;
    } else if (bExtendable) {
        aOptionNames.push_back(name);
        aOptionValues.push_back(value);
    } else {
        aError += name;
        aError += ' ';
    }
}

bool CommandParser::Exists(const String& name) const
{
    return FindOption(name) >= 0;
}

const String& CommandParser::OptionName(size_t n) const
{
    return n < aOptionNames.size() ? aOptionNames[n] : aEmptyString;
}

const String& CommandParser::OptionString(const String& name) const
{
    const long i = FindOption(name);
    return i >= 0 ? aOptionValues[static_cast<size_t>(i)] : aEmptyString;
}

const String& CommandParser::OptionString(size_t n) const
{
    return n < aOptionValues.size() ? aOptionValues[n] : aEmptyString;
}

long CommandParser::OptionInt(const String& name) const
{
    return OptionString(name).ToInt64();
}
long CommandParser::OptionInt(size_t n) const
{
    return OptionString(n).ToInt64();
}
unsigned long CommandParser::OptionUInt(const String& name) const
{
    // A negative number wraps around in the cast to unsigned.
    return static_cast<unsigned long>(OptionString(name).ToInt64());
}
unsigned long CommandParser::OptionUInt(size_t n) const
{
    return static_cast<unsigned long>(OptionString(n).ToInt64());
}
bool CommandParser::OptionBool(const String& name) const
{
    return ReadBool(OptionString(name));
}
bool CommandParser::OptionBool(size_t n) const
{
    return ReadBool(OptionString(n));
}

const String& CommandParser::ParameterString(size_t n) const
{
    return n < aParameters.size() ? aParameters[n] : aEmptyString;
}
long CommandParser::ParameterInt(size_t n) const
{
    return ParameterString(n).ToInt64();
}
unsigned long CommandParser::ParameterUInt(size_t n) const
{
    return static_cast<unsigned long>(ParameterString(n).ToInt64());
}
bool CommandParser::ParameterBool(size_t n) const
{
    return ReadBool(ParameterString(n));
}

void CommandParser::Compose(String& out, const String& excluded) const
{
    // Each parameter is followed by a blank.
    for (const String& p : aParameters) {
        out += p;
        out += ' ';
    }
    // An empty exclusion list is not split at all, and empty tokens, as in A;;B, never match a
    // name.
    const size_t nExcluded = excluded.empty() ? 0 : excluded.GetTokenCount(cSeparator);
    for (size_t i = 0; i < aOptionNames.size(); ++i) {
        bool skip = false;
        for (size_t t = 0; t < nExcluded && !skip; ++t) {
            const String tok = excluded.GetToken(t, cSeparator);
            skip = !tok.empty() && aOptionNames[i].EqualsIgnoreCase(tok);
        }
        if (skip)
            continue;
        // Each option is preceded by the separator, so the options part starts with one
        // (;TYP=DBF;NOFILENAMELIMIT), which Parse skips.
        out += cSeparator;
        out += aOptionNames[i];
        const String& value = aOptionValues[i];
        // A value equal to NO_VALUE is written as a bare name, which parses back to the same "-1".
        if (value == NO_VALUE)
            continue;
        out += cAssign;
        // Only a value that holds the separator or starts with "{" is braced, and each "}" inside
        // it is doubled, so a;b} is written {a;b}}}.
        if (value.find(cSeparator) == String::npos && (value.empty() || value[0] != '{')) {
            out += value;
            continue;
        }
        out += '{';
        for (char c : value) {
            out += c;
            if (c == '}')
                out += '}';
        }
        out += '}';
    }
}

} // namespace qk
