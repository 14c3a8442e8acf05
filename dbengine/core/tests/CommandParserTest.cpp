// Option strings: parsing, lookups and composing.
#include "dbengine/core/CommandParser.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace qk;

namespace {

using Options = std::vector<std::pair<String, String>>;

// Flattens a parser into name/value pairs in index order, so that a whole parse result can be
// checked with one EXPECT_EQ.
Options OptionsOf(const CommandParser& p)
{
    Options out;
    for (size_t i = 0; i < p.OptionCount(); ++i)
        out.emplace_back(p.OptionName(i), p.OptionString(i));
    return out;
}

} // namespace

TEST(CommandParser, ConnectStrings)
{
    // One parse case: the input text, the pairs it must yield in order, and the text Error() must
    // return afterwards, empty when there is none.
    struct Case {
        const char* text;
        Options options;
        const char* error;
    };
    const Case cases[] = {
        {"TYP=DBF;DSN=/home/data", {{"TYP", "DBF"}, {"DSN", "/home/data"}}, ""},
        {"DSN=my data ; UID=joe", {{"DSN", "my data "}, {"UID", "joe"}}, ""},
        {"A=1;a=2", {{"A", "2"}}, ""},
        {"NOFILENAMELIMIT", {{"NOFILENAMELIMIT", "-1"}}, ""},
        {"DSN=", {{"DSN", ""}}, ""},
        {"DSN=x;", {{"DSN", "x"}}, "???"},
        {";;DSN=x", {{"DSN", "x"}}, ""},
        {"DSN=x;=y;UID=u", {{"DSN", "x"}, {"UID", "u"}}, ""}, // must end, drops "=y"
        {"DSN =x", {{"DSN", "-1"}}, ""},
        {"PWD=a'b\"c", {{"PWD", "a'b\"c"}}, ""}, // quotes are plain
    };
    for (const Case& c : cases) {
        // Every case passes true as the last argument; the parameter count check below shows that
        // no part of the text then counts as a positional parameter.
        CommandParser p(c.text, ';', '=', true);
        EXPECT_EQ(OptionsOf(p), c.options) << c.text;
        EXPECT_EQ(p.Error(), c.error) << c.text;
        EXPECT_EQ(p.ParameterCount(), 0u) << c.text;
    }
}

TEST(CommandParser, Readings)
{
    CommandParser p("NOFILENAMELIMIT;DSN=;F=false;Z=0;N=42", ';', '=', true);
    // Exists and OptionInt find names regardless of case ("nofilenamelimit", "n").
    EXPECT_TRUE(p.Exists("nofilenamelimit"));
    EXPECT_TRUE(p.OptionBool("NOFILENAMELIMIT"));
    EXPECT_EQ(p.OptionInt("NOFILENAMELIMIT"), -1);
    // OptionBool is false for an empty value, for "false" and for "0", and true for a bare flag.
    EXPECT_FALSE(p.OptionBool("DSN"));
    EXPECT_FALSE(p.OptionBool("F"));
    EXPECT_FALSE(p.OptionBool("Z"));
    EXPECT_EQ(p.OptionInt("n"), 42);
    // A missing name or an index out of range returns a reference to the one shared
    // CommandParser::aEmptyString, which is why addresses are compared.
    EXPECT_EQ(&p.OptionString("MISSING"), &CommandParser::aEmptyString);
    EXPECT_EQ(&p.ParameterString(3), &CommandParser::aEmptyString);
    EXPECT_EQ(&p.OptionName(99), &CommandParser::aEmptyString);
}

