// The HTML tokenizer under arbitrary input: every token, its text, its
// options and their numbers and colours are read. Nothing may crash, hang or
// leak whatever the bytes are.
#include "platform/controls/fuzz/HTMLFuzzTarget.h"

#include "platform/controls/HTMLParser.h"
#include "platform/tools/QkMemoryStream.h"

namespace qk {

namespace {
class FuzzParser final : public HTMLParser {
public:
    using HTMLParser::HTMLParser;
    size_t tokens = 0;

protected:
    void NextToken(int token) override
    {
        ++tokens;
        size_t sink = GetTokenText().size() + GetTagName().size();
        for (const auto& o : GetOptions()) {
            sink += o.GetNumber() + o.GetNumbers().size() + o.GetColor().GetRGB();
        }
        (void)sink;
        // Exercise the look-ahead path parsers use to skip groups.
        if (token == HTML_TITLE_ON)
            while (int t = GetNextToken())
                if (t == HTML_TITLE_OFF)
                    break;
    }
};
} // namespace

size_t HTMLFuzzOne(const uint8_t* data, size_t size)
{
    if (size > HTML_FUZZ_MAX_INPUT)
        return 0;
    QkMemoryStream in(data, size);
    FuzzParser parser(in, 1);
    parser.SetSourceCharSet(size % 2 ? CHARSET_SYSTEM : CHARSET_ANSI);
    parser.CallParser();
    return parser.tokens;
}

} // namespace qk
