// Helpers for the storage tests.
#include "StorageTestUtil.h"

#include "platform/tools/testing/RunProgram.h"

namespace qk::test {

// Writes `script` into a fresh folder and runs `interpreter` on that file with `args`. The folder
// lives until the function returns, which is after the program has finished.
int RunScript(const std::string& interpreter, const std::string& script,
              const std::vector<std::string>& args, std::string& out)
{
    TempDir dir("qkscript");
    const std::string file = dir.Write("script", script);
    // For example: interpreter, then the script path, then the caller's arguments, such as an
    // output path.
    std::vector<std::string> argv{interpreter, file};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramResult run = RunProgram(argv);
    out = run.output;
    return run.exitCode;
}

// The "\1CompObj" stream is as a word processor writes it: 0xFFFFFFFE in the
// reserved field, a registered clipboard format name and a program id, ANSI
// and Unicode.
const char* const PERL_DOCUMENT = R"PL(
use OLE::Storage_Lite;
sub u { OLE::Storage_Lite::Asc2Ucs($_[0]) }
sub ansi { pack('V', length($_[0]) + 1) . $_[0] . "\0" }
sub wide { pack('V', length($_[0]) + 1) . join('', map { pack('v', ord) } split //, $_[0]) . "\0\0" }
my $compobj = pack('vvVV', 1, 0xFFFE, 0x0A03, 0xFFFFFFFE)
    . pack('H*', '0609020000000000C000000000000046')
    . ansi('Gorda Document') . ansi('GordaDoc') . ansi('Gorda.Document.8')
    . pack('V', 0x71B239F4) . wide('Gorda Document') . wide('GordaDoc') . wide('Gorda.Document.8');
my $t = [5, 4, 3, 2, 1, 101];
my $sub = OLE::Storage_Lite::PPS::Dir->new(u('Query'), $t, $t,
    [ OLE::Storage_Lite::PPS::File->new(u('SQL'), "select 1") ]);
my $root = OLE::Storage_Lite::PPS::Root->new($t, $t, [
    OLE::Storage_Lite::PPS::File->new(u("\x01CompObj"), $compobj),
    OLE::Storage_Lite::PPS::File->new(u('WordDocument'), 'w' x 5000),
    OLE::Storage_Lite::PPS::File->new(u('Data'), 'd' x 100),
    $sub ]);
$root->save($ARGV[0]) or die "save failed";
)PL";

// Builds the bytes a directory entry starts with, then searches for them. First the name as UTF-16
// little-endian (each character followed by a zero byte), padded with zeros to the 64-byte name
// field. Then the low byte of the name length in bytes, counting the terminating zero. For "Data"
// that is 8 name bytes, 56 zeros, then (4+1)*2 = 10.
size_t FindEntry(const std::string& bytes, const std::string& asciiName)
{
    std::string key;
    for (char c : asciiName)
        key += std::string{c, '\0'};
    // `asciiName` must have at most 32 characters so that the padding length does not wrap.
    key += std::string(64 - key.size(), '\0');
    key += char((asciiName.size() + 1) * 2);
    // Returns the first match, or npos.
    return bytes.find(key);
}

} // namespace qk::test