TEST(CommandParser, ParametersWithoutOptionsOnly)
{
    // With false, words not led by the '/' separator become positional parameters, and "/Y"
    // without a value reads "-1".
    CommandParser a("file.dbf /X=1 /Y", '/', '=', false);
    EXPECT_EQ(a.ParameterCount(), 1u);
    EXPECT_EQ(a.ParameterString(0), "file.dbf");
    EXPECT_EQ(OptionsOf(a), (Options{{"X", "1"}, {"Y", "-1"}}));

    CommandParser b("/X=a b", '/', '=', false);
    // A space ends an option value in this mode: "/X=a b" gives X=a and the parameter "b".
    EXPECT_EQ(OptionsOf(b), (Options{{"X", "a"}}));
    EXPECT_EQ(b.ParameterString(0), "b");

    CommandParser c("a=b", '/', '=', false);
    // Text without a leading separator stays one parameter even when it holds '='.
    EXPECT_EQ(c.ParameterString(0), "a=b");
    EXPECT_EQ(c.OptionCount(), 0u);
}

TEST(CommandParser, OptionsAreAddedOnlyWhileExtendable)
{
    CommandParser p("DSN=x", ';', '=', true);
    // The existing entry is found without regard to case, so the name stays "DSN"; a new name is
    // refused and left in Error() as "UID ", while after Clear() Parse adds it.
    p.SetOption("dsn", "y"); // replaced in place, spelling kept
    p.SetOption("UID", "u"); // refused after construction
    EXPECT_EQ(OptionsOf(p), (Options{{"DSN", "y"}}));
    EXPECT_EQ(p.Error(), "UID ");

    p.Clear();
    p.Parse("UID=u");
    EXPECT_EQ(OptionsOf(p), (Options{{"UID", "u"}}));
}

TEST(CommandParser, BracedValuesHoldSeparators)
{
    // As in ODBC connect strings: "{...}" with "}}" for one "}".
    CommandParser p("DRIVER={SQLite 3};PWD={a;b}}c};DSN=x;OPEN={never", ';', '=', true);
    EXPECT_EQ(
        OptionsOf(p),
        (Options{{"DRIVER", "SQLite 3"}, {"PWD", "a;b}c"}, {"DSN", "x"}, {"OPEN", "{never"}}));
    // Composed values are braced where they must be and read back the same.
    CommandParser q("TYP=X", ';', '=', true);
    // Emptied so that Compose writes only K1 to K7.
    q.Clear();
    int n = 0;
    for (const char* value : {"plain", "a;b", "{x}", "}", "x}y", "", "{"}) {
        String name = "K";
        name += String::CreateFromInt64(++n);
        q.SetOption(name, value);
    }
    String text;
    q.Compose(text);
    // Output starts with the separator. A value holding ';' or starting with '{' is braced with
    // each '}' doubled, so "{x}" becomes "{{x}}}" and "{" becomes "{{}". "}" and "x}y" stay plain.
    EXPECT_EQ(text, ";K1=plain;K2={a;b};K3={{x}}};K4=};K5=x}y;K6=;K7={{}");
    // Parsing the composed text must give back every value unchanged.
    CommandParser back(text, ';', '=', true);
    for (size_t i = 0; i < q.OptionCount(); ++i)
        EXPECT_EQ(back.OptionString(q.OptionName(i)), q.OptionString(i)) << q.OptionName(i);
}

TEST(CommandParser, ComposeLeavesOutExcludedOptions)
{
    CommandParser p("TYP=DBF;DSN=x;NOFILENAMELIMIT;charset=ANSI", ';', '=', true);
    String out;
    // The exclude list is matched without case, so "CHARSET" leaves out "charset"; names in it
    // that are not present, such as OWNER, have no effect.
    p.Compose(out, "TYP;OWNER;TABLE;CHARSET;TBL_FILTER");
    EXPECT_EQ(out, ";DSN=x;NOFILENAMELIMIT");

    String all = "pre";
    // Compose appends to the string it is given; it does not replace it.
    p.Compose(all);
    EXPECT_EQ(all, "pre;TYP=DBF;DSN=x;NOFILENAMELIMIT;charset=ANSI");

    CommandParser copy(p);
    // A copy compares equal to its source.
    EXPECT_TRUE(copy == p);
    CommandParser other("TYP=dbf;DSN=x;NOFILENAMELIMIT;charset=ANSI", ';', '=', true);
    EXPECT_FALSE(other == p); // values compare exactly
}
