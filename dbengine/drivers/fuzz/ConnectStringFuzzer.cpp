// libFuzzer harness for the engine's option strings: the input is a connect
// string. It is parsed as the engine parses every connect string, written
// back, and then given to a text connection (with TYP and DSN fixed to a
// scratch folder) that opens and reads a small table with those options.
//
// Beyond "no crash, no leak", it checks that a parsed option string written
// back parses into the same options.
#include "DriverFuzzSupport.h"

#include "dbengine/core/CommandParser.h"
#include "dbengine/core/ZdbEnvironmentRef.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Connect strings are short; longer ones only repeat options.
constexpr size_t MAX_CONNECT_LENGTH = 2048;

constexpr char TABLE[] = "name;amount;day\n"
                         "Smith;1,5;01.02.1997\n"
                         "\"Jones; Ann\";12;\n"
                         "Lee;1.234,5;31.12.1999\n";

void ReadOptions(const qk::CommandParser& parser)
{
    for (size_t i = 0; i < parser.OptionCount(); ++i) {
        (void)parser.OptionName(i);
        (void)parser.OptionInt(i);
        (void)parser.OptionUInt(i);
        (void)parser.OptionBool(i);
    }
    for (size_t i = 0; i < parser.ParameterCount(); ++i) {
        (void)parser.ParameterInt(i);
        (void)parser.ParameterBool(i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_CONNECT_LENGTH)
        return 0;
    static qk::ZdbEnvironmentRef environment;
    static qk::fuzz::FuzzScratchFolder folder;
    static bool written = false;
    if (!written) {
        folder.Write("t.txt", TABLE, sizeof TABLE - 1);
        written = true;
    }
    const qk::String text(reinterpret_cast<const char*>(data), size);

    const qk::CommandParser options(text, ';', '=', true);
    ReadOptions(options);
    qk::String composed;
    options.Compose(composed);
    if (!(qk::CommandParser(composed, ';', '=', true) == options))
        std::abort();
    // The same text as a command line of plain parameters and options.
    ReadOptions(qk::CommandParser(text, ' ', '=', false));

    qk::String connect = "TYP=TXT;DSN=" + folder.Path();
    options.Compose(connect, "TYP;DSN");
    if (qk::ZdbConnection* connection = environment->CreateConnection(connect)) {
        if (connection->Open()) {
            qk::fuzz::ReadRows(*connection, "SELECT * FROM t", qk::ZDB_CURSOR_READONLY);
            connection->Close();
        }
        connection->Delete();
    }
    return 0;
}
